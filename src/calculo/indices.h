#pragma once
// Lookups of the index tables of the fund: JAM and simplified factors by
// edital and competence (QHBTBT17), pro-rata late factors by edital and
// payment date (QHBTBT18), guide and termination-fine factors by edital, due
// date and payment date (QHBTBT16).
//
// The tables do not change while a calculation runs, so the rows of one
// edital are read once, on the first lookup of that edital, and the lookups
// are answered from memory with exactly what the statement of each lookup
// would return (the first row of the key in the order the database gives).
// With EmMemoria false every lookup runs its own statement.

#include <QHash>
#include <QPair>

// Column of a worker's option class: the option year 1967, 1968, 1969 or
// 1970, or for 1971 and later the comparison date before 23/09/1971 ("ATE")
// or from it on ("MAIOR"); an option year before 1967 has no column.
enum class TClasseOpcao { Opcao67 = 0, Opcao68, Opcao69, Opcao70, Ate0971, Maior0971, Nenhuma };
TClasseOpcao ClasseOpcao(double opcao, double dataComparacao);

class TIndices {
public:
  explicit TIndices(bool emMemoria = true) : EmMemoria(emMemoria) {}

  // JAM factor of the option class (category 2: always the MAIOR_0971
  // column); -1 when the option year is before 1967, and -1 with an
  // inconsistency 372 of the closing (file kind 3) when the edital has no
  // row for the competence.
  double IndiceJam(int categoria, double edital, double opcao, double competencia);
  // Late factor of a deposit paid at `pagamento`, cut to 9 decimals; 0 when
  // the edital has no row for the payment date.
  double IndiceProRata(double edital, double opcao, double competencia, double pagamento, double competenciaIndice);
  // Guide factor; false when the table has no row for the three dates.
  bool IndiceGuia(double edital, double vencimento, double pagamento, double &indice);
  // Termination-fine factor; 0 when the table has no row for the three dates.
  double IndiceMultaRescisoria(double edital, double vencimento, double pagamento);

  // Forgets the rows read so far.
  void Descartar() { m_edicoes.clear(); }

  bool EmMemoria;

private:
  // One row of QHBTBT17: the six JAM columns, the simplified columns of
  // series 1 and of series 2, each in the order of TClasseOpcao.
  struct TSimplificado {
    double jam[6];
    double serie[2][6];
  };
  struct TProRata {
    double atraso2Meses;
    double atraso1Mes;
    double atrasoMes;
  };
  struct TGuia {
    double indice;
    double multa;
  };
  struct TEdicao {
    bool simplificadoLido = false;
    bool proRataLido = false;
    bool guiaLida = false;
    QHash<qint64, TSimplificado> simplificado; // by competence
    QHash<qint64, TProRata> proRata;           // by payment date
    QHash<QPair<qint64, qint64>, TGuia> guia;  // by due date and payment date
  };

  bool BuscarSimplificado(double edital, double competencia, TSimplificado &linha, bool somenteJam);
  bool BuscarProRata(double edital, double pagamento, TProRata &linha);
  bool BuscarGuia(double edital, double vencimento, double pagamento, TGuia &linha, bool somenteMulta);
  TEdicao &Edicao(double edital);

  QHash<qint64, TEdicao> m_edicoes;
};
