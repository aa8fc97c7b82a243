#include "app/arvore.h"

#include "app/inicializacao.h"
#include "app/interacao.h"
#include "dados/dbutils.h"
#include "dados/negocio.h"
#include "util/utilitarios.h"

#include <QHash>
#include <QElapsedTimer>
#include <algorithm>

namespace {

// The tree query: every company row with its bonds, their workers and the
// bank's account rows, and whether a pending name change (kind 406, not yet
// confirmed) exists for the account row. The bond key follows the worker's
// name in the order, so that the account rows of one bond come together even
// when one worker has several bonds.
const char *const SqlArvore =
    "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, "
    "COALESCE(VINC.NU_PIS, 0) AS NU_PIS, TRIM(TRAB.NO_EMPREGADO) AS NO_EMPREGADO, "
    "COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) AS IC_ESTADO_MOVIMENTO, VINC.IC_ESTADO_MOVIMENTO AS ESTADO_VINCULO, "
    "EMP.IC_ESTADO_EMPRESA, VINC.NU_CATEGORIA, VINC.DT_ADMISSAO_VINCULO, VINC.IC_VALIDACAO_VINCULO, "
    "CONEMP.NO_EMPREGADO AS NO_EMPREGADO_ALT_CAD, CONEMP.NU_SITUACAO_CONTA_EMPREGADO, "
    "CONEMP.NU_SITUACAO_CONTA_EMPRESA, "
    "COALESCE((SELECT FIRST 1 ALT.IC_CONFIRMACAO FROM QHBTBG05_ALTERACAO_CADASTRAL ALT "
    "WHERE ALT.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA AND ALT.NU_INSCRICAO = VINC.NU_INSCRICAO "
    "AND ALT.NU_PIS = VINC.NU_PIS AND ALT.NU_CATEGORIA = VINC.NU_CATEGORIA "
    "AND ALT.DT_ADMISSAO_VINCULO = VINC.DT_ADMISSAO_VINCULO AND ALT.IC_CONFIRMACAO = 'N' "
    "AND ALT.NU_TIPO_ALTERACAO = 406 AND ALT.NU_EMPREGADO_BELVO_ALT_CDSTL = CONEMP.NU_EMPREGADO_BELVO), 'S') "
    "AS IC_CONFIRMACAO "
    "FROM QHBTBG02_EMPRESA EMP "
    "LEFT OUTER JOIN QHBTBG04_VINCULO_EMPREGATICIO VINC ON VINC.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA "
    "AND VINC.NU_INSCRICAO = EMP.NU_INSCRICAO "
    "LEFT OUTER JOIN QHBTBG03_EMPREGADO TRAB ON TRAB.NU_PIS = VINC.NU_PIS "
    "LEFT JOIN QHBTBG10_CONTA_EMPREGADO_QUAV CONEMP ON CONEMP.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA "
    "AND CONEMP.NU_INSCRICAO = VINC.NU_INSCRICAO AND CONEMP.NU_PIS = VINC.NU_PIS "
    "AND CONEMP.NU_CATEGORIA = VINC.NU_CATEGORIA AND CONEMP.DT_ADMISSAO_VINCULO = VINC.DT_ADMISSAO_VINCULO "
    "";

// Column positions of the tree query.
enum {
  cTipo,
  cInscricao,
  cRazao,
  cPis,
  cEmpregado,
  cEstado,
  cEstadoVinculo,
  cEstadoEmpresa,
  cCategoria,
  cAdmissao,
  cValidacao,
  cNomeAltCad,
  cSituacaoEmpregado,
  cSituacaoEmpresa,
  cConfirmacao
};

qint64 ChaveEmpresa(qint64 tipo, qint64 inscricao) { return inscricao * 4 + tipo; }

struct TChaveVinculo {
  qint64 tipo = 0, inscricao = 0, pis = 0, categoria = 0;
  double admissao = NullDate;
  bool operator==(const TChaveVinculo &o) const {
    return tipo == o.tipo && inscricao == o.inscricao && pis == o.pis && categoria == o.categoria &&
           admissao == o.admissao;
  }
};

double Data(const QVariant &v) {
  if (v.isNull())
    return NullDate;
  if (v.canConvert<QDateTime>() && v.metaType().id() == QMetaType::QDateTime)
    return QDateTimeParaData(v.toDateTime());
  return QDateParaData(v.toDate());
}

// A CHAR column as the driver hands it may carry trailing blanks.
QString Texto(const QVariant &v) { return v.toString().trimmed(); }

qint16 Situacao(const QVariant &v) { return v.isNull() ? qint16(-1) : static_cast<qint16>(v.toInt()); }

// Company state from the movement states of its bonds (only states 0 to 3 count).
int EstadoDeEstados(bool algum, bool algumUm, bool algumZero) {
  if (!algum)
    return 0;
  if (algumUm)
    return 1;
  if (!algumZero)
    return 2;
  return 0;
}

} // namespace

