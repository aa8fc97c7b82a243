// Every file for the bank on a disk that fills up or refuses it: the
// balance request, the resend request and the closing name the folder
// ("0532", not an institution or signature), register nothing, leave no
// file or work folder behind, and the rerun makes the one file.

#include "apoio_processos.h"
#include "movimento/rescisorio_fixture.h"

#include <QDir>
#include <QFile>

namespace {

const QString BarrasGuia = QStringLiteral("85870000000779310239200606071570000000000002");

class Entrega : public RescisorioCli {
protected:
  // The folder's disk: full for files matching `arquivos` (every write
  // fails with ENOSPC), or refusing the final rename into the folder.
  QList<QPair<QString, QString>> Disco(const QString &pasta, const char *arquivos, bool renomear) {
    QList<QPair<QString, QString>> v{{QStringLiteral("LD_PRELOAD"), QStringLiteral(ZORV_DISCO_CHEIO)},
                                     {QStringLiteral("ZORV_TESTE_DISCO_PASTA"), pasta},
                                     {QStringLiteral("ZORV_TESTE_DISCO_ARQUIVOS"), QLatin1String(arquivos)},
                                     {QStringLiteral("ZORV_TESTE_DISCO_LIVRE"), QStringLiteral("0")}};
    if (renomear)
      v << qMakePair(QStringLiteral("ZORV_TESTE_DISCO_RENOMEAR"), QStringLiteral("1"));
    return v;
  }
  QStringList Comando(const QString &comando, const QString &pasta) {
    if (comando == QLatin1String("solicitar-reenvio"))
      return {comando, QStringLiteral("--saida"), pasta, QStringLiteral("--guia"),
              QStringLiteral("11222333000181:07/06/2006:") + Utilitarios().GerarLinhaDigitavel(BarrasGuia)};
    return {comando, QStringLiteral("--saida"), pasta};
  }
  // Rows of the sent-file registry, of its companies and of its workers.
  int Registrados() {
    return Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO")) +
           Contar(QStringLiteral("SELECT 1 FROM QHBTBG15_ENVIO_EMPRESA")) +
           Contar(QStringLiteral("SELECT 1 FROM QHBTBG16_ENVIO_EMPREGADO"));
  }
  static QStringList Conteudo(const QString &pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
};

TEST_F(Entrega, PastaCheiaNaoRegistraNadaEDizQueEAPasta) {
  struct Caso {
    const char *comando;
    const char *prefixo;  // of the message key
    const char *arquivos; // the files the disk refuses
    bool renomear;        // or the rename into the folder is refused
    const char *envelope;
  } casos[] = {
      // No room even for the work file.
      {"solicitar-saldo", "SS", "*", false, "SolicitacaoIS.ZVF"},
      {"solicitar-reenvio", "SP", "*", false, "GuiaZORV.ZVF"},
      {"fechar", "", "*", false, "GuiaZORV.ZVF"},
      // Room for the work files, none for the sealed envelope.
      {"solicitar-saldo", "SS", "*.ZVF*", false, "SolicitacaoIS.ZVF"},
      {"solicitar-reenvio", "SP", "*.ZVF*", false, "GuiaZORV.ZVF"},
      {"fechar", "", "*.ZVF*", false, "GuiaZORV.ZVF"},
      // Sealed, registered, and then the envelope cannot be put in place:
      // a request takes its registration back.
      {"solicitar-saldo", "SS", "*.ZVF", true, "SolicitacaoIS.ZVF"},
      {"solicitar-reenvio", "SP", "*.ZVF", true, "GuiaZORV.ZVF"},
  };
  int n = 0;
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.comando) + " " + c.arquivos + (c.renomear ? " rename" : ""));
    const QString pasta = saida.filePath(QStringLiteral("caso%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const int antes = Registrados();
    Resultado r = Cli(Comando(QLatin1String(c.comando), pasta), Disco(pasta, c.arquivos, c.renomear));
    EXPECT_EQ(r.saida, 2) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String(c.prefixo) + QStringLiteral("0532 - Não foi possível gravar os arquivos")))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("0491"))) << r.out.toStdString();
    EXPECT_EQ(Registrados(), antes);
    EXPECT_EQ(Conteudo(pasta), QStringList()) << Conteudo(pasta).join(QLatin1Char(' ')).toStdString();
    if (QLatin1String(c.comando) == QLatin1String("fechar"))
      EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")),
                QStringLiteral("1"));

    // With room, the same command makes the one file and registers it once.
    r = Cli(Comando(QLatin1String(c.comando), pasta));
    EXPECT_EQ(r.saida, 0) << r.out.toStdString();
    EXPECT_EQ(Conteudo(pasta).filter(QStringLiteral(".ZVF")), QStringList{QLatin1String(c.envelope)});
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO WHERE NM_ARQUIVO = '%1'")
                         .arg(QDir(pasta).filePath(QLatin1String(c.envelope)))),
              1);
    TEnvelopadorWXB env;
    EXPECT_EQ(env.ValidaEnvelope(QDir(pasta).filePath(QLatin1String(c.envelope))), 0) << env.Detalhe.toStdString();
    if (QLatin1String(c.comando) == QLatin1String("fechar")) {
      // Closed: the bond back to state 1 and the collection reopened for
      // the next case.
      Executar(QStringLiteral("DELETE FROM QHBTBG13_ARQUIVO"));
      for (const char *t : {"QHBTBG14_OCORRENCIA_GUIA", "QHBTBG08_GUIA_TOTALIZADORA", "QHBTBG09_GUIA_INDIVIDUAL",
                            "QHBTBG15_ENVIO_EMPRESA", "QHBTBG16_ENVIO_EMPREGADO"})
        Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
      Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1"));
      Executar(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                              "DT_PAGAMENTO) VALUES (1, 12345678000195, '2006-06-05')"));
    }
  }
}

} // namespace
