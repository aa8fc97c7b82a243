#pragma once
// Balance complements: months the bank's balance misses (kind 1 "Não
// Recolhidos", 2 "Recolhidos e Não Processados", 3 "Recolhidos e Não
// Individualizados"), each with its competence and remuneration, kept in
// QHBTBG07_COMPLEMENTO_SALDO with the deposit owed for it; their sum goes
// into VR_DEPOSITO_CMPLO_SALDO of the bond's termination row.
//
// The deposit of a month is the rate of the category in force at the
// competence, cut to cents, divided through the historic currency changes
// and increased by the JAM of the loaded index edition when it fell due in
// that edition's month or earlier.

#include "cadastro/chavevinculo.h"
#include "dados/negocio.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class TComandoPreparado;
class TIbxUtils;
class TVinculo;
class TRescisao;
class TIndices;
class TTrabalhador;

class TComplementoSaldo : public TNegocio {
public:
  // Loads the rate table.
  TComplementoSaldo();
  ~TComplementoSaldo() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // ----- fields
  int TipoInscricao = 0;      // NU_TIPO_INSO_EMPRA
  qint64 Inscricao = 0;       // NU_INSCRICAO
  qint64 Pis = 0;             // NU_PIS
  int Categoria = 0;          // NU_CATEGORIA
  double Admissao = NullDate; // DT_ADMISSAO_VINCULO
  double Deposito = 0;        // VR_DEPOSITO
  double Remuneracao = 0;     // VR_REMUNERACAO
  QString NumeroComplemento;  // NU_COMPLEMENTO
  QString MesCompetencia;     // MM_COMPETENCIA
  QString AnoCompetencia;     // AA_COMPETENCIA

  struct TAliquota {
    int categoria;
    int ano;
    int mes;
    double aliquota; // percent
  };
  QList<TAliquota> TabelaAliquotas; // in the order the database returned

  TChaveVinculo Chave() const;
  void DefinirChave(const TChaveVinculo &chave);
  // The bond and the termination record of the key, created on first access
  // and loaded when CarregaAssociados is set.
  TVinculo *Vinculo();
  TRescisao *Rescisao();

  // ----- queries ("0144" and false on a database error)
  // The bond's complements by kind and competence (one row of nulls when it
  // has none); the first is loaded.
  bool LocalizarPorVinculo();
  // The bond's complements of kind NumeroComplemento, by competence.
  bool LocalizarComplemento();
  bool PossuiComplemento();

  // Deposit of the fields' month; -1 when it cannot be computed.
  double CalcularDeposito();

  // ----- writes (each clears Mensagem; "0372" the deposit cannot be
  // computed, "0144" a database error)
  bool Incluir();
  bool AtualizarDeposito();
  // VR_DEPOSITO_CMPLO_SALDO of the fields' bond := the sum of its deposits
  // (NULL without records). A database error sets "0144" and is passed on.
  bool AtualizarTotalVinculo();
  // VR_DEPOSITO_CMPLO_SALDO of every bond with records (of the company when
  // tipo and inscricao are 0 or more, of the bond when pis is 0 or more too).
  // A database error sets "0144" and is passed on.
  bool AtualizarTotais(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao);
  // The same in two steps, for a caller that writes the totals of many
  // bonds one by one: the sums of the deposits per bond with records (same
  // filters), read at once, and one bond's VR_DEPOSITO_CMPLO_SALDO written.
  // A database error is passed on.
  QHash<TChaveVinculo, double> LerTotais(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao);
  void GravarTotal(const TChaveVinculo &chave, double total);
  // Deletes the fields' record (every record of the bond with todos), then
  // updates the bond's total when asked. A database error sets "0144" and is
  // passed on.
  bool Excluir(bool todos, bool atualizarTotal);
  // Recomputes the deposit of every record of the bonds in movement state 0
  // or 1 (of the company when tipo >= 0, of the PIS when pis >= 0); a record
  // that fails does not stop the others. A database error in the selection
  // sets "0144" and is passed on.
  bool Recalcular(int tipo, qint64 inscricao, qint64 pis);
  // Index rows kept in memory for a run that stores many complements (the
  // tables do not change during it); nullptr goes back to one lookup per
  // deposit. The caller keeps the object alive while it is set.
  void DefinirIndicesLote(TIndices *indices) { m_indicesLote = indices; }
  // The bond a run has just written (the payroll import): the deposits of
  // complements of that key take its option date from here instead of
  // reading the bond back. dataOpcao as stored: an empty or invalid date is
  // written as null and read back as NullDate.
  void DefinirVinculoGravado(const TChaveVinculo &chave, double dataOpcao);

  // ----- checks (each clears Mensagem; true when it stays empty)
  // "0489": the bond has an agreement date or movement code "I3".
  bool ValidarVinculo();
  bool ValidarCompetencia(bool aceitaZero);
  bool ValidarValor();

private:
  QString CondicaoChave(const QString &prefixo = QString()) const;
  bool Localizar(const QString &sql);
  // The three texts written as integers into a statement; false when one is
  // not an integer.
  bool TextosInteiros(QString &complemento, QString &ano, QString &mes) const;

  std::unique_ptr<TVinculo> m_vinculo;
  std::unique_ptr<TRescisao> m_rescisao;
  TIndices *m_indicesLote = nullptr; // index rows kept for one Recalcular run
  // The INSERT of Incluir, prepared once for the session it was made for.
  std::unique_ptr<TComandoPreparado> m_inclusao;
  TIbxUtils *m_sessaoInclusao = nullptr;
  // The UPDATE of AtualizarTotais, prepared once for its session.
  std::unique_ptr<TComandoPreparado> m_total;
  TIbxUtils *m_sessaoTotal = nullptr;
  bool m_temVinculoGravado = false;
  TChaveVinculo m_chaveGravada;
  double m_opcaoGravada = 0;
};

// The worker screen's change of a bond, in one transaction: with
// substituirComplementos (an agreement given for a bond that has balance
// complements replaces them) the bond's complements and their total go
// first, then the worker and the bond are written (TTrabalhador::Alterar).
// A failure is passed on with nothing written.
void AlterarVinculo(TTrabalhador &trabalhador, bool substituirComplementos);
