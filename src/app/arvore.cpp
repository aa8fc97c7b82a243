/*
 * Builds and keeps the register tree: a responsible root, company nodes, bond nodes and pending
 * name-change nodes, each paired with a flat `TRecArvore` record in `m_registros`. `MontarArvore`
 * gets the rows from `LerLinhas`, which joins five plain reads in memory, then picks the root and
 * the company states and walks the rows once, adding nodes through `IncluirNo`. Records refer to
 * their node by `Id()`, which `No` turns back into the node pointer, and `Posicao` maps an id to
 * its array index through a cache that is rebuilt whenever an entry no longer matches. The
 * `Localizar` methods copy the first matching record into `Atual`.
 */
#include "app/arvore.h"

#include "app/inicializacao.h"
#include "base/interacao.h"
#include "dados/dbutils.h"
#include "dados/negocio.h"
#include "util/utilitarios.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {

// The rows of the register tree: every company row with its bonds, their
// workers and the bank's account rows (one row per account row, or one row
// when the bond has none; one row with no bond for a company without bonds),
// and whether the account row carries a pending name change (kind 406, not
// yet confirmed, for that bank worker number). They are ordered by the
// trimmed company name, inscription kind and number, the trimmed worker name,
// the bond key and the account situation; empty values come first.
//
// The rows are read table by table and put together here: one statement
// joining the four tables and sorting on the names takes seconds on a large
// register, five plain reads take a fraction of that.
struct TLinhaArvore {
  qint64 tipo = 0;
  qint64 inscricao = 0;
  // Points into the `textos` vector filled by `LerLinhas`, so the rows are only valid while that
  // vector lives. It is null when the company name column is null.
  const QString *razao = nullptr;
  // The trimmed IC_ESTADO_EMPRESA. `MontarArvore` acts on 'R', 'A' and 'E' and ignores any other
  // value.
  QString estadoEmpresa;
  qint64 pis = 0; // 0 when the company has no bond
  const QString *empregado = nullptr; // null when the worker row is missing
  int estado = 0;                     // movement state, 0 when none
  bool temEstadoVinculo = false;      // the bond has a movement state
  qint64 categoria = 0;
  double admissao = NullDate;
  QString validacao;
  // The account row's NO_EMPREGADO, which becomes the text of a name-change node.
  QString nomeAltCad;
  bool temSituacaoEmpregado = false;
  int situacaoEmpregado = 0;
  bool temSituacaoEmpresa = false;
  int situacaoEmpresa = 0;
  bool confirmacaoPendente = false; // IC_CONFIRMACAO 'N'
};

// Packs kind and number into one key that is unique while the kind is 0 to 3. For example, kind 1
// with number 5 gives 21, and kind 2 with number 5 gives 22.
qint64 ChaveEmpresa(qint64 tipo, qint64 inscricao) { return inscricao * 4 + tipo; }

// The five-column bond key, found as the first five columns of the bond, account and
// pending-change reads. The admission date is compared as a day number.
struct TChaveLinha {
  qint64 tipo = 0, inscricao = 0, pis = 0, categoria = 0;
  double admissao = NullDate;
  bool operator==(const TChaveLinha &o) const {
    return tipo == o.tipo && inscricao == o.inscricao && pis == o.pis && categoria == o.categoria &&
           admissao == o.admissao;
  }
};

// A null date becomes NullDate, so a bond with no admission date still gets a key. It cannot meet
// an account or pending row, because those with a null key column are skipped.
double Data(const QVariant &v) {
  if (v.isNull())
    return NullDate;
  // Only a value that really is a QDateTime goes through the timestamp conversion. Anything else
  // is read as a plain date.
  if (v.canConvert<QDateTime>() && v.metaType().id() == QMetaType::QDateTime)
    return QDateTimeParaData(v.toDateTime());
  return QDateParaData(v.toDate());
}

// A CHAR column as the driver hands it may carry trailing blanks.
QString Texto(const QVariant &v) { return v.toString().trimmed(); }

