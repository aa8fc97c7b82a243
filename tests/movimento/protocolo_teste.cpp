// The sent-file registry and the protocol file with its signature.

#include "base_teste.h"
#include "base/interacao.h"
#include "movimento/assinaturaprotocolo.h"
#include "movimento/guiaempresa.h"
#include "dialogos/protocolo.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"

#include "assinante_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Exercises the check of a signed protocol message and the registry that links a generated file to
// the protocol its receipt names. The signature test feeds ConferirAssinaturaProtocolo base64, PEM
// and damaged DER from the test signer. The Registro fixture writes a protocol XML into a
// temporary folder, reads it with LerArquivoProtocolo and records it through
// RegistrarProtocoloPerguntando, so each case checks the returned code and then what the database
// holds. Order matters inside the tests: the guide and the file row must exist before a protocol
// can be recorded, and the console interaction is installed before each prompting call and cleared
// after it.
const QString Id = QStringLiteral("202405150930000000000000000001");
// What the channel signs: the protocol and the file it answers.
QByteArray Conteudo(const QString &protocolo, const QString &id = Id) {
  // The text a sound signature carries; the registry tests expect FE0491 when a validly signed
  // content names another protocol or another file id, so both values must agree with the
  // footer's.
  return QStringLiteral("PROTOCOLO %1 ARQUIVO %2 RECEBIDO").arg(protocolo, id).toUtf8();
}
// Signed in most cases below, pairing protocol P-123 with Id, the same pair the footers default
// to.
const QByteArray ConteudoAssinado = Conteudo(QStringLiteral("P-123"));

// Covers the accepted encodings and each way a message can fail: altered content, damaged
// signature, detached signature, non-base64 text, unsigned base64 and an empty string.
TEST(AssinaturaProtocolo, AceitaSomenteMensagemAssinadaIntegra) {
  Assinante a;
  QByteArray conteudo;
  // The third argument receives the content taken from inside the signature, which must equal the
  // bytes that were signed.
  EXPECT_TRUE(ConferirAssinaturaProtocolo(a.Base64(ConteudoAssinado), nullptr, &conteudo));
  EXPECT_EQ(conteudo, ConteudoAssinado);
  EXPECT_TRUE(ConferirAssinaturaProtocolo(a.Pem(ConteudoAssinado)));

  // The content changed after signing: the digest no longer matches.
  QByteArray der = a.Der(ConteudoAssinado);
  // The signed text sits inside the DER, so finding it locates a byte of the content rather than
  // of the signature; the assert stops the test if the signer did not embed it.
  const qsizetype pos = der.indexOf("RECEBIDO");
  ASSERT_GE(pos, 0);
  der[pos] = 'X';
  QString erro;
  // With an error pointer given, a failure also leaves a non-empty message there.
  EXPECT_FALSE(ConferirAssinaturaProtocolo(QString::fromLatin1(der.toBase64()), &erro));
  EXPECT_FALSE(erro.isEmpty());

  // The signature value itself damaged (last bytes of the DER).
  der = a.Der(ConteudoAssinado);
  // XOR with 0x5A near the end damages the signature value while the content stays intact, so only
  // the cryptographic check can reject it.
  der[der.size() - 3] = static_cast<char>(der[der.size() - 3] ^ 0x5A);
  EXPECT_FALSE(ConferirAssinaturaProtocolo(QString::fromLatin1(der.toBase64())));

  // Base64 with true yields a detached signature, which must be refused.
  EXPECT_FALSE(ConferirAssinaturaProtocolo(a.Base64(ConteudoAssinado, true))); // detached
  EXPECT_FALSE(ConferirAssinaturaProtocolo(QStringLiteral("não é base64 !!")));
  EXPECT_FALSE(ConferirAssinaturaProtocolo(QString::fromLatin1(QByteArray("texto qualquer").toBase64())));
  EXPECT_FALSE(ConferirAssinaturaProtocolo(QString()));
}

