#pragma once
// Basic value types shared by every layer: dates are day counts since
// 30/12/1899 held as doubles, with two sentinels for "empty" and "not a date".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <exception>

using TDateTime = double;

inline constexpr double NullDate = -700000.0;     // empty date
inline constexpr double DataInvalida = -600000.0; // a text that is not a date

// Day number of a calendar date (day 0 = 30/12/1899). An invalid QDate gives NullDate.
double QDateParaData(const QDate &d);
double QDateTimeParaData(const QDateTime &dt);
// Calendar date of a day number; NullDate, DataInvalida and anything before
// year 1 give an invalid QDate.
QDate DataParaQDate(double data);
QDateTime DataParaQDateTime(double data);
double CodificarData(int ano, int mes, int dia);            // invalid date -> DataInvalida
double CodificarDataHora(int ano, int mes, int dia, int h, int mi, int s, int ms = 0);
bool DecodificarData(double data, int &ano, int &mes, int &dia);
double Agora(); // local date and time
double Hoje();  // local date

// Base of the system's exceptions. NomeClasse() is what the error log records
// as the error's type.
class EZorv : public std::exception {
public:
  explicit EZorv(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
  const char *what() const noexcept override { return m_utf8.constData(); }
  const QString &Mensagem() const { return m_mensagem; }
  virtual QString NomeClasse() const { return QStringLiteral("EZorv"); }

private:
  QString m_mensagem;
  QByteArray m_utf8;
};

// A database statement failed (connection, syntax, constraint...).
class EBancoDados : public EZorv {
public:
  using EZorv::EZorv;
  QString NomeClasse() const override { return QStringLiteral("EBancoDados"); }
};

// A result set was asked for a field it does not have.
class ECampoInexistente : public EZorv {
public:
  using EZorv::EZorv;
  QString NomeClasse() const override { return QStringLiteral("ECampoInexistente"); }
};

// Message text of any exception, for logs and messages.
QString MensagemExcecao(const std::exception &e);
QString ClasseExcecao(const std::exception &e);
