#pragma once
// The registration-change log: when the bank reports, for a bond, a worker
// name that differs from the registered one, a change of kind 406 is
// recorded with the registered name as previous content, pending ('N') until
// the user settles it from the register tree: either the bank's name is
// adopted (the worker is renamed and the bond's changes are dropped) or the
// change is confirmed ('S') to be sent to the bank with the next
// termination file.

#include "cadastro/chavevinculo.h"
#include "dados/negocio.h"

#include <QString>
#include <memory>

class TTrabalhador;

// The only kind of change produced: the worker's name.
inline constexpr int TipoAlteracaoNome = 406;

class TAlteracaoCadastral : public TNegocio {
public:
  TAlteracaoCadastral();
  ~TAlteracaoCadastral() override;

  // Clears every field and sets SqlSelect/SqlFrom.
  void Inicializar() override;
  // Frees the owned worker.
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // ----- fields (key parts as the texts that go into the statements)
  QString TipoInscricao;       // NU_TIPO_INSO_EMPRA
  QString Inscricao;           // NU_INSCRICAO
  QString PIS;                 // NU_PIS
  QString Categoria;           // NU_CATEGORIA
  double Admissao = NullDate;  // DT_ADMISSAO_VINCULO
  QString TipoAlteracao;       // NU_TIPO_ALTERACAO (406 = worker name)
  QString ConteudoAnterior;    // DE_CONTEUDO_ANTERIOR
  QString Confirmacao;         // IC_CONFIRMACAO: 'N' pending, 'S' confirmed
  QString EmpresaBelvo;        // NU_EMPRESA_BELVO_ALT_CADASTRAL
  QString EmpregadoBelvo;      // NU_EMPREGADO_BELVO_ALT_CDSTL

  // The worker of the PIS, created on first access and loaded with
  // LocalizarPorPIS when CarregaAssociados is set.
  TTrabalhador *Trabalhador();

  // ----- statements
  bool Incluir();   // false on failure
  bool Atualizar(); // the record of the key, kind and bank worker number; false on failure
  // Whether the bond has a pending name change (of the bank worker number,
  // when the object has one).
  bool AlteracaoPendente();
  // With todas every record; otherwise those of the company and, when given,
  // of the PIS, category, kind and admission date. False on failure.
  bool ExcluirAlteracoes(bool todas);
  // Whether the registered name of the PIS equals nome (case ignored).
  bool NomeConfere(const QString &nome, qint64 pis);
  // Records, when the name the bank holds for the bond's account differs from
  // the registered one, a pending change ('N') with the registered name as
  // previous content, rewriting the pending record of the same bank worker
  // number when there is one. True when nothing had to be recorded or the
  // record was written; false on failure.
  bool RegistrarAlteracaoNome(const TChaveVinculo &chave, const QString &nomeBanco, qint64 empresaBelvo,
                              qint64 empregadoBelvo);

  // Settles the bond's changes. resposta 'N': the worker takes the name and
  // every change of the bond is deleted. Otherwise: the change of the bank
  // worker number whose account carries that name is confirmed ('S') and the
  // bond's other pending changes are deleted. Errors are passed on to the
  // caller, which holds the transaction.
  void ConfirmarAlteracao(int tipo, int categoria, QChar resposta, const QString &nome, double admissao, qint64 pis,
                          qint64 inscricao);

  // What the register tree's registration-change node runs for the user's
  // answer, in one transaction: with 'N' the bank's name must first pass the
  // worker's name check (false, with the worker's code in Mensagem, when it
  // does not; nothing is written); then ConfirmarAlteracao. False with
  // "0144" when a statement failed (nothing is written).
  bool ResolverAlteracao(const TChaveVinculo &chave, QChar resposta, const QString &nome);

private:
  QString Condicao(int tipo, int categoria, double admissao, qint64 pis, qint64 inscricao) const;

  std::unique_ptr<TTrabalhador> m_trabalhador;
};
