// Start-up against a database server that accepts the connection and never
// answers: the waiting window appears at once, and after the time limit the
// user is told "servidor não responde" instead of the program hanging.

#include "apoio_gui.h"
#include "base_teste.h"

#include "base/ambiente.h"
#include "dados/dbutils.h"
#include "gui/aplicacao.h"

#include <QApplication>
#include <QPixmap>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

namespace {

TEST(InicioServidor, JanelaDeEsperaEServidorQueNaoResponde) {
  // Accepts on 127.0.0.1 and keeps every connection open without a word.
  QTcpServer silencioso;
  ASSERT_TRUE(silencioso.listen(QHostAddress::LocalHost, 0));
  QList<QTcpSocket *> conexoes;
  QObject::connect(&silencioso, &QTcpServer::newConnection, [&] {
    while (QTcpSocket *c = silencioso.nextPendingConnection())
      conexoes << c;
  });

  PastaTemporaria pasta;
  pasta.EscreverIni(QStringLiteral("BANCO_DADOS=127.0.0.1/%1:/dados/ZORV.FDB\r\nTEMPO_CONEXAO=2\r\n")
                        .arg(silencioso.serverPort())
                        .toLatin1());
  DefinirPastaPrograma(pasta.Caminho());
  TInteracaoTeste interacao;

  qint64 esperaVista = -1;
  QElapsedTimer relogio;
  relogio.start();
  QTimer observador;
  observador.setInterval(20);
  QObject::connect(&observador, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("frmEspera") && w->isVisible() && esperaVista < 0) {
        esperaVista = relogio.elapsed();
        if (!qEnvironmentVariableIsEmpty("ZORV_CAPTURA"))
          w->grab().save(qEnvironmentVariable("ZORV_CAPTURA"));
      }
  });
  observador.start();

  EXPECT_EQ(ExecutarPrograma(), 1);
  const qint64 total = relogio.elapsed();
  EXPECT_GE(esperaVista, 0) << "a janela de espera não apareceu";
  EXPECT_LT(esperaVista, 1500);
  EXPECT_LT(total, 15000);
  EXPECT_FALSE(conexoes.isEmpty()) << "o programa não procurou o servidor";
  ASSERT_EQ(interacao.Caixas.size(), 1);
  EXPECT_TRUE(interacao.Caixas.first().contains(QStringLiteral("servidor não responde")))
      << interacao.Caixas.first().toStdString();
  EXPECT_EQ(ConexaoGlobal(), nullptr);
}

} // namespace
