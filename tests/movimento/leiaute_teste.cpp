// The layout check of a termination file: a file as the closing writes it
// passes; each kind of departure from the layout is reported on its line;
// `zorv-cli conferir-rescisorio` on the bare file and on an envelope.

#include "base_teste.h"

#include "movimento/leiauterescisorio500.h"
#include "movimento/envelopador.h"
#include "movimento/leiauterescisorio.h"
#include "util/utilitarios.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace {

// The reviewed file of the closing of two companies (00 10 40 42 80 10 40 42
// 44 46 80 90), its masked identifier and barcodes filled in as a run fills
// them: company totals 779,31 and 516,58, payment date 05/06/2006.
QList<QByteArray> ArquivoConforme() {
  // The reviewed termination file, whose lines are patched below as a run would fill them.
  QFile f(QStringLiteral(ZORV_FIXTURES_DIR "/movimento/rescisorio.golden"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QList<QByteArray> linhas = f.readAll().split('\n');
  // Drops the empty pieces left by split, such as the one after the final newline.
  linhas.removeAll(QByteArray());
  TUtilitarios &u = Utilitarios();
  const double pagamento = QDateParaData(QDate(2006, 6, 5));
  for (QByteArray &l : linhas) {
    // Removes the CR of CR LF endings, because Juntar adds them back to every line.
    if (l.endsWith('\r'))
      l.chop(1);
    // Record 00: 30 bytes from offset 340 are overwritten with a fixed value.
    if (l.startsWith("00"))
      l.replace(340, 30, "202606051200000000000000012345");
    if (l.startsWith("10")) {
      const qint64 inscricao = l.mid(3, 14).toLongLong();
      // The barcode depends on the company's 14-digit inscription at offset 3, the payment date
      // and that company's total, which is 779.31 for inscription 11222333000181 and 516.58 for
      // the other.
      const QString barras = u.GerarCodigoBarras(inscricao, pagamento, l.mid(3, 14) == "11222333000181" ? 779.31 : 516.58);
      // The 44-character barcode goes at offset 216 and its 4 block digits at offset 284.
      l.replace(216, 44, barras.toLatin1());
      l.replace(284, 4, u.DigitosBlocos(barras).toLatin1());
    }
  }
  return linhas;
}

// Every line, including the last, ends in CR LF; removing the final pair below makes the file
// invalid.
QByteArray Juntar(const QList<QByteArray> &linhas) {
  QByteArray r;
  for (const QByteArray &l : linhas)
    r += l + "\r\n";
  return r;
}

// Positions are 1-based, as in the layout, so Trocar(l, 68, "9") replaces the byte at index 67.
void Trocar(QByteArray &l, int posicao, const QByteArray &texto) { l.replace(posicao - 1, texto.size(), texto); }

// Runs the command-line program with the test's lock setting, waits up to 60 seconds and returns
// its exit code, with standard output placed in saida when that is given.
int Exec(const QStringList &args, QString *saida = nullptr) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZORV_CLI_BIN), args);
  p.waitForFinished(60000);
  if (saida)
    *saida = QString::fromUtf8(p.readAllStandardOutput());
  return p.exitCode();
}

} // namespace

TEST(LeiauteRescisorio, ArquivoDoFechamentoConforme) {
  const TConferenciaRescisorio r = ConferirLeiauteRescisorio(Juntar(ArquivoConforme()));
  EXPECT_TRUE(r.Valido()) << r.Erros.join(QLatin1Char('\n')).toStdString();
  // Twelve records: two companies (record 10) and two workers (record 40).
  EXPECT_EQ(r.Linhas, 12);
  EXPECT_EQ(r.Empresas, 2);
  EXPECT_EQ(r.Trabalhadores, 2);
}

// The layout tables against the file the writer produces: every field of
// every record holds what its kind says (digits, dates, fillers, fixed
// texts), so a field placed one position off in a table shows here.
TEST(LeiauteRescisorio, TabelasDoLeiauteConferemComOArquivoGerado) {
  QSet<int> tipos;
  for (const QByteArray &bytes : ArquivoConforme()) {
    const QString l = QString::fromLatin1(bytes);
    const int tipo = l.left(2).toInt();
    tipos.insert(tipo);
    // The field table for this record type; every type in the file must have one.
    const auto campos = Leiaute500::Registro(tipo);
    ASSERT_FALSE(campos.empty()) << tipo;
    for (const TCampoLeiaute &c : campos)
      EXPECT_TRUE(Campos::Confere(c, l)) << "registro " << tipo << ", " << c.Rotulo << " (" << c.Inicio << "-"
                                         << c.Fim() << "): \"" << c.Em(l).toStdString() << "\"";
  }
  EXPECT_EQ(tipos, (QSet<int>{0, 10, 40, 42, 44, 46, 80, 90}));
  // Record type 45 has as many fields as 44, and type 43 has no table at all.
  EXPECT_TRUE(Leiaute500::Registro(45).size() == Leiaute500::Registro(44).size());
  EXPECT_TRUE(Leiaute500::Registro(43).empty());
}

