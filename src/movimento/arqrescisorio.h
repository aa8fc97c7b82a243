#pragma once
// The termination collection file and its writer. For every bond in movement
// state 1 the writer runs the termination calculation and writes the
// worker's records; it groups the workers by company, gives each company a
// guide with a collection barcode, registers the file, its companies,
// workers and lines in the sent-file registry, stores the company and
// worker guides, and finally saves the lines inside an envelope together
// with the side file of the company guides.
//
// Every line is exactly 500 Latin-1 characters, ended by CR LF; positions
// 495-500 hold the line's 1-based sequence number. Line order: record 00;
// per company a record 10, per bond a record 40, a record 42 and the
// complement lines 44/45/46 (kinds 1/2/3), then a record 80; record 90.

#include "base/interacao.h"
#include "movimento/arquivo.h"
#include "movimento/entregaenvelope.h"
#include "movimento/protocolo.h"
#include "movimento/registro500.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <array>
#include <functional>
#include <memory>

class TInteracao;
class TResponsavel;
class TSessaoExecucao;
class TCalculo;
class TVinculo;
class TComplementoSaldo;
class TAlteracaoCadastral;

// Name of the work file inside the chosen folder, and of the side file.
inline constexpr const char *NomeArquivoRescisorio = "GuiaZORV.ZV";
inline constexpr const char *NomeArquivoGuiasTotalizadoras = "QHBTBG08_GUIA_TOTALIZADORA.txt";

// Writes into pasta/QHBTBG08_GUIA_TOTALIZADORA.txt one SQL INSERT per company
// guide row of the file identifier (dates 'mm/dd/yyyy', "." decimals) and
// the version file VERSAO.txt. False when a file cannot be written or the
// query fails (then *erroBase, when given, tells which).
bool ExportarGuiasTotalizadoras(const QString &pasta, const QString &identificador, bool *erroBase = nullptr);

// The save dialog of the envelope (filter "Arquivo Rescisório|*.ZVF", the
// proposed name "GuiaZORV.ZVF" in the program's "Arquivos/Guia Rescisoria"),
// asked through `interacao`; empty when cancelled.
QString EscolherEnvelopeRescisorio(TInteracao &interacao);

class TArqRescisorio : public TArquivo {
public:
  TArqRescisorio();
  ~TArqRescisorio() override;

  // The whole run of the closing, all or nothing. The envelope's place is
  // taken first (Destino; the save dialog through Interacao when empty). The lines, guides
  // and registry rows are written inside one transaction; the termination
  // file, the side file and the envelope are then written in a work folder
  // beside the envelope's place (so a full or read-only folder fails here);
  // the registry row takes the envelope's name, the bonds go from state 1
  // to 2 and the opening row is removed, all in that same transaction; after
  // the commit the envelope is renamed into its place. A failure before the
  // commit leaves the database as it was and removes the work folder, with
  // its code in Mensagem. True only when every step succeeded.
  bool Gerar() override;
  // The saving step of a registered file ("save again"): Destino (or the
  // save dialog through Interacao), then the work file, side file and envelope written beside the
  // chosen place and renamed into it. Empties `linhas` in every case. The
  // seal's companies are the run's; a writer that did not produce the file
  // reads them from the registry, and fails with the database message in
  // Mensagem, before the dialog, when they cannot be read.
  bool GravarArquivo(QStringList &linhas, const QString &identificador, bool exportar, double dataPagamento);

  // The envelope's full path, answered before the run; empty: Gerar and
  // GravarArquivo ask with the save dialog through Interacao.
  QString Destino;
  // Where the save dialog of an empty Destino is asked (not owned); none:
  // an empty Destino ends the run as cancelled.
  TInteracao *Interacao = nullptr;
  // The closing's run session, shared with its checks (the sets they read,
  // the failure of a helper); Gerar runs one stage of it on the calling
  // thread. None: a session of its own that reads every set from the
  // database.
  TSessaoExecucao *Execucao = nullptr;
  // Whether an existing file of that name may be replaced (the save dialog
  // has asked, or the command line's --substituir). Without it "0531".
  bool Substituir = false;
  // Set when the closing was committed (the database knows the file and the
  // bonds are in state 2), also when the envelope could not be put in place
  // afterwards ("0533": it is saved again from the sent-files registry).
  bool Registrado = false;
  // Bonds moved from state 1 to 2 by the run.
  int VinculosEncerrados = 0;

  // Named points of a run, in order: "transacao" (the transaction started),
  // "linhas" (lines, guides and registry rows written and checked),
  // "arquivos" (envelope written in the work folder), "estados" (bonds in
  // state 2 and opening removed, not committed), "confirmado" (committed,
  // envelope not yet in place), "publicado" (envelope in place). A hook set
  // here may throw to make the run fail at that point; with the environment
  // variable ZORV_TESTE_INTERROMPER_FECHAMENTO naming a point the process is
  // killed there (SIGKILL), for the test that kills a closing — in a build
  // with the tests only.
  static std::function<void(const QString &)> &GanchoTeste();

  void AnotarInconsistencia(const QString &conteudo, const QString &registro, const QString &nomeEmpregado,
                            const QString &dataAdmissao, const QString &categoria, const QString &pis,
                            const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                            const QString &tipoInscricaoEmpresa, const QString &razaoSocialResponsavel,
                            const QString &inscricaoResponsavel, const QString &tipoInscricaoResponsavel,
                            int codigo, int linha) override;

