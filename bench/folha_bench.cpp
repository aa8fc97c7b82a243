// The whole payroll import of a generated file with N bonds, against the
// floor: the same rows inserted with prepared statements and no checks, in
// the same run, each on its own fresh copy of the database with the sample
// index package.
//
// folha_bench N [EMPRESAS] [COMPLEMENTO_A_CADA] [COMPETENCIAS]
// Prints one table row: bonds, lines, import seconds, floor seconds, ratio,
// peak resident memory of the process (MiB), then the CPU seconds of the
// process (the engine's threads included) during the import and during the
// floor, and their ratio.
// FOLHA_MODELO=FDB uses another template database; FOLHA_LOGSQL=ARQ logs the
// import's statements to ARQ.

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "arquivos/arqfolha.h"
#include "dados/dbutils.h"
#include "folha_gerador.h"
#include "util/utilitarios.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Builds a fresh register inside dir and returns its connection, already installed as the global
// one. It copies the template (FOLHA_MODELO when set, otherwise ZORV_MODELO_INDICES_FDB) to
// BD/ZORV.FDB, creates an empty KLEP.ini, points the program folder at dir, connects, then loads
// the two dates. main clears the global connection at the end of each block, before the returned
// pointer is destroyed.
std::unique_ptr<TIbxUtils> Base(const QTemporaryDir &dir) {
  QDir().mkpath(dir.path() + QStringLiteral("/BD"));
  const QString banco = dir.path() + QStringLiteral("/BD/ZORV.FDB");
  QFile::copy(qEnvironmentVariableIsSet("FOLHA_MODELO") ? QString::fromLocal8Bit(qgetenv("FOLHA_MODELO"))
                                                       : QStringLiteral(ZORV_MODELO_INDICES_FDB),
              banco);
  // QFile::copy carries over the source's permissions, so a read-only template would otherwise
  // leave a read-only database.
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile ini(dir.path() + QStringLiteral("/KLEP.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.close();
  DefinirPastaPrograma(dir.path());
  auto c = std::make_unique<TIbxUtils>();
  c->NomeBanco = banco;
  c->Usuario = QStringLiteral("SYSDBA");
  c->Senha = QStringLiteral("lorhavend");
  c->Conectar();
  DefinirConexaoGlobal(c.get());
  // Both loads come after DefinirConexaoGlobal, once the new register is the current one.
  CarregarDataEdital();
  CarregarDataPagamento();
  return c;
}

// CPU seconds of the process so far, user and system.
double CpuProcesso() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Seconds and microseconds are summed separately and the microseconds scaled once. For example,
  // user 1 s 600000 µs plus system 0 s 500000 µs gives 1 + 1.1 = 2.1 s.
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The peak resident size of the whole process so far. On Linux ru_maxrss is in KiB, so 524288
// becomes 512.0 MiB.
double PicoMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// "15122025" gives 15/12/2025. Zeros, blanks or any impossible date give a null QDate variant,
// which binds as NULL.
QVariant DataOuNula(const QString &ddmmaaaa) {
  const QDate d = QDate::fromString(ddmmaaaa, QStringLiteral("ddMMyyyy"));
  return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Amounts are whole cents: "000000000250000" gives 2500.00. Text that is not a number gives 0.0.
double Valor(const QString &s) { return s.toLongLong() / 100.0; }

// Binds the values by position, so v must follow the order of the statement's placeholders. A
// failed exec throws, which leaves Piso before its Confirmar.
void Exec(QSqlQuery &q, const QVariantList &v) {
  for (int i = 0; i < v.size(); ++i)
    q.bindValue(i, v.at(i));
  if (!q.exec())
    throw EBancoDados(q.lastError().text());
}

// The rows the import writes, without any check: declarant, companies,
// workers, bonds, consigned-credit rows, termination rows and complement rows.
void Piso(TIbxUtils &c, const QStringList &linhas) {
  QSqlDatabase db = c.Comando().Banco();
  TTransacao t(&c);
  // Each statement is prepared once and only rebound per row. No lookups or checks run per line,
  // which is what makes this the floor.
  QSqlQuery emp(db), trab(db), vinc(db), cons(db), resc(db), comp(db), abert(db);
  emp.prepare(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                             "DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, SG_UF, NU_DDD, NU_TELEFONE, NU_IBGE, "
                             "NU_SIMPLES, NU_INSS, IC_ESTADO_EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  abert.prepare(QStringLiteral(
      "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) VALUES (?, ?, ?)"));
  trab.prepare(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, "
                              "NU_SERIE_CTPS, IC_SEXO, DT_NASCIMENTO, NU_INSCRICAO_CPF, NU_DDD_CELULAR, "
                              "NU_TEL_CELULAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
  vinc.prepare(QStringLiteral(
      "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, "
      "IC_AVISO_PREVIO, DT_INICIO_AVISO_PRVO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
      "DT_MOVIMENTACAO_VINCULO, NU_BANCO_CONTA, NU_AGENCIA_CONTA, NU_CONTA_BANCARIA, IC_CONSIGNADO) VALUES (?, ?, "
      "?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?, ?, ?, ?, 0, ?, NULL, NULL, NULL, '')"));
  cons.prepare(QStringLiteral("INSERT INTO QHBTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                              "DT_ADMISSAO_VINCULO, NU_CATEGORIA, IC_VAGA_PNE, CO_CBO_REPOSICAO, IC_APP_EN_BELVO, "
                              "NU_DDD_TEL_RCTDOR, NU_TEL_RCTDOR, END_EMAIL) VALUES (?, ?, ?, ?, ?, '', '', '', 0, 0, "
                              "'')"));
  resc.prepare(QStringLiteral(
      "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
      "VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  comp.prepare(QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                              "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                              "VR_REMUNERACAO, VR_DEPOSITO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  // Positions are 1-based, as in the layout: m(l, 56, 14) is characters 56 to 69.
  auto m = [](const QString &l, int p, int n) { return l.mid(p - 1, n); };
  // Stays -1 until the header is read. Inscriptions parsed from digits are never negative, so no
  // type 10 line can match before that.
  qint64 declarante = -1;
  for (const QString &l : linhas) {
    const int tipo = l.left(2).toInt();
    // The header is matched on the text "00". Any prefix that is not a number also gives tipo 0.
    // The "90" trailer matches no branch and is skipped.
    if (l.left(2) == QLatin1String("00")) {
      Exec(emp, {m(l, 55, 1).toInt(), m(l, 56, 14).toLongLong(), m(l, 70, 30).trimmed(), m(l, 120, 50).trimmed(),
                 m(l, 170, 20).trimmed(), m(l, 190, 8).toLongLong(), m(l, 198, 20).trimmed(), m(l, 218, 2),
                 m(l, 220, 4).toInt(), m(l, 224, 8).toInt(), QVariant(QMetaType::fromType<qlonglong>()),
                 QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<int>()), QStringLiteral("R")});
      // The payment date sits at columns 292-299, where the generator writes 15122025.
      Exec(abert, {m(l, 55, 1).toInt(), m(l, 56, 14).toLongLong(), DataOuNula(m(l, 292, 8))});
      // Remembered so that the company line for the same inscription updates the declarant's row
      // instead of inserting a second one. The generator's first company always reuses the
      // header's CNPJ.
      declarante = m(l, 56, 14).toLongLong();
    } else if (tipo == 10 && m(l, 4, 14).toLongLong() == declarante) {
      // The declarant is also a company: its row becomes 'A'.
      QSqlQuery u(db);
      // Prepared inside the branch, so it is prepared again for each company line that matches the
      // declarant.
      u.prepare(QStringLiteral("UPDATE QHBTBG02_EMPRESA SET NU_IBGE = ?, NU_SIMPLES = ?, NU_INSS = ?, "
                               "IC_ESTADO_EMPRESA = 'A' WHERE NU_TIPO_INSO_EMPRA = ? AND NU_INSCRICAO = ?"));
      Exec(u, {m(l, 206, 7).toLongLong(), m(l, 213, 1).toInt(), m(l, 214, 3).toInt(), m(l, 3, 1).toInt(),
               declarante});
    } else if (tipo == 10) {
      Exec(emp, {m(l, 3, 1).toInt(), m(l, 4, 14).toLongLong(), m(l, 54, 40).trimmed(), m(l, 94, 50).trimmed(),
                 m(l, 144, 20).trimmed(), m(l, 164, 8).toLongLong(), m(l, 172, 20).trimmed(), m(l, 192, 2),
                 m(l, 194, 4).toInt(), m(l, 198, 8).toInt(), m(l, 206, 7).toLongLong(), m(l, 213, 1).toInt(),
                 m(l, 214, 3).toInt(), QStringLiteral("E")});
    } else if (tipo == 40) {
      const qint64 pis = m(l, 33, 11).toLongLong();
      const QVariant adm = DataOuNula(m(l, 44, 8));
      const qint64 ins = m(l, 4, 14).toLongLong();
      const int cat = m(l, 52, 2).toInt();
      // The CPF at 275-285 binds as NULL when it parses to zero; the generator writes zeros for
      // odd workers.
      Exec(trab, {pis, m(l, 137, 2).toInt(), m(l, 54, 70).trimmed(), m(l, 124, 7).toLongLong(),
                  m(l, 131, 5).toLongLong(), m(l, 136, 1), DataOuNula(m(l, 139, 8)),
                  m(l, 275, 11).toLongLong() ? QVariant(m(l, 275, 11).toLongLong())
                                             : QVariant(QMetaType::fromType<qlonglong>())});
      // The inscription type is bound as the literal 1, like the generator's column 3. Columns set
      // by literals in the SQL take no value here.
      Exec(vinc, {1, ins, pis, cat, adm, m(l, 163, 2).trimmed(), m(l, 149, 6), m(l, 173, 3).trimmed(),
                  DataOuNula(m(l, 155, 8)), m(l, 176, 1), DataOuNula(m(l, 177, 8)), m(l, 185, 1),
                  m(l, 147, 2).toInt(), DataOuNula(m(l, 165, 8))});
      Exec(cons, {1, ins, pis, adm, cat});
      const double saldo = Valor(m(l, 306, 15));
      // The terminal balance sits at 306-320. A generated worker with i%3 == 0, whose kind takes a
      // balance, carries 1234567, which is 12345.67 and yields "E". Every other worker yields "N".
      Exec(resc, {1, ins, pis, cat, adm, DataOuNula(m(l, 186, 8)), Valor(m(l, 194, 15)), Valor(m(l, 209, 15)),
                  Valor(m(l, 224, 15)), Valor(m(l, 239, 15)), m(l, 254, 1), 0.0, saldo > 0 ? "E" : "N", saldo});
    } else if (tipo >= 43 && tipo <= 45) {
      // There are 14 slots of 21 characters from column 54: a yyyymm competence, then 15 digits of
      // remuneration. Slot k=1 spans 75-80 and 81-95. A slot whose competence is zero is skipped.
      for (int k = 0; k < 14; ++k) {
        const QString c = m(l, 54 + 21 * k, 6);
        if (c.toInt() <= 0)
          continue;
        const double r = Valor(m(l, 60 + 21 * k, 15));
        // Record types 43 to 45 become complement numbers 1 to 3. "202508" splits into year 2025
        // and month 8. The deposit is 8% of the remuneration.
        Exec(comp, {1, m(l, 4, 14).toLongLong(), m(l, 33, 11).toLongLong(), m(l, 52, 2).toInt(),
                    DataOuNula(m(l, 44, 8)), tipo - 42, c.left(4).toInt(), c.mid(4, 2).toInt(), r, r * 0.08});
      }
    }
  }
  // A single commit covers the whole file, so its cost is part of tPiso.
  t.Confirmar();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  FixarFormatosRegionais();
  qputenv("FIREBIRD_LOCK", ZORV_FBLOCK);
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  const QStringList a = app.arguments();
  TParametrosFolha p;
  // With no arguments: 10000 bonds, max(2, 10000/1000) = 10 companies, a complement every 20th
  // worker, 3 competences. An argument that is not a number reads as 0.
  p.vinculos = a.size() > 1 ? a.at(1).toInt() : 10000;
  p.empresas = a.size() > 2 ? a.at(2).toInt() : qMax(2, p.vinculos / 1000);
  p.complementoACada = a.size() > 3 ? a.at(3).toInt() : 20;
  p.competencias = a.size() > 4 ? a.at(4).toInt() : 3;

  QTemporaryDir pasta;
  const QString arquivo = pasta.path() + QStringLiteral("/ZORV.re");
  {
    // The file is written and closed inside this block, so its bytes are on disk before either run
    // reads it.
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(GerarFolha(p));
  }
  double tImport = 0, tArvore = 0, tPiso = 0, cImport = 0, cPiso = 0;
  int linhas = 0;
  bool ok = false;
  QString mensagem;
  {
    QTemporaryDir dir;
    auto c = Base(dir);
    if (qEnvironmentVariableIsSet("FOLHA_LOGSQL"))
      c->DefinirArquivoLog(QString::fromLocal8Bit(qgetenv("FOLHA_LOGSQL"))), c->LogSql = true;
    // The first tree build happens before the timer starts, so tImport excludes it.
    Arvore().MontarArvore();
    QElapsedTimer t;
    t.start();
    const double cpu = CpuProcesso();
    TArqFolha folha;
    folha.NomeArquivo = arquivo;
    QElapsedTimer ta;
    // The import's own tree rebuild is timed separately into tArvore, and it is also part of
    // tImport. If the callback never runs, tArvore stays 0.
    folha.AtualizarArvore = [&] {
      ta.start();
      CarregarDataPagamento();
      Arvore().MontarArvore();
      tArvore = ta.nsecsElapsed() / 1e9;
    };
    ok = folha.Processar();
    tImport = t.nsecsElapsed() / 1e9;
    cImport = CpuProcesso() - cpu;
    // This is the number of records the import read from the file, not the number of bonds.
    linhas = static_cast<int>(folha.Registros().size());
    mensagem = folha.Mensagem;
    // The tree and the global connection are cleared before c is destroyed at the end of the
    // block.
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
  }
  // ru_maxrss only grows, so reading it here covers generation and import but not the floor.
  const double pico = PicoMiB();
  {
    QTemporaryDir dir;
    auto c = Base(dir);
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    // The file is split as Latin-1 on CR LF, matching the generator's encoding. The final CR LF
    // would leave an empty last part, which SkipEmptyParts drops.
    const QStringList ls = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QElapsedTimer t;
    // Reading and splitting happen before the clock starts, so tPiso times only the inserts and
    // the commit.
    t.start();
    const double cpu = CpuProcesso();
    Piso(*c, ls);
    tPiso = t.nsecsElapsed() / 1e9;
    cPiso = CpuProcesso() - cpu;
    DefinirConexaoGlobal(nullptr);
  }
  // Both ratios print 0.00 when their divisor is zero. A failed import prints "falhou" and its
  // message in the status column.
  std::printf("| %d | %d | %s | %.2f | %.2f | %.2f | %.2f | %.1f | %.2f | %.2f | %.2f |\n", p.vinculos, linhas,
              ok ? "ok" : qPrintable(QStringLiteral("falhou ") + mensagem), tImport, tArvore, tPiso,
              tPiso > 0 ? tImport / tPiso : 0.0, pico, cImport, cPiso, cPiso > 0 ? cImport / cPiso : 0.0);
  // The row is still printed when the import fails, but the exit code becomes 1.
  return ok ? 0 : 1;
}
