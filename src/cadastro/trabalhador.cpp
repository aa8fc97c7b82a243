/*
 * Keeps the register of workers and their employment bonds. The loaders run one statement joining
 * the worker, the bond and the worker's consigned-credit row, so each result row is one bond.
 * CarregarCampos spreads that row over the worker's fields and the bond object that Vinculo
 * returns. The checks each clear Mensagem and set a code on failure. Incluir, Alterar and
 * ExcluirVinculos write the worker, bond, consigned-credit and termination rows inside a
 * TTransacao, setting "0144" and rethrowing on a database failure. The two balance updaters
 * recompute QHBTBG06's termination balance from the accounts of QHBTBG10.
 */
#include "cadastro/trabalhador.h"

#include "base/codigos.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/vinculo.h"
#include "util/utilitarios.h"

namespace {

// Always quoted, an empty text included ('').
QString Citado(const QString &texto) {
  // The argument is copied first because replace works in place. Each single quote is doubled, so
  // O'Neil becomes 'O''Neil'.
  QString t = texto;
  return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Zero-padded to eleven digits, so 123 becomes "00000000123". The width is a minimum, so a longer
// value is not cut.
QString Onze(qint64 valor) { return QStringLiteral("%1").arg(valor, 11, 10, QLatin1Char('0')); }

// The empty text is rejected before EhNumerico sees it.
bool SoDigitos(const QString &texto) { return !texto.isEmpty() && Utilitarios().EhNumerico(texto); }

// Check digit modulo 11 with the given weights: 0 when the remainder is 0 or 1.
int DigitoPesos(const QString &digitos, std::initializer_list<int> pesos) {
  int soma = 0;
  int i = 0;
  for (int p : pesos)
    soma += digitos.at(i++).digitValue() * p;
  const int resto = soma % 11;
  // Remainders 0 and 1 give 0, and any other remainder gives 11 minus it. A sum of 100 leaves 1
  // and gives 0; a sum of 101 leaves 2 and gives 9.
  return resto < 2 ? 0 : 11 - resto;
}

// The join of a bond with its termination row, NULL admission dates included.
QString JuncaoRescisao(const QString &v, const QString &r) {
  QString s;
  // IS NOT DISTINCT FROM treats two NULLs as equal, which plain = would not, so a bond whose
  // admission date is NULL still finds its row. The second argument's alias goes on the left of
  // each comparison and the first's on the right; the five comparisons are joined by AND.
  for (const char *c : {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA", "DT_ADMISSAO_VINCULO"}) {
    if (!s.isEmpty())
      s += QStringLiteral(" AND ");
    s += r + QLatin1Char('.') + QLatin1String(c) + QStringLiteral(" IS NOT DISTINCT FROM ") + v + QLatin1Char('.') +
         QLatin1String(c);
  }
  return s;
}

} // namespace

bool PisValido(const QString &pis) {
  // The length test comes first and also guards the digit reads below, which index up to position
  // 10.
  if (pis.size() != 11)
    return false;
  if (Utilitarios().TodosIguais(pis))
    return false;
  if (!Utilitarios().EhNumerico(pis))
    return false;
  // Two particular numbers are refused outright.
  if (pis == QLatin1String("19999999991") || pis == QLatin1String("12345678900"))
    return false;
  // The first ten digits, read as a number, must lie between 1000000001 and 2999999999, so the
  // leading digit is 1 or 2.
  const qint64 dez = pis.left(10).toLongLong();
  if (dez < 1000000001LL || dez > 2999999999LL)
    return false;
  // The eleventh digit must equal the modulo-11 digit of the first ten, weighted
  // 3,2,9,8,7,6,5,4,3,2.
  return pis.at(10).digitValue() == DigitoPesos(pis, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

TTrabalhador::TTrabalhador() { Inicializar(); }

TTrabalhador::~TTrabalhador() = default;

// Clears only the worker's own fields; the bond's fields stay in the bond object.
void TTrabalhador::Limpar() {
  Mensagem.clear();
  PIS.clear();
  GrauInstrucao.clear();
  Nome.clear();
  CTPS.clear();
  SerieCTPS.clear();
  Sexo = 0;
  Nascimento = NullDate;
  CPF.clear();
  DDDCelular = 0;
  TelefoneCelular = 0;
}

void TTrabalhador::Inicializar() {
  Limpar();
  // The owned bond is dropped so the next Vinculo call builds a fresh one. An associated bond is
  // not affected.
  LiberarAssociados();
  SqlSelect = QStringLiteral(
      "SELECT EMPREGADO.NU_PIS AS PIS_EMPREGADO, EMPREGADO.NU_GRAU_INSTRUCAO AS GRAU_INSTRUCAO_EMPREGADO, "
      "EMPREGADO.NO_EMPREGADO AS NO_EMPREGADO, EMPREGADO.NU_CTPS AS NU_CTPS_EMPREGADO, "
      "EMPREGADO.NU_SERIE_CTPS AS NU_SERIE_CTPS_EMPREGADO, EMPREGADO.IC_SEXO AS IC_SEXO_EMPREGADO, "
      "EMPREGADO.DT_NASCIMENTO AS DT_NASCIMENTO_EMPREGADO, "
      "EMPREGADO.NU_INSCRICAO_CPF AS NU_INSCRICAO_CPF_EMPREGADO, "
      "EMPREGADO.NU_DDD_CELULAR AS NU_DDD_CELULAR, EMPREGADO.NU_TEL_CELULAR AS NU_TEL_CELULAR, "
      "VINCULO.NU_TIPO_INSO_EMPRA AS TP_INSCRICAO, VINCULO.NU_INSCRICAO AS NU_INSCRICAO, "
      "VINCULO.NU_CATEGORIA AS CATEGORIA, VINCULO.DT_ADMISSAO_VINCULO AS DT_ADMISSAO, "
      "VINCULO.CO_MOVIMENTACAO AS CO_MOVIMENTACAO_VINCULO, VINCULO.CO_CBO AS CO_CBO_VINCULO, "
      "VINCULO.CO_SAQUE AS CO_SAQUE_VINCULO, VINCULO.DT_OPCAO AS DT_OPCAO_VINCULO, "
      "VINCULO.NU_TIPO_INSO_TMDR AS NU_TIPO_INSO_TMDR_VINCULO, "
      "VINCULO.NU_INSCRICAO_TMDR AS NU_INSCRICAO_TMDR_VINCULO, "
      "VINCULO.IC_AVISO_PREVIO AS IC_AVISO_PREVIO_VINCULO, "
      "VINCULO.DT_INICIO_AVISO_PRVO AS DT_INCO_AVISO_PRVO_VINCULO, "
      "VINCULO.IC_REPOSICAO_VAGAS AS IC_REPOSICAO_VAGAS_VINCULO, "
      "VINCULO.QT_HORAS_TRBS_SMNA AS QT_HORAS_TRBS_SMNA_VINCULO, "
      "VINCULO.IC_ESTADO_MOVIMENTO AS IC_ESTADO_MOVIMENTO_VINCULO, "
      "VINCULO.DT_MOVIMENTACAO_VINCULO AS DT_MOVIMENTACAO_VINCULO, "
      "VINCULO.NU_BANCO_CONTA AS NU_BANCO_CONTA_EMPREGADO, VINCULO.NU_AGENCIA_CONTA AS NU_AGENCIA_CONTA_EMPREGADO, "
      "VINCULO.NU_CONTA_BANCARIA AS NU_CONTA_BANCARIA_EMPREGADO, VINCULO.IC_CONSIGNADO AS IC_CONSIGNADO_VINCULO, "
      "EMP_CONSIG.CO_INSTITUICAO_CNSGTRA AS COD_INST_CONSIG, EMP_CONSIG.NU_CONTRATO AS NU_CONTRATO_CONSIG, "
      "EMP_CONSIG.IC_VAGA_PNE AS IC_VAGA_PNE_CONSIG, EMP_CONSIG.CO_CBO_REPOSICAO AS CO_CBO_REPOSICAO_CONSIG, "
      "EMP_CONSIG.IC_APP_EN_BELVO AS IC_APP_EN_BELVO_CONSIG, "
      "EMP_CONSIG.NU_DDD_TEL_RCTDOR AS NU_DDD_TEL_RCTDOR_CONSIG, EMP_CONSIG.NU_TEL_RCTDOR AS NU_TEL_RCTDOR_CONSIG, "
      "EMP_CONSIG.END_EMAIL AS END_EMAIL_CONSIG ");
  // The consigned-credit row is joined by PIS alone, so its columns repeat on every bond of that
  // worker, and the left join keeps bonds that have none. The trailing blank lets callers append
  // WHERE or further joins directly.
  SqlFrom = QStringLiteral("FROM QHBTBG03_EMPREGADO EMPREGADO   JOIN QHBTBG04_VINCULO_EMPREGATICIO VINCULO   ON "
                           "VINCULO.NU_PIS = EMPREGADO.NU_PIS  LEFT JOIN QHBTBG22_EMPREGADO_CNSGTRA    EMP_CONSIG   "
                           "ON  EMP_CONSIG.NU_PIS   = VINCULO.NU_PIS ");
}

void TTrabalhador::LiberarAssociados() { m_vinculo.reset(); }

TVinculo *TTrabalhador::Vinculo() {
  // An associated bond always takes precedence over the owned one.
  if (m_vinculoAssociado)
    return m_vinculoAssociado;
  if (!m_vinculo) {
    // The owned bond copies CarregaAssociados and Referencias only when it is built; later changes
    // to them do not reach it until LiberarAssociados drops it.
    m_vinculo = std::make_unique<TVinculo>();
    m_vinculo->CarregaAssociados = CarregaAssociados;
    m_vinculo->Referencias = Referencias;
  }
  return m_vinculo.get();
}

void TTrabalhador::AssociarVinculo(TVinculo *vinculo) { m_vinculoAssociado = vinculo; }

void TTrabalhador::CarregarCampos() {
  TNegocio::CarregarCampos();
  // The PIS column is numeric, and Onze turns it into the eleven-character text that PisValido
  // requires.
  PIS = Onze(Campo(QStringLiteral("PIS_EMPREGADO")).AsInt64());
  GrauInstrucao = Campo(QStringLiteral("GRAU_INSTRUCAO_EMPREGADO")).AsString();
  Nome = Campo(QStringLiteral("NO_EMPREGADO")).AsString();
  CTPS = Campo(QStringLiteral("NU_CTPS_EMPREGADO")).AsString();
  SerieCTPS = Campo(QStringLiteral("NU_SERIE_CTPS_EMPREGADO")).AsString();
  Sexo = Campo(QStringLiteral("IC_SEXO_EMPREGADO")).AsInteger();
  Nascimento = LerData(Campo(QStringLiteral("DT_NASCIMENTO_EMPREGADO")));
  CPF = Onze(Campo(QStringLiteral("NU_INSCRICAO_CPF_EMPREGADO")).AsInt64());
  // A zero CPF is read as none, so ValidarCPF treats it as not informed.
  if (CPF == QLatin1String("00000000000"))
    CPF.clear();
  DDDCelular = Campo(QStringLiteral("NU_DDD_CELULAR")).AsInteger();
  TelefoneCelular = Campo(QStringLiteral("NU_TEL_CELULAR")).AsInteger();

  // The bond is filled from the same row. For an associated bond this overwrites the caller's
  // object.
  TVinculo *v = Vinculo();
  v->PIS = Campo(QStringLiteral("PIS_EMPREGADO")).AsInt64();
  v->TipoInscricao = Campo(QStringLiteral("TP_INSCRICAO")).AsInteger();
  v->Inscricao = Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
  v->Categoria = Campo(QStringLiteral("CATEGORIA")).AsInteger();
  v->Admissao = LerData(Campo(QStringLiteral("DT_ADMISSAO")));
  v->CodigoMovimentacao = Campo(QStringLiteral("CO_MOVIMENTACAO_VINCULO")).AsString().trimmed();
  v->CBO = Campo(QStringLiteral("CO_CBO_VINCULO")).AsString();
  v->CodigoSaque = Campo(QStringLiteral("CO_SAQUE_VINCULO")).AsString().trimmed();
  v->DataOpcao = LerData(Campo(QStringLiteral("DT_OPCAO_VINCULO")));
  v->TipoTomador = Campo(QStringLiteral("NU_TIPO_INSO_TMDR_VINCULO")).AsInteger();
  v->InscricaoTomador = Campo(QStringLiteral("NU_INSCRICAO_TMDR_VINCULO")).AsInt64();
  v->AvisoPrevio = Campo(QStringLiteral("IC_AVISO_PREVIO_VINCULO")).AsInteger();
  v->InicioAvisoPrevio = LerData(Campo(QStringLiteral("DT_INCO_AVISO_PRVO_VINCULO")));
  v->ReposicaoVagas = Campo(QStringLiteral("IC_REPOSICAO_VAGAS_VINCULO")).AsString().trimmed();
  v->HorasSemanais = Campo(QStringLiteral("QT_HORAS_TRBS_SMNA_VINCULO")).AsInteger();
  v->EstadoMovimento = Campo(QStringLiteral("IC_ESTADO_MOVIMENTO_VINCULO")).AsInteger();
  v->DataMovimentacao = LerData(Campo(QStringLiteral("DT_MOVIMENTACAO_VINCULO")));
  const qint64 banco = Campo(QStringLiteral("NU_BANCO_CONTA_EMPREGADO")).AsInt64();
  // Bank 0 means no account and becomes empty text. Any other bank becomes three digits, so 1
  // becomes "001".
  v->Banco = banco == 0 ? QString() : QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0'));
  v->Agencia = Campo(QStringLiteral("NU_AGENCIA_CONTA_EMPREGADO")).AsString();
  v->Conta = Campo(QStringLiteral("NU_CONTA_BANCARIA_EMPREGADO")).AsString();
  v->Consignado = Campo(QStringLiteral("IC_CONSIGNADO_VINCULO")).AsString().trimmed();
  v->Instituicao = Campo(QStringLiteral("COD_INST_CONSIG")).AsString().trimmed();
  v->Contrato = Campo(QStringLiteral("NU_CONTRATO_CONSIG")).AsString().trimmed();
  v->VagaPNE = Campo(QStringLiteral("IC_VAGA_PNE_CONSIG")).AsString().trimmed();
  v->CBOReposicao = Campo(QStringLiteral("CO_CBO_REPOSICAO_CONSIG")).AsString().trimmed();
  v->VagaAppBelvo = Campo(QStringLiteral("IC_APP_EN_BELVO_CONSIG")).AsString().trimmed();
  v->DDDRecrutador = Campo(QStringLiteral("NU_DDD_TEL_RCTDOR_CONSIG")).AsInteger();
  v->TelefoneRecrutador = Campo(QStringLiteral("NU_TEL_RCTDOR_CONSIG")).AsInteger();
  v->EmailRecrutador = Campo(QStringLiteral("END_EMAIL_CONSIG")).AsString().trimmed();
  // The bond's company is loaded by the bond's key when it is first asked
  // for (TVinculo::Empresa).
  AplicarRegraCTPS();
}

// For a category whose IC_CTPS is 'N', the worker's CTPS and series are cleared. The cached
// references answer when set; otherwise the category table is queried. A category with no row
// leaves the values as loaded, and a query failure is not caught here.
void TTrabalhador::AplicarRegraCTPS() {
  const int categoria = Vinculo()->Categoria;
  QString ctps;
  if (Referencias) {
    ctps = Referencias->CtpsCategoria(categoria);
  } else {
    auto d = Sessao->AbrirConsulta(
        QStringLiteral("SELECT IC_CTPS FROM QHBTBT04_CATEGORIA_EMPREGADO WHERE NU_CATEGORIA = ") +
        QString::number(categoria));
    if (!d->IsEmpty())
      ctps = d->Campo(QStringLiteral("IC_CTPS")).AsString();
  }
  if (ctps.trimmed() == QLatin1String("N")) {
    CTPS.clear();
    SerieCTPS.clear();
  }
}

// ----- queries

bool TTrabalhador::LocalizarVinculo(int tipo, qint64 inscricao, double admissao, int categoria, qint64 pis) {
  Mensagem.clear();
  // The parameters arrive as tipo, inscricao, admissao, categoria, pis, but the key takes them as
  // tipo, inscricao, pis, categoria, admissao.
  TChaveVinculo chave{tipo, inscricao, pis, categoria, admissao};
  try {
    DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE ") +
                                         CondicaoChaveVinculo(chave, QStringLiteral("VINCULO")) +
                                         QStringLiteral(" ORDER BY EMPREGADO.NO_EMPREGADO, EMPREGADO.NU_PIS")));
    // No row gives a plain false with Mensagem empty; only a failure sets "0144", and that failure
    // is rethrown.
    if (DataSet->IsEmpty())
      return false;
    Primeiro();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    throw;
  }
}

bool TTrabalhador::LocalizarPorPIS(qint64 pis) {
  Mensagem.clear();
  try {
    DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE EMPREGADO.NU_PIS = ") +
                                         QString::number(pis)));
    // A worker with several bonds yields several rows, and Primeiro places the object on the first
    // of them.
    if (DataSet->IsEmpty())
      return false;
    Primeiro();
    return true;
  } catch (const std::exception &) {
    // Unlike LocalizarVinculo, this absorbs the failure and answers false with "0144".
    Mensagem = "0144"_msg;
    return false;
  }
}