  // The progress of the run (not owned); none: no progress, no cancel.
  TProgresso *Progresso = nullptr;
  // Set when the run finished with the file saved and registered.
  bool Sucesso = false;
  // The business-information pairs of the last envelope written.
  QList<QPair<QString, QString>> ParesNegocio;
  // Identifier of the file of the last run.
  QString Identificador() const { return m_protocolo->Identificador; }
  int QuantidadeEmpresas() const { return m_empresasArquivo; }

  // Field formats of the records.
  static QString Digitos(double valor, int tamanho);   // rounded, leading zeros, never cut
  static QString Centavos(double valor, int tamanho);  // valor x 100 as Digitos
  static QString Data(double data);                    // ddmmyyyy, or zeros when not > 0
  static QString Maiusculas(const QString &texto);     // only a-z change
  static QString Esquerda(const QString &texto, int tamanho); // cut or blank-padded on the right
  static QString TextoNumero(const QString &texto, int tamanho); // TextoParaReal, then Digitos

private:
  // The envelope's place from Destino or the save dialog (through
  // Interacao), and the check of
  // an existing file. False (Mensagem "0531", or empty when cancelled) when
  // the run must not go on.
  bool EscolherDestino();
  // A new work folder beside Destino; false with "0532" in Mensagem.
  bool AbrirPastaTrabalho();
  // The work folder, the envelope's sealing and its renaming into place.
  TEntregaEnvelope m_entrega;
  // Writes the side file and the envelope into the work folder, and first
  // the work file from linhas into a new work folder when given (without
  // them the run has streamed the work file into its open work folder);
  // false with the code in Mensagem ("0532" the folder cannot be written,
  // an envelope code, "0144"). lido: called once the registry has been
  // read for the envelope, before the files are packed and sealed (the rest
  // of the work touches no table).
  bool PrepararEnvelope(const QStringList *linhas, const QString &identificador, bool exportar,
                        double dataPagamento, const std::function<void()> &lido = nullptr);
  void Ponto(const char *nome);

  bool AdicionarLinha(const QString &registro);
  // The lines kept in Linhas go to the work file and to the registry rows,
  // numbered after the ones already written; with tudo false only when
  // enough are kept. Raises EFalhaGeracao with the code in Mensagem.
  void DescarregarLinhas(bool tudo);
  // The company's record 10, with its barcode, in place of the one written.
  void SubstituirRegistro10(const QString &linha);
  void ContextoResponsavel(int codigo);
  void ContextoTrabalhador(int codigo);
  QString Sequencia() const;
  void EscreverRegistro00();
  bool EscreverRegistro10();
  bool EscreverRegistro40();
  bool EscreverRegistro42();
  bool EscreverComplemento(int tipo);
  // The state of a run back to its start (a generator runs once per closing,
  // but a failed run may be run again).
  void Reiniciar();
  void EscreverLinhas();
  void FecharEmpresa();
  void EscreverRegistro90();
  QString Chave53(const QString &tipo);
  // Reads, once for the run, everything the bonds' records need: their
  // workers, companies, terminations, pending registration changes and
  // balance complements; each bond is then given its own (Posicionar).
  void CarregarExecucao();
  // The workers of the bonds in movement state 1, read for the run alone.
  void LerTrabalhadores();
  void Posicionar();
  void LiberarExecucao();
  bool AlteracaoPendente();
  // The minimum balance of the rate in force for the termination's category
  // at the date, as TRescisao::AliquotaVigente answers it; false when no
  // rate row qualifies.
  bool SaldoMinimo(int categoria, double data, double &minimo);

  struct TCarga;
  std::unique_ptr<TCarga> m_carga;
  TSessaoExecucao *m_sessao = nullptr; // the session of the run under way (Gerar)

  std::unique_ptr<TResponsavel> m_responsavel;
  std::unique_ptr<TCalculo> m_calculo;
  std::unique_ptr<TProtocolo> m_protocolo;
  std::unique_ptr<TVinculo> m_vinculo;
  std::unique_ptr<TComplementoSaldo> m_complemento;
  std::unique_ptr<TAlteracaoCadastral> m_alteracao;
  std::unique_ptr<TLeitorRegistro500> m_leitor;

  // The run's lines go to the work file and the registry as they are made:
  // Linhas keeps only the ones not yet written, after the first
  // m_linhasGravadas of the file.
  int m_linhasGravadas = 0;
  std::unique_ptr<QFile> m_saida;
  QString m_registro10; // the current company's record 10 as written

  double m_totalTrabalhador = 0; // answer of the calculation of the current bond
  int m_linhaEmpresa = 0;        // 1-based line of the current company's record 10
  int m_tipoEmpresa = 0;
  qint64 m_inscricaoEmpresa = 0;
  QString m_codigoBarras;
  int m_empresasArquivo = 0;
  // Counters: 40, 42, 44, 45, 46, 50, 51. Sums: remunerations, deposits,
  // JAM, fines, contributions, contribution charges, fine bases.
  std::array<int, 7> m_contEmpresa{};
  std::array<double, 7> m_somaEmpresa{};
  std::array<int, 7> m_contArquivo{};
  std::array<double, 7> m_somaArquivo{};
};

// Saves a registered termination file again from its stored lines: the
// envelope at arquivo.Destino (or where the save dialog through
// arquivo.Interacao answers, asked after the stored lines are read), written
// beside its place and renamed into it, and the registry row's file name.
// Answers the four-digit code of the failure ("0306" no stored lines, "0531",
// "0532", an envelope code, "0144"), empty on success or when the dialog
// was cancelled (arquivo.NomeArquivo is then empty).
QString SalvarArquivoRegistrado(const QString &identificador, TArqRescisorio &arquivo);
