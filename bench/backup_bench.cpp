// Backup and restore of a register of N bonds with its closed collection.
//
// backup_bench [N [DIR]]   (default 100000; DIR keeps a copy of the backup made)
// backup_bench --extrair ARQ.zip DIR   (the backup files of an archive, with
//                                      the archive password, to compare two)
//
// The register is made as the table files of a backup: N workers, bonds,
// termination records, worker guides and sent-worker rows, one company per
// 20 bonds with its company guide and sent-company row, the sent file and
// the collection opening, every column filled from its type (texts with
// quotes and accents); the index tables are the sample package's. Then:
// restore of that backup into the database (1), backup of the database (2),
// restore of that backup into a fresh database (3); the row counts of (1) and
// (3) must agree. Prints one table row: bonds, rows, archive size (MiB), and
// wall, CPU and calling-thread CPU seconds of each step.

#include "base/ambiente.h"
#include "base/interacao.h"
#include "dados/dbutils.h"
#include "manutencao/backup.h"
#include "util/arquivozip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// Wall time, CPU time of the process (every thread) and of the calling
// thread alone (the work that other threads cannot take over: on an idle
// machine the wall time cannot be shorter).
struct TTempo {
  double parede = 0, cpu = 0, linha = 0;
};

double CpuDaLinha() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

template <typename F> TTempo Medir(F f) {
  QElapsedTimer relogio;
  relogio.start();
  const std::clock_t c = std::clock();
  const double l = CpuDaLinha();
  f();
  return {relogio.nsecsElapsed() / 1e9, double(std::clock() - c) / CLOCKS_PER_SEC, CpuDaLinha() - l};
}

std::unique_ptr<TIbxUtils> Conectar(const QString &pasta) {
  DefinirPastaPrograma(pasta);
  auto c = std::make_unique<TIbxUtils>();
  c->NomeBanco = pasta + QStringLiteral("/BD/ZORV.FDB");
  c->Usuario = QStringLiteral("SYSDBA");
  c->Senha = QStringLiteral("lorhavend");
  c->Conectar();
  DefinirConexaoGlobal(c.get());
  return c;
}

bool Copiar(const QString &modelo, const QString &pasta) {
  QDir().mkpath(pasta + QStringLiteral("/BD"));
  QFile ini(pasta + QStringLiteral("/KLEP.ini"));
  ini.open(QIODevice::WriteOnly);
  return QFile::copy(modelo, pasta + QStringLiteral("/BD/ZORV.FDB"));
}

