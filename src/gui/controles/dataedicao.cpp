/*
 * Implements the masked date edit: the text is judged by its digits only, the calendar popup is
 * built on first use and then reused, and a pick writes the date back as dd/MM/yyyy and emits
 * DataEscolhida. Data separates empty, incomplete and complete input before converting it.
 */
#include "gui/controles/dataedicao.h"

#include "base/tipos.h"
#include "util/utilitarios.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A small calendar page drawn for the button.
QIcon IconeCalendario() {
  // A 16x16 transparent pixmap with a framed page, a coloured header band and a grid of dots.
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(QColor(0x40, 0x40, 0x40));
  g.setBrush(Qt::white);
  g.drawRect(1, 2, 13, 12);
  g.fillRect(2, 3, 12, 3, QColor(0x00, 0x66, 0xCC));
  g.setPen(QColor(0x70, 0x70, 0x70));
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3)
      g.drawPoint(x, y);
  return QIcon(p);
}

} // namespace

TDataEdicao::TDataEdicao(QWidget *pai) : QLineEdit(pai) {
  // Each "0" takes an optional digit and "; " makes untyped positions spaces, so text() keeps the
  // slashes and blanks and only the digits tell what was typed.
  setInputMask(QStringLiteral("00/00/0000; "));
  m_botao = addAction(IconeCalendario(), QLineEdit::TrailingPosition);
  m_botao->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
  connect(m_botao, &QAction::triggered, this, &TDataEdicao::AbrirCalendario);
  // Room for ten digits and the button.
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 34);
}

// Counting digits is needed because the mask leaves "/" and spaces in text() even when nothing was
// typed.
bool TDataEdicao::Vazia() const { return Utilitarios().SomenteDigitos(text()).isEmpty(); }

bool TDataEdicao::Completa() const { return Utilitarios().SomenteDigitos(text()).size() == 8; }

// Empty gives NullDate, fewer than eight digits gives DataInvalida, eight go to TextoParaData;
// e.g. "12/03/20  " has six digits and gives DataInvalida.
double TDataEdicao::Data() const {
  if (Vazia())
    return NullDate;
  if (!Completa())
    return DataInvalida;
  return Utilitarios().TextoParaData(text(), false);
}

void TDataEdicao::DefinirData(double data) {
  // Zero or a negative value clears the edit, leaving only the mask's separators.
  if (data <= 0) {
    clear();
    return;
  }
  setText(Utilitarios().FormatarDataExibicao(data));
}

void TDataEdicao::AbrirCalendario() {
  if (isReadOnly() || !isEnabled())
    return;
  // The popup is parented to the edit and created once; later openings only reposition it.
  if (!m_popup) {
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("popCalendario"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *l = new QVBoxLayout(m_popup);
    l->setContentsMargins(1, 1, 1, 1);
    m_calendario = new QCalendarWidget(m_popup);
    m_calendario->setObjectName(QStringLiteral("calCalendario"));
    m_calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendario->setGridVisible(true);
    m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    l->addWidget(m_calendario);
    // Both a click and activation (Enter or double-click) pick the date.
    connect(m_calendario, &QCalendarWidget::clicked, this, &TDataEdicao::Escolher);
    connect(m_calendario, &QCalendarWidget::activated, this, &TDataEdicao::Escolher);
  }
  const double atual = Data();
  // A result not above 0 (empty or invalid input) opens on today, as does a conversion that yields
  // an invalid QDate.
  const QDate inicial = (atual > 0) ? DataParaQDate(atual) : QDate::currentDate();
  m_calendario->setSelectedDate(inicial.isValid() ? inicial : QDate::currentDate());
  m_popup->adjustSize();
  QPoint ponto = mapToGlobal(QPoint(0, height()));
  if (QScreen *tela = screen()) {
    const QRect area = tela->availableGeometry();
    // Opens above the edit when it would run past the screen's bottom, and shifts left when it
    // would pass the right edge.
    if (ponto.y() + m_popup->height() > area.bottom())
      ponto.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    if (ponto.x() + m_popup->width() > area.right())
      ponto.setX(area.right() - m_popup->width());
  }
  m_popup->move(ponto);
  m_popup->show();
  m_calendario->setFocus();
}

void TDataEdicao::Escolher(const QDate &data) {
  if (m_popup)
    m_popup->hide();
  // The cursor goes to the end and the focus back to the edit so typing can continue after the
  // pick.
  setText(data.toString(QStringLiteral("dd/MM/yyyy")));
  setFocus(Qt::OtherFocusReason);
  setCursorPosition(text().size());
  emit DataEscolhida();
}

void TDataEdicao::keyPressEvent(QKeyEvent *evento) {
  // Alt+Down or F4 opens the calendar and is not passed on to QLineEdit.
  const bool altBaixo = evento->key() == Qt::Key_Down && (evento->modifiers() & Qt::AltModifier);
  if (altBaixo || evento->key() == Qt::Key_F4) {
    AbrirCalendario();
    return;
  }
  QLineEdit::keyPressEvent(evento);
}
