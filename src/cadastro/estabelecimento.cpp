/*
 * Holds the state and checks shared by the declarant and the company, which are rows of the same
 * table. Inicializar builds the SELECT and FROM text that the queries reuse. LocalizarPorInscricao
 * runs it for one key, and CarregarCampos copies the current row into the fields and into the
 * address, which is created on first use. Each check starts from an empty Mensagem, may normalise
 * the field it tests and leaves one code on failure; the Sql helpers turn fields into bare numbers
 * for statements.
 */
#include "cadastro/estabelecimento.h"

#include "base/codigos.h"
#include "cadastro/regrascadastro.h"
#include "util/utilitarios.h"

#include <cmath>

namespace {

// A number written with at least `digitos` digits, the sign in front.
QString ZerosEsquerda(qint64 valor, int digitos) {
  // The sign is set apart so the padding goes between it and the digits: -5 with four digits gives
  // "-0005".
  const QString corpo = QString::number(valor < 0 ? -valor : valor).rightJustified(digitos, QLatin1Char('0'));
  return valor < 0 ? QLatin1Char('-') + corpo : corpo;
}

} // namespace

// The qualified call makes only this class's version run during construction.
TEstabelecimento::TEstabelecimento() { TEstabelecimento::Inicializar(); }

TEstabelecimento::~TEstabelecimento() = default;

void TEstabelecimento::Inicializar() {
  Mensagem.clear();
  TipoInscricao = 0;
  Inscricao.clear();
  RazaoSocial.clear();
  // The aliases NU_INSCRICAO, SIMPLES, NU_IBGE, FPAS and NO_RAZAO_SOCIAL are the column names read
  // back when loading, and the name already comes trimmed.
  SqlSelect = QStringLiteral(
      "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO AS NU_INSCRICAO, EMP.NU_SIMPLES AS SIMPLES, EMP.SG_UF, "
      "EMP.NU_IBGE AS NU_IBGE, EMP.NU_INSS AS FPAS, EMP.DE_LOGRADOURO, EMP.NO_BAIRRO, EMP.NU_CEP, "
      "EMP.NO_LOCALIDADE, EMP.NU_DDD, EMP.NU_TELEFONE, EMP.IC_ESTADO_EMPRESA, EMP.NO_CONTATO, "
      "EMP.CO_ENDERECO_VIRTUAL_CONTATO, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL ");
  SqlFrom = QStringLiteral("FROM QHBTBG02_EMPRESA EMP ");
}

// The next Endereco() call builds a fresh, empty address.
void TEstabelecimento::LiberarAssociados() { m_endereco.reset(); }

void TEstabelecimento::CarregarCampos() {
  TNegocio::CarregarCampos();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
  // The inscription is padded to 14 digits whatever its type, so the CEI 123456789012 is kept as
  // "00123456789012"; InscricaoFormatada brings it back to 12.
  Inscricao = ZerosEsquerda(Campo(QStringLiteral("NU_INSCRICAO")).AsInt64(), 14);
  Estado = Campo(QStringLiteral("IC_ESTADO_EMPRESA")).AsString().trimmed();
  RazaoSocial = Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
  // Endereco() creates the address if it is absent; Contato and Email are not read here.
  TEndereco &e = Endereco();
  e.Logradouro = Campo(QStringLiteral("DE_LOGRADOURO")).AsString();
  e.Bairro = Campo(QStringLiteral("NO_BAIRRO")).AsString();
  e.CEP = Campo(QStringLiteral("NU_CEP")).AsString();
  e.Localidade = Campo(QStringLiteral("NO_LOCALIDADE")).AsString();
  e.UF = Campo(QStringLiteral("SG_UF")).AsString();
  DDD = Campo(QStringLiteral("NU_DDD")).AsString();
  Telefone = Campo(QStringLiteral("NU_TELEFONE")).AsString();
}

bool TEstabelecimento::LocalizarPorInscricao(int tipo, qint64 inscricao) {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  try {
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE EMP.NU_TIPO_INSO_EMPRA = ") +
                                                 u.FormatarInteiroSql(tipo) +
                                                 QStringLiteral(" AND EMP.NU_INSCRICAO = ") +
                                                 u.FormatarInteiro64Sql(inscricao)));
    // An empty result leaves the fields as the previous load set them; callers check the row count
    // instead.
    if (!DataSet->IsEmpty())
      CarregarCampos();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

qint64 TEstabelecimento::InscricaoNumero() const {
  const TUtilitarios &u = Utilitarios();
  return u.TextoParaInteiro64(u.RemoverPontos(Inscricao).trimmed());
}

QString TEstabelecimento::InscricaoFormatada() const {
  if (TipoInscricao != TipoInscricaoCnpj && TipoInscricao != TipoInscricaoCei)
    return QStringLiteral("0");
  const TUtilitarios &u = Utilitarios();
  // The text is read as a real, rounded, then padded to 14 digits for a CNPJ or 12 for a CEI: type
  // 1 with "191" gives "00000000000191".
  const double valor = u.TextoParaReal(u.RemoverPontos(Inscricao));
  const qint64 inteiro = static_cast<qint64>(std::llround(valor));
  return ZerosEsquerda(inteiro, TipoInscricao == TipoInscricaoCnpj ? 14 : 12);
}