// n rows of a table's file, every column filled from its type; row i gives
// every number the value i, so keys stay unique.
qint64 GerarTabela(TIbxUtils &c, const QString &pasta, const QString &tabela, int n) {
  auto d = c.AbrirConsulta(
      QStringLiteral("SELECT RF.RDB$FIELD_NAME AS NOME, F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SCALE AS ESCALA, "
                     "F.RDB$CHARACTER_LENGTH AS TAMANHO FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                     "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '") +
      tabela + QStringLiteral("' ORDER BY RF.RDB$FIELD_POSITION"));
  struct Col {
    int tipo, escala, tamanho;
  };
  QList<Col> cols;
  QStringList nomes;
  for (d->First(); !d->Eof(); d->Next()) {
    nomes << QLatin1Char('"') + d->Campo(QStringLiteral("NOME")).AsString().trimmed() + QLatin1Char('"');
    cols.append({d->Campo(QStringLiteral("TIPO")).AsInteger(), d->Campo(QStringLiteral("ESCALA")).AsInteger(),
                 d->Campo(QStringLiteral("TAMANHO")).AsInteger()});
  }
  QFile f(pasta + QLatin1Char('/') + tabela + QStringLiteral(".txt"));
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  const QString inicio = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") +
                         nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
  QByteArray bloco;
  for (int i = 1; i <= n; ++i) {
    QStringList v;
    for (const Col &col : cols) {
      switch (col.tipo) {
      case 14: case 37:
        v << QLatin1Char('\'') +
                 (col.tamanho <= 2 ? QStringLiteral("S") : QStringLiteral("%1 D'ÁVILA JOÃO DA SILVA").arg(i))
                     .left(col.tamanho)
                     .replace(QLatin1Char('\''), QStringLiteral("''")) +
                 QLatin1Char('\'');
        break;
      case 12: v << QStringLiteral("'%1/%2/2024'").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')); break;
      case 35: v << QStringLiteral("'06/05/2024 07:08:09'"); break;
      case 10: case 27: v << QString::number(1.0 + i / 7.0, 'g', 17); break;
      default: v << (col.escala < 0 ? QStringLiteral("%1.25").arg(i % 100000) : QString::number(i % 2000000000));
      }
    }
    bloco += (inicio + v.join(QStringLiteral(", ")) + QStringLiteral(");\r\n")).toLatin1();
    if (bloco.size() > (1 << 20)) {
      f.write(bloco);
      bloco.clear();
    }
  }
  f.write(bloco);
  return n;
}

qint64 ContarLinhas(TIbxUtils &c) {
  qint64 total = 0;
  for (const QString &t : TBackup::TabelasBackup())
    total += c.AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS N FROM ") + t)->Campo(QStringLiteral("N")).AsString().toLongLong();
  return total;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  if (argc == 4 && QByteArray(argv[1]) == "--extrair") {
    TBackup b;
    QDir().mkpath(QString::fromLocal8Bit(argv[3]));
    if (!b.Extrair(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), TBackup::SenhaArquivo())) {
      std::fprintf(stderr, "%s\n", qPrintable(b.Erro));
      return 1;
    }
    return 0;
  }
  const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  const QString manter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  qputenv("FIREBIRD_LOCK", QByteArray(ZORV_FBLOCK));
  TInteracaoConsole console;
  console.Silenciar(true);
  DefinirInteracao(&console);

  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
  const QString arquivos = dir.filePath(QStringLiteral("arquivos"));
  QDir().mkpath(arquivos);
  if (!Copiar(QStringLiteral(ZORV_MODELO_INDICES_FDB), a) || !Copiar(QStringLiteral(ZORV_MODELO_FDB), b)) {
    std::fprintf(stderr, "bases modelo ausentes\n");
    return 2;
  }

  // The backup files of the register: the index tables as the database has
  // them, the register generated.
  auto c = Conectar(a);
  TBackup exportacao;
  if (!exportacao.ExportarTabelas(arquivos)) {
    std::fprintf(stderr, "%s\n", qPrintable(exportacao.Erro));
    return 2;
  }
  const int empresas = qMax(1, n / 20);
  const QList<QPair<QString, int>> volumes = {
      {QStringLiteral("QHBTBG02_EMPRESA"), empresas},
      {QStringLiteral("QHBTBG01_ABERTURA_RECOLHIMENTO"), 1},
      {QStringLiteral("QHBTBG03_EMPREGADO"), n},
      {QStringLiteral("QHBTBG04_VINCULO_EMPREGATICIO"), n},
      {QStringLiteral("QHBTBG06_INFORMACAO_RESCISAO"), n},
      {QStringLiteral("QHBTBG13_ARQUIVO"), 1},
      {QStringLiteral("QHBTBG08_GUIA_TOTALIZADORA"), empresas},
      {QStringLiteral("QHBTBG09_GUIA_INDIVIDUAL"), n},
      {QStringLiteral("QHBTBG15_ENVIO_EMPRESA"), empresas},
      {QStringLiteral("QHBTBG16_ENVIO_EMPREGADO"), n}};
  for (const auto &[tabela, linhas] : volumes)
    GerarTabela(*c, arquivos, tabela, linhas);
  const QString origem = dir.filePath(QStringLiteral("origem.zip"));
  QList<TEntradaZipNova> entradas;
  for (const QString &nome : QDir(arquivos).entryList(QDir::Files))
    entradas.append({nome, QDir(arquivos).filePath(nome)});
  QString erro;
  if (!GravarZip(origem, entradas, TBackup::SenhaArquivo(), erro)) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return 2;
  }

  TResultadoBackup r1, r2, r3;
  const TTempo t1 = Medir([&] { r1 = RestaurarBackup(origem); });
  const qint64 linhas = ContarLinhas(*c);
  const QString copia = dir.filePath(QStringLiteral("ZORV_db.zip"));
  const TTempo t2 = Medir([&] { r2 = FazerBackup(copia); });
  if (!manter.isEmpty()) {
    QDir().mkpath(manter);
    QFile::remove(QDir(manter).filePath(QStringLiteral("ZORV_db.zip")));
    QFile::copy(copia, QDir(manter).filePath(QStringLiteral("ZORV_db.zip")));
  }
  DefinirConexaoGlobal(nullptr);
  c.reset();
  c = Conectar(b);
  const TTempo t3 = Medir([&] { r3 = RestaurarBackup(copia); });
  const qint64 linhas3 = ContarLinhas(*c);
  DefinirConexaoGlobal(nullptr);
  c.reset();

  std::printf("| vínculos | linhas | arquivo (MiB) | restauração 1 (s, CPU s, linha s) | backup (s, CPU s, linha s) | "
              "restauração 2 (s, CPU s, linha s) | confere |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|:---:|\n");
  std::printf("| %d | %lld | %.1f | %.1f (%.1f, %.1f) | %.1f (%.1f, %.1f) | %.1f (%.1f, %.1f) | %s |\n", n, linhas,
              QFileInfo(copia).size() / 1048576.0, t1.parede, t1.cpu, t1.linha, t2.parede, t2.cpu, t2.linha,
              t3.parede, t3.cpu, t3.linha,
              r1.codigo == QLatin1String("0255") && r2.codigo == QLatin1String("0252") &&
                      r3.codigo == QLatin1String("0255") && linhas == linhas3
                  ? "sim"
                  : "NÃO");
  if (!r1.detalhe.isEmpty() || !r2.detalhe.isEmpty() || !r3.detalhe.isEmpty())
    std::fprintf(stderr, "%s\n%s\n%s\n", qPrintable(r1.detalhe), qPrintable(r2.detalhe), qPrintable(r3.detalhe));
  return 0;
}
