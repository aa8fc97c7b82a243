#pragma once
// The one utilities object of the run: SQL literals, formatting, validation,
// conversions with their error state, dates, identifiers and barcode. It asks
// neither the database nor the user: the server clock, the system messages
// and the payment window live in the layers that own them.

#include "base/tipos.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TUtilitarios {
public:
  // ----- conversion-error state
  QString ErroConversao;      // "0011" number, "0212" date; empty after a good conversion
  QString ValorErroConversao; // the text that failed; not cleared on success

  // ===== BEGIN formatting, validation, identifiers (util) =====
  // ----- SQL literals (src/util/formatacao.cpp)
  QString FormatarTextoSql(const QString &texto) const;   // "Null" when blank; quotes doubled
  QString FormatarLogicoSql(bool valor) const;             // 'S' / 'N'
  QString FormatarInteiroSql(int valor) const;             // "Null" for 0
  QString FormatarInteiro64Sql(qint64 valor) const;        // "Null" for 0
  QString FormatarRealSql(double valor) const;             // "Null" for 0; up to 15 digits, "." decimal
  // "NULL" for data <= NullDate; otherwise 'yyyy-mm-dd', or 'yyyy-mm-dd hh:mm:ss[.zzz]'.
  QString FormatarDataSql(double data, bool somenteData = true, bool milissegundos = false) const;

  // ----- numbers and text
  QString FormatarValorPonto(double valor) const;    // 1234.5 -> "1234.50"
  QString FormatarValorExibicao(double valor) const; // 1234.5 -> "1.234,50"
  QString FormatarDoze(qint64 valor) const;          // twelve digits, leading zeros
  QString PreencherZerosEsquerda(const QString &texto, int tamanho) const; // never cuts
  // Cut to the first `tamanho` characters, or padded with `preenchimento` on
  // the left (aEsquerda) or on the right to exactly that width.
  QString AjustarTamanho(const QString &texto, QChar preenchimento, int tamanho, bool aEsquerda) const;
  QString AjustarTamanhoBrancos(const QString &texto, int tamanho, bool aEsquerda) const;
  QString PrimeiroCaractere(const QString &texto) const; // " " for an empty text
  QString Inteiro64OuTexto(const QString &texto, qint64 valor) const;
  QString TextoSeNaoZero(const QString &texto) const;
  QString SomenteDigitos(const QString &texto) const;
  QString RemoverPontos(const QString &texto) const;
  QString ListaInteiros(const QList<int> &lista) const; // "1,2,3"
  enum class TModoSubstituicao {
    Todos,      // every occurrence of every listed text becomes the replacement
    EmSequencia // each listed text, in order, fills the first remaining placeholder
  };
  QString SubstituirTextos(const QString &texto, const QString &substituto, const QStringList &textos,
                           TModoSubstituicao modo) const;
  // The value cut (never rounded) to `casas` decimals after rounding
  // valor x 10^casas to 15 significant digits: TruncarCasas(2, 0.29) = 0.29.
  double TruncarCasas(int casas, double valor) const;

  // ----- document numbers
  QString FormatarCnpj(const QString &texto) const; // "99.999.999/9999-99"
  QString FormatarPis(const QString &texto) const;  // "999.99999.99-9"; "" for a blank text
  QString FormatarCei(const QString &texto) const;  // "99.999.99999/99" (12 digits)
  // A company inscription by its kind: 1 CNPJ, 2 CEI; other kinds as typed.
  QString FormatarInscricao(int tipo, const QString &texto) const;
  QString AplicarMascara(const QString &digitos, const QString &tipo) const; // tipo "CNPJ", "CEI" or "PIS"

  // ----- dates (day counts since 30/12/1899)
  QString FormatarDataExibicao(double data) const; // "dd/mm/yyyy"; "" when ClassificarData is 1 or 2
  // `formato` uses the date-time format letters (yyyy, mm, dd, hh, nn, ss,
  // zzz, "mm" after "hh" is minutes); dates not greater than 0 give "" (vazio)
  // or "00000000".
  QString FormatarDataOuZeros(const QString &formato, bool vazio, double data) const;
  // The digits of the text as "dd/mm/yyyy"; ordem 0 day-month-year, ordem 1
  // year-month-day (eight digits, reordered).
  QString NormalizarDataTexto(const QString &texto, int ordem) const;
  int DiferencaMeses(double a, double b) const; // months of a minus months of b; days ignored
  void ApagarArquivosPasta(const QString &pasta) const; // failures ignored
  // Folders named by the values `nomes` of the machine settings key
  // "\SOFTWARE\BELVO\QRN\" + subChave; the program folder for each value when
  // the key does not exist, and for each folder that does not exist.
  void LerPastasRegistro(const QString &subChave, const QStringList &nomes, QStringList &pastas) const;
  // Reader of the machine settings store: answers false when the key does not
  // exist, otherwise fills one value per name ("" for a missing value). This
  // platform has no such store, so it is empty unless an installation or a
  // test provides one.
  std::function<bool(const QString &chave, const QStringList &nomes, QStringList &valores)> LeitorRegistro;

  // ----- character tests (src/util/validacao.cpp)
  bool EhNumerico(const QString &texto) const;   // only "0"-"9" (empty: true)
  bool EhAlfabetico(const QString &texto) const; // only blanks, "A"-"Z", "a"-"z" (empty: true)
  bool TodosZeros(const QString &texto, int tamanho) const;
  bool TodosNoves(const QString &texto, int tamanho) const;
  bool SemBrancosDuplos(const QString &texto) const;
  bool SemRepeticaoTotal(const QString &texto) const;
  bool NomeValido(const QString &texto) const;
  bool NomeComposto(const QString &texto) const;
  bool ContemAposInicio(const QString &parte, const QString &texto) const;
  bool EstaVazio(const QString &texto) const;
  bool TodosIguais(const QString &texto) const;

  // ----- reading numbers (0 when the text is not one)
  int TextoParaInteiro(const QString &texto) const;
  qint64 TextoParaInteiro64(const QString &texto) const;
  double TextoParaReal(const QString &texto) const; // "." dropped, "," decimal

  // ----- conversions that record ErroConversao / ValorErroConversao
  int ConverterInteiro(const QString &texto);
  double ConverterReal(const QString &texto);
  double ConverterQuantidade(const QString &texto); // 15 digits, the last two decimals
  // Sets ErroConversao "0212" for a text that is not a date; `exibido` gets
  // the text to show ("1" for a wrong year-first date).
  void ValidarDataTexto(const QString &texto, bool anoPrimeiro, QString &exibido);

  // ----- dates
  // NullDate for an all-zero date, DataInvalida for a text that is not a date.
  double TextoParaData(const QString &texto, bool anoPrimeiro) const;
  int ClassificarData(double data) const; // 0 valid (or NullDate), 1 invalid, 2 up to 01/01/1900

  // ----- inscriptions
  bool ValidarCnpj(qint64 inscricao) const;
  bool ValidarCei(qint64 inscricao) const;

  // ----- index package files
  // The 13-digit control number of a table file, from its modification time
  // (-1 when the file does not exist).
  qint64 CalcularControleArquivo(const QString &arquivo) const;
  // True when both files exist and the control file's first line holds the
  // table file's control number.
  bool ConferirArquivoControle(const QString &arquivoTabela, const QString &arquivoControle) const;

  // ----- identifiers, barcode and typeable line (src/util/identificadores.cpp)
  qint64 SomaCaracteres(const QString &texto) const;
  // 30 digits from the instant `agora` (the server clock, read by the caller)
  QString GerarIdentificadorArquivo(const QString &texto, double agora) const;
  QString GerarIdentificadorGuia(qint64 inscricao);              // 17 digits, local clock
  QString GerarCodigoBarras(qint64 inscricao, double vencimento, double valor); // 44 digits
  int DigitoModulo11(const QString &digitos) const;
  QString GerarLinhaDigitavel(const QString &codigoBarras) const; // 48 digits; "" when not 44 digits
  QString DigitosBlocos(const QString &codigoBarras) const;       // the four block check digits
  bool ConferirLinhaDigitavel(const QString &linha) const;
  QString RemoverPosicoesVerificadoras(const QString &linha) const; // the barcode of a typeable line
  // The local clock read by the guide identifier; tests replace it.
  std::function<QDateTime()> Relogio = &QDateTime::currentDateTime;

private:
  // Last seconds value handed to a guide identifier, as local day number x
  // 86400 + seconds of the day; -1 before the first guide.
  std::atomic<qint64> m_ultimoInstanteGuia{-1};

public:
  // ===== END formatting, validation, identifiers (util) =====
};

// The utilities object of the run.
TUtilitarios &Utilitarios();