void TTrabalhador::CarregarTodos() {
  // Errors are not caught here, nor in the loaders below that have no try block.
  DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom));
  if (!DataSet->IsEmpty())
    Primeiro();
}

void TTrabalhador::LocalizarPorNome(const QString &parte) {
  // A case-insensitive contains-search. Citado doubles any quotes, but a % or _ typed in parte
  // still acts as a LIKE wildcard.
  DefinirDataSet(Sessao->AbrirConsulta(
      SqlSelect + SqlFrom + QStringLiteral("WHERE UPPER(EMPREGADO.NO_EMPREGADO) LIKE ") +
      Citado(QLatin1Char('%') + parte.toUpper() + QLatin1Char('%')) +
      QStringLiteral(" ORDER BY EMPREGADO.NO_EMPREGADO, EMPREGADO.NU_PIS, VINCULO.NU_TIPO_INSO_EMPRA, "
                     "VINCULO.NU_INSCRICAO, VINCULO.DT_ADMISSAO_VINCULO, VINCULO.NU_CATEGORIA")));
  if (!DataSet->IsEmpty())
    Primeiro();
}

void TTrabalhador::CarregarPorEmpresaComRescisao(int tipo, qint64 inscricao) {
  // The inner join keeps only bonds that have a termination row. The left join keeps bonds whose
  // company row is missing, with NO_RAZAO_SOCIAL as NULL.
  DefinirDataSet(Sessao->AbrirConsulta(
      SqlSelect + QStringLiteral(", EMP.NO_RAZAO_SOCIAL ") + SqlFrom +
      QStringLiteral("LEFT OUTER JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = VINCULO.NU_TIPO_INSO_EMPRA "
                     "AND EMP.NU_INSCRICAO = VINCULO.NU_INSCRICAO "
                     "INNER JOIN QHBTBG06_INFORMACAO_RESCISAO INFO_RESC ON ") +
      JuncaoRescisao(QStringLiteral("VINCULO"), QStringLiteral("INFO_RESC")) +
      QStringLiteral(" WHERE VINCULO.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
      QStringLiteral(" AND VINCULO.NU_INSCRICAO = ") + QString::number(inscricao) +
      QStringLiteral(" ORDER BY NO_EMPREGADO")));
  if (!DataSet->IsEmpty())
    Primeiro();
}

QString TTrabalhador::SqlPorEmpresa(int tipo, qint64 inscricao) const {
  QString sql = SqlSelect + QStringLiteral(", EMP.NO_RAZAO_SOCIAL, VINCULO.IC_VALIDACAO_VINCULO ") + SqlFrom +
                QStringLiteral("LEFT OUTER JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = "
                               "VINCULO.NU_TIPO_INSO_EMPRA AND EMP.NU_INSCRICAO = VINCULO.NU_INSCRICAO ");
  // The filter is added only when both type and inscription are positive; otherwise every
  // company's bonds are listed, ordered by company first.
  if (tipo > 0 && inscricao > 0)
    sql += QStringLiteral("WHERE VINCULO.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
           QStringLiteral(" AND VINCULO.NU_INSCRICAO = ") + QString::number(inscricao);
  sql += QStringLiteral(" ORDER BY VINCULO.NU_TIPO_INSO_EMPRA, VINCULO.NU_INSCRICAO, EMPREGADO.NO_EMPREGADO, "
                        "EMPREGADO.NU_PIS, VINCULO.DT_ADMISSAO_VINCULO, VINCULO.NU_CATEGORIA");
  return sql;
}

void TTrabalhador::CarregarPorEmpresa(int tipo, qint64 inscricao) {
  DefinirDataSet(ConsultarConjunto(SqlPorEmpresa(tipo, inscricao)));
  if (!DataSet->IsEmpty())
    Primeiro();
}

// Scans the data set from its first row for the first row whose PIS column, read as text, equals
// pis. An empty name means no row matched.
QString TTrabalhador::NomePorPIS(const QString &pis) {
  TDataSet &d = DadosObrigatorios();
  // The loop moves the object's own cursor, so its position and end state are saved here and
  // restored afterwards.
  const int anterior = d.RecNo();
  const bool eof = d.Eof();
  QString nome;
  for (d.First(); !d.Eof(); d.Next()) {
    if (d.Campo(QStringLiteral("PIS_EMPREGADO")).AsString() == pis) {
      nome = d.Campo(QStringLiteral("NO_EMPREGADO")).AsString();
      break;
    }
  }
  // The walk leaves the object's current row where it was.
  d.MoverPara(anterior);
  // The end state is restored by one Next after the move.
  if (eof)
    d.Next();
  return nome;
}

bool TTrabalhador::VinculoExiste() {
  TVinculo *v = Vinculo();
  TChaveVinculo chave = v->Chave();
  // The PIS comes from the worker's text field, so the check uses the worker's number even when
  // the bond's own PIS is not filled yet.
  chave.Pis = Utilitarios().TextoParaInteiro64(PIS);
  auto d = Sessao->AbrirConsulta(
      QStringLiteral("SELECT EMPREGADO.NU_PIS FROM QHBTBG03_EMPREGADO EMPREGADO JOIN QHBTBG04_VINCULO_EMPREGATICIO "
                     "VINCULO ON VINCULO.NU_PIS = EMPREGADO.NU_PIS WHERE ") +
      CondicaoChaveVinculo(chave, QStringLiteral("VINCULO")));
  if (d->IsEmpty())
    return false;
  // When the bond is found, "0208" is set and the answer is true. When it is not found, Mensagem
  // is left as it was.
  Mensagem = "0208"_msg;
  return true;
}

// ----- checks

bool TTrabalhador::ValidarPIS() {
  Mensagem.clear();
  if (!PisValido(PIS))
    Mensagem = "0109"_msg;
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarCPF() {
  Mensagem.clear();
  // A blank CPF is optional and passes.
  if (CPF.trimmed().isEmpty())
    return true;
  // The CPF must be eleven digits and not all zeros. The tenth digit is then checked over the
  // first nine with weights 10 down to 2, and the eleventh over the first ten with weights 11 down
  // to 2.
  bool valido = SoDigitos(CPF) && CPF.size() == 11 && CPF.toLongLong() != 0;
  if (valido) {
    const int d1 = DigitoPesos(CPF, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = DigitoPesos(CPF, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    valido = CPF.at(9).digitValue() == d1 && CPF.at(10).digitValue() == d2;
  }
  if (!valido)
    Mensagem = "0038"_msg;
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarNome() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  if (!u.NomeValido(Nome)) {
    Mensagem = "0093"_msg;
    return false;
  }
  // The trimmed text is stored back before the digit scan, even when a digit then fails the check.
  Nome = Nome.trimmed();
  for (QChar c : Nome)
    if (c.isDigit()) {
      Mensagem = "0093"_msg;
      break;
    }
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarSexo() {
  Mensagem.clear();
  // 0 (not informed) gives "0121"; anything other than 1 or 2 gives "0122".
  if (Sexo == 0)
    Mensagem = "0121"_msg;
  else if (Sexo != 1 && Sexo != 2)
    Mensagem = "0122"_msg;
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarGrauInstrucao() {
  Mensagem.clear();
  const QString codigo = GrauInstrucao.trimmed();
  // A blank code gives "0071". A code that is not a number, or is not in the grade table, gives
  // "0072". Only a failed query gives "0144".
  if (codigo.isEmpty()) {
    Mensagem = "0071"_msg;
    return false;
  }
  // A code that is not a number cannot be a row of the table.
  bool numero = false;
  const int grau = codigo.toInt(&numero);
  bool existe = false;
  if (numero) {
    // The cached references answer when set; otherwise the table is queried directly.
    if (Referencias) {
      existe = Referencias->GrauInstrucaoExiste(grau);
    } else {
      try {
        existe = !Sessao->AbrirConsulta(QStringLiteral("SELECT NU_GRAU_INSTRUCAO FROM QHBTBT09_TIPO_GRAU_INSTRUCAO "
                                                       "WHERE NU_GRAU_INSTRUCAO = ") +
                                        QString::number(grau))
                      ->IsEmpty();
      } catch (const std::exception &) {
        Mensagem = "0144"_msg;
        return false;
      }
    }
  }
  if (!existe)
    Mensagem = "0072"_msg;
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarCTPS(bool exigirNumero) {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const QString ctps = CTPS.trimmed();
  const int categoria = Vinculo()->Categoria;
  // Category 5 must have no CTPS ("0100" when one is given), and every other category needs one
  // ("0098" when blank). A given number that is not numeric, or has all characters equal, gives
  // "0099" whatever the category. With exigirNumero, a numeric zero gives "0098".
  if (!ctps.isEmpty()) {
    if (!u.EhNumerico(ctps) || u.TodosIguais(ctps))
      Mensagem = "0099"_msg;
    else if (categoria == 5)
      Mensagem = "0100"_msg;
    else if (exigirNumero && ctps.toLongLong() == 0)
      Mensagem = "0098"_msg;
  } else if (categoria != 5) {
    Mensagem = "0098"_msg;
  }
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarSerieCTPS(bool exigirNumero) {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const QString serie = SerieCTPS.trimmed();
  // The same split applies to the series. Category 5 must leave it blank ("0120"). For other
  // categories, a blank series, or a zero one when exigirNumero, gives "0118", and non-numeric or
  // all-equal text gives "0119".
  if (Vinculo()->Categoria == 5) {
    if (!serie.isEmpty())
      Mensagem = "0120"_msg;
  } else if (serie.isEmpty() || (exigirNumero && u.TextoParaInteiro64(serie) == 0)) {
    Mensagem = "0118"_msg;
  } else if (!u.EhNumerico(serie) || u.TodosIguais(serie)) {
    Mensagem = "0119"_msg;
  }
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarNascimento() {
  Mensagem.clear();
  // NullDate, or any value at or before it, counts as not informed and gives "0329".
  if (Nascimento <= NullDate) {
    Mensagem = "0329"_msg;
    return false;
  }
  // A ClassificarData result of 1 maps to "0055" and 2 to "0053"; any other result passes.
  switch (Utilitarios().ClassificarData(Nascimento)) {
  case 1:
    Mensagem = "0055"_msg;
    break;
  case 2:
    Mensagem = "0053"_msg;
    break;
  default:
    break;
  }
  return Mensagem.isEmpty();
}

bool TTrabalhador::ValidarCelular() {
  const QString ddd = QString::number(DDDCelular);
  const QString numero = QString::number(TelefoneCelular);
  const TUtilitarios &u = Utilitarios();
  // Both zero passes. A DDD given without a number of at least 8 digits, or a number given without
  // a DDD of at least 2 digits, gives "0502". For example, DDD 11 with number 1234567 fails, since
  // the number has seven digits.
  if ((DDDCelular != 0 && numero.size() < 8) || (TelefoneCelular != 0 && ddd.size() < 2) || !u.EhNumerico(ddd) ||
      !u.EhNumerico(numero))
    Mensagem = "0502"_msg;
  return Mensagem.isEmpty();
}

// ----- writes

QString TTrabalhador::ValoresChave() {
  TVinculo *v = Vinculo();
  // The five key values in the column order the inserts list: type, inscription, PIS, category,
  // admission date. The PIS comes from the worker's text field, not from the bond.
  return QString::number(v->TipoInscricao) + QStringLiteral(", ") + QString::number(v->Inscricao) +
         QStringLiteral(", ") + QString::number(Utilitarios().TextoParaInteiro64(PIS)) + QStringLiteral(", ") +
         QString::number(v->Categoria) + QStringLiteral(", ") + Utilitarios().FormatarDataSql(v->Admissao, true);
}

bool TTrabalhador::Incluir() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // One transaction covers the worker, bond, consigned-credit and termination rows, and it is
  // confirmed only at the end.
  TTransacao transacao(Sessao);
  try {
    // An existing bond answers false with "0208", and nothing is written.
    if (VinculoExiste())
      return false;
    TVinculo *v = Vinculo();
    const qint64 pis = u.TextoParaInteiro64(PIS);
    const bool existe = !Sessao->AbrirConsulta(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO WHERE NU_PIS = ") +
                                               QString::number(pis))
                             ->IsEmpty();
    if (existe) {
      // A worker already registered under this PIS gets only its worker row rewritten (Alterar
      // with true), which opens its own TTransacao inside this one. The new bond is then added to
      // that worker.
      Alterar(true);
    } else {
      Sessao->ExecutarComando(
          QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, "
                         "NU_SERIE_CTPS, IC_SEXO, DT_NASCIMENTO, NU_INSCRICAO_CPF, NU_DDD_CELULAR, NU_TEL_CELULAR) "
                         "VALUES (") +
          QString::number(pis) + QStringLiteral(", ") + QString::number(u.TextoParaInteiro(GrauInstrucao.trimmed())) +
          QStringLiteral(", ") + u.FormatarTextoSql(Nome) + QStringLiteral(", ") + u.FormatarTextoSql(CTPS) +
          QStringLiteral(", ") + u.FormatarTextoSql(SerieCTPS) + QStringLiteral(", ") + QString::number(Sexo) +
          QStringLiteral(", ") + u.FormatarDataSql(Nascimento, true) + QStringLiteral(", ") +
          u.FormatarTextoSql(CPF) + QStringLiteral(", ") + QString::number(DDDCelular) + QStringLiteral(", ") +
          QString::number(TelefoneCelular) + QStringLiteral(")"));
    }
    Sessao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                       "NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, IC_AVISO_PREVIO, DT_INICIO_AVISO_PRVO, "
                       "IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, "
                       "NU_BANCO_CONTA, NU_AGENCIA_CONTA, NU_CONTA_BANCARIA, IC_CONSIGNADO) VALUES (") +
        ValoresChave() + QStringLiteral(", ") + Citado(v->CodigoMovimentacao) + QStringLiteral(", ") +
        Citado(v->CBO) + QStringLiteral(", ") + Citado(v->CodigoSaque) + QStringLiteral(", ") +
        u.FormatarDataSql(v->DataOpcao, true) + QStringLiteral(", ") + u.FormatarInteiroSql(v->TipoTomador) +
        QStringLiteral(", ") + u.FormatarInteiro64Sql(v->InscricaoTomador) + QStringLiteral(", ") +
        QString::number(v->AvisoPrevio) + QStringLiteral(", ") + u.FormatarDataSql(v->InicioAvisoPrevio, true) +
        QStringLiteral(", ") + Citado(v->ReposicaoVagas.toUpper()) + QStringLiteral(", ") +
        QString::number(v->HorasSemanais) + QStringLiteral(", 0, ") + u.FormatarDataSql(v->DataMovimentacao, true) +
        QStringLiteral(", ") + u.FormatarTextoSql(v->Banco) + QStringLiteral(", ") + u.FormatarTextoSql(v->Agencia) +
        QStringLiteral(", ") + u.FormatarTextoSql(v->Conta) + QStringLiteral(", ") +
        // A bond whose source says nothing of a payroll loan (the payroll
        // file has no such field) has none.
        Citado(v->Consignado.trimmed().isEmpty() ? QStringLiteral("N") : v->Consignado) + QStringLiteral(")"));
    // The in-memory bond follows the literal 0 written to IC_ESTADO_MOVIMENTO just above.
    v->EstadoMovimento = emForaDoMovimento;
    GravarConsignado();
    // The termination row is inserted with the informed values only; none of the computed columns
    // are listed.
    TRescisao *r = v->Rescisao();
    Sessao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                       "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, "
                       "IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) VALUES (") +
        ValoresChave() + QStringLiteral(", ") + u.FormatarDataSql(r->DataDissidio, true) + QStringLiteral(", ") +
        u.FormatarValorPonto(r->ValorDissidio) + QStringLiteral(", ") + u.FormatarValorPonto(r->RemuneracaoAnterior) +
        QStringLiteral(", ") + u.FormatarValorPonto(r->RemuneracaoRescisao) + QStringLiteral(", ") +
        u.FormatarValorPonto(r->ValorAvisoPrevio) + QStringLiteral(", ") + Citado(r->TipoPensao) +
        QStringLiteral(", ") + u.FormatarValorPonto(r->ValorPensao) + QStringLiteral(", ") + Citado(r->OrigemSaldo) +
        QStringLiteral(", ") + u.FormatarValorPonto(r->SaldoRescisorio) + QStringLiteral(")"));
    transacao.Confirmar();
  } catch (const std::exception &) {
    // The message is set before rethrowing, and the transaction is left unconfirmed.
    Mensagem = "0144"_msg;
    throw;
  }
  return true;
}

bool TTrabalhador::GravarConsignado() {
  const TUtilitarios &u = Utilitarios();
  TVinculo *v = Vinculo();
  const qint64 pis = u.TextoParaInteiro64(PIS);
  // The consigned-credit row is looked up by PIS alone.
  const bool existe = !Sessao->AbrirConsulta(QStringLiteral("SELECT NU_PIS FROM QHBTBG22_EMPREGADO_CNSGTRA "
                                                            "WHERE NU_PIS = ") +
                                             QString::number(pis))
                           ->IsEmpty();
  if (existe) {
    // The worker's consigned-credit row is the one the register shows for
    // every bond of the PIS (it is joined by PIS): that row is updated.
    Sessao->ExecutarComando(
        QStringLiteral("UPDATE QHBTBG22_EMPREGADO_CNSGTRA SET CO_INSTITUICAO_CNSGTRA = ") +
        u.FormatarTextoSql(v->Instituicao) + QStringLiteral(", NU_CONTRATO = ") + u.FormatarTextoSql(v->Contrato) +
        QStringLiteral(", IC_VAGA_PNE = ") + u.FormatarTextoSql(v->VagaPNE) +
        QStringLiteral(", CO_CBO_REPOSICAO = ") + u.FormatarTextoSql(v->CBOReposicao) +
        QStringLiteral(", IC_APP_EN_BELVO = ") + u.FormatarTextoSql(v->VagaAppBelvo) +
        QStringLiteral(", NU_DDD_TEL_RCTDOR = ") + QString::number(v->DDDRecrutador) +
        QStringLiteral(", NU_TEL_RCTDOR = ") + QString::number(v->TelefoneRecrutador) +
        QStringLiteral(", END_EMAIL = ") + u.FormatarTextoSql(v->EmailRecrutador) +
        QStringLiteral(" WHERE NU_PIS = ") + QString::number(pis));
  } else {
    // A new row takes the current bond's full key, although reads and updates find it by PIS only.
    Sessao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "DT_ADMISSAO_VINCULO, NU_CATEGORIA, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, IC_VAGA_PNE, "
                       "CO_CBO_REPOSICAO, IC_APP_EN_BELVO, NU_DDD_TEL_RCTDOR, NU_TEL_RCTDOR, END_EMAIL) VALUES (") +
        QString::number(v->TipoInscricao) + QStringLiteral(", ") + QString::number(v->Inscricao) +
        QStringLiteral(", ") + QString::number(pis) + QStringLiteral(", ") + u.FormatarDataSql(v->Admissao, true) +
        QStringLiteral(", ") + QString::number(v->Categoria) + QStringLiteral(", ") +
        u.FormatarTextoSql(v->Instituicao) + QStringLiteral(", ") + u.FormatarTextoSql(v->Contrato) +
        QStringLiteral(", ") + Citado(v->VagaPNE) + QStringLiteral(", ") + Citado(v->CBOReposicao) +
        QStringLiteral(", ") + Citado(v->VagaAppBelvo) + QStringLiteral(", ") + QString::number(v->DDDRecrutador) +
        QStringLiteral(", ") + QString::number(v->TelefoneRecrutador) + QStringLiteral(", ") +
        Citado(v->EmailRecrutador) + QStringLiteral(")"));
  }
  return true;
}

bool TTrabalhador::Alterar(bool somenteTrabalhador) {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // With somenteTrabalhador only the worker row is rewritten. Otherwise the bond, its
  // consigned-credit row and the informed termination columns follow, all located by the bond's
  // key with the worker's PIS.
  TTransacao transacao(Sessao);
  try {
    TVinculo *v = Vinculo();
    const qint64 pis = u.TextoParaInteiro64(PIS);
    QString sql = QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NU_GRAU_INSTRUCAO = ") +
                  QString::number(u.TextoParaInteiro(GrauInstrucao.trimmed())) +
                  QStringLiteral(", NO_EMPREGADO = ") + u.FormatarTextoSql(Nome) + QStringLiteral(", IC_SEXO = ") +
                  QString::number(Sexo) + QStringLiteral(", DT_NASCIMENTO = ") + u.FormatarDataSql(Nascimento, true) +
                  QStringLiteral(", NU_INSCRICAO_CPF = ") + u.FormatarTextoSql(CPF) +
                  QStringLiteral(", NU_DDD_CELULAR = ") + QString::number(DDDCelular) +
                  QStringLiteral(", NU_TEL_CELULAR = ") + QString::number(TelefoneCelular);
    // For category 5 the CTPS columns are left out of the SET, so the stored numbers keep their
    // values.
    if (v->Categoria != 5)
      sql += QStringLiteral(", NU_CTPS = ") + u.FormatarTextoSql(CTPS) + QStringLiteral(", NU_SERIE_CTPS = ") +
             u.FormatarTextoSql(SerieCTPS);
    sql += QStringLiteral(" WHERE NU_PIS = ") + QString::number(pis);
    Sessao->ExecutarComando(sql);

    if (!somenteTrabalhador) {
      TChaveVinculo chave = v->Chave();
      chave.Pis = pis;
      // One condition serves both the bond update and the termination update.
      const QString condicao = QStringLiteral(" WHERE ") + CondicaoChaveVinculo(chave);
      Sessao->ExecutarComando(
          QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET CO_MOVIMENTACAO = ") +
          u.FormatarTextoSql(v->CodigoMovimentacao) + QStringLiteral(", CO_CBO = ") + u.FormatarTextoSql(v->CBO) +
          QStringLiteral(", CO_SAQUE = ") + u.FormatarTextoSql(v->CodigoSaque) + QStringLiteral(", DT_OPCAO = ") +
          u.FormatarDataSql(v->DataOpcao, true) + QStringLiteral(", NU_TIPO_INSO_TMDR = ") +
          QString::number(v->TipoTomador) + QStringLiteral(", NU_INSCRICAO_TMDR = ") +
          QString::number(v->InscricaoTomador) + QStringLiteral(", IC_AVISO_PREVIO = ") +
          QString::number(v->AvisoPrevio) + QStringLiteral(", DT_INICIO_AVISO_PRVO = ") +
          u.FormatarDataSql(v->InicioAvisoPrevio, true) + QStringLiteral(", IC_REPOSICAO_VAGAS = ") +
          u.FormatarTextoSql(v->ReposicaoVagas) + QStringLiteral(", QT_HORAS_TRBS_SMNA = ") +
          QString::number(v->HorasSemanais) + QStringLiteral(", IC_ESTADO_MOVIMENTO = ") +
          QString::number(v->EstadoMovimento) + QStringLiteral(", DT_MOVIMENTACAO_VINCULO = ") +
          u.FormatarDataSql(v->DataMovimentacao, true) + QStringLiteral(", NU_BANCO_CONTA = ") +
          u.FormatarTextoSql(v->Banco) + QStringLiteral(", NU_AGENCIA_CONTA = ") + u.FormatarTextoSql(v->Agencia) +
          QStringLiteral(", NU_CONTA_BANCARIA = ") + u.FormatarTextoSql(v->Conta) +
          QStringLiteral(", IC_VALIDACAO_VINCULO = 'N', IC_CONSIGNADO = ") +
          // Not informed (a payroll re-import): the stored flag stays.
          (v->Consignado.trimmed().isEmpty() ? QStringLiteral("COALESCE(IC_CONSIGNADO, 'N')")
                                             : u.FormatarTextoSql(v->Consignado)) +
          condicao);
      // The SET above writes IC_VALIDACAO_VINCULO as 'N', and the in-memory Inconsistente is
      // cleared alongside it.
      v->Inconsistente = false;
      GravarConsignado();
      TRescisao *r = v->Rescisao();
      // Only the informed columns are rewritten; the computed portions keep their stored values.
      Sessao->ExecutarComando(
          QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = ") +
          u.FormatarDataSql(r->DataDissidio, true) + QStringLiteral(", VR_DISSIDIO = ") +
          u.FormatarValorPonto(r->ValorDissidio) + QStringLiteral(", VR_REMUNERACAO_ANTERIOR_RSCSO = ") +
          u.FormatarValorPonto(r->RemuneracaoAnterior) + QStringLiteral(", VR_REMUNERACAO_RESCISAO = ") +
          u.FormatarValorPonto(r->RemuneracaoRescisao) + QStringLiteral(", VR_AVISO_PREVIO = ") +
          u.FormatarValorPonto(r->ValorAvisoPrevio) + QStringLiteral(", VR_SALDO_RESCISORIO = ") +
          u.FormatarValorPonto(r->SaldoRescisorio) + QStringLiteral(", IC_ORIGEM_SALDO_RESCISORIO = ") +
          u.FormatarTextoSql(r->OrigemSaldo) + QStringLiteral(", IC_TIPO_PNSO_ALMNA = ") +
          u.FormatarTextoSql(r->TipoPensao) + QStringLiteral(", VR_PENSAO_ALMNA = ") +
          u.FormatarValorPonto(r->ValorPensao) + condicao);
    }
    transacao.Confirmar();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    throw;
  }
  return true;
}

bool TTrabalhador::ExcluirVinculos(bool todos) {
  Mensagem.clear();
  TTransacao transacao(Sessao);
  try {
    TVinculo *v = Vinculo();
    QString condicao;
    if (todos) {
      condicao = QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") + QString::number(v->TipoInscricao) +
                 QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(v->Inscricao);
    } else {
      condicao = QStringLiteral(" WHERE ") + CondicaoChaveVinculo(v->Chave());
    }
    // The dependent tables are emptied first, and the bond table itself comes last in the list.
    for (const char *tabela : {"QHBTBG10_CONTA_EMPREGADO_QUAV", "QHBTBG07_COMPLEMENTO_SALDO",
                               "QHBTBG06_INFORMACAO_RESCISAO", "QHBTBG05_ALTERACAO_CADASTRAL",
                               "QHBTBG22_EMPREGADO_CNSGTRA", "QHBTBG04_VINCULO_EMPREGATICIO"})
      Sessao->ExecutarComando(QStringLiteral("DELETE FROM ") + QLatin1String(tabela) + condicao);
    if (todos) {
      // After a company-wide removal, every worker left with no bond anywhere is deleted, not only
      // this company's workers.
      Sessao->ExecutarComando(QStringLiteral(
          "DELETE FROM QHBTBG03_EMPREGADO EMPR  WHERE  NOT EXISTS (SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO VINC  "
          "      WHERE VINC.NU_PIS = EMPR.NU_PIS) "));
    } else {
      // For a single bond, the worker row is deleted only when its PIS has no bond left. Here the
      // PIS is the bond's own field.
      auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS TOT_TRABALHADOR FROM "
                                                    "QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = ") +
                                     QString::number(v->PIS));
      if (d->Campo(QStringLiteral("TOT_TRABALHADOR")).AsInteger() == 0)
        Sessao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG03_EMPREGADO WHERE NU_PIS = ") +
                                QString::number(v->PIS));
    }
    transacao.Confirmar();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    throw;
  }
  return true;
}