int IconeTrabalhador(int estadoMovimento) {
  switch (estadoMovimento) {
  case 1: return icTrabalhadorParticipando;
  case 2: return icTrabalhadorFechado;
  case 3: return icTrabalhadorProcessado;
  default: return icTrabalhador;
  }
}

int IconeEmpresa(int estadoEmpresa) {
  switch (estadoEmpresa) {
  case 1: return icEmpresaParticipando;
  case 2: return icEmpresaFechada;
  default: return icEmpresa;
  }
}

int TNoArvore::Nivel() const {
  int n = 0;
  for (const TNoArvore *p = Pai; p; p = p->Pai)
    ++n;
  return n;
}

void TArvore::Limpar() {
  m_registros.clear();
  m_registros.shrink_to_fit();
  m_raiz.reset();
  Atual = TRecArvore();
}

bool TArvore::MontarArvore(TProgresso *progresso) {
  Limpar();
  MensagemErro.clear();
  struct TMontando {
    bool &f;
    explicit TMontando(bool &x) : f(x) { f = true; }
    ~TMontando() { f = false; }
  } montando(m_montando);
  try {
    TIbxUtils *con = ConexaoGlobal();
    // Sizes of the record array.
    auto totEmp = con->AbrirConsulta(QStringLiteral(
        "SELECT COUNT(NU_INSCRICAO) AS TOTAL_EMPRESA FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA IN ('E','A')"));
    auto totAlt = con->AbrirConsulta(
        QStringLiteral("SELECT COUNT(NU_INSCRICAO) AS TOTAL_ALTCAD FROM QHBTBG05_ALTERACAO_CADASTRAL"));
    QElapsedTimer tq; tq.start();
    auto d = con->AbrirConsulta(QString::fromLatin1(SqlArvore));
    qWarning("consulta %lld", tq.elapsed());
    const int linhas = d->RecordCount();
    if (linhas == 0)
      return false;
    m_registros.reserve(static_cast<size_t>(1 + totEmp->Campo(0).AsInteger() + totAlt->Campo(0).AsInteger() +
                                            linhas));
    if (progresso)
      progresso->DefinirMaximo(linhas);

    // The root: the 'R' row, or else the 'A' row. Meanwhile the state of
    // every company from its bonds.
    int linhaRaiz = -1;
    struct TEstados {
      bool algum = false, um = false, zero = false;
    };
    QHash<qint64, TEstados> estados;
    for (int i = 0; i < linhas; ++i) {
      const auto &l = d->Linha(i);
      const QString est = Texto(l[cEstadoEmpresa]);
      if (est == QLatin1String("R") && (linhaRaiz < 0 || Texto(d->Linha(linhaRaiz)[cEstadoEmpresa]) != QLatin1String("R")))
        linhaRaiz = i;
      else if (est == QLatin1String("A") && linhaRaiz < 0)
        linhaRaiz = i;
      if (!l[cEstadoVinculo].isNull()) {
        const int e = l[cEstadoVinculo].toInt();
        if (e >= 0 && e <= 3) {
          TEstados &s = estados[ChaveEmpresa(l[cTipo].toLongLong(), l[cInscricao].toLongLong())];
          s.algum = true;
          s.um = s.um || e == 1;
          s.zero = s.zero || e == 0;
        }
      }
    }
    if (linhaRaiz < 0)
      throw ENegocio(QStringLiteral("Não existe responsável cadastrado."));

    {
      const auto &l = d->Linha(linhaRaiz);
      TRecArvore r;
      r.TipoInscricao = static_cast<qint16>(l[cTipo].toInt());
      r.Inscricao = l[cInscricao].toLongLong();
      r.Estado = 0;
      r.SituacaoConta = Situacao(l[cSituacaoEmpresa]);
      r.TipoNo = Texto(l[cEstadoEmpresa]);
      IncluirNo(nullptr, l[cRazao].toString(), icResponsavel, r);
    }

    TNoArvore *empresa = nullptr;
    TNoArvore *trabalhador = nullptr;
    bool temAnterior = false;
    qint64 inscricaoAnterior = 0;
    TChaveVinculo chaveAnterior;

    auto incluirTrabalhador = [&](const QVector<QVariant> &l, const TChaveVinculo &chave) {
      TRecArvore r;
      r.TipoInscricao = static_cast<qint16>(chave.tipo);
      r.Inscricao = chave.inscricao;
      r.Pis = chave.pis;
      r.Categoria = static_cast<qint16>(chave.categoria);
      r.DataAdmissao = chave.admissao;
      r.Estado = static_cast<qint16>(l[cEstado].toInt());
      r.SituacaoConta = Situacao(l[cSituacaoEmpregado]);
      r.TipoNo = QStringLiteral("F");
      r.Validado = Texto(l[cValidacao]) == QLatin1String("S");
      trabalhador = IncluirNo(empresa, l[cEmpregado].toString(), IconeTrabalhador(r.Estado), r);
      // A pending name change shows under the worker right away.
      if (Texto(l[cConfirmacao]) == QLatin1String("N")) {
        r.TipoNo = QStringLiteral("C");
        IncluirNo(trabalhador, l[cNomeAltCad].toString().trimmed(), icAlteracaoCadastral, r);
      }
    };

    for (int i = 0; i < linhas; ++i) {
      const auto &l = d->Linha(i);
      TChaveVinculo chave;
      chave.tipo = l[cTipo].toLongLong();
      chave.inscricao = l[cInscricao].toLongLong();
      chave.pis = l[cPis].toLongLong();
      chave.categoria = l[cCategoria].toLongLong();
      chave.admissao = Data(l[cAdmissao]);
      const QString estadoEmpresa = Texto(l[cEstadoEmpresa]);

      if (temAnterior && chave.inscricao == inscricaoAnterior) {
        // Same company (by inscription number alone) as the row before.
        if (empresa && chave.pis != 0) {
          if (chave == chaveAnterior && trabalhador) {
            // Another account row of the same bond: only a pending name
            // change adds something.
            if (Texto(l[cConfirmacao]) == QLatin1String("N")) {
              TRecArvore r = *Registro(trabalhador->Id());
              r.TipoNo = QStringLiteral("C");
              IncluirNo(trabalhador, l[cNomeAltCad].toString().trimmed(), icAlteracaoCadastral, r);
            }
          } else {
            incluirTrabalhador(l, chave);
          }
        }
      } else if (estadoEmpresa == QLatin1String("A") || estadoEmpresa == QLatin1String("E")) {
        const auto s = estados.value(ChaveEmpresa(chave.tipo, chave.inscricao));
        const int estado = EstadoDeEstados(s.algum, s.um, s.zero);
        TRecArvore r;
        r.TipoInscricao = static_cast<qint16>(chave.tipo);
        r.Inscricao = chave.inscricao;
        r.Estado = static_cast<qint16>(estado);
        r.SituacaoConta = Situacao(l[cSituacaoEmpresa]);
        r.TipoNo = estadoEmpresa;
        empresa = IncluirNo(m_raiz.get(), l[cRazao].toString(), IconeEmpresa(estado), r);
        trabalhador = nullptr;
        if (chave.pis != 0)
          incluirTrabalhador(l, chave);
      } else {
        // The 'R' declarant's own row adds nothing.
        empresa = nullptr;
        trabalhador = nullptr;
      }
      temAnterior = true;
      inscricaoAnterior = chave.inscricao;
      chaveAnterior = chave;
      if (progresso)
        progresso->AvancarProgresso();
    }
    qWarning("total %lld", tq.elapsed());
    return true;
  } catch (const std::exception &e) {
    MensagemErro = MensagemExcecao(e);
    Limpar();
    return false;
  }
}

