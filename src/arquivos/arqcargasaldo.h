#pragma once
// The bank's balance file (.ZVF): the answer to a balance request, with, per
// company (record 1) and per worker account (record 2), the balance of the
// worker's fund account that counts for termination purposes. Every record
// is 160 characters, the sequence number in positions 155-160; the header
// (0) carries the identifier of the request it answers, the company trailers
// (8) and the file trailer (9) carry counts and sums.
//
// The load is record by record: every valid worker record is stored under a
// savepoint of its own (a worker whose storing fails takes no other with
// it), and the whole load is committed once at its end, with the request's
// mark in the registry: an interrupted load leaves nothing. Every problem
// becomes an inconsistency row of file kind 2.
// Workers whose bond already takes part in a collection (movement state 1, 2
// or 3) are not stored: they wait, as pending balances, for the user's
// confirmation. The request is marked in the sent-file registry as answered.
//
// The file received is copied into Arquivos/Recebidos of the program folder
// before the run and removed from where it was once the run is committed:
// what the bank sent is never lost, even when the load is refused, and a
// load that was undone can be run again from the same place.

#include "arquivos/leitorarquivo.h"
#include "cadastro/chavevinculo.h"
#include "movimento/arquivo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TArvore;
class TEstabelecimento;
class TProgresso;
struct TGravadorSaldos;

// One worker account as the file gives it, with the company context.
struct TSaldoCarregado {
  TChaveVinculo Chave;
  qint64 NumeroEmpregadoBelvo = 0;
  qint64 NumeroEmpresaBelvo = 0;
  int SituacaoConta = 0;
  int SituacaoPis = 0;
  int SituacaoContaEmpresa = 0;
  int AnoMaiorCompetencia = 0;
  int MesMaiorCompetencia = 0;
  double Saldo = 0;
  double DataGravacaoArquivo = NullDate;
  double DataCreditoJuros = NullDate;
  QString NomeEmpregado; // the bank's name, trailing blanks removed
  // Pending balances only: the bond's movement state and whether the balance
  // was clean when read.
  int EstadoMovimento = 0;
  bool Limpo = true;
};

class TArqCargaSaldo : public TArquivo, public TProgressoLeitor {
public:
  TArqCargaSaldo();
  ~TArqCargaSaldo() override;

  // Loads NomeArquivo; true when the load is clean. Mensagem is "0253" when
  // something was stored and the load is not clean, else "0402".
  bool Processar() override;

  // ----- run settings (before Processar; and Progresso)
  // The register tree that says whether a bond exists and its movement
  // state; the process-wide tree when none. The caller builds it.
  TArvore *ArvoreCadastro = nullptr;
  // Rebuilds the register tree after registration changes were recorded.
  std::function<void()> AtualizarArvore;
  // Date and time at which the run started (the registry's mark); now when
  // left empty.
  double DataHoraCarga = NullDate;
  // Keep a copy of the file received in Arquivos/Recebidos (and only then
  // remove the file from where it was).
  bool GuardarCopia = true;
  // The caps of the file's size and line length.
  TLimitesArquivo Limites;

  // ----- results
  bool AlgoGravado() const { return m_algoGravado; }
  bool CargaLimpa() const { return m_cargaLimpa; }
  bool ArvoreAlterada() const { return m_arvoreAlterada; }
  const QString &IdentificadorSolicitacao() const { return m_identificador; }
  const QList<TSaldoCarregado> &Pendentes() const { return m_pendentes; }
  int Gravados() const { return m_gravados; }
  // Where the copy of the file received was kept (empty when none).
  const QString &CopiaRecebida() const { return m_copia; }
  // Marks the answered request in the sent-file registry: valid 'S'/'N' and
  // DT_GERACAO_ARQUIVO := the load time. Nothing when no request has the
  // identifier.
  bool MarcarSolicitacao(bool valido);

  // A balance is clean when its account situation is 0 and the names agree
  // for PIS situation 1 and differ for PIS situation 2 (compared on the
  // bank's 40 characters, upper case).
  static bool BalancoLimpo(const TSaldoCarregado &s, const QString &nomeCadastro);
  static bool NomesConferem(const QString &nomeCadastro, const QString &nomeBanco);

protected:
  // The current record and the load are no longer clean.
  void Anotado() override;

private:
  struct TEntidades;

