#pragma once
// Controls shared by the declarant and company screens: the inscription kind
// list with its masked inscription, the masked CEP, and how both are padded
// with zeros when the user leaves them.

#include <QString>

#include <functional>

class QComboBox;
class QEvent;
class QLineEdit;
class QWidget;

// "1 - CNPJ", "2 - CEI"; the item index + 1 is the inscription kind.
void PreencherTiposInscricao(QComboBox *combo);
// The kind chosen in the list (0 when none).
int TipoEscolhido(const QComboBox *combo);

// Mask and length of the inscription for a kind: CNPJ "99.999.999/9999-99"
// (18 characters), CEI "999999999999" (12). The text is cleared when the mask
// in force belonged to another kind.
void AplicarMascaraInscricao(QLineEdit *edit, int tipo);
// The digits typed, without the mask's signs.
QString DigitosInscricao(const QLineEdit *edit);
// A non-zero number padded with leading zeros to 14 (CNPJ) or 12 (CEI) digits.
void CompletarInscricao(QLineEdit *edit, int tipo);
// The number of digits an inscription of that kind has (0 for none).
int DigitosDoTipo(int tipo);

// CEP mask "99999-999".
void AplicarMascaraCep(QLineEdit *edit);
QString DigitosCep(const QLineEdit *edit);
// A non-zero CEP rewritten with eight digits.
void CompletarCep(QLineEdit *edit);
// A CEP as the screens show it: eight digits, empty when zero.
QString CepExibicao(const QString &cep);
// A DDD rewritten as "0000" (the number with four digits).
void CompletarDDD(QLineEdit *edit);

// The event is the user leaving a control (focus out), not the whole window
// merely losing the focus or a pop-up opening over it.
bool SaidaDeControle(const QEvent *evento);

// Typing the last digit of a masked edit moves the focus to the next control;
// with valido, only when the digits typed pass it (a wrong number keeps the
// cursor where it can be corrected).
void LigarAvancoMascara(QLineEdit *edit, QWidget *dono,
                        std::function<bool(const QString &digitos)> valido = {});

// The texts the bank's layouts keep in capitals without accents (names,
// company names, addresses) become so as the user types or pastes them
// ("Padaria São João" shows as "PADARIA SAO JOAO"), instead of being refused
// at "&Salvar".
void MaiusculasSemAcento(QLineEdit *edit);

// The item of a list whose text is exactly the text (-1 when none).
int IndiceTexto(const QComboBox *combo, const QString &texto);
