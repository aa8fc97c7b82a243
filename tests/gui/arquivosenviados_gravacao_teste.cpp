// The sent-files window on a file made by the real closing: "&Salvar Arquivo"
// writes the file again from its stored lines into the envelope chosen
// through the save dialog, sealed as the first envelope was (a cancelled
// dialog writes nothing), and
// "Por &Protocolo" records the protocol file chosen through the open dialog
// only when its signature holds, showing it in the list.

#include "apoio_gui.h"
#include "assinante_teste.h"

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "cadastro/vinculo_fixture.h"
#include "gui/modelograde.h"
#include "gui/movimento/arquivosenviados.h"
#include "movimento/arqrescisorio.h"
#include "movimento/envelopador.h"
#include "movimento/guiaempresa.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

namespace {


// The business-information pairs of an envelope's seal, in their order, as
// "key=value".
std::vector<std::string> ParesDoSelo(const QString &envelope) {
  TEnvelopadorWXB env;
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  EXPECT_TRUE(env.LerManifesto(envelope, selo, arquivos)) << env.Detalhe.toStdString();
  const QString prefixo = QStringLiteral("WXBStamp.bussinessinfo.field.");
  std::map<int, std::string> porIndice;
  for (const auto &[campo, valores] : selo)
    if (campo.startsWith(prefixo))
      for (const auto &[indice, valor] : valores)
        porIndice[indice] = (campo.mid(prefixo.size()) + QLatin1Char('=') + valor).toStdString();
  std::vector<std::string> pares;
  for (const auto &[indice, par] : porIndice)
    pares.push_back(par);
  return pares;
}

std::string ValorDoPar(const std::vector<std::string> &pares, const std::string &chave) {
  for (const std::string &p : pares)
    if (p.rfind(chave + '=', 0) == 0)
      return p.substr(chave.size() + 1);
  return "<ausente>";
}

class GravacaoArquivosEnviados : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    // One worker of "Padaria João Ltda" in movement state 1, closed into a
    // registered termination file.
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    ASSERT_TRUE(saida.isValid());
    QDir().mkpath(saida.filePath(QStringLiteral("fechamento")));
    QDir().mkpath(saida.filePath(QStringLiteral("novamente")));
    Fechar(saida.filePath(QStringLiteral("fechamento/GuiaZORV.ZVF")));
  }
  // A closing of the bonds in movement state 1 into the envelope given; it
  // becomes the file of the test.
  void Fechar(const QString &envelope) {
    interacao.ArquivosSalvar = {envelope};
    TArqRescisorio arquivo;
    arquivo.Interacao = &interacao;
    ASSERT_TRUE(arquivo.Gerar()) << arquivo.Mensagem.toStdString();
    original = envelope;
    identificador = arquivo.Identificador();
    interacao.Dialogos.clear();
    interacao.PedidosSalvar = 0;
  }
  void TearDown() override {
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // The registry row of the file.
  struct TLinhaRegistro {
    QString Protocolo;
    double DataEnvio = 0;
    QString NomeArquivo;
  };
  TLinhaRegistro Registro() const {
    TProtocolo p;
    p.Identificador = identificador;
    EXPECT_TRUE(p.LocalizarPorIdentificador());
    return {p.Protocolo.trimmed(), p.DataEnvio, p.NomeArquivo.trimmed()};
  }
  // The termination lines stored in the registry.
  QStringList LinhasDoRegistro() const {
    QStringList linhas;
    const auto dados = TGuiaEmpresa::LinhasArquivo(identificador);
    if (dados)
      for (dados->First(); !dados->Eof(); dados->Next())
        linhas << dados->Campo(QStringLiteral("DE_LINHA_ARQUIVO")).AsString();
    return linhas;
  }
  static QStringList LinhasDoEnvelope(const QString &envelope) {
    QStringList linhas = QString::fromLatin1(LerDoEnvelope(envelope, NomeArquivoRescisorio)).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
      linhas.removeLast();
    return linhas;
  }
  // The window with the file's row selected.
  void Abrir(TfrmArquivosEnviadosCx &janela) {
    ASSERT_TRUE(janela.Carregar());
    ASSERT_TRUE(janela.SelecionarArquivo(identificador));
  }
  QString Celula(const TfrmArquivosEnviadosCx &janela, int coluna) const {
    for (int l = 0; l < janela.sgEnvio->Linhas(); ++l)
      if (janela.sgEnvio->Texto(l, TfrmArquivosEnviadosCx::colIdentificador) == identificador)
        return janela.sgEnvio->Texto(l, coluna);
    return QStringLiteral("<sem linha>");
  }
  // A protocol file for the registered file, signed by the test's own
  // certificate; adulterada changes the signed content after signing.
  QString Protocolo(const QString &nome, const QString &numero, bool adulterada) {
    QByteArray der = assinante.Der(QStringLiteral("PROTOCOLO %1 ARQUIVO %2 RECEBIDO").arg(numero, identificador).toUtf8());
    if (adulterada)
      der[der.indexOf("RECEBIDO")] = 'X';
    const QString caminho = saida.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\"?><protocol><body><info>GuiaZORV.ZVF</info></body><footer>"
                           "<signature>%1</signature><content_id>%2</content_id><protocol_id>%3</protocol_id>"
                           "<protocol_date>2006-06-06</protocol_date></footer></protocol>")
                .arg(QString::fromLatin1(der.toBase64()), identificador, numero)
                .toUtf8());
    return caminho;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoTeste interacao;
  QTemporaryDir saida;
  QString original;
  QString identificador;
  Assinante assinante;
};

