// Times the register tree on a large register: a copy of the ready database
// filled with 1 declarant, ~100 companies and 100,000 bonds (their workers,
// and account rows for one bond in ten, a pending name change for one in a
// hundred), then MontarArvore on its own and the main window from its
// creation to the first paint of the tree, on the offscreen platform.
//
//   arvore_bench [vinculos] [empresas]

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "dados/dbutils.h"
#include "gui/principal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVariant>

#include <cstdio>

namespace {

// Falhar prints the message to stderr and exits with status 2, so any failure in filling the
// register, starting up or building the tree ends the run before the timing table is printed.
[[noreturn]] void Falhar(const QString &texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  std::exit(2);
}

void Executar(QSqlQuery &q) {
  if (!q.exec())
    Falhar(q.lastError().text());
}

// Fills the register with prepared statements in one transaction.
void Povoar(const QString &banco, int vinculos, int empresas) {
  {
    // A connection named "povoar" keeps these inserts apart from the default connection, and the
    // name lets removeDatabase drop it once the block ends.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("povoar"));
    db.setDatabaseName(banco);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("lorhavend"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
      Falhar(db.lastError().text());
    // Every insert goes into this one transaction, which is committed once after the last bond.
    db.transaction();
    QSqlQuery emp(db);
    emp.prepare(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                               "IC_ESTADO_EMPRESA) VALUES (1, ?, ?, ?)"));
    // The loop runs empresas + 1 times. Row 0 is the declarant (state "R") and rows 1 to empresas
    // are companies (state "E"). With the default 100 that makes 101 rows, numbered from the base
    // inscription + 0 to + 100.
    for (int e = 0; e <= empresas; ++e) {
      emp.bindValue(0, qint64(10000000000000) + e);
      // Company numbers are zero-padded to four digits, so e = 7 gives "EMPRESA 0007".
      emp.bindValue(1, e == 0 ? QStringLiteral("RESPONSAVEL DECLARANTE") : QStringLiteral("EMPRESA %1").arg(e, 4, 10, QLatin1Char('0')));
      emp.bindValue(2, e == 0 ? QStringLiteral("R") : QStringLiteral("E"));
      Executar(emp);
    }
    QSqlQuery trab(db), vinc(db), conta(db), alt(db);
    trab.prepare(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (?, ?)"));
    vinc.prepare(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
                                "VALUES (1, ?, ?, 1, ?, ?, 'N')"));
    conta.prepare(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                 "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                                 "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_CONTA_EMPRESA) VALUES (1, ?, ?, 1, ?, ?, ?, 1, 1)"));
    alt.prepare(QStringLiteral("INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                               "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, IC_CONFIRMACAO, "
                               "NU_EMPREGADO_BELVO_ALT_CDSTL) VALUES (1, ?, ?, 1, ?, 406, 'N', ?)"));
    static const char *nomes[] = {"ANA", "BRUNO", "CARLA", "DIEGO", "ELISA", "FABIO", "GISELE", "HUGO"};
    static const char *sobrenomes[] = {"SILVA", "SOUZA", "LIMA", "ALVES", "ROCHA", "NUNES", "COSTA", "PEREIRA"};
    const QDate base(2000, 1, 3);
    for (int v = 0; v < vinculos; ++v) {
      // Each bond gets its own worker with PIS base + v, so PIS values never repeat and each
      // worker insert is a new key.
      const qint64 pis = qint64(10000000000) + v;
      // Bonds are spread in turn over companies 1 to empresas and skip the declarant at base + 0.
      // For example, with 100 companies, v = 250 goes to base + 1 + 50. empresas is the divisor
      // here, so it must be at least 1.
      const qint64 inscricao = qint64(10000000000000) + 1 + v % empresas;
      // The first name comes from v % 8, the surname from (v / 8) % 8, and v is appended. For
      // example, v = 9 gives "BRUNO SOUZA 9".
      const QString nome = QStringLiteral("%1 %2 %3").arg(QLatin1String(nomes[v % 8]),
                                                          QLatin1String(sobrenomes[(v / 8) % 8]))
                               .arg(v);
      // Admission dates cycle through 5000 days starting at 03/01/2000.
      const QDate admissao = base.addDays(v % 5000);
      trab.bindValue(0, pis);
      trab.bindValue(1, nome);
      Executar(trab);
      vinc.bindValue(0, inscricao);
      vinc.bindValue(1, pis);
      vinc.bindValue(2, admissao);
      // One bond in twenty is marked with movement state 1; the rest get 0.
      vinc.bindValue(3, v % 20 == 0 ? 1 : 0);
      Executar(vinc);
      if (v % 10 == 0) {
        // Two account rows; one bond in a hundred with a pending name change.
        for (int c = 0; c < 2; ++c) {
          conta.bindValue(0, inscricao);
          conta.bindValue(1, pis);
          conta.bindValue(2, admissao);
          conta.bindValue(3, nome + (c ? QStringLiteral(" JUNIOR") : QString()));
          // The number pis * 10 + c keeps the two account rows of a bond distinct. For example,
          // PIS base + 10 gives the numbers ending in 00 and 01.
          conta.bindValue(4, pis * 10 + c);
          Executar(conta);
        }
        if (v % 100 == 0) {
          alt.bindValue(0, inscricao);
          alt.bindValue(1, pis);
          alt.bindValue(2, admissao);
          // The pending change refers to the second account row, the one whose name ends in "
          // JUNIOR".
          alt.bindValue(3, pis * 10 + 1);
          Executar(alt);
        }
      }
    }
    db.commit();
    db.close();
  }
  // This call comes after the inner block so that db and every query on it are already destroyed;
  // Qt warns when a connection that is still in use is removed.
  QSqlDatabase::removeDatabase(QStringLiteral("povoar"));
}

} // namespace

