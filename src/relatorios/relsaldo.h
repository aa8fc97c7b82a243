#pragma once
// The reports of the workers' account balances loaded from the bank's
// balance file and of the balance requests sent to it:
// - TRelSaldoEmpresa: the loaded balances of one company's workers;
// - TRelOcorrenciaSaldo: the occurrences the bank reported on the loaded
//   accounts (names that differ, accounts without balance, blocked or not
//   found), per company;
// - TRelArqSolicitaSaldo: the companies and workers of the balance requests
//   sent (one request, or all of them).
// Each Montar lays the bands out and answers false when there is no row;
// Imprimir shows the preview, and answers false (showing nothing) when there
// is nothing to show.

#include "relatorios/relatorio.h"

class TRelSaldoEmpresa : public TRelPadrao {
public:
  TRelSaldoEmpresa();
  // ordem: the column the rows follow (NU_PIS, NO_EMPREGADO,
  // DT_ADMISSAO_VINCULO or VR_SALDO_RESCISORIO), "DESC" allowed after it.
  bool Montar(int tipoInscricao, qint64 inscricao, const QString &ordem = QString());
  bool Imprimir(int tipoInscricao, qint64 inscricao, const QString &ordem = QString());
  // The order in its stored form ("NO_EMPREGADO DESC"), or empty when it is
  // none of those (Montar then follows NU_PIS).
  static QString OrdemValida(const QString &ordem);
  double Total = 0;
  int Quantidade = 0;
};

class TRelOcorrenciaSaldo : public TRelPadraoPaisagem {
public:
  TRelOcorrenciaSaldo();
  bool Montar();
  bool Imprimir();
  // The loaded accounts with an occurrence that Montar laid out (each
  // starts its rows with its PIS).
  int Trabalhadores() const;
};

class TRelArqSolicitaSaldo : public TRelPadraoPaisagem {
public:
  TRelArqSolicitaSaldo();
  // The request of that identifier, or every balance request when empty.
  bool Montar(const QString &identificador = QString());
  bool Imprimir(const QString &identificador = QString());
};

// The inscription as the reports show it: CNPJ mask for type 1, 12 digits
// for a CEI.
QString TextoInscricaoRelatorio(int tipo, qint64 inscricao);
