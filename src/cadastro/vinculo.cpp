/*
 * Loads, checks and marks employment bonds stored in QHBTBG04_VINCULO_EMPREGATICIO, each
 * identified by inscription type, inscription, PIS, category and admission date. TVinculo reads
 * one bond or a set of bonds into its dataset and reaches the bond's company, worker and
 * termination lazily, either as objects it owns or as objects lent through the Associar methods.
 * Each field check clears Mensagem, sets a message code on failure and returns whether Mensagem
 * stayed empty. ValidarCadastro walks the dataset from the current row to the end, runs the
 * complete-validation rules on each bond, records failures as inconsistencies and writes the
 * validation mark back. Over more than kLimiteCargaIndividual rows, a TCadastroEmLote loads the
 * related tables once and repositions them on each bond.
 */
#include "cadastro/vinculo.h"

#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "cadastro/empresa.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/regrasvinculo.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "util/utilitarios.h"

#include <array>
#include <cstring>

namespace {

// The class of a date (empty, invalid, before the calendar's start) depends
// on the value alone, and the rules ask it for the same few dates bond after
// bond: the answers are kept, by the value's bits.
int ClassificacaoData(double data) {
  // The cache is thread_local, so each thread fills its own map without locking. Keying by raw
  // bits finds a value that operator== could not match, such as a NaN.
  thread_local QHash<quint64, int> classes;
  quint64 bits = 0;
  // memcpy copies the double's bytes into the integer without type-punning through a pointer cast.
  std::memcpy(&bits, &data, sizeof bits);
  const auto it = classes.constFind(bits);
  if (it != classes.constEnd())
    return *it;
  const int classe = Utilitarios().ClassificarData(data);
  // When the cache reaches 65536 entries it is emptied in one step instead of evicting single
  // entries, which keeps memory bounded.
  if (classes.size() >= 65536)
    classes.clear();
  classes.insert(bits, classe);
  return classe;
}

// Dates of the rules, computed on first use (not during static
// initialisation, which may run before the calendar base is set up).
struct TDatasRegras {
  // Each member is computed by its initializer when Datas() first builds the static instance.
  double d05_10_1988 = CodificarData(1988, 10, 5);
  double d22_01_1998 = CodificarData(1998, 1, 22);
  double d16_02_1998 = CodificarData(1998, 2, 16);
  double d20_12_2000 = CodificarData(2000, 12, 20);
  double d01_03_2000 = CodificarData(2000, 3, 1);
  double d01_01_1967 = CodificarData(1967, 1, 1);
  double d02_06_1981 = CodificarData(1981, 6, 2);
};
const TDatasRegras &Datas() {
  // The function-local static is built once, on the first call, and C++ makes that first
  // construction thread-safe.
  static const TDatasRegras datas;
  return datas;
}

// NullDate counts as empty, and so does any value below it.
bool Vazia(double data) { return data <= NullDate; }

// This is a linear scan over a short literal list, for example Entre(5, {1, 3, 4, 5, 6, 7}) is
// true.
bool Entre(int categoria, std::initializer_list<int> lista) {
  for (int c : lista)
    if (c == categoria)
      return true;
  return false;
}

// Embedded single quotes are doubled and the text is wrapped in quotes to form an SQL literal, so
// O'X becomes 'O''X'.
QString Citado(const QString &texto) {
  QString t = texto;
  return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString InscricaoPorTipo(int tipo, qint64 inscricao) {
  // The inscription is zero-padded to 12 digits for type 2 and to 14 digits for any other type, so
  // type 1 with 123 gives "00000000000123".
  return QStringLiteral("%1").arg(inscricao, tipo == 2 ? 12 : 14, 10, QLatin1Char('0'));
}

// Bonds validated one by one with their own queries below this count; above
// it the run reads the workers, terminations, companies and reference
// tables once.
constexpr int kLimiteCargaIndividual = 20;

} // namespace

// Only type-40 records with an admission date that is neither empty nor DataInvalida count. For
// each PIS the smallest such date is kept; for example, admissions 2005 and then 2001 for one PIS
// leave 2001.
void TAdmissoesArquivo::Adicionar(int tipoRegistro, qint64 pis, double admissao) {
  if (tipoRegistro != 40 || Vazia(admissao) || admissao == DataInvalida)
    return;
  const auto it = m_menor.find(pis);
  if (it == m_menor.end())
    m_menor.insert(pis, admissao);
  else if (admissao < *it)
    *it = admissao;
}

TVinculo::TVinculo() { Inicializar(); }

TVinculo::~TVinculo() = default;

// Inicializar resets every field to its empty value and drops the owned associated objects.
// TCadastroEmLote::Posicionar uses it to present an empty object for a key that has no row.
void TVinculo::Inicializar() {
  Mensagem.clear();
  TipoInscricao = 0;
  Inscricao = 0;
  PIS = 0;
  Categoria = CategoriaNaoInformada;
  Admissao = NullDate;
  EstadoMovimento = emForaDoMovimento;
  TipoTomador = 0;
  InscricaoTomador = 0;
  HorasSemanais = 0;
  AvisoPrevio = 0;
  ReposicaoVagas.clear();
  CBO.clear();
  CodigoMovimentacao.clear();
  CodigoSaque.clear();
  DataOpcao = NullDate;
  DataMovimentacao = NullDate;
  InicioAvisoPrevio = NullDate;
  DescricaoMovimentacao.clear();
  Inconsistente = false;
  Banco.clear();
  Agencia.clear();
  Conta.clear();
  Consignado.clear();
  Instituicao.clear();
  Contrato.clear();
  VagaPNE.clear();
  CBOReposicao.clear();
  VagaAppBelvo.clear();
  DDDRecrutador = 0;
  TelefoneRecrutador = 0;
  EmailRecrutador.clear();
  // Only the owned objects are released; pointers lent through AssociarEmpresa,
  // AssociarTrabalhador and AssociarRescisao stay in place.
  LiberarAssociados();
  // The selected column names must match the names read by CarregarCampos.
  SqlSelect = QStringLiteral(
      "SELECT VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.NU_CATEGORIA, VINC.DT_ADMISSAO_VINCULO, "
      "VINC.CO_MOVIMENTACAO, VINC.CO_CBO, VINC.CO_SAQUE, VINC.DT_OPCAO, VINC.NU_TIPO_INSO_TMDR, "
      "VINC.NU_INSCRICAO_TMDR, VINC.IC_AVISO_PREVIO, VINC.DT_INICIO_AVISO_PRVO, VINC.IC_REPOSICAO_VAGAS, "
      "VINC.QT_HORAS_TRBS_SMNA, VINC.IC_ESTADO_MOVIMENTO, VINC.DT_MOVIMENTACAO_VINCULO, VINC.IC_VALIDACAO_VINCULO, "
      "VINC.IC_CONSIGNADO, EMP_CONSIG.CO_INSTITUICAO_CNSGTRA, EMP_CONSIG.NU_CONTRATO, EMP_CONSIG.IC_VAGA_PNE, "
      "EMP_CONSIG.CO_CBO_REPOSICAO, EMP_CONSIG.IC_APP_EN_BELVO, EMP_CONSIG.NU_DDD_TEL_RCTDOR, "
      "EMP_CONSIG.NU_TEL_RCTDOR, EMP_CONSIG.END_EMAIL, TIPMOV.DE_MOVIMENTACAO ");
  // The movement type is joined with a LEFT JOIN: a bond whose movement code
  // is missing or unknown is still loaded, so that the complete validation
  // reports it instead of passing over it.
  SqlFrom = QStringLiteral("FROM QHBTBG04_VINCULO_EMPREGATICIO VINC   LEFT JOIN QHBTBT07_TIPO_MOVIMENTACAO TIPMOV   "
                           "ON VINC.CO_MOVIMENTACAO = TIPMOV.CO_MOVIMENTACAO  LEFT JOIN QHBTBG22_EMPREGADO_CNSGTRA    "
                           "EMP_CONSIG   ON  EMP_CONSIG.NU_PIS   = VINC.NU_PIS ");
}

void TVinculo::LiberarAssociados() {
  m_empresa.reset();
  m_trabalhador.reset();
  m_rescisao.reset();
}

// Copies the dataset's current row into the fields. Codes and flags are trimmed, dates go through
// LerData, and Inconsistente is true only when the trimmed mark is exactly "S".
void TVinculo::CarregarCampos() {
  TNegocio::CarregarCampos();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
  PIS = Campo(QStringLiteral("NU_PIS")).AsInt64();
  Categoria = Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
  Admissao = LerData(Campo(QStringLiteral("DT_ADMISSAO_VINCULO")));
  CodigoMovimentacao = Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString().trimmed();
  CBO = Campo(QStringLiteral("CO_CBO")).AsString();
  CodigoSaque = Campo(QStringLiteral("CO_SAQUE")).AsString().trimmed();
  DataOpcao = LerData(Campo(QStringLiteral("DT_OPCAO")));
  TipoTomador = Campo(QStringLiteral("NU_TIPO_INSO_TMDR")).AsInteger();
  InscricaoTomador = Campo(QStringLiteral("NU_INSCRICAO_TMDR")).AsInt64();
  AvisoPrevio = Campo(QStringLiteral("IC_AVISO_PREVIO")).AsInteger();
  InicioAvisoPrevio = LerData(Campo(QStringLiteral("DT_INICIO_AVISO_PRVO")));
  ReposicaoVagas = Campo(QStringLiteral("IC_REPOSICAO_VAGAS")).AsString().trimmed();
  HorasSemanais = Campo(QStringLiteral("QT_HORAS_TRBS_SMNA")).AsInteger();
  EstadoMovimento = Campo(QStringLiteral("IC_ESTADO_MOVIMENTO")).AsInteger();
  DataMovimentacao = LerData(Campo(QStringLiteral("DT_MOVIMENTACAO_VINCULO")));
  Inconsistente = Campo(QStringLiteral("IC_VALIDACAO_VINCULO")).AsString().trimmed() == QLatin1String("S");
  Consignado = Campo(QStringLiteral("IC_CONSIGNADO")).AsString().trimmed();
  Instituicao = Campo(QStringLiteral("CO_INSTITUICAO_CNSGTRA")).AsString().trimmed();
  Contrato = Campo(QStringLiteral("NU_CONTRATO")).AsString().trimmed();
  VagaPNE = Campo(QStringLiteral("IC_VAGA_PNE")).AsString().trimmed();
  CBOReposicao = Campo(QStringLiteral("CO_CBO_REPOSICAO")).AsString().trimmed();
  VagaAppBelvo = Campo(QStringLiteral("IC_APP_EN_BELVO")).AsString().trimmed();
  DDDRecrutador = Campo(QStringLiteral("NU_DDD_TEL_RCTDOR")).AsInteger();
  TelefoneRecrutador = Campo(QStringLiteral("NU_TEL_RCTDOR")).AsInteger();
  EmailRecrutador = Campo(QStringLiteral("END_EMAIL")).AsString().trimmed();
  DescricaoMovimentacao = Campo(QStringLiteral("DE_MOVIMENTACAO")).AsString();
}

// The field order here must match the order IndexarLinhas uses to build keys, because
// TCadastroEmLote looks rows up by this key.
TChaveVinculo TVinculo::Chave() const { return {TipoInscricao, Inscricao, PIS, Categoria, Admissao}; }

// ----- associated objects

TEmpresa *TVinculo::Empresa() {
  // A lent company always takes precedence. Otherwise one owned company is created and reused
  // until LiberarAssociados runs.
  if (m_empresaAssociada)
    return m_empresaAssociada;
  if (!m_empresa) {
    m_empresa = std::make_unique<TEmpresa>();
    // With CarregaAssociados false, the company stays an empty object and no query is made;
    // TCadastroEmLote relies on this for its bulk objects.
    if (CarregaAssociados)
      m_empresa->LocalizarEmpresa(TipoInscricao, Inscricao);
  }
  return m_empresa.get();
}

TTrabalhador *TVinculo::Trabalhador() {
  if (m_trabalhadorAssociado)
    return m_trabalhadorAssociado;
  if (!m_trabalhador) {
    m_trabalhador = std::make_unique<TTrabalhador>();
    // The worker shares the bond's reference tables, so during a bulk run its lookups also go
    // through the preloaded data.
    m_trabalhador->Referencias = Referencias;
    if (CarregaAssociados) {
      try {
        m_trabalhador->LocalizarVinculo(TipoInscricao, Inscricao, Admissao, Categoria, PIS);
      } catch (const std::exception &) {
        // "0144" stays in the worker's Mensagem; the worker stays empty.
      }
    }
  }
  return m_trabalhador.get();
}

TRescisao *TVinculo::Rescisao() {
  if (m_rescisaoAssociada)
    return m_rescisaoAssociada;
  if (!m_rescisao) {
    m_rescisao = std::make_unique<TRescisao>();
    m_rescisao->Referencias = Referencias;
    // The termination data of this bond take the bond's dates and codes from it.
    m_rescisao->AssociarVinculo(this);
    if (CarregaAssociados)
      m_rescisao->LocalizarRescisao(TipoInscricao, Categoria, Admissao, PIS, Inscricao);
  }
  return m_rescisao.get();
}

void TVinculo::AssociarEmpresa(TEmpresa *empresa) { m_empresaAssociada = empresa; }

void TVinculo::AssociarTrabalhador(TTrabalhador *trabalhador) { m_trabalhadorAssociado = trabalhador; }

// Lending a termination also points that termination back at this bond. Passing nullptr only
// clears the lent pointer.
void TVinculo::AssociarRescisao(TRescisao *rescisao) {
  m_rescisaoAssociada = rescisao;
  if (rescisao)
    rescisao->AssociarVinculo(this);
}

// ----- queries

bool TVinculo::LocalizarVinculo(int tipo, int categoria, double admissao, qint64 pis, qint64 inscricao) {
  // LocalizarVinculo returns false when no row matches, and returns false with "0144" when the
  // query throws.
  Mensagem.clear();
  try {
    DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE ") +
                                         CondicaoChaveVinculo({tipo, inscricao, pis, categoria, admissao},
                                                              QStringLiteral("VINC"))));
    if (DataSet->IsEmpty())
      return false;
    Primeiro();
    // The result is true only if positioning on the first row left Mensagem empty.
    return Mensagem.isEmpty();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

namespace {
// The one company of the bonds of a dataset from row `de` to the end: the
// first row's when every row has it, else none (0, 0: the whole register).
// The dataset is left on the row it was on.
void EmpresaDasLinhas(TDataSet &dados, int de, int &tipo, qint64 &inscricao) {
  // The current row is saved so that the dataset can be put back after the scan.
  const int atual = dados.RecNo();
  tipo = 0;
  inscricao = 0;
  // For example, rows from `de` carrying companies (1, A), (1, A), (2, B) give (0, 0). When `de`
  // is at or past RecordCount, the loop does not run and (0, 0) is returned.
  for (int i = de; i < dados.RecordCount(); ++i) {
    dados.MoverPara(i);
    const int t = dados.Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
    const qint64 n = dados.Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
    if (i == de) {
      tipo = t;
      inscricao = n;
    } else if (t != tipo || n != inscricao) {
      tipo = 0;
      inscricao = 0;
      break;
    }
  }
  // Restoring the row matters because callers, such as the TCadastroEmLote constructor, go on
  // reading from the current row.
  dados.MoverPara(atual);
}

// Every set query sorts by the bond key in this order, so bonds of one company arrive together.
const QString kOrdemChave = QStringLiteral(" ORDER BY VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, "
                                           "VINC.DT_ADMISSAO_VINCULO, VINC.NU_CATEGORIA");

// Row of each bond key in a result set whose key columns have the given
// names; when a key repeats, its first row wins.
void IndexarLinhas(TDataSet *d, QHash<TChaveVinculo, int> &linhas, const QString &tipo, const QString &inscricao,
                   const QString &pis, const QString &categoria, const QString &admissao) {
  if (!d)
    return;
  // Rows are walked backwards, so when a key repeats, the earlier row's insert comes last and
  // overwrites: the first row wins.
  for (int i = d->RecordCount() - 1; i >= 0; --i) {
    d->MoverPara(i);
    linhas.insert({d->Campo(tipo).AsInteger(), d->Campo(inscricao).AsInt64(), d->Campo(pis).AsInt64(),
                   d->Campo(categoria).AsInteger(), LerData(d->Campo(admissao))},
                  i);
  }
}
}

// CarregarVinculo reloads the rows matching this bond's current key, sorted by kOrdemChave, and
// leaves the dataset on the first row.
bool TVinculo::CarregarVinculo() {
  Mensagem.clear();
  try {
    DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE ") +
                                         CondicaoChaveVinculo(Chave(), QStringLiteral("VINC")) + kOrdemChave));
    if (DataSet->IsEmpty())
      return false;
    Primeiro();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TVinculo::CarregarParticipantes(bool todos, int tipo, qint64 inscricao, qint64 pis, int categoria,
                                     double admissao) {
  Mensagem.clear();
  QString sql = SqlSelect + SqlFrom + QStringLiteral("WHERE VINC.IC_ESTADO_MOVIMENTO = 1");
  if (!todos) {
    if (tipo > 0)
      sql += QStringLiteral(" AND VINC.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo);
    if (inscricao > 0)
      sql += QStringLiteral(" AND VINC.NU_INSCRICAO = ") + QString::number(inscricao);
    if (pis > 0)
      sql += QStringLiteral(" AND VINC.NU_PIS = ") + QString::number(pis);
    if (categoria > 0)
      sql += QStringLiteral(" AND VINC.NU_CATEGORIA = ") + QString::number(categoria);
    if (admissao > 0)
      sql += QStringLiteral(" AND VINC.DT_ADMISSAO_VINCULO = ") + Utilitarios().FormatarDataSql(admissao, true);
  }
  try {
    DefinirDataSet(ConsultarConjunto(sql + kOrdemChave));
    if (DataSet->IsEmpty())
      return false;
    Primeiro();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TVinculo::CarregarTodos() { return CarregarPorEmpresa(0, 0); }

// The company filter applies only when both tipo and inscricao are positive; otherwise the whole
// table is read, which is how CarregarTodos works.
bool TVinculo::CarregarPorEmpresa(int tipo, qint64 inscricao) {
  Mensagem.clear();
  QString sql = SqlSelect + SqlFrom;
  if (tipo > 0 && inscricao > 0)
    sql += QStringLiteral("WHERE VINC.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
           QStringLiteral(" AND VINC.NU_INSCRICAO = ") + QString::number(inscricao);
  try {
    DefinirDataSet(ConsultarConjunto(sql + kOrdemChave));
    if (DataSet->IsEmpty())
      return false;
    Primeiro();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Returns an empty string both when no bond matches and when the query fails. Callers tell the two
// apart by Mensagem, which is "0144" only on failure.
QString TVinculo::CodigoMovimentacaoGravado(const TChaveVinculo &chave) {
  Mensagem.clear();
  try {
    auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT CO_MOVIMENTACAO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE ") +
                                   CondicaoChaveVinculo(chave));
    return d->IsEmpty() ? QString() : d->Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString().trimmed();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return QString();
  }
}

// In the same way, 0.0 means either no termination row or a failure, and Mensagem separates the
// two.
double TVinculo::ValorDissidioGravado(const TChaveVinculo &chave) {
  Mensagem.clear();
  try {
    auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT VR_DISSIDIO FROM QHBTBG06_INFORMACAO_RESCISAO WHERE ") +
                                   CondicaoChaveVinculo(chave));
    return d->IsEmpty() ? 0.0 : d->Campo(QStringLiteral("VR_DISSIDIO")).AsFloat();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return 0.0;
  }
}

// Only the values 1 to 3 have a label; anything else gives an empty string.
QString TVinculo::DescricaoAvisoPrevio() const {
  switch (AvisoPrevio) {
  case 1:
    return QStringLiteral("1 - Trabalhado");
  case 2:
    return QStringLiteral("2 - Indenizado");
  case 3:
    return QStringLiteral("3 - Ausência/Dispensa");
  default:
    return QString();
  }
}

// ----- checks

int TVinculo::FpasEmpresa() { return Utilitarios().TextoParaInteiro(Empresa()->FPAS.trimmed()); }

// The preloaded reference tables are preferred; the single-row query is used only when none are
// attached.
bool TVinculo::CategoriaExiste(int categoria) {
  if (Referencias)
    return Referencias->CategoriaExiste(categoria);
  return !Sessao->AbrirConsulta(QStringLiteral("SELECT NU_CATEGORIA FROM QHBTBT04_CATEGORIA_EMPREGADO WHERE "
                                               "NU_CATEGORIA = ") +
                                QString::number(categoria))
              ->IsEmpty();
}

// The two short codes end the check at once. After that, "0336" for an unknown category can be
// overwritten by the later non-import rules: category 6 with TipoInscricao 1 reports "0412" even
// if the category is unknown.
bool TVinculo::ValidarCategoria(bool importacao) {
  Mensagem.clear();
  if (Categoria == CategoriaNaoInformada) {
    Mensagem = CodigoCurto("0014"_msg);
    return false;
  }
  if (Categoria == 0) {
    Mensagem = CodigoCurto("0015"_msg);
    return false;
  }
  try {
    // An unknown category is reported unless a later rule reports something else.
    if (!CategoriaExiste(Categoria))
      Mensagem = "0336"_msg;
    if (!importacao) {
      if (TipoInscricao == 1 && Categoria == 6) {
        Mensagem = "0412"_msg;
      } else if (Categoria != 6 && CodigoMovimentacao.toUpper() == QLatin1String("I4")) {
        Mensagem = "0406"_msg;
      } else {
        // FpasEmpresa goes through Empresa(), so it may load the company. For example, FPAS 868
        // with category 1 gives "0431", and category 6 with any other FPAS gives "0424".
        const int fpas = FpasEmpresa();
        if (fpas == 868 && Categoria != 6)
          Mensagem = "0431"_msg;
        else if (CodigoMovimentacao == QLatin1String("I1") && Categoria == 6)
          Mensagem = "0433"_msg;
        else if (Categoria == 6 && fpas != 868)
          Mensagem = "0424"_msg;
      }
    }
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarTipoTomador() {
  Mensagem.clear();
  // TipoTomador values above 2 fail. Type 0 is accepted only when the borrower inscription is also
  // 0; for example, type 0 with inscription 5 gives "0148".
  if (TipoTomador > 2 || (TipoTomador == 0 && InscricaoTomador != 0))
    Mensagem = "0148"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarInscricaoTomador() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // Type 1 is checked as a CNPJ and type 2 as a CEI; any other type passes unchecked.
  if (TipoTomador == 1 && !u.ValidarCnpj(InscricaoTomador))
    Mensagem = "0069"_msg;
  else if (TipoTomador == 2 && !u.ValidarCei(InscricaoTomador))
    Mensagem = "0054"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarCBO() {
  Mensagem.clear();
  const QString domestico = QStringLiteral("005121");
  // Category 6 requires exactly "005121", compared untrimmed, and every other category must not
  // use it. Only after that are emptiness and existence checked, so an empty CBO in category 6
  // reports "0016".
  if (Categoria == 6 && CBO != domestico) {
    Mensagem = "0016"_msg;
  } else if (Categoria != 6 && CBO == domestico) {
    Mensagem = "0390"_msg;
  } else if (CBO.trimmed().isEmpty()) {
    Mensagem = "0017"_msg;
  } else {
    try {
      const bool existe = Referencias ? Referencias->CboExiste(CBO)
                                      : !Sessao->AbrirConsulta(QStringLiteral("SELECT CO_CBO FROM "
                                                                              "QHBTBT05_OCUPACAO_NIVEL_4 WHERE CO_CBO = ") +
                                                               Citado(CBO))
                                             ->IsEmpty();
      if (!existe)
        Mensagem = "0337"_msg;
    } catch (const std::exception &) {
      Mensagem = "0144"_msg;
    }
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarMovimentacao() {
  Mensagem.clear();
  if (CodigoMovimentacao.trimmed().isEmpty()) {
    Mensagem = "0027"_msg;
    return false;
  }
  // Rescisao() may load the termination here. Movement "I3" with a positive SaldoRescisorio is
  // rejected before the movement code's existence is checked.
  if (CodigoMovimentacao == QLatin1String("I3") && Rescisao()->SaldoRescisorio > 0) {
    Mensagem = "0483"_msg;
    return false;
  }
  try {
    const bool existe =
        Referencias ? Referencias->MovimentacaoExiste(CodigoMovimentacao)
                    : !Sessao->AbrirConsulta(QStringLiteral("SELECT CO_MOVIMENTACAO FROM QHBTBT07_TIPO_MOVIMENTACAO "
                                                            "WHERE CO_MOVIMENTACAO = ") +
                                             Citado(CodigoMovimentacao))
                           ->IsEmpty();
    if (!existe)
      Mensagem = "0338"_msg;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

int TVinculo::ContarBondsAnterioresNascimento(double nascimento) {
  // The aggregates hold only the smallest admission date per PIS, so this path answers 0 or 1, not
  // a count.
  if (Referencias && Referencias->PossuiAgregados()) {
    const double menor = Referencias->MenorAdmissao(PIS);
    return (!Vazia(menor) && nascimento > menor) ? 1 : 0;
  }
  // HAVING COUNT > 0 returns no row when nothing matches, and IsEmpty then gives 0.
  auto d = Sessao->AbrirConsulta(
      QStringLiteral("SELECT COUNT(VINC.NU_PIS) AS TOTAL_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO VINC JOIN "
                     "QHBTBG03_EMPREGADO EMPR   ON VINC.NU_PIS = EMPR.NU_PIS WHERE EMPR.NU_PIS = ") +
      QString::number(PIS) + QStringLiteral(" AND ") + Utilitarios().FormatarDataSql(nascimento, true) +
      QStringLiteral(" > VINC.DT_ADMISSAO_VINCULO HAVING COUNT(VINC.NU_PIS) > 0"));
  return d->IsEmpty() ? 0 : d->Campo(QStringLiteral("TOTAL_PIS")).AsInteger();
}

// The admission date is checked first, and the else-if chain reports only the first match. Checks
// against the worker's birth date run only when that step passed and `trabalhador` is true.
bool TVinculo::ValidarAdmissao(bool trabalhador, const TAdmissoesArquivo *registros) {
  Mensagem.clear();
  const int teste = ClassificacaoData(Admissao);
  if (teste == 2)
    Mensagem = "0043"_msg;
  else if (Entre(Categoria, {1, 3, 4, 5, 6, 7}) && Vazia(Admissao))
    Mensagem = "0039"_msg;
  else if (teste == 1)
    Mensagem = "0046"_msg;
  else if (Categoria == 4 && Admissao < Datas().d22_01_1998)
    Mensagem = "0041"_msg;
  else if (Categoria == 7 && Admissao < Datas().d20_12_2000)
    Mensagem = "0040"_msg;
  if (!Mensagem.isEmpty() || !trabalhador)
    return Mensagem.isEmpty();

  // Trabalhador() may load the worker, or it returns the object positioned by the bulk run.
  const double nascimento = Trabalhador()->Nascimento;
  // When the birth date has a non-zero class, the birth-date checks are skipped and the bond
  // passes.
  if (ClassificacaoData(nascimento) != 0)
    return true;
  // A bond without admission date (allowed for the casual worker) has no
  // date to compare the birth date with.
  if (!Vazia(nascimento) && !Vazia(Admissao) && nascimento >= Admissao) {
    Mensagem = "0044"_msg;
    return false;
  }
  // `registros` holds the smallest admission per PIS across the records being imported, so an
  // earlier bond in the file is caught before it is stored.
  if (registros && !Vazia(nascimento)) {
    const double menor = registros->MenorAdmissao(PIS);
    if (!Vazia(menor) && menor < nascimento) {
      Mensagem = "0443"_msg;
      return false;
    }
  }
  // Stored bonds are checked last; an exception while counting them gives "0144".
  if (!Vazia(nascimento)) {
    try {
      if (ContarBondsAnterioresNascimento(nascimento) > 0)
        Mensagem = "0443"_msg;
    } catch (const std::exception &) {
      Mensagem = "0144"_msg;
    }
  }
  return Mensagem.isEmpty();
}

// The else-if order decides the code, and the first match wins. For example, category 1 with
// admission 1 Jan 1987 and option date 1 Jan 1990 passes the earlier tests and stops at "0058".
// The same option date with an admission after 5 Oct 1988 reaches "0056".
bool TVinculo::ValidarDataOpcao() {
  Mensagem.clear();
  const int teste = ClassificacaoData(DataOpcao);
  const bool vazia = Vazia(DataOpcao);
  if (teste == 1)
    Mensagem = "0060"_msg;
  else if (teste == 2)
    Mensagem = "0382"_msg;
  else if (Entre(Categoria, {1, 3, 4, 5, 6, 7}) && vazia)
    Mensagem = "0057"_msg;
  else if (vazia)
    ; // a category that may go without option date has nothing more to check
  else if (!Vazia(Admissao) && DataOpcao < Admissao)
    Mensagem = "0059"_msg;
  else if (Entre(Categoria, {1, 3}) && DataOpcao < Datas().d01_01_1967)
    Mensagem = "0061"_msg;
  else if (Categoria == 5 && DataOpcao < Datas().d02_06_1981)
    Mensagem = "0394"_msg;
  else if (Entre(Categoria, {1, 3}) && Admissao < Datas().d05_10_1988 && DataOpcao > Datas().d05_10_1988)
    Mensagem = "0058"_msg;
  else if (Categoria == 4 && DataOpcao < Datas().d22_01_1998)
    Mensagem = "0180"_msg;
  else if (Categoria == 6 && DataOpcao < Datas().d01_03_2000)
    Mensagem = "0182"_msg;
  else if (Categoria == 7 && DataOpcao < Datas().d20_12_2000)
    Mensagem = "0181"_msg;
  else if (Entre(Categoria, {1, 3, 4, 7}) && Admissao >= Datas().d05_10_1988 && DataOpcao != Admissao)
    Mensagem = "0056"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarDataMovimentacao() {
  Mensagem.clear();
  // Codes are tried in order: class, emptiness, before the option date, before admission, before
  // 16 Feb 1998. The first hit ends the checks, and the complement test below runs only if none
  // hit.
  const int teste = ClassificacaoData(DataMovimentacao);
  if (teste == 1)
    Mensagem = "0051"_msg;
  else if (teste == 2)
    Mensagem = "0383"_msg;
  else if (Vazia(DataMovimentacao))
    Mensagem = "0050"_msg;
  else if (DataMovimentacao < DataOpcao)
    Mensagem = "0426"_msg;
  else if (DataMovimentacao < Admissao)
    Mensagem = "0175"_msg;
  else if (DataMovimentacao < Datas().d16_02_1998)
    Mensagem = "0393"_msg;
  if (!Mensagem.isEmpty())
    return false;

  // A balance complement may not be of a competence after the termination month.
  const int movimento = CompetenciaData(DataMovimentacao);
  try {
    if (Referencias && Referencias->PossuiAgregados()) {
      if (Referencias->MaiorCompetenciaComplemento(Chave()) > movimento)
        Mensagem = "0441"_msg;
    } else {
      auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT AA_COMPETENCIA, MM_COMPETENCIA FROM "
                                                    "QHBTBG07_COMPLEMENTO_SALDO WHERE ") +
                                     CondicaoChaveVinculo(Chave()) +
                                     QStringLiteral(" ORDER BY NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA"));
      // Every complement row is read until the first one that breaks the rule.
      for (d->First(); !d->Eof(); d->Next()) {
        const int competencia = d->Campo(QStringLiteral("AA_COMPETENCIA")).AsInteger() * 100 +
                                d->Campo(QStringLiteral("MM_COMPETENCIA")).AsInteger();
        // A row with zero year and month gives 0 and is ignored.
        if (competencia != 0 && competencia > movimento) {
          Mensagem = "0441"_msg;
          break;
        }
      }
    }
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarTipoAvisoPrevio() {
  Mensagem.clear();
  // Movement "I3" may not carry notice type 2 (see DescricaoAvisoPrevio). That test comes first,
  // so it is reported even though 2 is in range.
  if (CodigoMovimentacao.toUpper() == QLatin1String("I3") && AvisoPrevio == 2)
    Mensagem = "0423"_msg;
  else if (AvisoPrevio < 1 || AvisoPrevio > 3)
    Mensagem = "0080"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarDatasAvisoPrevio() {
  Mensagem.clear();
  // An empty start date always passes, whatever the notice type.
  if (Vazia(InicioAvisoPrevio))
    return true;
  // Order of codes: class 1, then any start date with notice type 2, then class 2, then a start
  // outside the span from admission to movement date, both ends allowed.
  const int teste = ClassificacaoData(InicioAvisoPrevio);
  if (teste == 1)
    Mensagem = "0331"_msg;
  else if (AvisoPrevio == 2)
    Mensagem = "0145"_msg;
  else if (teste == 2)
    Mensagem = "0384"_msg;
  else if (InicioAvisoPrevio < Admissao || InicioAvisoPrevio > DataMovimentacao)
    Mensagem = "0399"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarHorasSemanais() {
  Mensagem.clear();
  // The field holds two digits: 1 to 99 hours.
  if (HorasSemanais < 1 || HorasSemanais > 99)
    Mensagem = "0111"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarReposicaoVagas() {
  Mensagem.clear();
  // The value is trimmed and uppercased, so " s " is accepted.
  const QString valor = ReposicaoVagas.trimmed().toUpper();
  if (valor.isEmpty())
    Mensagem = "0114"_msg;
  else if (valor != QLatin1String("S") && valor != QLatin1String("N"))
    Mensagem = "0115"_msg;
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarSaque() {
  Mensagem.clear();
  if (CodigoSaque.trimmed().isEmpty()) {
    Mensagem = "0029"_msg;
    return false;
  }
  try {
    // Existence and permission are both checked. When both fail, "0480" overwrites "0030".
    const bool existe = Referencias ? Referencias->SaqueExiste(CodigoSaque)
                                    : !Sessao->AbrirConsulta(QStringLiteral("SELECT CO_SAQUE FROM QHBTBT06_MOTIVO_SAQUE "
                                                                            "WHERE CO_SAQUE = ") +
                                                             Citado(CodigoSaque))
                                           ->IsEmpty();
    if (!existe)
      Mensagem = "0030"_msg;
    bool permitido = false;
    if (Referencias) {
      permitido = Referencias->SaquePermitido(CodigoSaque, CodigoMovimentacao, Categoria);
    } else {
      auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) AS COUNT_SAQUE  FROM QHBTBT23_SAQUE_MVMNO_CATEGORIA "
                                                    "WHERE CO_SAQUE        = ") +
                                     Citado(CodigoSaque) + QStringLiteral(" AND CO_MOVIMENTACAO = ") +
                                     Citado(CodigoMovimentacao) + QStringLiteral(" AND NU_CATEGORIA = ") +
                                     QString::number(Categoria));
      // The COUNT(*) query always returns one row, so the field is read without an emptiness test.
      permitido = d->Campo(QStringLiteral("COUNT_SAQUE")).AsInteger() > 0;
    }
    if (!permitido)
      Mensagem = "0480"_msg;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarBanco() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const QString banco = Banco.trimmed();
  // A bank code must be three numeric digits and not zero, for example "001". An empty bank is
  // accepted only when the agency and the account are empty too.
  if (!banco.isEmpty()) {
    if (!u.EhNumerico(banco) || banco.size() != 3 || banco.toInt() == 0)
      Mensagem = "0032"_msg;
  } else if (!Agencia.trimmed().isEmpty() || !Conta.trimmed().isEmpty()) {
    Mensagem = "0031"_msg;
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarAgencia() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const QString agencia = Agencia.trimmed();
  if (!agencia.isEmpty()) {
    // The agency must be numeric and not all zeros; it is required once a bank or an account is
    // given.
    if (!u.EhNumerico(agencia) || u.TextoParaInteiro64(agencia) == 0)
      Mensagem = "0023"_msg;
  } else if (!Banco.trimmed().isEmpty() || !Conta.trimmed().isEmpty()) {
    Mensagem = "0022"_msg;
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarConta() {
  Mensagem.clear();
  const QString conta = Conta.trimmed();
  if (!conta.isEmpty()) {
    // A non-zero account also needs a bank and an agency, reported with the bank and agency codes
    // "0032" and "0023". A bank or agency without an account gives "0150".
    if (Utilitarios().TextoParaInteiro64(conta) == 0)
      Mensagem = "0150"_msg;
    else if (Banco.trimmed().isEmpty())
      Mensagem = "0032"_msg;
    else if (Agencia.trimmed().isEmpty())
      Mensagem = "0023"_msg;
  } else if (!Banco.trimmed().isEmpty() || !Agencia.trimmed().isEmpty()) {
    Mensagem = "0150"_msg;
  }
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarContrato() {
  Mensagem.clear();
  if (Utilitarios().TodosIguais(Contrato))
    Mensagem = CodigoCurto("0490"_msg);
  if (Contrato.isEmpty())
    Mensagem = CodigoCurto("0494"_msg);
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarInstituicao() {
  Mensagem.clear();
  const QString instituicao = Instituicao.trimmed();
  try {
    bool existe = false;
    if (Referencias) {
      existe = Referencias->InstituicaoExiste(instituicao);
    } else {
      auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT Count(*) AS COUNT_INSTUICAO FROM "
                                                    "QHBTBT24_INSTITUICAO_CNSGTRA   WHERE CO_INSTITUICAO_CNSGTRA  = ") +
                                     Citado(instituicao));
      existe = d->Campo(QStringLiteral("COUNT_INSTUICAO")).AsInteger() > 0;
    }
    if (!existe)
      Mensagem = CodigoCurto("0491"_msg);
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  // An empty institution still goes through the lookup, but "0495" then overwrites both "0491" and
  // "0144".
  if (instituicao.isEmpty())
    Mensagem = CodigoCurto("0495"_msg);
  return Mensagem.isEmpty();
}

bool TVinculo::ValidarEmailRecrutador() {
  Mensagem.clear();
  TEstabelecimento regra;
  regra.Email = EmailRecrutador;
  // The email rule is borrowed from TEstabelecimento.
  if (!regra.ValidarEmail())
    Mensagem = "0065"_msg;
  // Whatever the rule leaves in Email is copied back, so this check can change EmailRecrutador
  // even when it passes.
  EmailRecrutador = regra.Email;
  return Mensagem.isEmpty();
}

// ----- complete validation

QString TVinculo::ExecutarRegras() {
  // The first failing rule is the one reported.
  TFichaVinculo ficha{*Trabalhador(), *this, *Rescisao()};
  // Rules run in RegrasVinculo() order, and only those flagged for complete validation run.
  for (const TRegraVinculo &regra : RegrasVinculo()) {
    if (!(regra.onde & NaValidacaoCompleta))
      continue;
    const QString codigo = regra.conferir(ficha);
    if (!codigo.isEmpty())
      return codigo;
  }
  return QString();
}

QStringList TVinculo::ConjuntosCadastro() const {
  // Small or absent datasets return no statements. Larger ones yield the worker and termination
  // SQL for the single company of all rows, or for the whole register when the rows span several
  // companies.
  if (!DataSet || DataSet->RecordCount() <= kLimiteCargaIndividual)
    return {};
  int tipo = 0;
  qint64 inscricao = 0;
  EmpresaDasLinhas(*DataSet, 0, tipo, inscricao);
  TTrabalhador trabalhadores;
  TRescisao rescisoes;
  return {trabalhadores.SqlPorEmpresa(tipo, inscricao), rescisoes.SqlPorEmpresa(tipo, inscricao)};
}

namespace {
// Over many bonds, everything the rules read is loaded once: the reference
// tables, the workers, the terminations, the companies and the aggregates of
// the stored bonds of one company (or of the whole register), each positioned
// on the bond in turn. While it lives the bond reads them through it; it
// gives the bond back its own on the way out, also when the run fails.
class TCadastroEmLote {
public:
  // m_anteriores is captured before Referencias is swapped, so that the destructor can restore it.
  // The company scan starts at the current row, because the run validates only from there to the
  // end.
  TCadastroEmLote(TVinculo &vinculo, TDataSet &dados) : m_vinculo(vinculo), m_anteriores(vinculo.Referencias) {
    EmpresaDasLinhas(dados, dados.RecNo(), Tipo, Inscricao);
    m_referencias.Carregar(vinculo.Sessao);
    m_referencias.CarregarAgregados(Tipo, Inscricao, vinculo.Sessao);
    vinculo.Referencias = &m_referencias;
    Carregar(m_trabalhadores, m_linhaTrabalhador,
             {QStringLiteral("TP_INSCRICAO"), QStringLiteral("NU_INSCRICAO"), QStringLiteral("PIS_EMPREGADO"),
              QStringLiteral("CATEGORIA"), QStringLiteral("DT_ADMISSAO")});
    Carregar(m_rescisoes, m_linhaRescisao,
             {QStringLiteral("NU_TIPO_INSO_EMPRA"), QStringLiteral("NU_INSCRICAO"), QStringLiteral("NU_PIS"),
              QStringLiteral("NU_CATEGORIA"), QStringLiteral("DT_ADMISSAO_VINCULO")});
    // A single company is located directly; otherwise every company is loaded.
    if (Tipo > 0)
      m_empresas.LocalizarEmpresa(Tipo, Inscricao);
    else
      m_empresas.CarregarEmpresas();
    if (TDataSet *d = m_empresas.ObterDataSet()) {
      for (int i = 0; i < d->RecordCount(); ++i) {
        d->MoverPara(i);
        // Rows are inserted forwards, so a repeated company key keeps its last row, unlike
        // IndexarLinhas.
        m_linhaEmpresa.insert({d->Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger(),
                               d->Campo(QStringLiteral("NU_INSCRICAO")).AsInt64()},
                              i);
      }
    }
    // Lending happens only after everything is loaded and indexed, so the bond's getters return
    // the bulk objects from here on.
    vinculo.AssociarTrabalhador(&m_trabalhadores);
    vinculo.AssociarRescisao(&m_rescisoes);
    vinculo.AssociarEmpresa(&m_empresas);
  }
  // The lent pointers are cleared and the previous references restored before the members are
  // destroyed, so the bond is left pointing at none of them.
  ~TCadastroEmLote() {
    m_vinculo.AssociarTrabalhador(nullptr);
    m_vinculo.AssociarRescisao(nullptr);
    m_vinculo.AssociarEmpresa(nullptr);
    m_vinculo.Referencias = m_anteriores;
  }
  TCadastroEmLote(const TCadastroEmLote &) = delete;
  TCadastroEmLote &operator=(const TCadastroEmLote &) = delete;

  // The worker, the termination and the company of the bond the run is on
  // (empty objects for rows that are not there).
  void Posicionar() {
    // A key with no row maps to -1, which gives an empty object.
    const TChaveVinculo chave = m_vinculo.Chave();
    Posicionar(m_trabalhadores, m_linhaTrabalhador.value(chave, -1));
    Posicionar(m_rescisoes, m_linhaRescisao.value(chave, -1));
    Posicionar(m_empresas, m_linhaEmpresa.value({m_vinculo.TipoInscricao, m_vinculo.Inscricao}, -1));
  }

  // The one company of the run (0, 0: the whole register).
  int Tipo = 0;
  // Tipo and Inscricao are set by EmpresaDasLinhas in the constructor and are passed to
  // MarcarValidosEmLote.
  qint64 Inscricao = 0;

private:
  // The run's company's rows of one kind (workers, terminations), indexed by
  // the bond key read from the named columns.
  template <typename T>
  void Carregar(T &objeto, QHash<TChaveVinculo, int> &linhas, const std::array<QString, 5> &chave) {
    // The bulk objects share the run's reference tables, load no associated objects of their own
    // and read with the bond's reading settings.
    objeto.Referencias = &m_referencias;
    objeto.CarregaAssociados = false;
    objeto.LeituraCompacta = m_vinculo.LeituraCompacta;
    objeto.Leitura = m_vinculo.Leitura;
    objeto.CarregarPorEmpresa(Tipo, Inscricao);
    IndexarLinhas(objeto.ObterDataSet(), linhas, chave[0], chave[1], chave[2], chave[3], chave[4]);
  }

  // A negative row resets the object to empty; otherwise the dataset moves to that row and its
  // fields are reloaded from it.
  static void Posicionar(TNegocio &objeto, int linha) {
    if (linha < 0) {
      objeto.Inicializar();
      return;
    }
    objeto.ObterDataSet()->MoverPara(linha);
    objeto.CarregarCampos();
  }

  TVinculo &m_vinculo;
  // This is the bond's own Referencias pointer, which may be null and is put back by the
  // destructor.
  const TReferenciasCadastro *m_anteriores;
  TReferenciasCadastro m_referencias;
  TTrabalhador m_trabalhadores;
  TRescisao m_rescisoes;
  TEmpresa m_empresas;
  // These map a bond key to its row in the worker and termination datasets.
  QHash<TChaveVinculo, int> m_linhaTrabalhador;
  QHash<TChaveVinculo, int> m_linhaRescisao;
  // This maps a company key (type, inscription) to its row in the company dataset.
  QHash<QPair<int, qint64>, int> m_linhaEmpresa;
};
} // namespace

bool TVinculo::MarcarValidosEmLote(TDataSet &dados, int tipo, qint64 inscricao) {
  // When the run covers exactly the stored bonds of the company (or all of
  // them), the bonds that pass are marked with one statement and only the
  // ones that fail are written one by one: the marks end as GravarValidacao
  // leaves them, without one statement per bond.
  QString filtro;
  // filtro starts with " AND", so mid(4) turns it into " NU_TIPO_INSO_EMPRA = …" after " WHERE".
  if (tipo > 0)
    filtro = QStringLiteral(" AND NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
             QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(inscricao);
  QString contagem = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM QHBTBG04_VINCULO_EMPREGATICIO");
  if (tipo > 0)
    contagem += QStringLiteral(" WHERE") + filtro.mid(4);
  // If the stored count differs from the rows being validated, nothing is pre-marked and each bond
  // is written one by one.
  if (Sessao->AbrirConsulta(contagem)->Campo(QStringLiteral("TOTAL")).AsInteger() != dados.RecordCount())
    return false;
  // Only the rows whose mark changes are written: rewriting every row of a
  // large register costs the engine a new version of each (and the
  // collection of the versions the marking left).
  Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'N' WHERE "
                                         "IC_VALIDACAO_VINCULO IS DISTINCT FROM 'N'") +
                          filtro);
  return true;
}

QString TVinculo::ValidarVinculoCorrente() {
  const TUtilitarios &u = Utilitarios();
  TTrabalhador *t = Trabalhador();
  // The worker's CTPS is zero-padded to 7 characters and its series to 5, in memory only, before
  // the rules read them. Category 5 has both cleared.
  t->CTPS = u.PreencherZerosEsquerda(t->CTPS, 7);
  t->SerieCTPS = u.PreencherZerosEsquerda(t->SerieCTPS, 5);
  if (Categoria == 5) {
    t->CTPS.clear();
    t->SerieCTPS.clear();
  }
  // A start date of 0 is treated as empty, so the notice-date rules skip it.
  if (InicioAvisoPrevio == 0)
    InicioAvisoPrevio = NullDate;
  return ExecutarRegras();
}

// Returns true even when bonds fail; the results are counted in `resultado`. Rows are validated
// from the current one to the last.
bool TVinculo::ValidarCadastro(bool registrar, TResponsavel *responsavel, TRetValidaCadastro &resultado) {
  resultado = TRetValidaCadastro();
  Mensagem.clear();
  std::unique_ptr<TResponsavel> proprio;
  // Without a caller-supplied responsible party, one is loaded and owned for the duration of this
  // call.
  if (!responsavel) {
    proprio = std::make_unique<TResponsavel>();
    proprio->CarregarResponsavel();
    responsavel = proprio.get();
  }
  TDataSet &dados = DadosObrigatorios();
  // An empty dataset, or one already past its end, counts as nothing to validate.
  if (dados.IsEmpty() || dados.Eof())
    return true;
  TInconsistencia inconsistencia;
  // The inconsistencies go through the connection's autonomous command, so
  // that they survive a rollback of the marks; they are committed together
  // at the end of the run (also when it fails) instead of one by one.
  TConfirmacaoAoSair autonoma;
  if (registrar) {
    TComando &comando = Sessao->ComandoAutonomo();
    if (!comando.EmTransacao()) {
      comando.Iniciar();
      // comando is set only when this call started the transaction, so an outer transaction is
      // left for its own owner to commit.
      autonoma.comando = &comando;
    }
  }
  std::unique_ptr<TCadastroEmLote> lote;
  // The count is of the rows left from the current one; for example, 25 rows starting at row 3
  // leave 22, which is above 20, so a bulk load is used.
  if (dados.RecordCount() - dados.RecNo() > kLimiteCargaIndividual)
    lote = std::make_unique<TCadastroEmLote>(*this, dados);

  TTransacao transacao(Sessao);
  // Bulk marking needs a bulk run that starts at row 0, so that the dataset can match the stored
  // count checked by MarcarValidosEmLote.
  const bool marcarEmLote = lote && dados.RecNo() == 0 && MarcarValidosEmLote(dados, lote->Tipo, lote->Inscricao);
  CarregarCampos();
  while (true) {
    // The worker, termination and company must match this row before the rules read them.
    if (lote)
      lote->Posicionar();
    const QString codigo = ValidarVinculoCorrente();
    ++resultado.VinculosExaminados;
    if (!codigo.isEmpty()) {
      ++resultado.VinculosInconsistentes;
      if (registrar) {
        // The admission is written as ddMMyyyy, or empty when the bond has no admission date.
        const QString admissao =
            Vazia(Admissao) ? QString() : DataParaQDate(Admissao).toString(QStringLiteral("ddMMyyyy"));
        // PIS is padded to 11 digits and the company inscription to its type's width. A successful
        // record sets HouveInconsistencia.
        if (inconsistencia.RegistrarFechamento(
                codigo, QString::number(responsavel->TipoInscricao), Trabalhador()->Nome, admissao,
                QString::number(Categoria), QStringLiteral("%1").arg(PIS, 11, 10, QLatin1Char('0')),
                Empresa()->RazaoSocial, InscricaoPorTipo(TipoInscricao, Inscricao), QString::number(TipoInscricao),
                responsavel->RazaoSocial, responsavel->InscricaoFormatada()))
          resultado.HouveInconsistencia = true;
      }
    }
    // resultado.Codigo ends as the code of the last bond examined, which may be empty even when
    // earlier bonds failed.
    resultado.Codigo = codigo;
    // With bulk marking, passing bonds are already 'N' in the table, so only the in-memory flag is
    // updated. Failing bonds are still written with 'S'.
    if (marcarEmLote && codigo.isEmpty())
      Inconsistente = false;
    else
      GravarValidacao(false, !codigo.isEmpty());
    // The loop stops on the last row without calling Proximo past the end.
    if (dados.RecNo() + 1 >= dados.RecordCount())
      break;
    Proximo();
  }
  transacao.Confirmar();
  // The bulk run is released after the commit, giving the bond back its own references and
  // associated objects.
  lote.reset();
  dados.Next(); // past the last bond: the run went to the end of the data
  return true;
}

bool TVinculo::GravarValidacao(bool todos, bool inconsistente) {
  Mensagem.clear();
  Inconsistente = inconsistente;
  const QString marca = inconsistente ? QStringLiteral("'S'") : QStringLiteral("'N'");
  try {
    if (!todos) {
      QString sql = QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = ") + marca;
      // Only a selected bond that fails is taken out of the movement; the in-memory state follows
      // only after the UPDATE succeeds.
      const bool retirar = EstadoMovimento == emSelecionado && inconsistente;
      if (retirar)
        sql += QStringLiteral(", IC_ESTADO_MOVIMENTO = 0");
      Sessao->ExecutarComando(sql + QStringLiteral(" WHERE ") + CondicaoChaveVinculo(Chave()));
      if (retirar)
        EstadoMovimento = emForaDoMovimento;
    } else {
      TTransacao transacao(Sessao);
      Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = ") +
                              marca);
      Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET   IC_ESTADO_MOVIMENTO = 0    "
                                             "               WHERE  IC_VALIDACAO_VINCULO  = 'S' AND "
                                             "IC_ESTADO_MOVIMENTO = 1"));
      transacao.Confirmar();
    }
  } catch (const std::exception &) {
    // Any failure leaves Inconsistente already set to the requested value, even though the table
    // may not have changed.
    Mensagem = "0144"_msg;
    return false;
  }
  return true;
}
