// Two programs changing the same bonds' state: the second one waits for the
// bonds' lock only as long as ESPERA_VINCULOS says, then gives up with
// "Outro programa está alterando estes vínculos; tente de novo" and nothing
// changed; once the first is done, the same command goes through.

#include "apoio_processos.h"
#include "dados/motorcompartilhado.h"
#include "movimento/rescisorio_fixture.h"

#include <QElapsedTimer>

namespace {

class Concorrencia : public RescisorioCli {
protected:
  // isql on the program folder's database, with the engine configuration
  // the programs share, holding the bonds' lock in an open transaction
  // (as another program in the middle of changing the bonds' state).
  bool SegurarTrava(QProcess &isql) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), RaizMotorCompartilhado());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                          pasta->Caminho() + QStringLiteral("BD/ZORV.FDB")});
    if (!isql.waitForStarted(30000))
      return false;
    isql.write("UPDATE QHBTBT12_TIPO_ARQUIVO SET DE_ARQUIVO = DE_ARQUIVO WHERE NU_ARQUIVO = 3;\n"
               "SELECT 'TRAVADO' FROM RDB$DATABASE;\n");
    QByteArray saida;
    QElapsedTimer relogio;
    relogio.start();
    while (!saida.contains("\nTRAVADO") && relogio.elapsed() < 60000 && isql.state() == QProcess::Running) {
      isql.waitForReadyRead(1000);
      saida += isql.readAll();
    }
    return saida.contains("\nTRAVADO");
  }
};

TEST_F(Concorrencia, TravaOcupadaTerminaNoTempoComAMensagem) {
  pasta->EscreverIni("LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\nESPERA_VINCULOS=2\r\n");
  // The first run prepares the engine configuration the programs share.
  ASSERT_EQ(Cli({QStringLiteral("trabalhadores")}).saida, 0);
  QProcess isql;
  ASSERT_TRUE(SegurarTrava(isql)) << isql.readAll().toStdString();

  for (const char *comando : {"desmarcar", "fechar"}) {
    SCOPED_TRACE(comando);
    QStringList args{QLatin1String(comando)};
    args << (qstrcmp(comando, "fechar") == 0 ? QStringList{QStringLiteral("--saida"), saida.path()}
                                             : QStringList{QStringLiteral("--todos")});
    QElapsedTimer relogio;
    relogio.start();
    const Resultado r = Cli(args);
    EXPECT_LT(relogio.elapsed(), 60000);
    EXPECT_NE(r.saida, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Outro programa está alterando estes vínculos; tente de novo")))
        << r.out.toStdString();
  }
  isql.write("ROLLBACK;\nQUIT;\n");
  isql.closeWriteChannel();
  ASSERT_TRUE(isql.waitForFinished(60000));
  // Nothing changed: the bond still selected, no file registered.
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO")), 0);
  EXPECT_TRUE(QDir(saida.path()).entryList(QDir::Files).isEmpty());

  // The lock free, the same command goes through.
  const Resultado r = Cli({QStringLiteral("desmarcar"), QStringLiteral("--todos")});
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
}

} // namespace