// Company state from the movement states of its bonds (only states 0 to 3 count).
int EstadoDeEstados(bool algum, bool algumUm, bool algumZero) {
  // Traced cases: no bond gives 0; states {1,0} give 1; {2,3} give 2; {0,2} give 0, because a bond
  // still in state 0 holds the company at 0.
  if (!algum)
    return 0;
  if (algumUm)
    return 1;
  if (!algumZero)
    return 2;
  return 0;
}

} // namespace

// Only states 1 to 3 get their own icon. State 0, negatives and larger values show the plain
// worker icon.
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

// Counts ancestors, so the root is 0, a company 1, a worker 2 and a name change 3.
int TNoArvore::Nivel() const {
  int n = 0;
  for (const TNoArvore *p = Pai; p; p = p->Pai)
    ++n;
  return n;
}

// `m_posicoes` is left as it is. `Posicao` checks every cached entry against `m_registros`, so
// stale ids simply miss.
void TArvore::Limpar() {
  m_registros.clear();
  m_registros.shrink_to_fit();
  m_raiz.reset();
  Atual = TRecArvore();
}

// The build flag `m_montando` is not swapped.
void TArvore::Trocar(TArvore &outra) {
  std::swap(m_raiz, outra.m_raiz);
  m_registros.swap(outra.m_registros);
  m_posicoes.swap(outra.m_posicoes);
  std::swap(Atual, outra.Atual);
  std::swap(MensagemErro, outra.MensagemErro);
}