// Fixture over TesteComBase, which supplies conexao, pasta and Contar, plus a temporary folder for
// XML files and one signer whose certificate later serves as the trusted one.
class Registro : public TesteComBase {
protected:
  // Creates the file row for Id; the name carries a single quote and the date a half-day fraction,
  // and the first test checks that both read back unchanged.
  void RegistrarArquivo() {
    TProtocolo p;
    p.Identificador = Id;
    p.TipoArquivo = taRescisorio;
    p.NomeArquivo = QStringLiteral("/tmp/RESC'1.zip");
    p.DataGeracao = CodificarData(2024, 5, 15) + 0.5;
    ASSERT_TRUE(p.IncluirProtocolo()) << p.Mensagem.toStdString();
  }
  // Records a generated guide tied to Id; until it exists registration answers FE0486.
  void GravarGuia() {
    TGuiaEmpresa g;
    g.Chave = QStringLiteral("8").repeated(48);
    g.IdentificadorArquivo = Id;
    g.Empresa().TipoInscricao = 1;
    g.Empresa().Inscricao = QStringLiteral("11222333000181");
    ASSERT_TRUE(g.GravarGuiaGerada());
  }
  // Each call overwrites the same protocolo.xml with a fixed body and the given footer; an empty
  // footer gives a document without one.
  QString EscreverXml(const QString &footer) {
    const QString caminho = dir.filePath(QStringLiteral("protocolo.xml"));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\"?><protocol><body><info>RESC.zip</info></body>%1</protocol>")
                .arg(footer)
                .toUtf8());
    return caminho;
  }
  // Each parameter defaults to the value that matches ConteudoAssinado and the file row, so a case
  // varies only the field it tests.
  QString Footer(const QString &assinatura, const QString &id = Id, const QString &protocolo = QStringLiteral("P-123"),
                 const QString &data = QStringLiteral("2024-05-16")) {
    return QStringLiteral("<footer><signature>%1</signature><content_id>%2</content_id><protocol_id>%3</protocol_id>"
                          "<protocol_date>%4</protocol_date></footer>")
        .arg(assinatura, id, protocolo, data);
  }
  // Reading must succeed for every document used here, even one without a footer; the returned
  // code, empty on success, comes from the registration step, which may prompt through the
  // installed interaction.
  QString Registrar(const QString &xml, bool *conferido = nullptr, QString *detalhe = nullptr) {
    TDadosProtocolo d;
    QString erro;
    EXPECT_TRUE(LerArquivoProtocolo(xml, d, erro)) << erro.toStdString();
    return RegistrarProtocoloPerguntando(d, detalhe, conferido);
  }
  // Empty means no protocol is recorded on the row; the value is trimmed before comparison.
  QString ProtocoloRegistrado() {
    TProtocolo p;
    p.Identificador = Id;
    EXPECT_TRUE(p.LocalizarPorIdentificador());
    return p.Protocolo.trimmed();
  }
  QTemporaryDir dir;
  Assinante assinante;
};