// The envelope saved again carries the registered lines and the first
// envelope's seal pairs, the company count and (for one company) the company.
TEST_F(GravacaoArquivosEnviados, SalvarArquivoGravaNovamenteOEnvelopeComAsLinhasDoRegistro) {
  const struct {
    const char *descricao;
    bool segundaEmpresa; // the worker also has a bond with BETA, closed again
    int linhas;
    std::string empresas;  // "qtdempresas"
    std::string inscricao; // "inscempresa"
  } casos[] = {
      {"uma empresa", false, 6, "1", "11222333000181"},
      {"duas empresas", true, 10, "2", "<ausente>"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.descricao);
    if (c.segundaEmpresa) {
      conexao->ExecutarComando(QStringLiteral(
          "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
          "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, "
          "QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, IC_VALIDACAO_VINCULO) "
          "SELECT 2, 510000000013, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, "
          "DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, 1, DT_MOVIMENTACAO_VINCULO, "
          "IC_CONSIGNADO, 'N' FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000010"));
      conexao->ExecutarComando(QStringLiteral(
          "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
          "DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
          "VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) "
          "SELECT 2, 510000000013, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, 0, VR_REMUNERACAO_ANTERIOR_RSCSO, "
          "VR_REMUNERACAO_RESCISAO, 0, 'N', 0, 'E', VR_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO "
          "WHERE NU_PIS = 13000000010"));
      // The first closing moved its bond to state 2 and removed the opening:
      // the bond is taken back and the collection opened again, so that the
      // new file holds both companies.
      conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1"));
      conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, "
                                              "NU_INSCRICAO, DT_PAGAMENTO) VALUES (1, 12345678000195, '2006-06-05')"));
      CarregarDataPagamento();
      QDir().mkpath(saida.filePath(QStringLiteral("fechamento2")));
      ASSERT_NO_FATAL_FAILURE(Fechar(saida.filePath(QStringLiteral("fechamento2/GuiaZORV.ZVF"))));
    }
    const QStringList registradas = LinhasDoRegistro();
    ASSERT_EQ(registradas.size(), c.linhas);
    interacao.Dialogos.clear();
    interacao.PedidosSalvar = 0;
    TfrmArquivosEnviadosCx janela;
    Abrir(janela);
    ASSERT_TRUE(janela.btnSalvarArquivo->isVisibleTo(&janela));
    const QString destino = saida.filePath(QStringLiteral("novamente/Reenvio%1.ZVF").arg(c.linhas));
    interacao.ArquivosSalvar = {destino};
    janela.btnSalvarArquivo->click();

    EXPECT_EQ(interacao.PedidosSalvar, 1);
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_TRUE(interacao.Dialogos.at(0).texto.startsWith(QStringLiteral("AE0485")))
        << interacao.Dialogos.at(0).texto.toStdString();
    ASSERT_TRUE(QFile::exists(destino));
    TEnvelopadorWXB envelopador;
    EXPECT_EQ(envelopador.ValidaEnvelope(destino), 0) << envelopador.Detalhe.toStdString();
    EXPECT_EQ(LinhasDoEnvelope(destino), registradas);
    EXPECT_EQ(LinhasDoEnvelope(destino), LinhasDoEnvelope(original));
    const std::vector<std::string> pares = ParesDoSelo(destino);
    EXPECT_EQ(pares, ParesDoSelo(original));
    EXPECT_EQ(ValorDoPar(pares, "nra"), identificador.toStdString());
    EXPECT_EQ(ValorDoPar(pares, "qtdempresas"), c.empresas);
    EXPECT_EQ(ValorDoPar(pares, "inscempresa"), c.inscricao);
    // The registry and the list name the new envelope; the lines stay.
    EXPECT_EQ(Registro().NomeArquivo, destino);
    EXPECT_EQ(Celula(janela, TfrmArquivosEnviadosCx::colNome), QDir::toNativeSeparators(destino));
    EXPECT_EQ(LinhasDoRegistro(), registradas);
  }
}

