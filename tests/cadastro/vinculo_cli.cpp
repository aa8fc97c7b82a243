// zorv-cli trabalhadores and validar, run as a subprocess on a temporary
// program folder holding the small register of the fixture.

#include "vinculo_fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// The exit code stays -1 unless the process result is filled in. Both output streams are decoded
// as UTF-8 before the tests search them.
struct Saida {
  int codigo = -1;
  QString out;
  QString err;
};

// Puts --pasta and the folder ahead of the given arguments, so every command runs on the temporary
// folder. Global options such as --json therefore come after the folder but before the subcommand.
Saida Cli(const PastaTemporaria &pasta, QStringList args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The lock setting comes from a build-time macro and is added to a copy of the test's
  // environment.
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  p.setProcessEnvironment(env);
  args.prepend(pasta.Caminho());
  args.prepend(QStringLiteral("--pasta"));
  p.start(QStringLiteral(ZORV_CLI_BIN), args);
  // Waits up to two minutes, then reads the exit code and both streams all at once.
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A program folder with the fixture register; the database is closed again
// before the command-line tool opens it.
std::unique_ptr<PastaTemporaria> PastaComRegistro(const QStringList &ajustes = {}) {
  auto pasta = std::make_unique<PastaTemporaria>();
  pasta->CopiarBase();
  TIbxUtils c;
  c.NomeBanco = pasta->Banco();
  c.Usuario = QStringLiteral("SYSDBA");
  c.Senha = QStringLiteral("lorhavend");
  c.Conectar();
  // The fixture register is loaded first. The adjustments run on the same connection afterwards,
  // so a test can reshape the register before the tool sees it.
  ExecutarScript(c, QStringLiteral("cadastro_registro.sql"));
  for (const QString &sql : ajustes)
    c.ExecutarComando(sql);
  return pasta;
}

// "code PIS" of every "KEY - text" line.
QStringList CodigosPorPis(const QString &saida) {
  // Collects, for each line that starts with a four-digit code and carries "| PIS " followed by
  // eleven digits, the string "code PIS". Sorting makes the comparison independent of output
  // order.
  QStringList r;
  static const QRegularExpression linha(QStringLiteral("^(\\d{4}) - .*\\| PIS (\\d{11}) "));
  for (const QString &l : saida.split(QLatin1Char('\n'))) {
    const auto m = linha.match(l);
    if (m.hasMatch())
      r << m.captured(1) + QLatin1Char(' ') + m.captured(2);
  }
  r.sort();
  return r;
}

TEST(CliVinculos, ValidarInformaAsInconsistenciasEsperadas) {
  auto pasta = PastaComRegistro();
  const Saida s = Cli(*pasta, {QStringLiteral("validar")});
  // Exit code 1 means validation found inconsistencies. Standard error is shown when the code
  // differs.
  EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
  // Thirteen entries: 13000000118 appears with two codes, and 12345678900 is reported under its
  // own PIS.
  QStringList esperado = {"0412 13000000029", "0433 13000000037", "0424 13000000045", "0480 13000000053",
                          "0041 13000000061", "0056 13000000070", "0393 13000000088", "0109 12345678900",
                          "0338 13000000096", "0225 13000000100", "0044 13000000118", "0443 13000000118",
                          "0441 13000000126"};
  esperado.sort();
  EXPECT_EQ(CodigosPorPis(s.out), esperado) << s.out.toStdString();
  EXPECT_TRUE(s.out.contains(QStringLiteral("0412 - A categoria 6 (empregado doméstico) não é permitida para "
                                            "empregador com CNPJ. | empresa 11222333000181 ALFA COMERCIO LTDA | PIS "
                                            "13000000029 BRUNO COSTA | categoria 6 | admissão 01/03/2005")))
      << s.out.toStdString();
  EXPECT_TRUE(s.out.contains(QStringLiteral("15 vínculos validados, 13 inconsistentes."))) << s.out.toStdString();

  // One company; a second run replaces the inconsistencies of the first.
  const Saida beta = Cli(*pasta, {QStringLiteral("validar"), QStringLiteral("--empresa"), QStringLiteral("510000000013")});
  EXPECT_EQ(beta.codigo, 1);
  EXPECT_EQ(CodigosPorPis(beta.out), QStringList{"0433 13000000037"}) << beta.out.toStdString();
  const Saida lista = Cli(*pasta, {QStringLiteral("inconsistencias"), QStringLiteral("--tipo"), QStringLiteral("3")});
  EXPECT_TRUE(lista.out.contains(QStringLiteral("1 inconsistência."))) << lista.out.toStdString();

  // The --json option goes before the subcommand, and the summary then comes as JSON fields.
  const Saida json = Cli(*pasta, {QStringLiteral("--json"), QStringLiteral("validar"), QStringLiteral("--empresa"),
                                  QStringLiteral("123456789010")});
  EXPECT_EQ(json.codigo, 1);
  EXPECT_TRUE(json.out.contains(QStringLiteral("\"vinculos\": 2, \"inconsistentes\": 2"))) << json.out.toStdString();
  EXPECT_TRUE(json.out.contains(QStringLiteral("\"mensagem\": \"0441\""))) << json.out.toStdString();

  // A company that does not exist and a non-numeric company both end with exit code 2.
  EXPECT_EQ(Cli(*pasta, {QStringLiteral("validar"), QStringLiteral("--empresa"), QStringLiteral("99999999999999")})
                .codigo,
            2);
  EXPECT_EQ(Cli(*pasta, {QStringLiteral("validar"), QStringLiteral("--empresa"), QStringLiteral("ABC")}).codigo, 2);
}

TEST(CliVinculos, ValidarSemInconsistenciasSai0) {
  // Only the bonds of 13000000010 remain, and validating them finds nothing, so the exit code is
  // 0.
  auto pasta = PastaComRegistro({QStringLiteral("DELETE FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NOT (NU_PIS = "
                                                "13000000010)")});
  const Saida s = Cli(*pasta, {QStringLiteral("validar")});
  EXPECT_EQ(s.codigo, 0) << s.out.toStdString() << s.err.toStdString();
  EXPECT_TRUE(s.out.contains(QStringLiteral("2 vínculos validados, 0 inconsistentes."))) << s.out.toStdString();
}

TEST(CliVinculos, TrabalhadoresListaOsVinculos) {
  // The bond of 13000000045 is marked as validated, yet the listing below still shows it as
  // inconsistent.
  auto pasta = PastaComRegistro({QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S' "
                                                "WHERE NU_PIS = 13000000045")});
  const Saida todos = Cli(*pasta, {QStringLiteral("trabalhadores")});
  EXPECT_EQ(todos.codigo, 0) << todos.err.toStdString();
  EXPECT_TRUE(todos.out.contains(QStringLiteral("15 vínculos."))) << todos.out.toStdString();
  EXPECT_TRUE(todos.out.contains(QStringLiteral("| PIS 13000000045 DANIEL ALVES | categoria 6 | admissão 01/03/2005 "
                                                "| movimentação I4 15/03/2010 | estado 0 | inconsistente")))
      << todos.out.toStdString();

  const Saida gama = Cli(*pasta, {QStringLiteral("--json"), QStringLiteral("trabalhadores"), QStringLiteral("--empresa"),
                                  QStringLiteral("123456789010")});
  EXPECT_EQ(gama.codigo, 0);
  // Company 123456789010 has exactly two bonds, counted by their "pis" keys.
  EXPECT_EQ(gama.out.count(QStringLiteral("\"pis\"")), 2) << gama.out.toStdString();
  EXPECT_TRUE(gama.out.contains(QStringLiteral("\"pis\": \"13000000045\", \"nome\": \"DANIEL ALVES\", \"categoria\": 6, "
                                               "\"admissao\": \"01/03/2005\"")))
      << gama.out.toStdString();
  EXPECT_TRUE(gama.out.contains(QStringLiteral("\"inconsistente\": true")));
  EXPECT_TRUE(gama.out.contains(QStringLiteral("\"empresa\": \"GAMA OBRAS\"")));

  // An unknown company and an extra argument after trabalhadores both end with exit code 2.
  EXPECT_EQ(Cli(*pasta, {QStringLiteral("trabalhadores"), QStringLiteral("--empresa"), QStringLiteral("11111111111111")})
                .codigo,
            2);
  EXPECT_EQ(Cli(*pasta, {QStringLiteral("trabalhadores"), QStringLiteral("demais")}).codigo, 2);
}

} // namespace
