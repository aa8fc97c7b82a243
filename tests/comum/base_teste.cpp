/*
 * Gives each test a temporary program folder with its own copy of a model database, connected as
 * the run's global connection. PastaTemporaria's constructor points Firebird's lock folder at the
 * tests' folder and writes an empty KLEP.ini; CopiarBase then puts the model in place, and
 * ConectarBase makes the folder the program folder and registers the connection globally.
 * TesteComBase::SetUp chains these steps and TearDown undoes them in reverse. The other helpers
 * read a file out of a zip envelope, run zorv-cli as a child process, list a line's inconsistency
 * rows and keep copies of reader cases.
 */
#include "base_teste.h"

#include <QProcess>

#include "base/ambiente.h"
#include "app/inicializacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <zip.h>

PastaTemporaria::PastaTemporaria() {
  qputenv("FIREBIRD_LOCK", QByteArray(ZORV_FBLOCK));
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  EscreverIni(QByteArray());
}

void PastaTemporaria::EscreverIni(const QByteArray &conteudo) {
  QFile f(Caminho() + QStringLiteral("KLEP.ini"));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(conteudo);
}

void PastaTemporaria::CopiarBase(const QString &modelo) {
  QDir().mkpath(Caminho() + QStringLiteral("BD"));
  // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
  QFile::remove(Banco());
  if (!QFile::copy(modelo, Banco()))
    throw std::runtime_error("base modelo ausente: " + modelo.toStdString());
  // Sets owner read and write on the copy, so the database can be written whatever the model's
  // permissions were.
  QFile::setPermissions(Banco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::unique_ptr<TIbxUtils> ConectarBase(const PastaTemporaria &pasta) {
  DefinirPastaPrograma(pasta.Caminho());
  auto conexao = std::make_unique<TIbxUtils>();
  conexao->NomeBanco = pasta.Banco();
  conexao->Usuario = QStringLiteral("SYSDBA");
  conexao->Senha = QStringLiteral("lorhavend");
  conexao->Conectar();
  // The caller owns the returned connection while it is also the global one, so the global must be
  // cleared before the connection is destroyed.
  DefinirConexaoGlobal(conexao.get());
  return conexao;
}

std::unique_ptr<TIbxUtils> PrepararCopiaBase(std::unique_ptr<PastaTemporaria> &pasta, const QString &modelo) {
  pasta = std::make_unique<PastaTemporaria>();
  pasta->CopiarBase(modelo);
  auto conexao = ConectarBase(*pasta);
  CarregarDataEdital();
  CarregarDataPagamento();
  return conexao;
}

void TesteComBase::SetUp() {
  pasta = std::make_unique<PastaTemporaria>();
  pasta->CopiarBase();
  conexao = ConectarBase(*pasta);
}

void TesteComBase::TearDown() {
  // The global is cleared first, then the connection is closed, then the folder is deleted, so no
  // global points at a freed connection and the database file is not removed while it is open.
  DefinirConexaoGlobal(nullptr);
  conexao.reset();
  pasta.reset();
}

int TesteComBase::Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }

void GuardarCasoLeitor(const QString &leitor, const QString &arquivo, const QString &banco) {
  const QString raiz = qEnvironmentVariable("ZORV_CASOS_LEITORES");
  if (raiz.isEmpty())
    return;
  // One folder per case, numbered by the process and its own count, so that
  // test binaries run side by side do not meet.
  static int contagem = 0;
  // For example, root /tmp/c, reader saldo, process 4321 and its third case give
  // /tmp/c/saldo/4321-00003.
  const QString caso = QStringLiteral("%1/%2/%3-%4").arg(raiz, leitor).arg(QCoreApplication::applicationPid()).arg(++contagem, 5, 10, QLatin1Char('0'));
  QDir().mkpath(caso + QStringLiteral("/BD"));
  // Copy failures are ignored; the file keeps its own name inside the case folder.
  QFile::copy(arquivo, caso + QLatin1Char('/') + QFileInfo(arquivo).fileName());
  if (!banco.isEmpty())
    QFile::copy(banco, caso + QStringLiteral("/BD/ZORV.FDB"));
}

QByteArray LerDoEnvelope(const QString &envelope, const char *nome) {
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(envelope).constData(), ZIP_RDONLY, &erro);
  if (!z)
    return {};
  QByteArray dados;
  zip_stat_t st;
  if (zip_stat(z, nome, 0, &st) == 0) {
    if (zip_file_t *f = zip_fopen(z, nome, 0)) {
      // The buffer is sized from the stat, and a short read clears it, so partial contents are
      // never returned.
      dados.resize(static_cast<qsizetype>(st.size));
      if (zip_fread(f, dados.data(), st.size) != static_cast<zip_int64_t>(st.size))
        dados.clear();
      zip_fclose(f);
    }
  }
  zip_close(z);
  return dados;
}

TSaidaCli ExecutarCli(const QString &pasta, const QStringList &args, int limiteMs) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Without these variables from outside, only --pasta chooses the child's folder and database.
  env.remove(QStringLiteral("ZORV_DB"));
  env.remove(QStringLiteral("ZORV_PASTA"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta} + args);
  TSaidaCli r;
  if (!p.waitForFinished(limiteMs))
    p.kill();
  // A run that was killed or crashed has no normal exit, so it is reported as -1.
  r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.saida = QString::fromUtf8(p.readAllStandardOutput());
  r.erro = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QStringList ConteudosDaLinha(TIbxUtils &conexao, int linha) {
  const auto d = conexao.AbrirConsulta(
      QStringLiteral("SELECT NU_MENSAGEM, DE_CONTEUDO_CAMPO FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_LINHA_ERRO = "
                     "%1 ORDER BY NU_INCONSISTENCIA")
          .arg(linha));
  QStringList r;
  for (d->First(); !d->Eof(); d->Next()) {
    QString conteudo = d->Campo(1).AsString();
    // For example, message 7 with content "ABC  " becomes "0007:ABC".
    while (conteudo.endsWith(QLatin1Char(' ')))
      conteudo.chop(1);
    r << QStringLiteral("%1:%2").arg(d->Campo(0).AsInteger(), 4, 10, QLatin1Char('0')).arg(conteudo);
  }
  return r;
}