namespace {

struct TChaveLinhaHash {
  size_t operator()(const TChaveLinha &c) const {
    return qHashMulti(0, c.tipo, c.inscricao, c.pis, c.categoria, c.admissao);
  }
};

// Empty values first, as the database orders them.
int CompararTexto(const QString *a, const QString *b) {
  // A null text sorts before any text. With a null and b set, the result is 0 - 1 = -1, and two
  // nulls compare equal.
  if (!a || !b)
    return (a ? 1 : 0) - (b ? 1 : 0);
  return a->compare(*b);
}

// One account row of a bond. The `tem` flags keep a null column apart from the 0 that `toLongLong`
// and `toInt` return for it.
struct TContaArvore {
  QString nome;
  qint64 empregadoBelvo = 0;
  bool temEmpregadoBelvo = false;
  bool temSituacaoEmpregado = false;
  int situacaoEmpregado = 0;
  bool temSituacaoEmpresa = false;
  int situacaoEmpresa = 0;
};

// Reads the register and puts the tree's rows together, in order.
std::vector<TLinhaArvore> LerLinhas(TIbxUtils *con, std::vector<QString> &textos) {
  auto empresas = con->AbrirConsulta(QStringLiteral(
      "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, TRIM(NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA "
      "FROM QHBTBG02_EMPRESA"));
  auto vinculos = con->AbrirConsulta(QStringLiteral(
      "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, "
      "IC_VALIDACAO_VINCULO FROM QHBTBG04_VINCULO_EMPREGATICIO"));
  auto empregados =
      con->AbrirConsulta(QStringLiteral("SELECT NU_PIS, TRIM(NO_EMPREGADO) AS NO_EMPREGADO FROM QHBTBG03_EMPREGADO"));
  auto contas = con->AbrirConsulta(QStringLiteral(
      "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, "
      "NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_CONTA_EMPRESA "
      "FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
  auto pendentes = con->AbrirConsulta(QStringLiteral(
      "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
      "NU_EMPREGADO_BELVO_ALT_CDSTL FROM QHBTBG05_ALTERACAO_CADASTRAL "
      "WHERE IC_CONFIRMACAO = 'N' AND NU_TIPO_ALTERACAO = 406 AND NU_EMPREGADO_BELVO_ALT_CDSTL IS NOT NULL"));

  auto chave = [](const QVector<QVariant> &l) {
    TChaveLinha c;
    c.tipo = l[0].toLongLong();
    c.inscricao = l[1].toLongLong();
    c.pis = l[2].toLongLong();
    c.categoria = l[3].toLongLong();
    c.admissao = Data(l[4]);
    return c;
  };
  // Every null column of the key makes the join fail, as in SQL.
  auto chaveCompleta = [](const QVector<QVariant> &l) {
    for (int i = 0; i < 5; ++i)
      if (l[i].isNull())
        return false;
    return true;
  };

  // Worker names by PIS; the texts live in `textos`, which the rows point into.
  textos.clear();
  // Exactly one push per worker row and one per company row follows, so the vector never
  // reallocates and every `&textos.back()` stored below stays valid.
  textos.reserve(static_cast<size_t>(empregados->RecordCount() + empresas->RecordCount()));
  // If a PIS repeats, `insert` replaces the earlier entry, so the last worker row wins.
  QHash<qint64, const QString *> nomes;
  nomes.reserve(empregados->RecordCount());
  for (int i = 0; i < empregados->RecordCount(); ++i) {
    const auto &l = empregados->Linha(i);
    textos.push_back(l[1].toString());
    nomes.insert(l[0].toLongLong(), l[1].isNull() ? nullptr : &textos.back());
  }

  // Account rows are grouped by the full bond key; rows with any null key column never enter.
  std::unordered_map<TChaveLinha, std::vector<TContaArvore>, TChaveLinhaHash> contasPorVinculo;
  for (int i = 0; i < contas->RecordCount(); ++i) {
    const auto &l = contas->Linha(i);
    if (!chaveCompleta(l))
      continue;
    TContaArvore c;
    c.nome = l[5].toString();
    c.temEmpregadoBelvo = !l[6].isNull();
    c.empregadoBelvo = l[6].toLongLong();
    c.temSituacaoEmpregado = !l[7].isNull();
    c.situacaoEmpregado = l[7].toInt();
    c.temSituacaoEmpresa = !l[8].isNull();
    c.situacaoEmpresa = l[8].toInt();
    contasPorVinculo[chave(l)].push_back(std::move(c));
  }
  // For each bond, the bank worker numbers that have an unconfirmed kind-406 change.
  std::unordered_map<TChaveLinha, std::vector<qint64>, TChaveLinhaHash> pendentesPorVinculo;
  for (int i = 0; i < pendentes->RecordCount(); ++i) {
    const auto &l = pendentes->Linha(i);
    if (chaveCompleta(l))
      pendentesPorVinculo[chave(l)].push_back(l[5].toLongLong());
  }

  struct TVinculoLido {
    TChaveLinha chave;
    const QString *empregado;
    bool temEstado;
    int estado;
    QString validacao;
  };
  QHash<qint64, std::vector<TVinculoLido>> vinculosPorEmpresa;
  for (int i = 0; i < vinculos->RecordCount(); ++i) {
    const auto &l = vinculos->Linha(i);
    // A bond without a company key is dropped. A null PIS is kept as 0, and `MontarArvore` treats
    // 0 as a company row with no bond.
    if (l[0].isNull() || l[1].isNull())
      continue;
    TVinculoLido v;
    v.chave = chave(l);
    // A bond whose PIS has no worker row gets a null name, which sorts first.
    v.empregado = l[2].isNull() ? nullptr : nomes.value(v.chave.pis, nullptr);
    v.temEstado = !l[5].isNull();
    v.estado = l[5].toInt();
    v.validacao = Texto(l[6]);
    vinculosPorEmpresa[ChaveEmpresa(v.chave.tipo, v.chave.inscricao)].push_back(std::move(v));
  }

  // Companies in order of name, kind and number.
  struct TEmpresaLida {
    qint64 tipo, inscricao;
    const QString *razao;
    QString estado;
  };
  std::vector<TEmpresaLida> lista;
  lista.reserve(static_cast<size_t>(empresas->RecordCount()));
  for (int i = 0; i < empresas->RecordCount(); ++i) {
    const auto &l = empresas->Linha(i);
    textos.push_back(l[2].toString());
    lista.push_back({l[0].toLongLong(), l[1].toLongLong(), l[2].isNull() ? nullptr : &textos.back(), Texto(l[3])});
  }
  // A stable sort, so companies that tie on name, kind and number keep their read order.
  std::stable_sort(lista.begin(), lista.end(), [](const TEmpresaLida &a, const TEmpresaLida &b) {
    if (const int c = CompararTexto(a.razao, b.razao))
      return c < 0;
    if (a.tipo != b.tipo)
      return a.tipo < b.tipo;
    return a.inscricao < b.inscricao;
  });

  std::vector<TLinhaArvore> linhas;
  linhas.reserve(static_cast<size_t>(vinculos->RecordCount() + contas->RecordCount() + empresas->RecordCount()));
  for (const TEmpresaLida &e : lista) {
    TLinhaArvore base;
    base.tipo = e.tipo;
    base.inscricao = e.inscricao;
    base.razao = e.razao;
    base.estadoEmpresa = e.estado;
    auto it = vinculosPorEmpresa.find(ChaveEmpresa(e.tipo, e.inscricao));
    // A company with no bonds still gets one row with PIS 0, so it reaches the tree.
    if (it == vinculosPorEmpresa.end() || it->empty()) {
      linhas.push_back(base);
      continue;
    }
    std::vector<TVinculoLido> &vs = *it;
    // Bonds by worker name, then by their key.
    std::stable_sort(vs.begin(), vs.end(), [](const TVinculoLido &a, const TVinculoLido &b) {
      if (const int c = CompararTexto(a.empregado, b.empregado))
        return c < 0;
      if (a.chave.pis != b.chave.pis)
        return a.chave.pis < b.chave.pis;
      if (a.chave.categoria != b.chave.categoria)
        return a.chave.categoria < b.chave.categoria;
      return a.chave.admissao < b.chave.admissao;
    });
    for (const TVinculoLido &v : vs) {
      TLinhaArvore l = base;
      l.pis = v.chave.pis;
      l.empregado = v.empregado;
      l.temEstadoVinculo = v.temEstado;
      l.estado = v.temEstado ? v.estado : 0;
      l.categoria = v.chave.categoria;
      l.admissao = v.chave.admissao;
      l.validacao = v.validacao;
      // A bond without account rows yields one row with no situations, which later shows as -1.
      auto ic = contasPorVinculo.find(v.chave);
      if (ic == contasPorVinculo.end()) {
        linhas.push_back(std::move(l));
        continue;
      }
      std::vector<TContaArvore> &cs = ic->second;
      // Accounts without an employee situation come first, then ascending situation.
      std::stable_sort(cs.begin(), cs.end(), [](const TContaArvore &a, const TContaArvore &b) {
        if (a.temSituacaoEmpregado != b.temSituacaoEmpregado)
          return !a.temSituacaoEmpregado;
        return a.situacaoEmpregado < b.situacaoEmpregado;
      });
      const auto ip = pendentesPorVinculo.find(v.chave);
      for (const TContaArvore &c : cs) {
        TLinhaArvore lc = l;
        lc.nomeAltCad = c.nome;
        lc.temSituacaoEmpregado = c.temSituacaoEmpregado;
        lc.situacaoEmpregado = c.situacaoEmpregado;
        lc.temSituacaoEmpresa = c.temSituacaoEmpresa;
        lc.situacaoEmpresa = c.situacaoEmpresa;
        // A row is marked pending only when the account has a bank worker number and that number
        // is among the bond's pending kind-406 numbers.
        lc.confirmacaoPendente = c.temEmpregadoBelvo && ip != pendentesPorVinculo.end() &&
                                 std::find(ip->second.begin(), ip->second.end(), c.empregadoBelvo) != ip->second.end();
        linhas.push_back(std::move(lc));
      }
    }
  }
  return linhas;
}

} // namespace

// Returns false, with an empty message, when the register yields no rows. Returns false with
// `MensagemErro` set and the tree cleared when an exception is caught. Returns true once every row
// has been walked.
bool TArvore::MontarArvore(TProgresso *progresso) {
  Limpar();
  MensagemErro.clear();
  // A scope guard that keeps `m_montando` set for the whole build and resets it on every return or
  // throw. While it is set, `IncluirNo` appends instead of searching for the end of the parent's
  // subtree.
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
    std::vector<QString> textos;
    const std::vector<TLinhaArvore> linhas = LerLinhas(con, textos);
    if (linhas.empty())
      return false;
    // The counts only size the reservation. `IncluirNo` still inserts correctly if it proves too
    // small.
    m_registros.reserve(static_cast<size_t>(1 + totEmp->Campo(0).AsInteger() + totAlt->Campo(0).AsInteger()) +
                        linhas.size());
    if (progresso)
      progresso->DefinirMaximo(static_cast<int>(linhas.size()));

    // The root: the 'R' row, or else the 'A' row. Meanwhile the state of
    // every company from its bonds (only movement states 0 to 3 count).
    const TLinhaArvore *raiz = nullptr;
    struct TEstados {
      bool algum = false, um = false, zero = false;
    };
    QHash<qint64, TEstados> estados;
    for (const TLinhaArvore &l : linhas) {
      // An 'R' row wins over any 'A' row, and the first of each kind is kept. For example, rows
      // A1, R1, R2 give R1, while rows A1, A2 give A1.
      if (l.estadoEmpresa == QLatin1String("R") && (!raiz || raiz->estadoEmpresa != QLatin1String("R")))
        raiz = &l;
      else if (l.estadoEmpresa == QLatin1String("A") && !raiz)
        raiz = &l;
      // Company states are gathered from every row. A bond with several account rows is counted
      // once per row, which does not change the flags.
      if (l.temEstadoVinculo && l.estado >= 0 && l.estado <= 3) {
        TEstados &s = estados[ChaveEmpresa(l.tipo, l.inscricao)];
        s.algum = true;
        s.um = s.um || l.estado == 1;
        s.zero = s.zero || l.estado == 0;
      }
    }
    if (!raiz)
      throw ENegocio(QStringLiteral("Não existe responsável cadastrado."));

    auto texto = [](const QString *t) { return t ? *t : QString(); };
    {
      TRecArvore r;
      r.TipoInscricao = static_cast<qint16>(raiz->tipo);
      r.Inscricao = raiz->inscricao;
      // -1 stands for "no account situation" in every record built here.
      r.SituacaoConta = raiz->temSituacaoEmpresa ? static_cast<qint16>(raiz->situacaoEmpresa) : qint16(-1);
      r.TipoNo = raiz->estadoEmpresa;
      IncluirNo(nullptr, texto(raiz->razao), icResponsavel, r);
    }

    TNoArvore *empresa = nullptr;
    TNoArvore *trabalhador = nullptr;
    const TLinhaArvore *anterior = nullptr;

    // The record of the worker node most recently added, with its node id. Name-change records
    // start as copies of it, so they carry that bond's key.
    TRecArvore registroTrabalhador;
    auto incluirAlteracao = [&](const TLinhaArvore &l) {
      TRecArvore r = registroTrabalhador;
      r.TipoNo = QStringLiteral("C");
      // `IncluirNo` overwrites the copied `No` with the new node's own id.
      IncluirNo(trabalhador, l.nomeAltCad.trimmed(), icAlteracaoCadastral, r);
    };
    auto incluirTrabalhador = [&](const TLinhaArvore &l) {
      TRecArvore r;
      r.TipoInscricao = static_cast<qint16>(l.tipo);
      r.Inscricao = l.inscricao;
      r.Pis = l.pis;
      r.Categoria = static_cast<qint16>(l.categoria);
      r.DataAdmissao = l.admissao;
      r.Estado = static_cast<qint16>(l.estado);
      r.SituacaoConta = l.temSituacaoEmpregado ? static_cast<qint16>(l.situacaoEmpregado) : qint16(-1);
      r.TipoNo = QStringLiteral("F");
      r.Validado = l.validacao == QLatin1String("S");
      trabalhador = IncluirNo(empresa, texto(l.empregado), IconeTrabalhador(r.Estado), r);
      registroTrabalhador = r;
      registroTrabalhador.No = trabalhador->Id();
      // A pending name change shows under the worker right away.
      if (l.confirmacaoPendente)
        incluirAlteracao(l);
    };
    auto mesmoVinculo = [](const TLinhaArvore &a, const TLinhaArvore &b) {
      return a.tipo == b.tipo && a.inscricao == b.inscricao && a.pis == b.pis && a.categoria == b.categoria &&
             a.admissao == b.admissao;
    };

    for (const TLinhaArvore &l : linhas) {
      if (anterior && l.inscricao == anterior->inscricao) {
        // Same company (by inscription number alone) as the row before.
        if (empresa && l.pis != 0) {
          if (trabalhador && mesmoVinculo(l, *anterior)) {
            // Another account row of the same bond: only a pending name
            // change adds something.
            if (l.confirmacaoPendente)
              incluirAlteracao(l);
          } else {
            incluirTrabalhador(l);
          }
        }
      } else if (l.estadoEmpresa == QLatin1String("A") || l.estadoEmpresa == QLatin1String("E")) {
        // A company with no bond in states 0 to 3 gets default flags and so state 0.
        const auto s = estados.value(ChaveEmpresa(l.tipo, l.inscricao));
        const int estado = EstadoDeEstados(s.algum, s.um, s.zero);
        TRecArvore r;
        r.TipoInscricao = static_cast<qint16>(l.tipo);
        r.Inscricao = l.inscricao;
        r.Estado = static_cast<qint16>(estado);
        r.SituacaoConta = l.temSituacaoEmpresa ? static_cast<qint16>(l.situacaoEmpresa) : qint16(-1);
        r.TipoNo = l.estadoEmpresa;
        empresa = IncluirNo(m_raiz.get(), texto(l.razao), IconeEmpresa(estado), r);
        trabalhador = nullptr;
        // The company's first row may already be a bond, so its worker node is added right away.
        if (l.pis != 0)
          incluirTrabalhador(l);
      } else {
        // The 'R' declarant's own row adds nothing.
        empresa = nullptr;
        trabalhador = nullptr;
      }
      anterior = &l;
      if (progresso)
        progresso->AvancarProgresso();
    }
    return true;
  } catch (const std::exception &e) {
    MensagemErro = MensagemExcecao(e);
    Limpar();
    return false;
  }
}

// Returns `m_registros.size()` when the id is not found. A miss rebuilds the whole cache, so an id
// that is gone costs a full pass on every call.
size_t TArvore::Posicao(quintptr id) const {
  const size_t nenhum = m_registros.size();
  if (!id)
    return nenhum;
  // The cached index must be in range and still hold that id, since inserting or erasing records
  // shifts indices.
  const auto valida = [&](auto it) { return it != m_posicoes.end() && it->second < nenhum && m_registros[it->second].No == id; };
  auto it = m_posicoes.find(id);
  if (valida(it))
    return it->second;
  // Records were added, removed or moved since the positions were read.
  m_posicoes.clear();
  m_posicoes.reserve(nenhum);
  for (size_t i = 0; i < nenhum; ++i)
    m_posicoes.emplace(m_registros[i].No, i);
  it = m_posicoes.find(id);
  return valida(it) ? it->second : nenhum;
}

// The id is the node's address. It is handed back only while a record with that id exists, so the
// id of a removed node yields null.
TNoArvore *TArvore::No(quintptr id) const {
  if (!id || !m_raiz)
    return nullptr;
  return Posicao(id) < m_registros.size() ? reinterpret_cast<TNoArvore *>(id) : nullptr;
}

TRecArvore *TArvore::Registro(quintptr id) {
  const size_t i = Posicao(id);
  return i < m_registros.size() ? &m_registros[i] : nullptr;
}

// Shares the lookup, including the cache rebuild, with the non-const overload.
const TRecArvore *TArvore::Registro(quintptr id) const { return const_cast<TArvore *>(this)->Registro(id); }

bool TArvore::LocalizarNo(quintptr id) {
  if (const TRecArvore *r = Registro(id)) {
    Atual = *r;
    return true;
  }
  return false;
}

// Skips the root's record, so the responsible company is never matched. `Pis == 0` keeps the match
// to the company record itself.
bool TArvore::LocalizarEmpresaNo(qint64 inscricao) {
  for (const TRecArvore &r : m_registros)
    if (r.Inscricao == inscricao && (r.TipoNo == QLatin1String("A") || r.TipoNo == QLatin1String("E")) &&
        r.Pis == 0 && m_raiz && r.No != m_raiz->Id()) {
      Atual = r;
      return true;
    }
  return false;
}

// Takes the first bond or name-change record of that company in array order.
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

// Applies the same rule as the build, through `EstadoDeEstados`, but from a live query for one
// company.
int TArvore::EstadoEmpresa(qint16 tipoInscricao, qint64 inscricao) {
  TUtilitarios &u = Utilitarios();
  // The state is compared as "+ 0" so that the engine keeps to the bond key's
  // index: ANDed with the state index it would walk every bond in that state
  // for each company.
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_TIPO_INSO_EMPRA = ") +
      u.FormatarInteiroSql(tipoInscricao) + QStringLiteral(" AND NU_INSCRICAO = ") +
      QString::number(inscricao) + QStringLiteral(" AND IC_ESTADO_MOVIMENTO + 0 IN (0, 1, 2, 3)"));
  bool um = false, zero = false;
  for (d->First(); !d->Eof(); d->Next()) {
    const int e = d->Campo(0).AsInteger();
    um = um || e == 1;
    zero = zero || e == 0;
  }
  // A company with no bond in states 0 to 3 returns 0.
  return EstadoDeEstados(!d->IsEmpty(), um, zero);
}