TEST(LeiauteRescisorio, CadaDesvioEApontadoNaSuaLinha) {
  struct Caso {
    const char *nome;
    std::function<void(QList<QByteArray> &)> desvio;
    int linha;
    const char *trecho;
  };
  const std::vector<Caso> casos{
      {"linha curta", [](auto &ls) { ls[2].chop(1); }, 3, "499 caracteres"},
      {"sequência trocada", [](auto &ls) { std::swap(ls[2], ls[3]); }, 3, "número sequencial"},
      {"42 antes do 40", [](auto &ls) { std::swap(ls[2], ls[3]); }, 3, "registro 42 fora de ordem"},
      {"minúscula no nome", [](auto &ls) { Trocar(ls[2], 55, "n"); }, 3, "minúscula"},
      {"data de nascimento impossível", [](auto &ls) { Trocar(ls[2], 145, "31021980"); }, 3, "nascimento"},
      {"soma de depósitos do 80", [](auto &ls) { Trocar(ls[4], 68, ls[4].at(67) == '9' ? "8" : "9"); }, 5,
       "posições 54-68"},
      {"contagem de 42 do 90", [](auto &ls) { Trocar(ls[11], 158, "3"); }, 12, "posições 153-158"},
      {"valor no registro 42 sem efeito no 80",
       [](auto &ls) { Trocar(ls[3], 66, ls[3].at(65) == '9' ? "8" : "9"); }, 5, "difere da soma"},
      {"dígito geral do código de barras",
       [](auto &ls) { Trocar(ls[1], 220, ls[1].at(219) == '9' ? "8" : "9"); }, 2, "dígito geral"},
      {"dígitos dos blocos", [](auto &ls) { Trocar(ls[1], 285, ls[1].at(284) == '9' ? "8" : "9"); }, 2, "blocos"},
      {"chave do 42 de outro trabalhador", [](auto &ls) { Trocar(ls[7], 40, "9"); }, 8, "chave do registro 42"},
      {"competência depois de entrada vazia", [](auto &ls) { Trocar(ls[8], 54 + 20 * 21, "200101"); }, 9,
       "entrada vazia"},
      {"pensão percentual com tipo N", [](auto &ls) { Trocar(ls[2], 211, "00100"); }, 3, "percentual de pensão"},
      {"sem o registro 90", [](auto &ls) { ls.removeLast(); }, 11, "não termina com o registro 90"},
  };
  for (const Caso &c : casos) {
    // Each case starts from a fresh conforming file, so no change carries over into the next.
    QList<QByteArray> ls = ArquivoConforme();
    c.desvio(ls);
    const TConferenciaRescisorio r = ConferirLeiauteRescisorio(Juntar(ls));
    const QString esperado = QStringLiteral("linha %1: ").arg(c.linha);
    bool achou = false;
    for (const QString &e : r.Erros)
      achou = achou || (e.startsWith(esperado) && e.contains(QString::fromUtf8(c.trecho)));
    EXPECT_TRUE(achou) << c.nome << ":\n" << r.Erros.join(QLatin1Char('\n')).toStdString();
  }
  // The line end: a file whose last line lacks CR LF.
  QByteArray semFim = Juntar(ArquivoConforme());
  // Removes the last CR LF.
  semFim.chop(2);
  EXPECT_FALSE(ConferirLeiauteRescisorio(semFim).Valido());
  EXPECT_FALSE(ConferirLeiauteRescisorio(QByteArray()).Valido());
}

TEST(LeiauteRescisorio, LinhaDeComando) {
  QTemporaryDir dir;
  const QString avulso = dir.filePath(QStringLiteral("GuiaZORV.ZV"));
  QFile f(avulso);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Juntar(ArquivoConforme()));
  f.close();
  QString saida;
  // Exit code 0 means the bare file passed the check.
  EXPECT_EQ(Exec({QStringLiteral("conferir-rescisorio"), avulso}, &saida), 0) << saida.toStdString();

  // The same file inside an envelope, as the closing delivers it.
  ASSERT_TRUE(CriarEnvelope(dir.path(), QStringLiteral("GuiaZORV.ZVF"), {{QStringLiteral("tparquivo"), QStringLiteral("3")}},
                            {QStringLiteral("GuiaZORV.ZV")}));
  // Given the envelope, the command checks the file inside it and also exits with 0.
  EXPECT_EQ(Exec({QStringLiteral("conferir-rescisorio"), dir.filePath(QStringLiteral("GuiaZORV.ZVF"))}, &saida), 0)
      << saida.toStdString();

  QList<QByteArray> ls = ArquivoConforme();
  Trocar(ls[4], 68, ls[4].at(67) == '9' ? "8" : "9");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Juntar(ls));
  f.close();
  // With --json an invalid file exits with 1, and the JSON output reports it as invalid and names
  // the line.
  EXPECT_EQ(Exec({QStringLiteral("--json"), QStringLiteral("conferir-rescisorio"), avulso}, &saida), 1);
  EXPECT_TRUE(saida.contains(QStringLiteral("\"valido\": false"))) << saida.toStdString();
  EXPECT_TRUE(saida.contains(QStringLiteral("linha 5"))) << saida.toStdString();
  // A path that does not exist exits with 2.
  EXPECT_EQ(Exec({QStringLiteral("conferir-rescisorio"), dir.filePath(QStringLiteral("nao-existe.ZVF"))}), 2);
}
