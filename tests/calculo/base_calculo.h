#pragma once
// Fixture of the calculation tests: a fresh copy of the ready database with
// the sample index package imported (business-day calendar 1967-2030 and one
// index edition per month from 12/2025 to 12/2028), connected as the global
// connection, and helpers that write register rows and index rows directly.

#include "base_teste.h"

#include <QString>

// A bond with its company, worker and termination row, as the tests write
// them. Dates are "yyyy-mm-dd" texts ("" for none).
struct TVinculoTeste {
  int tipo = 1;
  qint64 inscricao = 11222333000181;
  qint64 pis = 12345678919;
  int categoria = 1;
  QString admissao = QStringLiteral("2000-01-03");
  QString movimentacao;          // termination date
  QString opcao = QStringLiteral("2000-01-03");
  int aviso = 1;                 // IC_AVISO_PREVIO
  QString movimento = QStringLiteral("I1");
  int fpas = 515;
  int simples = 1;
  QString dissidio;              // DT_DISSIDIO
  double valorDissidio = 0;
  double remAnterior = 0;
  double remRescisao = 0;
  double avisoPrevio = 0;
  double saldo = 0;
  QString origem = QStringLiteral("N");
  double complemento = 0;        // VR_DEPOSITO_CMPLO_SALDO
};

class TesteComIndices : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void Executar(const QString &sql);
  int Contar(const QString &sql);
  // First column of the first row (an empty text for no row or NULL).
  QString Texto(const QString &sql);
  double Numero(const QString &sql);

  // Writes the company (once), the worker, the bond and its termination row.
  void InserirVinculo(const TVinculoTeste &v);
  // The open collection's payment date ("yyyy-mm-dd"), as its row and as
  // DataPagamentoRecolhimento.
  void DefinirPagamento(const QString &data);
  // Replaces the row of an index key (the rows of the sample for that key
  // are deleted first). colunas/valores: the other columns.
  void DefinirIndiceProRata(const QString &edital, const QString &pagamento, double mes, double umMes,
                            double doisMeses);
  void DefinirIndiceGuia(const QString &edital, const QString &vencimento, const QString &pagamento, double indice,
                         double multa);
  // A row of QHBTBT17 whose every factor column holds a decoy (a distinct
  // value 90 + column number) except those named.
  void DefinirIndiceSimplificado(const QString &edital, const QString &competencia,
                                 const QList<QPair<QString, double>> &valores);

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
};

// Day number of a "yyyy-mm-dd" text.
double D(const char *iso);
