/*
 * Checks the five address fields of an establishment: each check clears Mensagem and, on failure,
 * leaves a message code with its leading zeros removed. Street, district and city share
 * ValidarTexto and are stored trimmed afterwards. The CEP is checked for its digits and a few
 * rejected forms. The federation unit is looked up in the loaded TReferenciasCadastro when one is
 * set, and otherwise in QHBTBT08_UNIDADE_FEDERACAO.
 */
#include "cadastro/endereco.h"

#include "base/codigos.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/regrascadastro.h"
#include "util/utilitarios.h"

namespace {

// The address checks keep their numbers without leading zeros.
QString SemZerosEsquerda(const QString &codigo) {
  // The last character is never skipped, so "0096" becomes "96" but "0000" keeps "0"; an empty
  // code comes back empty.
  int i = 0;
  while (i < codigo.size() - 1 && codigo.at(i) == QLatin1Char('0'))
    ++i;
  return codigo.mid(i);
}

} // namespace

QString CodigoQuatroDigitos(const QString &codigo) {
  // Shorter codes get zeros in front ("95" -> "0095"); codes of four or more characters are
  // returned unchanged.
  return codigo.size() >= 4 ? codigo : QString(4 - codigo.size(), QLatin1Char('0')) + codigo;
}

TEndereco::TEndereco() = default;
TEndereco::~TEndereco() = default;

void TEndereco::Inicializar() {}

void TEndereco::LiberarAssociados() {
  Mensagem.clear();
  Logradouro.clear();
  Bairro.clear();
  Localidade.clear();
  CEP.clear();
  UF.clear();
}

bool TEndereco::ValidarTexto(const QString &texto) {
  const QString t = MaiusculasAZ(texto);
  // The leading-blank test runs before any trimming, so " RUA" fails, while trailing blanks pass
  // and are trimmed away.
  if (t.isEmpty() || t.at(0) == QLatin1Char(' '))
    return false;
  const QString aparado = t.trimmed();
  if (aparado.contains(QLatin1String("  ")))
    return false;
  return SomenteBrancosDigitosLetras(aparado) && !LetraOuBrancoTriplo(aparado);
}

bool TEndereco::ValidarLogradouro() {
  Mensagem.clear();
  if (!ValidarTexto(Logradouro))
    Mensagem = SemZerosEsquerda("0096"_msg);
  // The field is trimmed whether or not the check passed, so the stored value never keeps outer
  // blanks.
  Logradouro = Logradouro.trimmed();
  return Mensagem.isEmpty();
}

bool TEndereco::ValidarBairro() {
  Mensagem.clear();
  if (!ValidarTexto(Bairro))
    Mensagem = SemZerosEsquerda("0095"_msg);
  Bairro = Bairro.trimmed();
  return Mensagem.isEmpty();
}

bool TEndereco::ValidarLocalidade() {
  Mensagem.clear();
  if (!ValidarTexto(Localidade))
    Mensagem = SemZerosEsquerda("0094"_msg);
  Localidade = Localidade.trimmed();
  return Mensagem.isEmpty();
}

bool TEndereco::ValidarCEP() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  bool valido = !CEP.isEmpty() && CEP.size() >= 8 && u.EhNumerico(CEP);
  if (valido) {
    static const QStringList reservados = {QStringLiteral("20000000"), QStringLiteral("30000000"),
                                           QStringLiteral("70000000"), QStringLiteral("80000000")};
    // The CEP must not be one of the listed values or one repeated character, and its first five
    // digits must read as at least 1000: "00999123" gives 999 and fails.
    valido = !reservados.contains(CEP) && !u.TodosIguais(CEP) && u.TextoParaInteiro(CEP.left(5)) >= 1000;
  }
  if (!valido)
    Mensagem = SemZerosEsquerda("0101"_msg);
  return Mensagem.isEmpty();
}

bool TEndereco::ValidarUF() {
  Mensagem.clear();
  if (UF.trimmed().isEmpty()) {
    Mensagem = SemZerosEsquerda("0132"_msg);
    return false;
  }
  // With loaded references no query runs; an unknown unit gives "133", and a database failure
  // below gives "144".
  if (Referencias) {
    if (!Referencias->UfExiste(UF))
      Mensagem = SemZerosEsquerda("0133"_msg);
    return Mensagem.isEmpty();
  }
  try {
    auto d = Conexao(Sessao).AbrirConsulta(QStringLiteral("SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO WHERE SG_UF = ") +
                                   Utilitarios().FormatarTextoSql(UF));
    if (d->IsEmpty())
      Mensagem = SemZerosEsquerda("0133"_msg);
  } catch (const std::exception &) {
    Mensagem = SemZerosEsquerda("0144"_msg);
  }
  return Mensagem.isEmpty();
}