bool TTrabalhador::ExcluirVinculo(const TChaveVinculo &chave) {
  // Only the five key fields are copied into the bond; ExcluirVinculos reads no others.
  TVinculo *v = Vinculo();
  v->TipoInscricao = chave.TipoInscricao;
  v->Inscricao = chave.Inscricao;
  v->PIS = chave.Pis;
  v->Categoria = chave.Categoria;
  v->Admissao = chave.Admissao;
  try {
    // ExcluirVinculos opens its own transaction inside this one and rethrows on failure; here the
    // error is absorbed into "0144" and false.
    TTransacao transacao(Sessao);
    ExcluirVinculos(false);
    transacao.Confirmar();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TTrabalhador::AtualizarSaldoRescisorio(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao) {
  // Every key part must be positive; otherwise nothing is written and the answer is false.
  if (tipo <= 0 || inscricao <= 0 || pis <= 0 || categoria <= 0 || admissao <= 0)
    return false;
  const TChaveVinculo chave{tipo, inscricao, pis, categoria, admissao};
  const QString condicao = CondicaoChaveVinculo(chave);
  // A failure in either statement is not caught here.
  auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT SUM(VR_SALDO_RESCISORIO) AS SOMA FROM "
                                                "QHBTBG10_CONTA_EMPREGADO_QUAV  WHERE ") +
                                 condicao);
  const double soma = d->IsEmpty() ? 0.0 : d->Campo(QStringLiteral("SOMA")).AsFloat();
  // The sum over all the bond's accounts decides the origin: above 0 gives 'C'; otherwise the
  // origin is 'N' and the JAM is set to 0.
  const bool composto = soma > 0;
  // The stored balance sums only accounts with NU_SITUACAO_PIS 1. For example, an account of 100
  // in situation 1 and one of 50 in situation 2 give origin 'C' and a balance of 100. With no such
  // account, the SUM yields NULL.
  Sessao->ExecutarComando(
      QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_ORIGEM_SALDO_RESCISORIO = ") +
      (composto ? QStringLiteral("'C'") : QStringLiteral("'N', VR_JAM_SALDO_RESCISORIO = 0")) +
      QStringLiteral(", VR_SALDO_RESCISORIO = (SELECT SUM(VR_SALDO_RESCISORIO) FROM QHBTBG10_CONTA_EMPREGADO_QUAV "
                     "WHERE ") +
      condicao + QStringLiteral(" AND NU_SITUACAO_PIS = 1) WHERE ") + condicao);
  return true;
}

bool TTrabalhador::AtualizarSaldosRescisorios() {
  // Recomputes every termination row of the register in one statement, with no key filter. The
  // account columns go on the left of each comparison and the termination row's on the right, NULL
  // admission dates included.
  const QString juncao = JuncaoRescisao(QStringLiteral("RESC"), QStringLiteral("CONTA"));
  const QString soma = QStringLiteral("(SELECT SUM(CONTA.VR_SALDO_RESCISORIO) FROM QHBTBG10_CONTA_EMPREGADO_QUAV "
                                      "CONTA WHERE ") +
                       juncao + QStringLiteral(")");
  // The subquery sums every account of the bond, whatever its situation. A bond with no account
  // gets a NULL balance, and since NULL > 0 is not true, its origin becomes 'N'. The JAM column is
  // not touched here.
  Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO RESC SET VR_SALDO_RESCISORIO = ") +
                          soma + QStringLiteral(", IC_ORIGEM_SALDO_RESCISORIO = CASE WHEN ") + soma +
                          QStringLiteral(" > 0 THEN 'C' ELSE 'N' END"));
  return true;
}
