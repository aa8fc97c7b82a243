#pragma once
// The layouts of the fixed-width files as data: a record is a table of
// fields, each with the label the inconsistency report gives it, where it
// starts, how long it is and its kind. The field reader, the record type and
// the checks every field kind gets the same way in every file (the bank's
// files, the payroll file, the termination file the program writes).

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <functional>

// Positions are counted from 1, as the layouts number them, and a field is
// given by its start and its length (never by its end): Inicio 62, Tamanho 30
// is positions 62 to 91.
enum class TTipoCampo {
  Digitos,  // a number: digits only (an empty text reads 0, a partial one is not a number)
  Texto,    // free text
  DataDMA,  // a date, day month year, "00000000" no date
  DataAMD,  // a date, year month day, "00000000" no date
  Valor,    // an amount: digits with two implied decimals
  Brancos,  // filler: every position a blank
  Zeros,    // filler: every position "0"
  Fixo      // a fixed text
};

// The field at position `inicio` (from 1), `tamanho` characters (fewer when
// the line is short): the one field reader, start and length.
inline QString Pos(QStringView linha, int inicio, int tamanho) {
  return linha.mid(inicio - 1 < linha.size() ? inicio - 1 : linha.size(), tamanho).toString();
}
inline QString Pos(QLatin1StringView linha, int inicio, int tamanho) {
  return QString(linha.mid(inicio - 1 < linha.size() ? inicio - 1 : linha.size(), tamanho));
}

struct TCampoLeiaute {
  const char *Rotulo; // as the inconsistency report names it ("PIS", "Data Admissão")
  int Inicio;
  int Tamanho;
  TTipoCampo Tipo = TTipoCampo::Texto;
  const char *Fixo = nullptr; // the text of a Fixo field

  constexpr int Fim() const { return Inicio + Tamanho - 1; }
  // The field's text in the line: fewer characters when the line is short.
  QString Em(QStringView linha) const { return Pos(linha, Inicio, Tamanho); }
  QString Em(QLatin1StringView linha) const { return Pos(linha, Inicio, Tamanho); }
  // "Rótulo: " + the text, the content of a conversion's inconsistency row.
  QString Conteudo(QStringView linha) const { return QString::fromUtf8(Rotulo) + QStringLiteral(": ") + Em(linha); }
};

// A run of adjacent fields read or checked as one ("Telefone" is the DDD and
// the number), from the start of `de` to the end of `ate`.
constexpr TCampoLeiaute Faixa(const char *rotulo, const TCampoLeiaute &de, const TCampoLeiaute &ate,
                              TTipoCampo tipo = TTipoCampo::Texto) {
  return {rotulo, de.Inicio, ate.Inicio + ate.Tamanho - de.Inicio, tipo};
}

// The address block the register's files give a declarant and a company,
// from its first position: street 50, district 20, CEP 8, city 20, UF 2.
struct TBlocoEndereco {
  TCampoLeiaute Logradouro, Bairro, Cep, Localidade, Uf;
  // The whole block, as one field.
  constexpr TCampoLeiaute Todo() const { return Faixa("Endereço", Logradouro, Uf); }
};
constexpr TBlocoEndereco BlocoEndereco(int inicio) {
  return {{"Logradouro", inicio, 50},
          {"Bairro", inicio + 50, 20},
          {"CEP", inicio + 70, 8, TTipoCampo::Digitos},
          {"Localidade", inicio + 78, 20},
          {"UF", inicio + 98, 2}};
}

// The checks every field kind gets the same way in every file.
namespace Campos {
// A number field of `tamanho` digits: true with its value; the empty text
// reads 0 (a record cut before the field); a field cut short or holding
// anything but digits is not a number.
bool Digitos(QStringView texto, int tamanho, qint64 *valor = nullptr);
// A date field of 8 digits in the given order: true with the date, NullDate
// for "00000000".
bool Data(QStringView texto, bool anoPrimeiro, double &data);
// Exactly tamanho characters, every one c (a field cut short is not a filler).
bool Preenchido(QStringView texto, int tamanho, QChar c);
// Digits only, not empty, up to 18 of them: true with the number.
bool Inteiro(QStringView texto, qint64 &valor);
// A DDMMAAAA text as yyyymmdd, for ordering (0 for what is not digits).
qint64 DataOrdem(QStringView ddmmaaaa);
// The check of a field by its kind: digits, date, filler or fixed text;
// free text always passes.
bool Confere(const TCampoLeiaute &campo, QStringView linha);

// A DDMMAAAA text as a date (DataInvalida when it is not one). The dates of
// a file repeat a great deal (admission months, the one movement date of a
// collection): each text is read once until EsquecerDatas (per thread).
double DataTexto(const QString &texto);
void EsquecerDatas();
// The conversion checks where only their verdict counts: they leave
// Utilitarios().ErroConversao and ValorErroConversao as the number
// (ConverterReal) and date (ValidarDataTexto) conversions would.
void ConferirNumero(const QString &texto);
void ConferirData(const QString &texto);
} // namespace Campos

// The record type: the first `largura` positions as a number, -1 when they
// are not all digits.
int TipoRegistro(QStringView linha, int largura);
int TipoRegistro(QLatin1StringView linha, int largura);
// A record type as two digits ("00", "40").
inline QString DoisDigitos(int tipo) { return QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0')); }
// The record type as the inconsistency rows write it: two digits ("00",
// "40"); a type that is not a number keeps its own characters.
QString RotuloTipoRegistro(QStringView linha, int largura);

// The order scan of a file with one header first and one trailer last,
// stopping at the first record out of sequence (0135): answers the 0-based
// line to record it at, -1 when the order is right. A second header, and a
// trailer before the last line, are blamed on their own line; a record not
// followed by what may follow it (seguinteErrado(i), asked in order for each
// line but the last), on the line that follows.
int LinhaForaDeSequencia(int n, const std::function<int(int)> &tipo, int cabecalho, int trailer,
                         const std::function<bool(int)> &seguinteErrado);

