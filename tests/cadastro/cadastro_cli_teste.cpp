// zorv-cli responsavel / empresas on a temporary program folder.

#include "empresa_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// Runs the CLI binary as a child process on the fixture's program folder and hands back its exit
// code and standard output.
class CadastroCli : public TesteCadastro {
protected:
  struct Resultado {
    int saida = -1;
    QString out;
  };
  Resultado Cli(const QStringList &args) {
    // The tool opens the database itself: let go of it first.
    conexao->FecharConexoes();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets the Firebird lock folder fixed at build time in ZORV_FBLOCK, on top of the
    // test's own environment.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    p.setProcessEnvironment(env);
    // --pasta and the folder come first; the rest follows, and the tests put --json either before
    // the subcommand or after it.
    p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta->Caminho()} + args);
    // Waits up to 60000 ms; exitCode and output are read whatever the wait returned.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
  }
};

// An empty register: a text message, JSON null for responsavel, an empty array for empresas, and
// exit code 2 when empresas gets an unexpected extra argument.
TEST_F(CadastroCli, SemCadastro) {
  Resultado r = Cli({QStringLiteral("responsavel")});
  EXPECT_EQ(r.saida, 0);
  EXPECT_TRUE(r.out.contains(QStringLiteral("Nenhum responsável cadastrado."))) << r.out.toStdString();
  r = Cli({QStringLiteral("--json"), QStringLiteral("responsavel")});
  EXPECT_EQ(r.out.trimmed(), QStringLiteral("null"));
  r = Cli({QStringLiteral("empresas"), QStringLiteral("--json")});
  EXPECT_EQ(r.out.trimmed(), QStringLiteral("[]"));
  EXPECT_EQ(Cli({QStringLiteral("empresas"), QStringLiteral("demais")}).saida, 2);
}

TEST_F(CadastroCli, ListaResponsavelEEmpresas) {
  // The state A row is both the declarant and a company; its name carries double quotes to check
  // JSON escaping.
  InserirEstabelecimento(1, CnpjA, QStringLiteral("A"), QStringLiteral("ALFA \"CONTABIL\""), QStringLiteral("ANA"));
  InserirEstabelecimento(2, CeiA, QStringLiteral("E"), QStringLiteral("BETA OBRAS"));

  Resultado r = Cli({QStringLiteral("responsavel")});
  ASSERT_EQ(r.saida, 0);
  // CnpjA with its mask in the text output.
  EXPECT_TRUE(r.out.contains(QStringLiteral("11.222.333/0001-81"))) << r.out.toStdString();
  // The CEP stored as the number 1001000 comes back padded to eight digits and masked.
  EXPECT_TRUE(r.out.contains(QStringLiteral("CEP 01001-000"))) << r.out.toStdString();

  r = Cli({QStringLiteral("--json"), QStringLiteral("responsavel")});
  ASSERT_EQ(r.saida, 0);
  QJsonParseError erro;
  const QJsonObject resp = QJsonDocument::fromJson(r.out.toUtf8(), &erro).object();
  ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.out.toStdString();
  EXPECT_EQ(resp.value(QStringLiteral("razao_social")).toString(), QStringLiteral("ALFA \"CONTABIL\""));
  // JSON keeps the bare digits of the inscription.
  EXPECT_EQ(resp.value(QStringLiteral("inscricao")).toString(), QStringLiteral("11222333000181"));
  EXPECT_EQ(resp.value(QStringLiteral("estado")).toString(), QStringLiteral("A"));
  EXPECT_EQ(resp.value(QStringLiteral("contato")).toString(), QStringLiteral("ANA"));
  EXPECT_EQ(resp.value(QStringLiteral("ddd")).toInt(), 11);

  r = Cli({QStringLiteral("empresas"), QStringLiteral("--json")});
  ASSERT_EQ(r.saida, 0);
  const QJsonArray lista = QJsonDocument::fromJson(r.out.toUtf8(), &erro).array();
  ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.out.toStdString();
  ASSERT_EQ(lista.size(), 2);
  // Both companies listed, with ALFA ahead of BETA.
  EXPECT_EQ(lista.at(0).toObject().value(QStringLiteral("razao_social")).toString(), QStringLiteral("ALFA \"CONTABIL\""));
  const QJsonObject beta = lista.at(1).toObject();
  EXPECT_EQ(beta.value(QStringLiteral("tipo_inscricao")).toInt(), 2);
  EXPECT_EQ(beta.value(QStringLiteral("inscricao")).toString(), QStringLiteral("111222333443"));
  // cnae, fpas and simples are the NU_IBGE, NU_INSS and NU_SIMPLES values InserirEstabelecimento
  // writes for a state other than R.
  EXPECT_EQ(beta.value(QStringLiteral("cnae")).toInt(), 111301);
  EXPECT_EQ(beta.value(QStringLiteral("fpas")).toInt(), 515);
  EXPECT_EQ(beta.value(QStringLiteral("simples")).toInt(), 1);

  r = Cli({QStringLiteral("empresas")});
  ASSERT_EQ(r.saida, 0);
  // CeiA masked in the text listing, with two blanks after the label.
  EXPECT_TRUE(r.out.contains(QStringLiteral("CEI  11.122.23334/43"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("2 empresas."))) << r.out.toStdString();
}
