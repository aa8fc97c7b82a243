// The floor of the payroll import: every row a payroll import left in a
// database, written as one isql script of plain literal INSERTs in a single
// transaction, to be run by isql-fb on an identical copy of the database the
// import started from.
//
// folha_piso IMPORTADO.FDB MODELO.FDB SCRIPT.sql
//
// The rows are those of the register tables that are empty in MODELO and
// hold rows in IMPORTADO (declarant and companies, collection opening,
// workers, bonds, consigned-credit rows, terminations, complement rows),
// exported as a backup writes them (one INSERT with literal values per row),
// in the backup's load order. Prints the row count of each table on stderr.

#include "base/ambiente.h"
#include "dados/dbutils.h"
#include "manutencao/backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

std::unique_ptr<TIbxUtils> Conectar(const QString &banco) {
  auto c = std::make_unique<TIbxUtils>();
  c->NomeBanco = banco;
  c->Usuario = QStringLiteral("SYSDBA");
  c->Senha = QStringLiteral("lorhavend");
  c->Conectar();
  return c;
}

qint64 Linhas(TIbxUtils &c, const QString &tabela) {
  auto d = c.AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela);
  return d->Campo(QStringLiteral("N")).AsString().toLongLong();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  const QStringList a = app.arguments();
  if (a.size() != 4) {
    std::fprintf(stderr, "uso: folha_piso IMPORTADO.FDB MODELO.FDB SCRIPT.sql\n");
    return 2;
  }
  QTemporaryDir pasta;
  DefinirPastaPrograma(pasta.path());
  try {
    QStringList tabelas;
    {
      auto modelo = Conectar(a.at(2));
      for (const QString &t : TBackup::TabelasBackup())
        if (Linhas(*modelo, t) == 0)
          tabelas << t;
    }
    auto importado = Conectar(a.at(1));
    DefinirConexaoGlobal(importado.get());
    QStringList comDados;
    for (const QString &t : tabelas) {
      const qint64 n = Linhas(*importado, t);
      if (n > 0) {
        comDados << t;
        std::fprintf(stderr, "%s: %lld\n", qPrintable(t), n);
      }
    }
    QSaveFile script(a.at(3));
    if (!script.open(QIODevice::WriteOnly))
      throw EZorv(script.errorString());
    script.write("SET AUTODDL OFF;\n");
    for (const QString &t : comDados) {
      TBackup b(t, QString());
      if (!b.ExportarTabelas(pasta.path()))
        throw EZorv(b.Erro);
      QFile f(pasta.filePath(t + QStringLiteral(".txt")));
      if (!f.open(QIODevice::ReadOnly))
        throw EZorv(f.errorString());
      // The backup's lines end in CR LF; isql takes LF.
      QByteArray dados = f.readAll();
      dados.replace("\r\n", "\n");
      script.write(dados);
    }
    script.write("COMMIT;\n");
    if (!script.commit())
      throw EZorv(script.errorString());
    DefinirConexaoGlobal(nullptr);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "folha_piso: %s\n", e.what());
    return 2;
  }
  return 0;
}