// Walks the registry operations on one file row in order, each step relying on rows the previous
// ones left.
TEST_F(Registro, LinhasEmpresasETrabalhadoresDoArquivo) {
  RegistrarArquivo();
  TProtocolo p;
  p.Identificador = Id;
  ASSERT_TRUE(p.LocalizarPorIdentificador());
  // taRescisorio is stored as type 3, which the LocalizarPorTipos search further down includes.
  EXPECT_EQ(p.TipoArquivo, 3);
  EXPECT_EQ(p.NomeArquivo, QStringLiteral("/tmp/RESC'1.zip"));
  EXPECT_FALSE(p.DescricaoTipo.isEmpty());
  EXPECT_NEAR(p.DataGeracao, CodificarData(2024, 5, 15) + 0.5, 1e-6);

  // Lines: the file must run from a header 00 to a trailer 90.
  ASSERT_TRUE(p.IncluirLinha(Id, 1, QStringLiteral("00CABECALHO")));
  ASSERT_TRUE(p.IncluirLinha(Id, 2, QStringLiteral("10EMPRESA")));
  ASSERT_TRUE(p.IncluirLinha(Id, 3, QStringLiteral("80TOTAL")));
  // Without the trailing 90 line the check fails; it also fails for an identifier that has no
  // lines.
  EXPECT_FALSE(p.ConferirLinhas(Id));
  ASSERT_TRUE(p.IncluirLinha(Id, 4, QStringLiteral("90FIM")));
  EXPECT_TRUE(p.ConferirLinhas(Id));
  EXPECT_FALSE(p.ConferirLinhas(QStringLiteral("outro")));
  const auto linhas = TGuiaEmpresa::LinhasArquivo(Id);
  ASSERT_TRUE(linhas);
  EXPECT_EQ(linhas->RecordCount(), 4);
  // An empty identifier yields a null result rather than an empty set.
  EXPECT_EQ(TGuiaEmpresa::LinhasArquivo(QString()), nullptr);

  // A zero total and no typeable line: only the given columns.
  ASSERT_TRUE(p.IncluirEmpresaEnvio(Id, 1, CodificarData(2024, 5, 15), QString(), 0, QStringLiteral("EMPRESA A"),
                                    QStringLiteral("11222333000181")));
  // A zero total and an empty bar code are stored as NULL, and the date column keeps the day only.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG15_ENVIO_EMPRESA WHERE VR_TOTAL_RECOLHIDO IS NULL AND "
                                  "CO_BARRAS_ENVIO_EMPRESA IS NULL AND NO_RAZAO_SOCIAL = 'EMPRESA A' AND "
                                  "DT_RECOLHIMENTO_ENVIO_EMPRESA = '2024-05-15'")),
            1);
  // Fills the bar code later; the total stays zero here and is computed by TotalizarEmpresasEnvio.
  ASSERT_TRUE(p.AlterarEmpresaEnvio(Id, 1, 0, QStringLiteral("8").repeated(48), 0, QString(),
                                    QStringLiteral("11222333000181")));
  ASSERT_TRUE(p.IncluirEmpregadoEnvio(Id, 1, 100.25, QStringLiteral("I1"), CodificarData(2024, 4, 30),
                                      QStringLiteral("ANA"), 12345678901LL, QStringLiteral("11222333000181"), 1,
                                      CodificarData(2010, 1, 4)));
  ASSERT_TRUE(p.IncluirEmpregadoEnvio(Id, 1, 50.5, QString(), 0, QStringLiteral("BIA"), 12345678902LL,
                                      QStringLiteral("11222333000181"), 1, CodificarData(2011, 1, 3)));
  // Sums the workers' values per company: 100.25 + 50.5 = 150.75.
  ASSERT_TRUE(p.TotalizarEmpresasEnvio());
  const auto empresas = p.ConsultarEmpresasEnvio(Id);
  ASSERT_EQ(empresas->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(empresas->Campo(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsFloat(), 150.75);
  EXPECT_EQ(empresas->Campo(QStringLiteral("CO_BARRAS_ENVIO_EMPRESA")).AsString(), QStringLiteral("8").repeated(48));
  EXPECT_EQ(p.ConsultarEmpregadosEnvio(Id, QStringLiteral("11222333000181"))->RecordCount(), 2);

  ASSERT_TRUE(p.GravarDataProcessamento(CodificarData(2024, 5, 20)));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG15_ENVIO_EMPRESA WHERE DT_PROCESSAMENTO = '2024-05-20'")), 1);

  // Marking invalid stores N and replaces DataGeracao with the given date, as the reload shows.
  ASSERT_TRUE(p.MarcarValidade(false, CodificarData(2024, 5, 21)));
  ASSERT_TRUE(p.LocalizarPorIdentificador());
  EXPECT_EQ(p.Valido, QStringLiteral("N"));
  EXPECT_DOUBLE_EQ(p.DataGeracao, CodificarData(2024, 5, 21));

  ASSERT_TRUE(p.LocalizarPorTipos({3, 6, 7, 9}));
  EXPECT_EQ(p.QuantidadeRegistros(), 1);
  // The second delete finds no row and reports failure.
  EXPECT_TRUE(p.ExcluirProtocolo());
  EXPECT_FALSE(p.ExcluirProtocolo());
}

// Runs each rejection before any guide or file row exists, then adds them one at a time, so each
// code shows the first failing check: footer fields, signature, guide, then file row.
TEST_F(Registro, PorProtocoloConfereRodapeAssinaturaGuiasERegistro) {
  const QString assinatura = assinante.Base64(ConteudoAssinado);
  struct Caso {
    const char *descricao;
    QString xml;
    QString esperado;
  };
  QByteArray alterada = assinante.Der(ConteudoAssinado);
  alterada[alterada.indexOf("RECEBIDO")] = 'X';
  const Caso antes[] = {
      {"sem footer", QString(), QStringLiteral("FE0385")},
      {"sem protocolo", Footer(assinatura, Id, QString()), QStringLiteral("FE0385")},
      {"sem assinatura", Footer(QString()), QStringLiteral("FE0385")},
      {"assinatura adulterada", Footer(QString::fromLatin1(alterada.toBase64())), QStringLiteral("FE0491")},
      {"sem guias", Footer(assinatura), QStringLiteral("FE0486")},
      // Sound signatures over the content of another protocol.
      {"conteúdo de outro arquivo", Footer(assinante.Base64(Conteudo(QStringLiteral("P-123"), QStringLiteral("9").repeated(30)))),
       QStringLiteral("FE0491")},
      {"conteúdo de outro protocolo", Footer(assinante.Base64(Conteudo(QStringLiteral("P-1234")))),
       QStringLiteral("FE0491")},
      {"conteúdo qualquer", Footer(assinante.Base64(QByteArrayLiteral("texto qualquer"))), QStringLiteral("FE0491")},
  };
  // SCOPED_TRACE names the failing case; every case rewrites the same XML file.
  for (const Caso &c : antes) {
    SCOPED_TRACE(c.descricao);
    EXPECT_EQ(Registrar(EscreverXml(c.xml)), c.esperado);
  }
  GravarGuia();
  // With the guide recorded but no file row the code becomes FE0487.
  EXPECT_EQ(Registrar(EscreverXml(Footer(assinatura))), QStringLiteral("FE0487"));
  RegistrarArquivo();
  // Nothing was recorded by the failed attempts.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO WHERE CO_PROTOCOLO IS NOT NULL")), 0);

  // Success returns an empty code and fills the protocol and DataEnvio from the footer,
  // protocol_date 2024-05-16 becoming the send date.
  EXPECT_EQ(Registrar(EscreverXml(Footer(assinatura))), QString());
  TProtocolo p;
  p.Identificador = Id;
  ASSERT_TRUE(p.LocalizarPorIdentificador());
  EXPECT_EQ(p.Protocolo, QStringLiteral("P-123"));
  EXPECT_DOUBLE_EQ(p.DataEnvio, CodificarData(2024, 5, 16));
  EXPECT_EQ(p.NomeArquivo, QStringLiteral("/tmp/RESC'1.zip")); // the rest of the row is kept
  EXPECT_NEAR(p.DataGeracao, CodificarData(2024, 5, 15) + 0.5, 1e-6);

  // The same protocol again changes nothing and asks nothing.
  EXPECT_EQ(Registrar(EscreverXml(Footer(assinatura))), QString());
  EXPECT_EQ(ProtocoloRegistrado(), QStringLiteral("P-123"));

  // A document that is not XML reads as one without a footer.
  const QString lixo = dir.filePath(QStringLiteral("lixo.xml"));
  QFile f(lixo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<protocol><footer><signature>abc");
  f.close();
  EXPECT_EQ(Registrar(lixo), QStringLiteral("FE0385"));
}

// The record step alone never prompts; the prompting wrapper asks once and replaces the protocol
// only on Yes.
TEST_F(Registro, OutroProtocoloSoSubstituiComConfirmacao) {
  GravarGuia();
  RegistrarArquivo();
  ASSERT_EQ(Registrar(EscreverXml(Footer(assinante.Base64(ConteudoAssinado)))), QString());
  const QString outro =
      EscreverXml(Footer(assinante.Base64(Conteudo(QStringLiteral("P-999"))), Id, QStringLiteral("P-999")));

  // The record itself asks nothing: it names the protocol recorded.
  {
    // Installed globally and silenced so that any prompt is captured in Mostradas instead of
    // shown.
    TInteracaoConsole console;
    console.Silenciar(true);
    DefinirInteracao(&console);
    TDadosProtocolo d;
    QString erro;
    ASSERT_TRUE(LerArquivoProtocolo(outro, d, erro));
    QString anterior;
    // Called directly with false, the record step returns FE1191 and reports the recorded protocol
    // through the last argument.
    EXPECT_EQ(RegistrarProtocolo(d, nullptr, nullptr, false, &anterior), QStringLiteral("FE1191"));
    DefinirInteracao(nullptr);
    EXPECT_EQ(anterior, QStringLiteral("P-123"));
    EXPECT_EQ(console.Mostradas(), QStringList());
    EXPECT_EQ(ProtocoloRegistrado(), QStringLiteral("P-123"));
  }
  // The default answer (and "No") keeps the protocol recorded.
  for (int resposta : {0, int(mrNo)}) {
    TInteracaoConsole console(resposta);
    console.Silenciar(true);
    DefinirInteracao(&console);
    EXPECT_EQ(Registrar(outro), QStringLiteral("FE1192"));
    DefinirInteracao(nullptr);
    ASSERT_EQ(console.Mostradas().size(), 1);
    EXPECT_TRUE(console.Mostradas().at(0).startsWith(QStringLiteral("FE1191"))) << console.Mostradas().at(0).toStdString();
    EXPECT_TRUE(console.Mostradas().at(0).contains(QStringLiteral("P-123")));
    EXPECT_EQ(ProtocoloRegistrado(), QStringLiteral("P-123"));
  }
  TInteracaoConsole sim(mrYes);
  sim.Silenciar(true);
  DefinirInteracao(&sim);
  // Yes replaces the recorded protocol with P-999.
  EXPECT_EQ(Registrar(outro), QString());
  DefinirInteracao(nullptr);
  EXPECT_EQ(ProtocoloRegistrado(), QStringLiteral("P-999"));
}

// Without a configured certificate the protocol is recorded but conferido is false; with
// CERTIFICADO_BELVO set, a wrong or unreadable certificate gives FE0491, and a missing file or a
// folder in its place gives FE1906 naming the file.
TEST_F(Registro, AssinanteConferidoComOCertificadoConfiavel) {
  GravarGuia();
  RegistrarArquivo();
  const QString xml = EscreverXml(Footer(assinante.Base64(ConteudoAssinado)));
  // No certificate configured: recorded, and the caller learns that the
  // signer was not checked.
  bool conferido = true;
  EXPECT_EQ(Registrar(xml, &conferido), QString());
  EXPECT_FALSE(conferido);
  // Clears the recorded protocol so each later attempt starts from none.
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG13_ARQUIVO SET CO_PROTOCOLO = NULL"));

  auto configurar = [&](const QByteArray &certificado) {
    QFile f(pasta->Caminho() + QStringLiteral("confiavel.pem"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(certificado);
    f.close();
    // The setting names the certificate by file name alone, and the file is written into the base
    // folder.
    pasta->EscreverIni("LOGSQL=N\r\nCERTIFICADO_BELVO=confiavel.pem\r\n");
  };
  const struct {
    const char *descricao;
    QByteArray certificado; // null: the file named by the setting is missing
    bool pasta;             // or a folder stands in its place
    const char *codigo;     // the protocol's fault, or the setting's
  } recusas[] = {
      {"assinante de outra autoridade", Assinante().CertificadoPem(), false, "FE0491"},
      {"arquivo sem certificado", QByteArrayLiteral("não é um certificado"), false, "FE0491"},
      {"arquivo ausente", QByteArray(), false, "FE1906"},
      {"uma pasta no lugar do arquivo", QByteArray(), true, "FE1906"},
  };
  for (const auto &c : recusas) {
    SCOPED_TRACE(c.descricao);
    configurar(c.certificado);
    const QString caminho = pasta->Caminho() + QStringLiteral("confiavel.pem");
    // A null certificate removes the file just written, so the setting points at nothing.
    if (c.certificado.isNull())
      QFile::remove(caminho);
    if (c.pasta)
      QDir().mkpath(caminho);
    QString detalhe;
    EXPECT_EQ(Registrar(xml, nullptr, &detalhe), QLatin1String(c.codigo));
    if (qstrcmp(c.codigo, "FE1906") == 0)
      EXPECT_TRUE(detalhe.contains(QStringLiteral("confiavel.pem"))) << detalhe.toStdString();
    // Every refusal leaves the row without a protocol.
    EXPECT_EQ(ProtocoloRegistrado(), QString());
    if (c.pasta)
      QDir().rmdir(caminho);
  }
  // The signer's own certificate as the trusted one: recorded, and conferido turns true.
  configurar(assinante.CertificadoPem());
  conferido = false;
  EXPECT_EQ(Registrar(xml, &conferido), QString());
  EXPECT_TRUE(conferido);
  EXPECT_EQ(ProtocoloRegistrado(), QStringLiteral("P-123"));
}

} // namespace