void TArvore::LimparAbertura() {
  // Deletes every row of the table, not just one company's, and resets the in-memory payment date.
  ConexaoGlobal()->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  DataPagamentoRecolhimento = NullDate;
}

// Walks each record's ancestors, so the cost is records times depth. For example, with records
// [root, E1, F1, C1, E2], `FimSubarvore(E1)` is 4, so a new worker under E1 lands before E2.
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

// A null parent replaces the whole tree: the old root and all its records are dropped. The record
// is taken by value so its `No` can be set here.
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
  // Set before the push, so it equals the child's index among its siblings.
  no->Linha = pai->QuantidadeFilhos();
  pai->Filhos.push_back(std::move(no));
  m_registros.insert(m_registros.begin() + static_cast<std::ptrdiff_t>(pos), registro);
  return p;
}

// Collects the ids of the subtree depth-first and sorts them so each record can be tested by
// binary search. `Atual` is reset when it points into the removed part.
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
  // Relies on `Linha` matching the child's index. Erasing the `unique_ptr` destroys the whole
  // subtree, and `Renumerar` then closes the gap in the siblings' `Linha`.
  pai->Filhos.erase(pai->Filhos.begin() + no->Linha);
  Renumerar(pai);
}

// Only the node order changes, compared case-insensitively. `m_registros` keeps its order.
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

// A function-local static, created on first call and shared by every caller.
TArvore &Arvore() {
  static TArvore arvore;
  return arvore;
}

TOperacoesCadastro &OperacoesCadastro() {
  static TOperacoesCadastro operacoes;
  return operacoes;
}
