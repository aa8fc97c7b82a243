#include "gui/controles/edicaomoeda.h"

#include "util/utilitarios.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

TEdicaoMoeda::TEdicaoMoeda(QWidget *pai) : QLineEdit(pai) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setMaxLength(18);
  // Digits, the thousands points of the display form, one decimal separator
  // with up to two decimals.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9.]{0,15}(,[0-9]{0,2})?$")), this));
  setText(Utilitarios().FormatarValorExibicao(0));
  connect(this, &QLineEdit::textChanged, this, &TEdicaoMoeda::ValorAlterado);
}

double TEdicaoMoeda::Valor() const {
  const QString t = text().trimmed();
  return t.isEmpty() ? 0.0 : Utilitarios().TextoParaReal(t);
}

void TEdicaoMoeda::DefinirValor(double valor) { setText(Utilitarios().FormatarValorExibicao(valor)); }

void TEdicaoMoeda::keyPressEvent(QKeyEvent *evento) {
  // The point key (also the one of the numeric keypad) types the decimal separator.
  if (evento->text() == QLatin1String(".")) {
    if (!text().contains(QLatin1Char(','))) {
      QKeyEvent virgula(evento->type(), Qt::Key_Comma, evento->modifiers(), QStringLiteral(","));
      QLineEdit::keyPressEvent(&virgula);
    }
    return;
  }
  QLineEdit::keyPressEvent(evento);
}

void TEdicaoMoeda::focusInEvent(QFocusEvent *evento) {
  QLineEdit::focusInEvent(evento);
  // Typing replaces the amount shown.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus())
      selectAll();
  });
}

void TEdicaoMoeda::focusOutEvent(QFocusEvent *evento) {
  QLineEdit::focusOutEvent(evento);
  if (evento->reason() != Qt::PopupFocusReason && evento->reason() != Qt::ActiveWindowFocusReason)
    DefinirValor(Valor());
}
