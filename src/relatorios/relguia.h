#pragma once
// The two printed documents of a guide: the company guide (the payment form,
// one page per guide with the company's copy and the bank's copy, each with
// the typeable line and the interleaved 2 of 5 barcode) and the worker's
// statement of the amounts of one worker line (one page per worker line).
// Both are forms on the portrait frame with pages of their own.

#include "relatorios/relatorio.h"

#include <QList>
#include <QStringList>

// One company guide chosen for printing.
struct TDadoEmpresa {
  QString LinhaDigitavel; // the digits of CO_BARRAS
  double Total = 0;
  int Trabalhadores = 0;
};
using TListaDadoEmpresa = QList<TDadoEmpresa>;

class TGuiaEmpresa;
class TGuiaTrabalhador;

class TRelGuiaPadrao : public TRelPadrao {
public:
  TRelGuiaPadrao();
  QList<TPaginaRelatorio> Paginar() const override { return m_paginas; }
  // The reason of the last failure (a guide not found, a bad barcode).
  QString Erro;

protected:
  QList<TPaginaRelatorio> m_paginas;
};

class TRelGuiaTotalizadora : public TRelGuiaPadrao {
public:
  // Lays out one page per guide of the list, in the order of the column
  // given (a column of QHBTBG08_GUIA_TOTALIZADORA); false when none is found
  // or a barcode cannot be drawn.
  bool Montar(const TListaDadoEmpresa &guias, const QString &ordem = QStringLiteral("NU_INSCRICAO_GUIA"));
  // The typeable line of the guide of each page laid out, in page order.
  QStringList ChavesPaginas;
  // The list entry of one stored guide: its total and its number of workers.
  static bool DadoDaGuia(const QString &linhaDigitavel, TDadoEmpresa &dado);
  // The bank's picture on its copy: KLEP/_img/QUAV.bmp of the program's
  // folder, when that file exists and is a picture.
  static QString ArquivoImagemBanco();

private:
  QImage m_imagemBanco;
  void Via(TPaginaRelatorio &p, double y, const TGuiaEmpresa &g, const TDadoEmpresa &d, bool banco,
           const QString &versao, const QString &gerada, const QList<QRectF> &barras) const;
};

class TRelPadraoRecolhimento : public TRelGuiaPadrao {
public:
  // One page per worker line of the guide: all of them, or the worker keys
  // given (PIS digits + admission "yyyy-mm-dd" + categoria), in the order of
  // the column given. False when the guide or the lines are not found.
  bool Montar(const QString &linhaDigitavel, const QStringList &chaves = {},
              const QString &ordem = QStringLiteral("NU_PIS_GUIA"));
};

// The worker key of a worker line for the statement: PIS digits, admission
// as "yyyy-mm-dd", categoria.
QString ChaveTrabalhadorGuia(qint64 pis, double admissao, int categoria);

// The company-guide list of the consultation: kind "Processadas",
// "Informativas" or empty (all); with enviados, the guides of files the bank
// acknowledged with a protocol (for "Informativas" and all); optionally only
// the guides of one file. Columns CO_BARRAS, NU_TIPO_INSCRICAO_GUIA,
// NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DT_QUITACAO, DT_RECOLHIMENTO, VALOR_TOTAL.
QString SqlListaGuiasEmpresa(const QString &tipo, bool enviados, const QString &identificador = QString());

// Deletes the company guides of the typeable lines with their worker lines,
// in one transaction; then the bonds of those companies in state 3 with no
// paid and processed guide left go back to state 2. False (nothing deleted)
// on a database error. `vinculosDevolvidos` counts the bonds put back.
bool ExcluirGuiasEmpresa(const QStringList &linhasDigitaveis, int *vinculosDevolvidos = nullptr);
