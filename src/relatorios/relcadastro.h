#pragma once
// The register reports and the report of the sent termination files:
// - TRelEmpresas: the register of companies;
// - TRelTrabalhadores: the register of workers by company (one company, a
//   list of them, or all, with the workers that have no bond at the end);
// - TRelAlteracaoCadastral: the confirmed registration changes;
// - TRelArquivosEnviados: a sent termination file (or every one) with its
//   companies and workers.
// Each Montar lays the bands out and answers false when there is no row;
// Imprimir shows the preview, and answers false (showing nothing) when there
// is nothing to show.

#include "relatorios/relatorio.h"

class TRelEmpresas : public TRelPadrao {
public:
  TRelEmpresas();
  bool Montar();
  bool Imprimir();
  int Quantidade = 0;
};

class TRelTrabalhadores : public TRelPadraoPaisagem {
public:
  TRelTrabalhadores();
  // inscricoes: the companies' inscription digits (ignored when todas);
  // ordem: the company order of the selection list, "EMP.NO_RAZAO_SOCIAL"
  // or "NU_TIPO_INSO_EMPRA,NU_INSCRICAO" (anything else: by name).
  bool Montar(const QStringList &inscricoes, const QString &ordem, bool todas);
  bool Imprimir(const QStringList &inscricoes, const QString &ordem, bool todas);
  int Quantidade = 0; // workers' bonds listed (and workers without a bond)
  int Empresas = 0;
};

class TRelAlteracaoCadastral : public TRelPadraoPaisagem {
public:
  TRelAlteracaoCadastral();
  bool Montar();
  bool Imprimir();
};

class TRelArquivosEnviados : public TRelPadraoPaisagem {
public:
  TRelArquivosEnviados();
  // The termination file of that identifier (every termination file when
  // empty); with inscricao, only that company of it.
  bool Montar(const QString &identificador = QString(), qint64 inscricao = 0);
  bool Imprimir(const QString &identificador = QString(), qint64 inscricao = 0);
  double Total = 0;
};

// A protocol as the reports show it: four groups of eight characters
// joined by dots.
QString TextoProtocoloRelatorio(const QString &protocolo);
