// The engine's failures as a user meets them from zorv-cli: a server port
// where nothing answers, a database file that is not one, and a database
// that cannot be written are told in Portuguese with the engine's text after
// it; criar-base does not take a damaged file for a database.

#include "apoio_processos.h"

#include <QFile>
#include <QTcpServer>

namespace {

// The output and errors of a run, together.
QString Tudo(const TSaidaCli &r) { return r.saida + r.erro; }

TEST(MensagensMotor, FalhasDoMotorEmPortuguesComODetalhe) {
  // A port of this machine where nothing listens.
  QTcpServer reserva;
  ASSERT_TRUE(reserva.listen(QHostAddress::LocalHost));
  const quint16 porta = reserva.serverPort();
  reserva.close();
  PastaTemporaria semServidor;
  semServidor.EscreverIni(QStringLiteral("BANCO_DADOS=127.0.0.1/%1:/dados/ZORV.FDB\r\nTEMPO_CONEXAO=5\r\n")
                              .arg(porta)
                              .toUtf8());
  TSaidaCli r = ExecutarCli(semServidor.Caminho(), {QStringLiteral("empresas")});
  EXPECT_EQ(r.codigo, 2);
  EXPECT_TRUE(Tudo(r).contains(QStringLiteral("Não foi possível conectar ao servidor da base de dados")))
      << Tudo(r).toStdString();
  EXPECT_TRUE(Tudo(r).contains(QStringLiteral("Detalhe: "))) << Tudo(r).toStdString();

  // A file that is not a database where the database should be.
  PastaTemporaria danificada;
  danificada.CopiarBase();
  {
    QFile f(danificada.Caminho() + QStringLiteral("BD/ZORV.FDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(64 * 1024, 'x'));
  }
  for (const char *comando : {"criar-base", "empresas"}) {
    SCOPED_TRACE(comando);
    r = ExecutarCli(danificada.Caminho(), {QLatin1String(comando)});
    EXPECT_EQ(r.codigo, 2) << Tudo(r).toStdString();
    EXPECT_TRUE(Tudo(r).contains(QStringLiteral("O arquivo não é uma base de dados utilizável")))
        << Tudo(r).toStdString();
    EXPECT_FALSE(Tudo(r).contains(QStringLiteral("já existe"))) << Tudo(r).toStdString();
  }

  // A database the engine opens read-only.
  PastaTemporaria somenteLeitura;
  somenteLeitura.CopiarBase();
  QProcess gfix;
  gfix.setProcessEnvironment(Ambiente());
  gfix.setProcessChannelMode(QProcess::MergedChannels);
  gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-mode"),
                                      QStringLiteral("read_only"),
                                      somenteLeitura.Caminho() + QStringLiteral("BD/ZORV.FDB")});
  ASSERT_TRUE(gfix.waitForFinished(60000));
  ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();
  r = ExecutarCli(somenteLeitura.Caminho(), {QStringLiteral("importar-indices"), QStringLiteral(ZORV_AMOSTRA_INDICES)});
  EXPECT_NE(r.codigo, 0);
  EXPECT_TRUE(Tudo(r).contains(QStringLiteral("A base de dados não pode ser alterada"))) << Tudo(r).toStdString();
  EXPECT_TRUE(Tudo(r).contains(QStringLiteral("Detalhe: "))) << Tudo(r).toStdString();
}

} // namespace
