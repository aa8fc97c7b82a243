#pragma once
// Fixtures shared by the tests: a temporary program folder holding a fresh
// copy of the database built from db/, connected as the run's global
// connection.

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
  void CopiarBase();

private:
  QTemporaryDir m_dir;
};

class TesteComBase : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Counts the rows of a query's result.
  int Contar(const QString &sql);

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
};
