#pragma once
// The sent-file registry: one row of QHBTBG13_ARQUIVO per file generated for
// the bank (identifier, kind, name, generation date, the bank's protocol),
// its lines in QHBTBG14_OCORRENCIA_GUIA and, for termination collection
// files, its companies (QHBTBG15_ENVIO_EMPRESA) and workers
// (QHBTBG16_ENVIO_EMPREGADO). TProtocolo holds one registry row and every
// statement on these four tables; each operation answers false on a
// database error.

#include "dados/negocio.h"

#include <QList>
#include <memory>

// File kinds of the registry.
enum TTipoArquivoRegistro {
  taRescisorio = 3,          // termination collection file
  taReenvio = 6,             // resend request
  taSolicitacaoSaldo = 7,    // balance request
  taRescisorioPagamento = 9  // listed like kind 3; never written here
};

class TProtocolo : public TNegocio {
public:
  TProtocolo();
  ~TProtocolo() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // ----- fields
  QString Identificador = QStringLiteral("1"); // NU_IDENTIFICADOR_ARQUIVO
  QString Protocolo;                            // CO_PROTOCOLO
  double DataEnvio = NullDate;                  // DT_ENVIO_PROTOCOLO
  int TipoArquivo = 0;                          // NU_ARQUIVO
  QString NomeArquivo;                          // NM_ARQUIVO
  QString DescricaoTipo;                        // QHBTBT12_TIPO_ARQUIVO.DE_ARQUIVO
  QString Valido;                               // IC_ARQUIVO_VALIDO
  QString Atendido;                             // IC_ARQUIVO_ATENDIDO
  double DataGeracao = NullDate;                // DT_GERACAO_ARQUIVO (date and time)

  // ----- the registry row
  bool IncluirProtocolo();
  bool AlterarProtocolo();
  bool ExcluirProtocolo(); // true when a row was deleted
  // Removes, in one transaction of its own, a request registered just
  // before: its registry row, company rows and worker rows. False when the
  // database refused it (nothing removed).
  static bool ExcluirEnvio(const QString &identificador);
  bool LocalizarPorIdentificador(); // true when found (and loaded)
  bool LocalizarPorTipos(const QList<int> &tipos); // loads the first row
  bool MarcarValidade(bool valido, double data);
  bool GravarDataProcessamento(double data);

  // ----- lines
  bool IncluirLinha(const QString &identificador, int numero, const QString &linha);
  // Lines of a file numbered from primeiro on, as IncluirLinha would insert
  // them one by one (and logged one by one), several to a statement.
  bool IncluirLinhas(const QString &identificador, const QStringList &linhas, int primeiro = 1);
  // Replaces the text of a line already inserted.
  bool AlterarLinha(const QString &identificador, int numero, const QString &linha);
  // True when the file has lines, the first beginning "00" and the last "90".
  bool ConferirLinhas(const QString &identificador);

  // ----- companies and workers of a sent file
  std::unique_ptr<TDataSet> ConsultarEmpresasEnvio(const QString &identificador);
  std::unique_ptr<TDataSet> ConsultarEmpregadosEnvio(const QString &identificador, const QString &inscricao);
  bool IncluirEmpresaEnvio(const QString &identificador, int tipo, double dataPagamento, const QString &linhaDigitavel,
                           double total, const QString &razaoSocial, const QString &inscricao);
  bool AlterarEmpresaEnvio(const QString &identificador, int tipo, double dataPagamento,
                           const QString &linhaDigitavel, double total, const QString &razaoSocial,
                           const QString &inscricao);
  bool IncluirEmpregadoEnvio(const QString &identificador, int tipo, double total, const QString &codigoMovimentacao,
                             double dataMovimentacao, const QString &nome, qint64 pis, const QString &inscricao,
                             int categoria, double admissao);
  // Each company row of the file gets the sum of its workers' totals; false
  // when there is no such row.
  bool TotalizarEmpresasEnvio();
  // With it set, IncluirEmpregadoEnvio keeps the rows and writes them
  // several to a statement; DescarregarEmpregados writes the rows kept
  // (TotalizarEmpresasEnvio does so first). False ("0144") on failure.
  bool EmpregadosEmLote = false;
  bool DescarregarEmpregados();
  void DescartarEmpregados() {
    if (m_loteEmpregados)
      m_loteEmpregados->Descartar();
  }

private:
  bool Executar(const QString &sql, int *linhas = nullptr);
  // Runs a prepared statement with its values; the text is what the log
  // gets. False ("0144") on a database error; within a closing the
  // statement is queued and its failure, naming `etapa`, fails the run at a
  // later statement.
  bool ExecutarPreparado(std::unique_ptr<TComandoPreparado> &comando, const char *sql, const QVariantList &valores,
                         const std::function<QString()> &texto, const QString &etapa);
  QString TextoIncluirLinha(const QString &identificador, int numero, const QString &linha) const;
  QString TextoIncluirEmpregadoEnvio(const QString &identificador, int tipo, double total,
                                     const QString &codigoMovimentacao, double dataMovimentacao, const QString &nome,
                                     qint64 pis, const QString &inscricao, int categoria, double admissao) const;

  // The line and sent-worker inserts, prepared on first use: a file has one
  // of each per line and per worker.
  std::unique_ptr<TComandoPreparado> m_incluirLinha;
  std::unique_ptr<TComandoPreparado> m_incluirLinhas;
  std::unique_ptr<TComandoPreparado> m_alterarLinha;
  std::unique_ptr<TComandoPreparado> m_incluirEmpregado;
  std::unique_ptr<TInsercaoEmLote> m_loteEmpregados;
};

// ----- "Por Protocolo": the protocol file returned by the bank's channel.

// The footer fields of a protocol file.
struct TDadosProtocolo {
  QString Assinatura;    // footer/signature
  QString Identificador; // footer/content_id
  QString Protocolo;     // footer/protocol_id
  double Data = NullDate; // footer/protocol_date
  QString Info;          // body/info: the name of the envelope
};

// Reads the footer (and body/info) of a protocol document; false when the
// file cannot be read. Missing elements leave their fields empty.
bool LerArquivoProtocolo(const QString &arquivo, TDadosProtocolo &dados, QString &erro);

// Records the protocol of a file: checks the footer ("FE0385"); the
// signature, its signer against the trusted certificate of CERTIFICADO_BELVO
// when one is configured ("FE1906" when the setting names no readable
// file), and that the signed content carries the footer's
// content_id and protocol_id ("FE0491"); that the file has guides ("FE0486")
// and a registry row ("FE0487"). A file that already has another protocol
// keeps it unless substituir: "FE1191", with the recorded one in
// `protocoloAnterior`, for the caller to ask about. Then stores the
// protocol and its date. Answers the message key of the failure, or empty
// on success; `detalhe` gets a technical reason; `assinanteConferido` tells
// whether the signer was checked against a trusted certificate (callers say
// so when it was not: "FE1193"). Asks nothing.
QString RegistrarProtocolo(const TDadosProtocolo &dados, QString *detalhe = nullptr,
                           bool *assinanteConferido = nullptr, bool substituir = false,
                           QString *protocoloAnterior = nullptr);
