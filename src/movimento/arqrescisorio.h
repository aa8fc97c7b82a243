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

#include "app/interacao.h"
#include "movimento/arquivo.h"
#include "movimento/protocolo.h"
#include "movimento/registro500.h"

#include <QList>
#include <QPair>
#include <array>
#include <memory>

class TResponsavel;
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
// query fails.
bool ExportarGuiasTotalizadoras(const QString &pasta, const QString &identificador);

class TArqRescisorio : public TArquivo {
public:
  TArqRescisorio();
  ~TArqRescisorio() override;

  // The whole run: true only when the file was generated, saved and registered.
  bool Gerar() override;
  // The saving step: save dialog, work file, side file, envelope. Empties
  // `linhas` and deletes the work file in every case. The seal's companies
  // are the run's; a writer that did not produce the file (saving a
  // registered file again) reads them from the registry, and fails with
  // the database message in Mensagem, before the dialog, when they cannot
  // be read.
  bool GravarArquivo(QStringList &linhas, const QString &identificador, bool exportar, double dataPagamento);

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
  bool AdicionarLinha(const QString &registro);
  void ContextoResponsavel(int codigo);
  void ContextoTrabalhador(int codigo);
  QString Sequencia() const;
  void EscreverRegistro00();
  bool EscreverRegistro10();
  bool EscreverRegistro40();
  bool EscreverRegistro42();
  bool EscreverComplemento(int tipo);
  void FecharEmpresa();
  void EscreverRegistro90();
  QString Chave53(const QString &tipo);
  // Reads, once for the run, everything the bonds' records need: their
  // workers, companies, terminations, pending registration changes and
  // balance complements; each bond is then given its own (Posicionar).
  void CarregarExecucao();
  void Posicionar();
  void LiberarExecucao();
  bool AlteracaoPendente();
  // The minimum balance of the rate in force for the termination's category
  // at the date, as TRescisao::AliquotaVigente answers it; false when no
  // rate row qualifies.
  bool SaldoMinimo(int categoria, double data, double &minimo);

  struct TCarga;
  std::unique_ptr<TCarga> m_carga;

  std::unique_ptr<TResponsavel> m_responsavel;
  std::unique_ptr<TCalculo> m_calculo;
  std::unique_ptr<TProtocolo> m_protocolo;
  std::unique_ptr<TVinculo> m_vinculo;
  std::unique_ptr<TComplementoSaldo> m_complemento;
  std::unique_ptr<TAlteracaoCadastral> m_alteracao;
  std::unique_ptr<TLeitorRegistro500> m_leitor;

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
