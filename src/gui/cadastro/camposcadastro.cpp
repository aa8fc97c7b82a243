/*
 * Helpers that set up and normalise the inscription, CEP, DDD and capital-letter edits of the
 * register screens. The inscription mask is chosen per kind and remembered in a dynamic property,
 * so a later change of kind can clear the old text. The Completar* functions rewrite a field from
 * its numeric value with leading zeros. LigarAvancoMascara moves the focus on once all of a mask's
 * digit slots are filled.
 */
#include "gui/cadastro/camposcadastro.h"

#include <QFocusEvent>

#include "cadastro/estabelecimento.h"
#include "cadastro/pesquisacadastro.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

// Dynamic property holding the kind whose mask the edit carries; while unset it reads as 0.
const char *const PropriedadeTipoMascara = "zorvTipoMascara";

class TValidadorMaiusculas : public QValidator {
public:
  using QValidator::QValidator;
  // Replaces the text with its NomeComparavel form and shifts the cursor by the change in length,
  // clamped to the new text. For example, text that shrinks by one character with the cursor at 5
  // leaves the cursor at 4.
  State validate(QString &texto, int &posicao) const override {
    const QString convertido = NomeComparavel(texto);
    posicao = std::clamp(posicao + static_cast<int>(convertido.size() - texto.size()), 0,
                         static_cast<int>(convertido.size()));
    texto = convertido;
    return Acceptable;
  }
};

} // namespace

void MaiusculasSemAcento(QLineEdit *edit) { edit->setValidator(new TValidadorMaiusculas(edit)); }

void PreencherTiposInscricao(QComboBox *combo) {
  const QSignalBlocker bloqueio(combo);
  combo->clear();
  combo->addItem(QStringLiteral("1 - CNPJ"));
  combo->addItem(QStringLiteral("2 - CEI"));
  combo->setCurrentIndex(-1);
}

// Index -1 (no selection) gives 0; "1 - CNPJ" at index 0 gives 1.
int TipoEscolhido(const QComboBox *combo) { return combo->currentIndex() + 1; }

int DigitosDoTipo(int tipo) {
  switch (tipo) {
  case TipoInscricaoCnpj: return 14;
  case TipoInscricaoCei: return 12;
  default: return 0;
  }
}

void AplicarMascaraInscricao(QLineEdit *edit, int tipo) {
  const int anterior = edit->property(PropriedadeTipoMascara).toInt();
  const QSignalBlocker bloqueio(edit);
  // Any kind other than CEI, 0 included, gets the CNPJ mask.
  if (tipo == TipoInscricaoCei) {
    edit->setInputMask(QStringLiteral("000000000000; "));
    edit->setMaxLength(12);
  } else {
    edit->setInputMask(QStringLiteral("00.000.000/0000-00; "));
    edit->setMaxLength(18);
  }
  // The first call on an edit clears it unless tipo is 0, because the unset property reads as 0.
  if (anterior != tipo)
    edit->clear();
  edit->setProperty(PropriedadeTipoMascara, tipo);
}

QString DigitosInscricao(const QLineEdit *edit) { return Utilitarios().SomenteDigitos(edit->text()); }

void CompletarInscricao(QLineEdit *edit, int tipo) {
  const TUtilitarios &u = Utilitarios();
  const int digitos = DigitosDoTipo(tipo);
  const qint64 numero = u.TextoParaInteiro64(DigitosInscricao(edit));
  // A zero number or an unknown kind leaves the text as it is; otherwise a CEI typed as "12345"
  // becomes "000000012345".
  if (numero == 0 || digitos == 0)
    return;
  edit->setText(u.PreencherZerosEsquerda(QString::number(numero), digitos));
}

void AplicarMascaraCep(QLineEdit *edit) {
  edit->setInputMask(QStringLiteral("00000-000; "));
  edit->setMaxLength(9);
}

QString DigitosCep(const QLineEdit *edit) { return Utilitarios().SomenteDigitos(edit->text()); }

void CompletarCep(QLineEdit *edit) {
  const TUtilitarios &u = Utilitarios();
  const qint64 numero = u.TextoParaInteiro64(DigitosCep(edit));
  if (numero != 0)
    edit->setText(u.PreencherZerosEsquerda(QString::number(numero), 8));
}

QString CepExibicao(const QString &cep) {
  const TUtilitarios &u = Utilitarios();
  const qint64 numero = u.TextoParaInteiro64(cep.trimmed());
  return numero == 0 ? QString() : u.PreencherZerosEsquerda(QString::number(numero), 8);
}

void CompletarDDD(QLineEdit *edit) {
  const TUtilitarios &u = Utilitarios();
  // Always rewrites the text, padding the number to four digits: "11" becomes "0011".
  edit->setText(u.PreencherZerosEsquerda(QString::number(u.TextoParaInteiro(edit->text().trimmed())), 4));
}

void LigarAvancoMascara(QLineEdit *edit, QWidget *dono, std::function<bool(const QString &)> valido) {
  QObject::connect(edit, &QLineEdit::textEdited, dono, [edit, valido] {
    if (!edit->hasFocus())
      return;
    // Each '0' in the mask is one required digit: 14 in the CNPJ mask, 12 in CEI, 8 in the CEP.
    const int necessarios = edit->inputMask().count(QLatin1Char('0'));
    const QString digitos = Utilitarios().SomenteDigitos(edit->text());
    // Moves on only when every slot is filled and the cursor sits at the end, so editing inside a
    // full field keeps the focus there.
    if (necessarios > 0 && digitos.size() == necessarios && edit->cursorPosition() >= edit->displayText().size() &&
        (!valido || valido(digitos)))
      AvancarFoco(edit);
  });
}

int IndiceTexto(const QComboBox *combo, const QString &texto) {
  if (texto.isEmpty())
    return -1;
  return combo->findText(texto, Qt::MatchExactly);
}

bool SaidaDeControle(const QEvent *evento) {
  if (evento->type() != QEvent::FocusOut)
    return false;
  const Qt::FocusReason razao = static_cast<const QFocusEvent *>(evento)->reason();
  return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}