TNoArvore *TArvore::No(quintptr id) const {
  if (!id || !m_raiz)
    return nullptr;
  for (const TRecArvore &r : m_registros)
    if (r.No == id)
      return reinterpret_cast<TNoArvore *>(id);
  return nullptr;
}

TRecArvore *TArvore::Registro(quintptr id) {
  for (TRecArvore &r : m_registros)
    if (r.No == id)
      return &r;
  return nullptr;
}

const TRecArvore *TArvore::Registro(quintptr id) const { return const_cast<TArvore *>(this)->Registro(id); }

bool TArvore::LocalizarNo(quintptr id) {
  if (const TRecArvore *r = Registro(id)) {
    Atual = *r;
    return true;
  }
  return false;
}

bool TArvore::LocalizarEmpresaNo(qint64 inscricao) {
  for (const TRecArvore &r : m_registros)
    if (r.Inscricao == inscricao && (r.TipoNo == QLatin1String("A") || r.TipoNo == QLatin1String("E")) &&
        r.Pis == 0 && m_raiz && r.No != m_raiz->Id()) {
      Atual = r;
      return true;
    }
  return false;
}

bool TArvore::LocalizarVinculoNo(qint16 tipoInscricao, qint64 inscricao) {
  for (const TRecArvore &r : m_registros)
    if (r.TipoInscricao == tipoInscricao && r.Inscricao == inscricao &&
        (r.TipoNo == QLatin1String("F") || r.TipoNo == QLatin1String("C"))) {
      Atual = r;
      return true;
    }
  return false;
}

