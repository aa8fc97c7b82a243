#pragma once
// What the participation checks (TMovimento::ValidarParticipacao) read
// besides the bond itself, and the run that reads it once for many bonds.
//
// One bond at a time the checks ask the database for the bond, its
// termination row and its account rows, and walk the tree for a pending
// registration change. Marking all workers or a company reads all of it once
// per run instead (TParticipacaoLote): the bonds, the termination rows and
// the account rows of the company (or of the register) indexed by bond key,
// the tree's pending changes as a set; each bond is then positioned from
// memory and its state written with one prepared statement. On first need it
// also reads the companies and the workers' names (for the calculation, the
// simulation's detail and the inconsistency rows), and the complete worker
// rows and the reference tables (for the complete validation of a bond
// flagged inconsistent, which still locates the bond and writes its mark
// itself).
// The keys are matched as CondicaoChaveVinculo matches them in SQL: an empty
// key part (0, the empty date) stands for a NULL column and a stored 0 never
// matches.

#include "cadastro/chavevinculo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class QSqlQuery;
class TArvore;
class TDataSet;
class TEmpresa;
class TIbxUtils;
class TLeituraUnica;
class TReferenciasCadastro;
class TRescisao;
class TTrabalhador;
class TVinculo;
struct TRecArvore;

// The data of the participation checks that do not come from the bond row.
class TFonteParticipacao {
public:
  virtual ~TFonteParticipacao() = default;
  // Whether the tree holds a pending registration change ("C" node) of the bond.
  virtual bool AlteracaoPendente(const TVinculo &vinculo) = 0;
  // The bond's account rows in situations 0 to 3: false when they could not
  // be read; otherwise their count and the first row's DT_GRAVACAO_ARQUIVO.
  virtual bool LocalizarContas(const TVinculo &vinculo, int &quantidade, double &gravacao) = 0;
  // Of the accounts' key after LocalizarContas (the first row's key, or the
  // bond's when there was none), over every situation: whether one row has a
  // positive balance, and the sum of the balances.
  virtual bool PossuiSaldo() = 0;
  virtual double SomaSaldo() = 0;
  // Gives a bond flagged inconsistent, located again for its complete
  // validation (ValidarCadastro), what the run read once: the reference
  // tables, its company, worker and termination row. Nothing one bond at a
  // time.
  virtual void PrepararCadastro(TVinculo &) {}
};

// The key as a SQL condition built by CondicaoChaveVinculo compares it: the
// admission date cut to the day, an empty or invalid date as the empty date.
TChaveVinculo ChaveCondicao(const TChaveVinculo &chave);

class TParticipacaoLote : public TFonteParticipacao {
public:
  TParticipacaoLote();
  ~TParticipacaoLote() override;

  // Reads the bonds, termination rows and account rows of one company (tipo
  // and inscricao > 0) or of the whole register, and the tree's pending
  // registration changes. A database failure is left to Posicionar: the
  // bonds that could not be read are not found.
  void Carregar(const TArvore &arvore, int tipo, qint64 inscricao, TIbxUtils &sessao);
  // Set before Carregar: only the bonds in movement state 1 are read (as
  // TVinculo::CarregarParticipantes reads them), for a run that positions
  // no other (the closing's checks).
  bool SomenteParticipantes = false;
  // Set before Carregar by a job that reads its sets once (the closing's
  // checks): the reading its bonds, terminations and workers are read
  // through.
  TLeituraUnica *Leitura = nullptr;

  // Makes Vinculo() the stored bond of the tree record's key, with its
  // termination row associated; false when the register has no such bond.
  bool Posicionar(const TRecArvore &registro);
  // The same for a bond key (as a participant row of the bond table holds it).
  bool Posicionar(const TChaveVinculo &chave);
  // The positioned bond (one object reused for every bond of the run).
  TVinculo &Vinculo() { return *m_vinculos; }
  // Associates only the positioned bond's company (the companies are read
  // once per run on first use): what the calculation reads besides the bond.
  void PrepararEmpresa();
  // The positioned bond's worker name (trimmed; empty when the register has
  // no worker row for it), from the names read once per run on first use:
  // what the simulation's detail and an inconsistency row show.
  QString NomeTrabalhador();
  // The bonds of the run in movement state 1, in the order of their keys (as
  // TVinculo::CarregarParticipantes reads them), as a result set of their own;
  // null when the bonds could not be read.
  std::unique_ptr<TDataSet> Participantes() const;

  // Writes the movement state of the tree record's bond with one prepared
  // UPDATE (the same statement for the whole run); the SQL log shows it with
  // its values, as the statement built from text shows them.
  void GravarEstado(const TRecArvore &registro, int estado);

  bool AlteracaoPendente(const TVinculo &vinculo) override;
  bool LocalizarContas(const TVinculo &vinculo, int &quantidade, double &gravacao) override;
  bool PossuiSaldo() override;
  double SomaSaldo() override;
  void PrepararCadastro(TVinculo &copia) override;

private:
  // The companies and workers of the run, read on first use.
  void CarregarRelato();
  // The reference tables, read once on first use; false when they could not be.
  bool CarregarReferencias();
  // The companies of the run, read on first use.
  void CarregarEmpresas();
  // The company of a bond positioned (emptied when absent).
  void PosicionarEmpresa(const TVinculo &vinculo);
  // The company and worker of a bond positioned (emptied when absent).
  void PosicionarRelato(const TVinculo &vinculo);
  struct TPrimeiraConta {
    TChaveVinculo chave; // the row's key as TContaSaldoTrabalhador loads it
    double gravacao = 0;
    int quantidade = 0;
  };
  struct TSaldo {
    double soma = 0;
    bool positivo = false;
  };

  TIbxUtils *m_sessao = nullptr;
  int m_tipo = 0;
  qint64 m_inscricao = 0;
  std::unique_ptr<TVinculo> m_vinculos;
  std::unique_ptr<TRescisao> m_rescisoes;
  QHash<TChaveVinculo, int> m_linhaVinculo;
  QHash<TChaveVinculo, int> m_linhaRescisao;
  QHash<TChaveVinculo, TPrimeiraConta> m_contas;
  bool m_contasLidas = false;
  QHash<TChaveVinculo, TSaldo> m_saldos;
  QSet<TChaveVinculo> m_pendentes;
  TChaveVinculo m_chaveContas;

  bool m_relatoCarregado = false;
  bool m_empresasCarregadas = false;
  int m_empresaPosicionada = -2; // the row m_empresas holds (-1 emptied, -2 none yet)
  bool m_nomesLidos = false;
  QHash<qint64, QString> m_nomes; // worker names by PIS
  bool m_trabalhadoresLidos = false;
  bool m_referenciasFalharam = false;
  std::unique_ptr<TReferenciasCadastro> m_referencias;
  std::unique_ptr<TRescisao> m_rescisaoCadastro;
  std::unique_ptr<TEmpresa> m_empresas;
  std::unique_ptr<TTrabalhador> m_trabalhadores;
  QHash<QPair<int, qint64>, int> m_linhaEmpresa;
  QHash<TChaveVinculo, int> m_linhaTrabalhador;

  std::unique_ptr<QSqlQuery> m_atualizacao;
};
