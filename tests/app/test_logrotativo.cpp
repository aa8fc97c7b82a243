// The program's logs: never past their size, the older entries kept in
// NAME.1 … NAME.N-1, no password in them, and readable by their owner alone.

#include "base_teste.h"

#include "base/ambiente.h"
#include "base/logrotativo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class LogRotativo : public ::testing::Test {
protected:
  void SetUp() override { anterior = LimiteLog(); }
  void TearDown() override { DefinirLimiteLog(anterior); }
  QString Caminho(const QString &nome) const { return dir.filePath(nome); }
  QByteArray Ler(const QString &nome) const {
    QFile f(Caminho(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  TLimiteLog anterior;
  QTemporaryDir dir;
};

// Entries written one after another: every file stays within the size, the
// number of files within the setting, the newest entries are where they
// belong and none of the kept ones is lost or split.
TEST_F(LogRotativo, NuncaPassaDoTamanhoENemDoNumeroDeArquivos) {
  struct Caso {
    int arquivos;
    int entradas;
  } casos[] = {{1, 30}, {2, 30}, {3, 30}, {3, 2}};
  for (const Caso &c : casos) {
    QTemporaryDir pasta;
    DefinirLimiteLog({4096, c.arquivos});
    const QString log = pasta.filePath(QStringLiteral("KLEPBD.log"));
    for (int i = 0; i < c.entradas; ++i)
      ASSERT_TRUE(AcrescentarAoLog(log, QStringLiteral("entrada %1 ").arg(i, 4, 10, QLatin1Char('0')) +
                                            QString(1000, QLatin1Char('x')) + QLatin1Char('\n')));
    const QStringList nomes = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_LE(nomes.size(), c.arquivos) << nomes.join(QLatin1Char(' ')).toStdString();
    // Oldest file first: the entries read in order, ending with the last one.
    QByteArray todos;
    for (int i = c.arquivos - 1; i >= 0; --i) {
      QFile f(i == 0 ? log : log + QStringLiteral(".%1").arg(i));
      if (!f.exists())
        continue;
      EXPECT_LE(f.size(), 4096) << f.fileName().toStdString();
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      todos += f.readAll();
    }
    const QList<QByteArray> linhas = todos.split('\n');
    const int primeira = linhas.first().mid(8, 4).toInt();
    for (int k = 0; k + 1 < linhas.size(); ++k)
      EXPECT_EQ(linhas.at(k).mid(8, 4).toInt(), primeira + k) << "arquivos " << c.arquivos;
    EXPECT_EQ(primeira + linhas.size() - 2, c.entradas - 1) << "arquivos " << c.arquivos;
    // Four entries fit a file: every file but the current holds four.
    EXPECT_GE(linhas.size() - 1, qMin(c.entradas, 4 * (c.arquivos - 1) + 1)) << "arquivos " << c.arquivos;
  }
}

// An entry larger than the whole size is cut to it, between two characters.
TEST_F(LogRotativo, EntradaMaiorQueOTamanhoECortada) {
  DefinirLimiteLog({4096, 2});
  const QString log = Caminho(QStringLiteral("LogErro.log"));
  ASSERT_TRUE(AcrescentarAoLog(log, QStringLiteral("pequena\n")));
  ASSERT_TRUE(AcrescentarAoLog(log, QString(5000, QChar(0x00E7)))); // "ç", two bytes each
  const QByteArray atual = Ler(QStringLiteral("LogErro.log"));
  EXPECT_LE(atual.size(), 4096);
  EXPECT_TRUE(atual.endsWith("[entrada cortada: maior que o tamanho máximo do log]\n"));
  EXPECT_TRUE(QString::fromUtf8(atual).startsWith(QString(100, QChar(0x00E7)))); // no character split
  EXPECT_EQ(Ler(QStringLiteral("LogErro.log.1")), QByteArray("pequena\n"));
}

TEST_F(LogRotativo, SenhasNuncaVaoParaOLog) {
  struct Caso {
    const char *texto;
    const char *esperado;
  } casos[] = {
      {"CREATE USER \"ZORV\" PASSWORD 'a1b2c3'", "CREATE USER \"ZORV\" PASSWORD '****'"},
      {"alter user x password 'it''s' using plugin Srp", "alter user x password '****' using plugin Srp"},
      {"CREATE DATABASE 'h:/b.fdb' USER 'SYSDBA' PASSWORD \"x;y\" PAGE_SIZE 16384",
       "CREATE DATABASE 'h:/b.fdb' USER 'SYSDBA' PASSWORD '****' PAGE_SIZE 16384"},
      {"Instrução: CREATE USER Z PASSWORD 'cortada no mei", "Instrução: CREATE USER Z PASSWORD '****'"},
      {"linha SENHA_BACKUP=do escritório\nseguinte", "linha SENHA_BACKUP=****\nseguinte"},
      {"Your user name and password are not defined", "Your user name and password are not defined"},
      {"SELECT 1 FROM RDB$DATABASE", "SELECT 1 FROM RDB$DATABASE"},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(OcultarSenhas(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;

  // Through the SQL log of a connection, as any statement is written.
  TIbxUtils conexao;
  conexao.DefinirArquivoLog(Caminho(QStringLiteral("KLEPBD.log")));
  conexao.DefinirLogSql(true);
  conexao.GravarLog(QStringLiteral("CREATE USER ZORV PASSWORD 'nao-pode-aparecer'"));
  const QByteArray log = Ler(QStringLiteral("KLEPBD.log"));
  EXPECT_TRUE(log.contains("CREATE USER ZORV PASSWORD '****'")) << log.toStdString();
  EXPECT_FALSE(log.contains("nao-pode-aparecer"));
}

// Created for the owner alone whatever the mask; a log left readable by an
// older version is narrowed at its next entry; a link is never followed.
TEST_F(LogRotativo, SoODonoLeOLog) {
  const mode_t mascara = ::umask(022);
  const QString novo = Caminho(QStringLiteral("KLEPBD.log"));
  EXPECT_TRUE(AcrescentarAoLog(novo, QStringLiteral("a\n")));
  const QString velho = Caminho(QStringLiteral("LogErro.log"));
  {
    QFile f(velho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("de antes\n");
  }
  ASSERT_TRUE(QFile::setPermissions(velho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  EXPECT_TRUE(AcrescentarAoLog(velho, QStringLiteral("b\n")));
  const QString alvo = Caminho(QStringLiteral("alheio.txt"));
  const QString ligacao = Caminho(QStringLiteral("ligado.log"));
  {
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::link(alvo, ligacao));
  EXPECT_FALSE(AcrescentarAoLog(ligacao, QStringLiteral("c\n")));
  ::umask(mascara);
  for (const QString &f : {novo, velho}) {
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
  }
  EXPECT_EQ(QFileInfo(alvo).size(), 0);
}

} // namespace