bool TArvore::LocalizarTrabalhadorNo(qint16 tipoInscricao, qint16 categoria, const QString &tipoNo,
                                     double dataAdmissao, qint64 pis, qint64 inscricao) {
  for (const TRecArvore &r : m_registros)
    if (r.TipoInscricao == tipoInscricao && r.Inscricao == inscricao && r.Pis == pis && r.Categoria == categoria &&
        r.DataAdmissao == dataAdmissao && r.TipoNo == tipoNo) {
      Atual = r;
      return true;
    }
  return false;
}

int TArvore::EstadoEmpresa(qint16 tipoInscricao, qint64 inscricao) {
  TUtilitarios &u = Utilitarios();
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_TIPO_INSO_EMPRA = ") +
      u.FormatarInteiroSql(tipoInscricao) + QStringLiteral(" AND NU_INSCRICAO = ") +
      QString::number(inscricao) + QStringLiteral(" AND IC_ESTADO_MOVIMENTO IN (0, 1, 2, 3)"));
  bool um = false, zero = false;
  for (d->First(); !d->Eof(); d->Next()) {
    const int e = d->Campo(0).AsInteger();
    um = um || e == 1;
    zero = zero || e == 0;
  }
  return EstadoDeEstados(!d->IsEmpty(), um, zero);
}

void TArvore::LimparAbertura() {
  ConexaoGlobal()->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  DataPagamentoRecolhimento = NullDate;
}

size_t TArvore::FimSubarvore(const TNoArvore *no) const {
  // Position after the furthest record of the node's subtree.
  size_t fim = 0;
  for (size_t i = 0; i < m_registros.size(); ++i)
    for (const TNoArvore *n = reinterpret_cast<const TNoArvore *>(m_registros[i].No); n; n = n->Pai)
      if (n == no) {
        fim = i + 1;
        break;
      }
  return fim;
}

TNoArvore *TArvore::IncluirNo(TNoArvore *pai, const QString &texto, int icone, TRecArvore registro) {
  auto no = std::make_unique<TNoArvore>();
  no->Texto = texto;
  no->Icone = icone;
  no->Pai = pai;
  TNoArvore *p = no.get();
  registro.No = p->Id();
  if (!pai) {
    m_registros.clear();
    m_raiz = std::move(no);
    m_registros.push_back(registro);
    return p;
  }
  // While the tree is built, the parent's subtree ends at the array's end.
  const size_t pos = m_montando ? m_registros.size() : FimSubarvore(pai);
  no->Linha = pai->QuantidadeFilhos();
  pai->Filhos.push_back(std::move(no));
  m_registros.insert(m_registros.begin() + static_cast<std::ptrdiff_t>(pos), registro);
  return p;
}

void TArvore::RemoverNo(TNoArvore *no) {
  if (!no)
    return;
  // Records of the node and of every descendant.
  std::vector<quintptr> ids;
  std::vector<const TNoArvore *> pilha{no};
  while (!pilha.empty()) {
    const TNoArvore *n = pilha.back();
    pilha.pop_back();
    ids.push_back(n->Id());
    for (const auto &f : n->Filhos)
      pilha.push_back(f.get());
  }
  std::sort(ids.begin(), ids.end());
  std::erase_if(m_registros, [&](const TRecArvore &r) { return std::binary_search(ids.begin(), ids.end(), r.No); });
  if (std::binary_search(ids.begin(), ids.end(), Atual.No))
    Atual = TRecArvore();
  if (!no->Pai) {
    m_raiz.reset();
    m_registros.clear();
    return;
  }
  TNoArvore *pai = no->Pai;
  pai->Filhos.erase(pai->Filhos.begin() + no->Linha);
  Renumerar(pai);
}

void TArvore::OrdenarFilhos(TNoArvore *no, bool recursivo) {
  if (!no)
    return;
  std::stable_sort(no->Filhos.begin(), no->Filhos.end(),
                   [](const std::unique_ptr<TNoArvore> &a, const std::unique_ptr<TNoArvore> &b) {
                     return QString::compare(a->Texto, b->Texto, Qt::CaseInsensitive) < 0;
                   });
  Renumerar(no);
  if (recursivo)
    for (auto &f : no->Filhos)
      OrdenarFilhos(f.get(), true);
}

void TArvore::Renumerar(TNoArvore *pai) {
  for (int i = 0; i < pai->QuantidadeFilhos(); ++i)
    pai->Filho(i)->Linha = i;
}

TArvore &Arvore() {
  static TArvore arvore;
  return arvore;
}

TOperacoesCadastro &OperacoesCadastro() {
  static TOperacoesCadastro operacoes;
  return operacoes;
}
