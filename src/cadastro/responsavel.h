#pragma once
// The declarant: the one row of QHBTBG02_EMPRESA in state 'R' (declarant
// only) or 'A' (declarant that is also a company), and the collection
// opening row QHBTBG01_ABERTURA_RECOLHIMENTO that carries its key and the
// payment date.

#include "cadastro/estabelecimento.h"

// The declarant's key and state before an alteration (as the register tree
// holds it; 0, 0 and "" when there is none).
struct TChaveResponsavel {
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString Estado;
};

class TResponsavel : public TEstabelecimento {
public:
  TResponsavel();

  void Inicializar() override;
  // The base fields, then NO_CONTATO and CO_ENDERECO_VIRTUAL_CONTATO.
  void CarregarCampos() override;

  // Loads the row in state 'R' or 'A'; the fields come out empty when there
  // is none (test QuantidadeRegistros). A database failure sets "0144" and
  // answers false.
  bool CarregarResponsavel();

  // New row in state 'R'. A failure sets "0144" and passes the error on.
  bool Incluir();
  // Writes the declarant's columns into the row of the object's key.
  bool AtualizarDados();
  bool AlterarEstado(int tipo, qint64 inscricao, const QString &novo, const QString &anterior);
  bool ExcluirEstabelecimento(int tipo, qint64 inscricao);
  // Repoints the collection opening row (whatever row there is).
  bool AtualizarAberturaRecolhimento(int tipo, qint64 inscricao);
  // Creates or updates the collection opening row with the object's key and
  // DataPagamento. A failure sets "0144".
  bool GravarDataPagamento();

  // "0097" not a plain alphabetic name; "0177" repeated letters or blanks.
  bool ValidarContato();

  // Moves the declarant from its previous key and state to the object's key,
  // moving the states of the rows involved and repointing the collection
  // opening row. Atomic: runs inside the caller's transaction, or in one of
  // its own. False on any failure ("0144" when the new row could not be
  // inserted).
  bool Alterar(const TChaveResponsavel &anterior);
};