TEndereco &TEstabelecimento::Endereco() {
  if (!m_endereco)
    m_endereco = std::make_unique<TEndereco>();
  return *m_endereco;
}

bool TEstabelecimento::ValidarTipoInscricao() {
  Mensagem.clear();
  if (TipoInscricao <= 0 || TipoInscricao > 2)
    Mensagem = "0129"_msg;
  return Mensagem.isEmpty();
}

bool TEstabelecimento::ValidarInscricao() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  if (TipoInscricao == TipoInscricaoCnpj && !u.ValidarCnpj(InscricaoNumero()))
    Mensagem = "0021"_msg;
  else if (TipoInscricao == TipoInscricaoCei && !u.ValidarCei(InscricaoNumero()))
    Mensagem = "0018"_msg;
  return Mensagem.isEmpty();
}

bool TEstabelecimento::ValidarRazaoSocial(bool semBrancosDuplos) {
  Mensagem.clear();
  // The empty and leading-blank tests run on the untrimmed name; RazaoSocial is then trimmed in
  // place even if a later test fails.
  if (RazaoSocial.isEmpty() || RazaoSocial.at(0) == QLatin1Char(' ')) {
    Mensagem = "0177"_msg;
    return false;
  }
  RazaoSocial = RazaoSocial.trimmed();
  if (!SomenteBrancosDigitosLetras(RazaoSocial) || LetraOuBrancoTriplo(RazaoSocial) ||
      (semBrancosDuplos && RazaoSocial.contains(QLatin1String("  "))))
    Mensagem = "0177"_msg;
  return Mensagem.isEmpty();
}

bool TEstabelecimento::ValidarDDD() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // DDD is rewritten as a four-digit number before the test, even when it fails: " 61" becomes
  // "0061" (two zeros, value 61) and passes, while "10" becomes "0010" and fails on three zeros.
  DDD = ZerosEsquerda(u.TextoParaInteiro64(DDD.trimmed()), 4);
  const QString t = DDD.trimmed();
  // Area codes run from 11 to 99.
  if (!u.EhNumerico(t) || t.size() < 2 || t.count(QLatin1Char('0')) >= 3 || t.toInt() < 11 || t.toInt() > 99)
    Mensagem = "0024"_msg;
  return Mensagem.isEmpty();
}

bool TEstabelecimento::ValidarTelefone() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  Telefone = Telefone.trimmed();
  const QString &t = Telefone;
  bool valido = !t.isEmpty() && u.EhNumerico(t) && t.size() >= 7;
  // Seven digits must not start with zero, and eight or more must not be all zeros after the first
  // two ("32000000" fails). Leading zeros don't count toward the seven: "00123456" reads as 123456
  // and fails.
  if (valido && t.size() == 7 && t.at(0) == QLatin1Char('0'))
    valido = false;
  if (valido && t.size() >= 8 && u.TodosZeros(t.mid(2), t.size() - 2))
    valido = false;
  if (valido && QString::number(u.TextoParaInteiro64(t)).size() < 7)
    valido = false;
  if (!valido)
    Mensagem = "0128"_msg;
  return Mensagem.isEmpty();
}

bool TEstabelecimento::ValidarEmail() {
  Mensagem.clear();
  if (Email.trimmed().isEmpty())
    return true;
  int arrobas = 0;
  int pontos = 0;
  int invalidos = 0;
  // Each character counts as an @, a dot, or something else, and that something else must become a
  // letter, digit, hyphen or underscore under MaiusculasAZ. Only the counts matter, not where the
  // @ and dots stand.
  for (QChar c : Email) {
    if (c == QLatin1Char('@')) {
      ++arrobas;
    } else if (c == QLatin1Char('.')) {
      ++pontos;
    } else {
      const QChar m = MaiusculasAZ(QString(c)).at(0);
      const bool aceito = m == QLatin1Char('-') || m == QLatin1Char('_') ||
                          (m >= QLatin1Char('0') && m <= QLatin1Char('9')) ||
                          (m >= QLatin1Char('A') && m <= QLatin1Char('Z'));
      if (!aceito)
        ++invalidos;
    }
  }
  while (Email.endsWith(QLatin1Char(' ')))
    Email.chop(1);
  if (arrobas != 1 || pontos < 1 || invalidos > 0)
    Mensagem = "0065"_msg;
  return Mensagem.isEmpty();
}

QString TEstabelecimento::SqlTipo() const { return Utilitarios().FormatarInteiroSql(TipoInscricao); }

QString TEstabelecimento::SqlInscricao() const { return Utilitarios().FormatarInteiro64Sql(InscricaoNumero()); }

// The method is not const because Endereco() may create the address.
QString TEstabelecimento::SqlCep() {
  const TUtilitarios &u = Utilitarios();
  return u.FormatarInteiro64Sql(u.TextoParaInteiro64(Endereco().CEP.trimmed()));
}

QString TEstabelecimento::SqlDdd() const {
  const TUtilitarios &u = Utilitarios();
  return u.FormatarInteiroSql(u.TextoParaInteiro(DDD.trimmed()));
}

QString TEstabelecimento::SqlTelefone() const {
  const TUtilitarios &u = Utilitarios();
  return u.FormatarInteiroSql(u.TextoParaInteiro(Telefone.trimmed()));
}