int main(int argc, char **argv) {
  // The platform must be set before QApplication is built, because it is read at construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("FIREBIRD_LOCK", QByteArray(ZORV_FBLOCK));
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  QApplication app(argc, argv);
  // std::atoi returns 0 for text that is not a number.
  const int vinculos = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int empresas = argc > 2 ? std::atoi(argv[2]) : 100;

  QTemporaryDir pasta;
  QDir().mkpath(pasta.filePath(QStringLiteral("BD")));
  const QString banco = pasta.filePath(QStringLiteral("BD/ZORV.FDB"));
  if (!QFile::copy(QStringLiteral(ZORV_MODELO_FDB), banco))
    Falhar(QStringLiteral("base modelo ausente: ") + QStringLiteral(ZORV_MODELO_FDB));
  // QFile::copy keeps the model's permissions; owner read and write let the database file be
  // opened for writing.
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    // An empty KLEP.ini is created in the program folder. The scope closes the file before
    // DefinirPastaPrograma points the program at that folder.
    QFile ini(pasta.filePath(QStringLiteral("KLEP.ini")));
    ini.open(QIODevice::WriteOnly);
  }
  DefinirPastaPrograma(pasta.path());

  QElapsedTimer t;
  t.start();
  Povoar(banco, vinculos, empresas);
  const qint64 msPovoar = t.elapsed();

  QString erro;
  // Initialization comes after Povoar, so the application starts on the register that is already
  // filled.
  if (Inicializar(erro, false) != TResultadoInicio::Ok)
    Falhar(erro);

  // The tree alone, three times (the first run reads a cold cache).
  qint64 msMontar[3];
  size_t registros = 0;
  // Each run's time is stored on its own; registros keeps the node count of the last run.
  for (qint64 &ms : msMontar) {
    t.restart();
    if (!Arvore().MontarArvore())
      Falhar(Arvore().MensagemErro);
    ms = t.elapsed();
    registros = Arvore().Registros().size();
  }

  // The main window from creation to the first paint of its tree.
  qint64 msJanela = 0;
  {
    t.restart();
    TfrmPrincipal janela(nullptr, true);
    janela.show();
    struct TObservaPintura : QObject {
      bool pintou = false;
      // The filter returns false, so painting goes ahead as usual; it only records that a Paint
      // event reached the viewport.
      bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
          pintou = true;
        return false;
      }
    } observa;
    janela.tvCadastro->viewport()->installEventFilter(&observa);
    // The loop processes events for up to 5 ms at a time until the first paint, giving up after 60
    // s. The timer was restarted before the window was built, so msJanela includes its
    // construction.
    while (!observa.pintou && t.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    msJanela = t.elapsed();
    janela.tvCadastro->viewport()->removeEventFilter(&observa);
  }
  // Finalizar runs only after the window's scope has ended and the window is destroyed.
  Finalizar();

  std::printf("%-44s %10s\n", "etapa", "ms");
  std::printf("%-44s %10lld\n", qPrintable(QStringLiteral("povoar (%1 vínculos, %2 empresas)").arg(vinculos).arg(empresas)),
              static_cast<long long>(msPovoar));
  for (int i = 0; i < 3; ++i)
    std::printf("%-44s %10lld\n", qPrintable(QStringLiteral("MontarArvore, execução %1 (%2 nós)").arg(i + 1).arg(registros)),
                static_cast<long long>(msMontar[i]));
  std::printf("%-44s %10lld\n", "janela principal até a primeira pintura", static_cast<long long>(msJanela));
  return 0;
}
