#pragma once
// Fixtures shared by the tests: a temporary program folder holding a fresh
// copy of the database built from db/, connected as the run's global
// connection.

#include "base/interacao.h"
#include "dados/dbutils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A program folder with KLEP.ini and BD/ZORV.FDB copied from the ready base.
class PastaTemporaria {
public:
  PastaTemporaria();
  QString Caminho() const { return m_dir.path() + QLatin1Char('/'); }
  QString Banco() const { return Caminho() + QStringLiteral("BD/ZORV.FDB"); }
  void EscreverIni(const QByteArray &conteudo);
  // Copies a ready database (by default the one built from db/) to BD/ZORV.FDB.
  void CopiarBase(const QString &modelo = QStringLiteral(ZORV_MODELO_FDB));

private:
  QTemporaryDir m_dir;
};

// A file inside an envelope (a zip archive), as bytes; empty when the
// archive or the file is missing. Read with the archive library directly,
// apart from the program's own envelope code.
QByteArray LerDoEnvelope(const QString &envelope, const char *nome);

// With ZORV_CASOS_LEITORES naming a folder, a copy of a file a test hands to
// a reader, and of the database it meets (when given), is kept there as
// <folder>/<reader>/<n>/ for bench/comparar_leitores.sh to run again through
// zorv-cli; without it nothing happens.
void GuardarCasoLeitor(const QString &leitor, const QString &arquivo, const QString &banco = QString());

// Makes the folder the program folder and connects to its database as the
// run's global connection.
std::unique_ptr<TIbxUtils> ConectarBase(const PastaTemporaria &pasta);
// A fresh program folder in pasta holding a copy of the model database at
// modelo (the index package's, for tests that compute), connected as the
// global connection, with the edital and payment dates read.
std::unique_ptr<TIbxUtils> PrepararCopiaBase(std::unique_ptr<PastaTemporaria> &pasta, const QString &modelo);

// "code:content" of each inconsistency row recorded at a 1-based line
// (content without its trailing blanks), in the order recorded.
QStringList ConteudosDaLinha(TIbxUtils &conexao, int linha);

// The message keys (the first six characters) of every text a console
// interaction showed, in order.
inline QStringList ChavesMostradas(const TInteracaoConsole &console) {
  QStringList chaves;
  for (const QString &t : console.Mostradas())
    chaves << t.left(6);
  return chaves;
}

// What zorv-cli answered when run as a process (codigo -1: it did not end
// by itself).
struct TSaidaCli {
  int codigo = -1;
  QString saida; // standard output
  QString erro;  // standard error
  QString Texto() const { return saida + erro; }
};
// zorv-cli --pasta pasta args..., waited for up to limiteMs, with the tests'
// engine lock folder, the offscreen platform (for the reports) and no
// ZORV_DB or ZORV_PASTA from outside.
TSaidaCli ExecutarCli(const QString &pasta, const QStringList &args, int limiteMs = 600000);
inline TSaidaCli ExecutarCli(const PastaTemporaria &pasta, const QStringList &args) {
  return ExecutarCli(pasta.Caminho(), args);
}

class TesteComBase : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Counts the rows of a query's result.
  int Contar(const QString &sql);

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
};
