// The consignee-institution download against a small HTTP server started by
// the test itself on this machine.

#include "base_teste.h"

#include "base/ambiente.h"
#include "arquivos/instituicaoconsig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Answers every request with one fixed response; with silencio, accepts the
// connection and never answers.
class TServidorTeste : public QTcpServer {
public:
  QByteArray resposta;
  bool silencio = false;
  QList<QByteArray> pedidos;

  TServidorTeste() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      // The loop drains every pending connection, since one newConnection signal can stand for
      // several.
      while (QTcpSocket *s = nextPendingConnection()) {
        // The socket is the context object, so the handler goes away with the socket. Each
        // readyRead chunk records one entry of its text before the first CR LF.
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray pedido = s->readAll();
          pedidos << pedido.left(pedido.indexOf("\r\n"));
          // In silent mode the request is still recorded, but nothing is written, so only the
          // client's own time limit can end the exchange.
          if (silencio)
            return;
          s->write(resposta);
          s->disconnectFromHost();
        });
      }
    });
  }
  // Any status other than 200 gets the reason phrase Not Found. Content-Length and Connection:
  // close let the client tell where the body ends.
  static QByteArray Http(int status, const QByteArray &corpo) {
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(corpo.size()) +
           "\r\nConnection: close\r\n\r\n" + corpo;
  }
};

class InstituicoesTeste : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    // Port 0 is the default for listen, so the system picks a free loopback port; serverPort()
    // then supplies it to the configured address.
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    Configurar(QStringLiteral("http://127.0.0.1:%1/arquivos/").arg(servidor.serverPort()));
  }
  // Writes confServer.txt as two CR LF lines, the base address and then the file name, so the
  // request path becomes the address path followed by INSTCONSIG.TXT; Truncate discards any
  // earlier address.
  void Configurar(const QString &endereco) {
    QFile f(CaminhoPrograma(QStringLiteral("confServer.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((endereco + QStringLiteral("\r\nINSTCONSIG.TXT\r\n")).toLatin1());
  }
  QStringList Tabela() {
    QStringList r;
    // ORDER BY 1 fixes the row order, so two calls on an unchanged table return equal lists and
    // can be compared directly.
    auto d = conexao->AbrirConsulta(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA || '=' || DE_INSTITUICAO_CNSGTRA "
                                                   "FROM QHBTBT24_INSTITUICAO_CNSGTRA ORDER BY 1"));
    for (d->First(); !d->Eof(); d->Next())
      r << d->Campo(0).AsString();
    return r;
  }
  TServidorTeste servidor;
};

TEST_F(InstituicoesTeste, AtualizaEIncluiPeloCodigo) {
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBT24_INSTITUICAO_CNSGTRA (CO_INSTITUICAO_CNSGTRA, DE_INSTITUICAO_CNSGTRA) VALUES ('00123', 'X')"));
  // The base may already hold rows, so the later check is made relative to this count.
  const int antes = static_cast<int>(Tabela().size());
  // Latin-1 text, CR LF lines; positions 6-75 are the description.
  servidor.resposta = TServidorTeste::Http(
      200, QByteArray("00123Banco D'\xc1gua S.A.") + QByteArray(60, ' ') + "CORTADO\r\n" +
               "98765Cooperativa Nova   \r\n\r\n");
  TAtualizacaoInstConsig atualizacao;
  // The first line has a 17-character description plus 60 blanks, 77 characters from position 6.
  // The 70-character field therefore stops before CORTADO, and the trailing blanks are dropped.
  // The final empty line adds no institution.
  EXPECT_EQ(atualizacao.Executar(), QStringLiteral("0078")) << atualizacao.Detalhe.toStdString();
  EXPECT_EQ(servidor.pedidos.value(0), QByteArray("GET /arquivos/INSTCONSIG.TXT HTTP/1.1"));
  const QStringList t = Tabela();
  // 00123 is updated in place and only 98765 is new, so the table grows by exactly one row.
  EXPECT_EQ(t.size(), antes + 1);
  EXPECT_TRUE(t.contains(QStringLiteral("00123=Banco D'Água S.A.")));
  EXPECT_TRUE(t.contains(QStringLiteral("98765=Cooperativa Nova")));
  // Entries in Lista use the form code, space, hyphen, space, description.
  EXPECT_TRUE(atualizacao.Lista.contains(QStringLiteral("98765 - Cooperativa Nova")));
  // The file is kept in the program folder.
  EXPECT_TRUE(QFile::exists(CaminhoPrograma(QStringLiteral("INSTCONSIG.TXT"))));
}

TEST_F(InstituicoesTeste, FalhasNaoAlteramATabela) {
  const QStringList antes = Tabela();
  struct Caso {
    const char *nome;
    QByteArray resposta;
    bool silencio;
    QString codigo;
  };
  const QList<Caso> casos = {
      {"404", TServidorTeste::Http(404, "nada"), false, QStringLiteral("0507")},
      {"servidor lento", QByteArray(), true, QStringLiteral("0507")},
      {"código que não é número", TServidorTeste::Http(200, "00001Primeiro\r\nABCDESegundo\r\n"), false,
       QStringLiteral("0506")},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    servidor.resposta = caso.resposta;
    servidor.silencio = caso.silencio;
    TAtualizacaoInstConsig atualizacao;
    // The limit is kept small so the silent-server case finishes quickly. The 5000 bound on the
    // clock shows that the limit, and not some longer wait, ended the call.
    atualizacao.TempoLimite = 300;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(atualizacao.Executar(), caso.codigo) << atualizacao.Detalhe.toStdString();
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(Tabela(), antes);
  }

  // Nobody listening on the port.
  const quint16 porta = servidor.serverPort();
  // Closing the listener frees the port, so the connection is refused.
  servidor.close();
  Configurar(QStringLiteral("http://127.0.0.1:%1/").arg(porta));
  TAtualizacaoInstConsig semServidor;
  EXPECT_EQ(semServidor.Executar(), QStringLiteral("0507"));
  // No address, or one that is not http(s).
  Configurar(QStringLiteral("file:///etc/"));
  TAtualizacaoInstConsig outroEsquema;
  EXPECT_EQ(outroEsquema.Executar(), QStringLiteral("0507"));
  QFile::remove(CaminhoPrograma(QStringLiteral("confServer.txt")));
  TAtualizacaoInstConsig semConfiguracao;
  EXPECT_EQ(semConfiguracao.Executar(), QStringLiteral("0507"));
  EXPECT_EQ(Tabela(), antes);
}

} // namespace