  bool ValidarEstrutura();
  // A structure refused with line 1 an intact header: the request it names
  // is marked as answered with an unusable file.
  void MarcarRecusa();
  void Totalizar();
  void ProcessarRegistros();
  bool ValidarCabecalho(int i, const QString &l);
  bool ValidarEmpresa(int i, const QString &l);
  // The inscription type and the 14-digit inscription after it, checked by
  // the entity; answers the inscription (0 when not a number).
  qint64 ValidarInscricaoRegistro(int i, const QString &l, const TCampoLeiaute &tipo, const TCampoLeiaute &numero,
                                  TEstabelecimento &estabelecimento);
  void ValidarTrabalhador(int i, const QString &l);
  void GravarSaldo(int i, const TSaldoCarregado &s);
  bool GuardarArquivoRecebido();

  // A digits field of line i: true with its value; else 0011 recorded with
  // the field's label and text.
  bool Numero(int i, const QString &l, const TCampoLeiaute &campo, qint64 &valor);
  // Recording with the context of a line (0-based), by its record type.
  void Anotar(const QString &conteudo, int i, const QString &codigo);
  // A whole-file code: line 0, no record type, the declarant of line 1.
  void AnotarArquivo(const QString &codigo, const QString &conteudo = QString());
  TContextoInconsistencia ContextoResponsavel() const;

  TLinhasLatin1 m_linhas;
  bool m_registroValido = true;
  bool m_cargaLimpa = true;
  bool m_algoGravado = false;
  bool m_arvoreAlterada = false;
  bool m_temUltimoVinculo = false;
  TChaveVinculo m_ultimoVinculo;
  QString m_identificador;
  double m_dataGravacao = NullDate;
  int m_gravados = 0;
  // The company record above the current worker records.
  int m_linhaEmpresa = -1;
  TSaldoCarregado m_empresa;
  QList<TSaldoCarregado> m_pendentes;
  QString m_copia;
  std::unique_ptr<TEntidades> m_e;
  std::unique_ptr<TGravadorSaldos> m_gravador;
};

// ----- after the run

// The pending balances shown for confirmation, one per distinct bond.
QList<TSaldoCarregado> PendentesPorVinculo(const QList<TSaldoCarregado> &pendentes);

// Stores the confirmed balances in one transaction: the bonds' loaded
// balances are deleted, then the first pending balance of each confirmed bond
// is inserted with the registered name (the termination's computed amounts
// cleared first for a bond in movement state 2 or 3), its termination balance
// and complement totals refreshed. `limpo` becomes false when a confirmed
// balance was not clean. False with everything rolled back on a failure.
bool GravarPendentesConfirmados(const QList<TSaldoCarregado> &pendentes, const QList<TChaveVinculo> &confirmados,
                                bool &limpo, TArvore *arvore = nullptr);

// ----- the consultation of the loaded balances

// A company with loaded balances and their sum.
struct TEmpresaSaldo {
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString RazaoSocial;
  double Saldo = 0;
};
// One loaded balance of a company.
struct TTrabalhadorSaldo {
  TChaveVinculo Chave;
  QString Nome;
  double DataCreditoJuros = NullDate;
  double Saldo = 0;
  qint64 NumeroEmpregadoBelvo = 0;
  int SituacaoPis = 0;
  int EstadoMovimento = 0;
};
// The companies with loaded balances (account situation other than 3); false
// on a database failure.
bool CarregarEmpresasSaldo(QList<TEmpresaSaldo> &empresas);
bool CarregarTrabalhadoresSaldo(int tipoInscricao, qint64 inscricao, QList<TTrabalhadorSaldo> &trabalhadores);

// Deletes, in one transaction, the company's registration changes and its
// loaded balances (sparing bonds in movement states 2 and 3) and refreshes
// every termination's balance. Answers the message code to show: "0068"
// when no balance is left, "0362" when some were deleted and some remain,
// "0381" when nothing could be deleted, "0144" on a failure (rolled back).
QString ExcluirSaldosEmpresa(int tipoInscricao, qint64 inscricao);
// Deletes a worker's loaded balance in one transaction (with its bond's
// registration changes for PIS situation 2) and refreshes its termination:
// "0068"; "0231" when the bond is in a closed collection (nothing changes);
// "0144" on a failure (rolled back).
QString ExcluirSaldoTrabalhador(const TTrabalhadorSaldo &saldo);
