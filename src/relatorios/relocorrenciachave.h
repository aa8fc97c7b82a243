#pragma once
// The report of the identification-key occurrences of one loaded file: the
// declarant's state and message, a group per company (inscription,
// establishment, name, guide identifier and message) and, for an accepted or
// rejected declarant, one band per worker with its movement, message and, when
// accepted, the identification key and the expected payment date.
//
// TRelArqSolicitaReenvio: the conference report of a resend request, the
// guides it asks for.

#include "relatorios/relatorio.h"

#include <QList>

// What the consultation screen selected: the tab and its rows, and the
// order of its company and worker grids.
struct TSelecaoOcorrencia {
  int Aba = 0;                  // 0 declarant, 1 company, 2 worker
  QString Identificador;        // of the first selected declarant row
  QList<int> LinhasEmpresa;     // selected company lines (tab 1)
  int LinhaEmpresa = 0;         // first selected company line (tab 2)
  QList<int> LinhasEmpregado;   // selected worker lines (tab 2)
  int OrdemEmpresa = 1;         // company grid's sort column (1-3)
  bool EmpresaDecrescente = false;
  int OrdemEmpregado = 1;       // worker grid's sort column (1-4)
  bool EmpregadoDecrescente = false;
};

class TRelOcorrenciaChaveIdentificacao : public TRelPadraoPaisagem {
public:
  TRelOcorrenciaChaveIdentificacao();

  // The query of the selection.
  static QString Sql(const TSelecaoOcorrencia &selecao);
  // Reads the rows and lays the bands out; false when there is none. A
  // database failure reaches the caller as an exception.
  bool Montar(const TSelecaoOcorrencia &selecao);
  // Montar, then the preview; false, with nothing shown, when there is no row.
  bool Imprimir(const TSelecaoOcorrencia &selecao);

  // "MOTIVO:" in any case becomes a line break followed by "MOTIVO".
  static QString QuebrarMotivo(const QString &texto);
  // The identification key masked by its trimmed length (22: 0-00000000000-
  // 00000000-00; otherwise 00-00000000000-00000000-00).
  static QString FormatarChave(const QString &chave);
};

class TRelArqSolicitaReenvio : public TRelPadraoPaisagem {
public:
  TRelArqSolicitaReenvio();
  // The guides of the resend request of that identifier; false when there is none.
  bool Montar(const QString &identificador);
  bool Imprimir(const QString &identificador);
};