TEST_F(GravacaoArquivosEnviados, SalvarArquivoCanceladoNaoGravaNada) {
  const QStringList registradas = LinhasDoRegistro();
  TfrmArquivosEnviadosCx janela;
  Abrir(janela);
  const QString nomeAntes = Celula(janela, TfrmArquivosEnviadosCx::colNome);
  interacao.ArquivosSalvar.clear(); // the user cancels the save dialog
  janela.btnSalvarArquivo->click();

  EXPECT_EQ(interacao.PedidosSalvar, 1);
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  EXPECT_TRUE(QDir(saida.filePath(QStringLiteral("novamente"))).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(Registro().NomeArquivo, original);
  EXPECT_EQ(Celula(janela, TfrmArquivosEnviadosCx::colNome), nomeAntes);
  EXPECT_EQ(LinhasDoRegistro(), registradas);
}

// Por Protocolo: the first protocol is accepted; the tampered one, read after
// it, must leave the accepted protocol in place.
TEST_F(GravacaoArquivosEnviados, PorProtocoloRegistraSomenteAssinaturaIntegra) {
  const struct {
    const char *descricao;
    QString numero;
    bool adulterada;
    QString mensagem;  // the error shown, empty for none
    QString registrado; // the registry's protocol afterwards
  } casos[] = {
      // Sound, but no trusted certificate is configured: the user is told
      // that the signer was not checked.
      {"assinatura íntegra", QStringLiteral("P-2006/000123"), false, QStringLiteral("FE1193"),
       QStringLiteral("P-2006/000123")},
      {"assinatura adulterada", QStringLiteral("P-2006/999999"), true, QStringLiteral("FE0491"),
       QStringLiteral("P-2006/000123")},
  };
  EXPECT_TRUE(Registro().Protocolo.isEmpty());
  int n = 0;
  for (const auto &c : casos) {
    SCOPED_TRACE(c.descricao);
    interacao.Dialogos.clear();
    interacao.PedidosAbrir = 0;
    TfrmArquivosEnviadosCx janela;
    Abrir(janela);
    interacao.ArquivosAbrir = {Protocolo(QStringLiteral("protocolo%1.xml").arg(++n), c.numero, c.adulterada)};
    janela.btnPorProtocolo->click();

    EXPECT_EQ(interacao.PedidosAbrir, 1);
    if (c.mensagem.isEmpty()) {
      EXPECT_TRUE(interacao.Dialogos.isEmpty());
    } else {
      ASSERT_EQ(interacao.Dialogos.size(), 1);
      EXPECT_TRUE(interacao.Dialogos.at(0).texto.startsWith(c.mensagem)) << interacao.Dialogos.at(0).texto.toStdString();
    }
    const TLinhaRegistro registro = Registro();
    EXPECT_EQ(registro.Protocolo, c.registrado);
    EXPECT_DOUBLE_EQ(registro.DataEnvio, CodificarData(2006, 6, 6));
    EXPECT_EQ(registro.NomeArquivo, original); // the rest of the row is kept
    // The list and the details show the registry's protocol.
    EXPECT_EQ(Celula(janela, TfrmArquivosEnviadosCx::colProtocolo), c.registrado);
    EXPECT_EQ(janela.IdentificadorSelecionado(), identificador);
    janela.pgcArquivos->setCurrentIndex(1);
    EXPECT_EQ(janela.lblProtocolo->text(), c.registrado);
  }
}

TEST_F(GravacaoArquivosEnviados, PorProtocoloCanceladoNaoMudaNada) {
  TfrmArquivosEnviadosCx janela;
  Abrir(janela);
  interacao.ArquivosAbrir.clear();
  janela.btnPorProtocolo->click();
  EXPECT_EQ(interacao.PedidosAbrir, 1);
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  EXPECT_TRUE(Registro().Protocolo.isEmpty());
  EXPECT_EQ(Celula(janela, TfrmArquivosEnviadosCx::colProtocolo), QString());
}

} // namespace
