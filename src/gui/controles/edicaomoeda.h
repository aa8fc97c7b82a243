#pragma once
// Currency edit: an amount with "," as decimal separator and "." grouping the
// thousands ("1.234,56"), right-aligned. The user types digits and at most
// one decimal separator with two decimals; the "." key types the separator.
// Leaving the edit rewrites the text in the display form.

#include <QLineEdit>

class TEdicaoMoeda : public QLineEdit {
  Q_OBJECT
public:
  explicit TEdicaoMoeda(QWidget *pai = nullptr);

  // The amount typed (0 for an empty text).
  double Valor() const;
  // Shows the amount in the display form ("0,00" for 0).
  void DefinirValor(double valor);

signals:
  // The amount changed (typed or set).
  void ValorAlterado();

protected:
  void keyPressEvent(QKeyEvent *evento) override;
  void focusInEvent(QFocusEvent *evento) override;
  void focusOutEvent(QFocusEvent *evento) override;
};
