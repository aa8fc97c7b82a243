#pragma once
// Date edit of the register screens: a masked edit "99/99/9999" in which the
// user types the digits ddmmyyyy (the separators are skipped), with a button
// that opens a calendar to pick the date. Alt+Down or F4 opens the calendar
// from the keyboard.
//
// The frames bind TFramePadrao::MudaFocoData to it, which moves the focus on
// once a complete, valid date has been typed.

#include <QLineEdit>

class QCalendarWidget;
class QFrame;

class TDataEdicao : public QLineEdit {
  Q_OBJECT
public:
  explicit TDataEdicao(QWidget *pai = nullptr);

  // The date typed: NullDate when nothing was typed, DataInvalida when the
  // digits are incomplete or not a calendar date.
  double Data() const;
  // Shows a date; NullDate (or any date not above 0) empties the edit.
  void DefinirData(double data);
  // Nothing typed (no digit).
  bool Vazia() const;
  // All eight digits typed.
  bool Completa() const;

  // Opens the calendar under the edit, on the typed date (today when none).
  void AbrirCalendario();
  // The calendar, while it is open (null otherwise).
  QCalendarWidget *Calendario() const { return m_calendario; }

signals:
  // A date was picked in the calendar.
  void DataEscolhida();

protected:
  void keyPressEvent(QKeyEvent *evento) override;

private:
  void Escolher(const QDate &data);

  QAction *m_botao = nullptr;
  QFrame *m_popup = nullptr;
  QCalendarWidget *m_calendario = nullptr;
};
