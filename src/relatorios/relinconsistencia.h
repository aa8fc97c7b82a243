#pragma once
// The inconsistency reports: the problems recorded in
// QHBTBG18_INCONSISTENCIA_ARQUIVO after a file load (TRelInconsistencia, one
// entry per file kind) or the closing of a collection
// (TRelInconsistenciaFechamento), on the landscape frame: a group band per
// company, the column headers and one detail band per row.

#include "relatorios/relatorio.h"

#include <memory>

class TInconsistencia;
class TResponsavel;

class TRelInconsistencia : public TRelPadraoPaisagem {
public:
  TRelInconsistencia();
  ~TRelInconsistencia() override;

  // Each loads the rows of its kind and shows the report; false, with
  // nothing shown, when there is none.
  bool ImprimirFolha();
  bool ImprimirSaldo();
  bool ImprimirGuiasRecolhimento();
  bool ImprimirGuiasProcessadas();

  // Loads the rows of a file kind (1, 2, 4 or 5) and lays the bands out
  // without showing anything; false when there is no row.
  bool Montar(int tipoArquivo);

  // The texts of one detail band from the loaded row of the recorder.
  static QString TextoCodigo(const TInconsistencia &i, bool fechamento);
  static QString TextoPis(const QString &pis);
  static QString TextoInscricao(const QString &tipo, const QString &inscricao);
  static QString TextoConteudo(const QString &conteudo);

protected:
  // The bands from the rows loaded in the recorder.
  void MontarBandas(bool fechamento);
  std::unique_ptr<TInconsistencia> m_inconsistencia;

private:
  bool Imprimir(int tipoArquivo);
};

class TRelInconsistenciaFechamento : public TRelInconsistencia {
public:
  TRelInconsistenciaFechamento();
  ~TRelInconsistenciaFechamento() override;

  // Loads the closing rows (kind 3); true when there is at least one.
  bool PrepararFechamento();
  // Loads the rows when not loaded yet and shows the report; false, with
  // nothing shown, when there is none.
  bool ImprimirFechamento();
  // The report of the closing rows, laid out without showing it.
  bool MontarFechamento();

private:
  bool m_carregado = false;
  std::unique_ptr<TResponsavel> m_responsavel;
};
