/*
 * Marks bonds for the termination collection and takes them out again, keeping the bond table's
 * IC_ESTADO_MOVIMENTO and the tree's icons and record states in step. AbrirRecolhimento must save
 * a payment date first, since every participation check fails with 0062 without it. Each check
 * runs through ValidarParticipacao over a TFonteParticipacao: TFonteIndividual walks the tree and
 * asks the database per bond, while a TParticipacaoLote serves a batch read once. Batch runs go
 * through ExecutarLote in one transaction. MarcarLote only writes the database and collects the
 * marked nodes in m_marcados, which MostrarMarcados applies to the tree after the commit.
 */
#include "movimento/movimento.h"

#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "cadastro/empresa.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/contasaldotrabalhador.h"
#include "movimento/apoiomovimento.h"
#include "movimento/participacaolote.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "calculo/periodorecolhimento.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>

namespace {

// Builds the WHERE clause from the bond's five key columns, with numbers inlined and the admission
// date written by FormatarDataSql, so a record with a zero field matches only bonds stored with
// that zero.
QString CondicaoVinculo(const TRecArvore &r) {
  const TUtilitarios &u = Utilitarios();
  return QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") + QString::number(r.TipoInscricao) +
         QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(r.Inscricao) + QStringLiteral(" AND NU_PIS = ") +
         QString::number(r.Pis) + QStringLiteral(" AND NU_CATEGORIA = ") + QString::number(r.Categoria) +
         QStringLiteral(" AND DT_ADMISSAO_VINCULO = ") + u.FormatarDataSql(r.DataAdmissao);
}

// Writes the bond's state; only a bond in one of the states `de` (empty:
// any) changes, so that a closed bond is never moved by a stale record.
int GravarEstado(const TRecArvore &r, int estado, const QList<int> &de = {}) {
  // The state is compared as "+ 0" so that the engine keeps to the bond key's
  // index: ANDed with the state index it would walk every bond in that state
  // for each bond.
  return movimento::Sessao(nullptr).ExecutarComando(
      QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") + QString::number(estado) +
      CondicaoVinculo(r) +
      (de.isEmpty() ? QString()
                    : QStringLiteral(" AND IC_ESTADO_MOVIMENTO + 0 IN (") + Utilitarios().ListaInteiros(de) +
                          QStringLiteral(")")));
}

// A record of a closed participation: a bond in state 2 or 3, or a company
// whose bonds are all in those states.
bool Fechado(const TRecArvore &r, const TNoArvore *no) {
  // The record's own state covers a bond. The node icon lets a company count as closed, or a
  // worker whose record state was not refreshed.
  return r.Estado == 2 || r.Estado == 3 ||
         (no && (no->Icone == icTrabalhadorFechado || no->Icone == icEmpresaFechada));
}

// A company is a level-1 node whose record has no PIS; both conditions are needed, and
// MarcarEmpresa and DesmarcarEmpresa refuse anything else.
bool EhEmpresa(const TRecArvore &r, const TNoArvore *no) { return no && no->Nivel() == 1 && r.Pis == 0; }

// The checks' data read for one bond: the tree walked for a pending change,
// the bond's accounts asked from the database.
class TFonteIndividual : public TFonteParticipacao {
public:
  // Keeps a reference to the tree, so the tree must outlive the source.
  explicit TFonteIndividual(const TArvore &arvore) : m_arvore(arvore) {}

  // Scans every tree record per call for a "C" record with the same five-field key, so each bond
  // costs a pass over the whole tree.
  bool AlteracaoPendente(const TVinculo &vinculo) override {
    for (const TRecArvore &r : m_arvore.Registros())
      if (r.TipoNo == QLatin1String("C") && r.TipoInscricao == vinculo.TipoInscricao &&
          r.Inscricao == vinculo.Inscricao && r.Pis == vinculo.PIS && r.Categoria == vinculo.Categoria &&
          r.DataAdmissao == vinculo.Admissao)
        return true;
    return false;
  }
  bool LocalizarContas(const TVinculo &vinculo, int &quantidade, double &gravacao) override {
    // Replaces any accounts loaded for an earlier bond, so PossuiSaldo and SomaSaldo always answer
    // for the last bond located; before any call they give false and 0.0.
    m_contas = std::make_unique<TContaSaldoTrabalhador>();
    TContaSaldoTrabalhador &contas = *m_contas;
    contas.CarregaAssociados = false;
    contas.TipoInscricao = vinculo.TipoInscricao;
    contas.Inscricao = vinculo.Inscricao;
    contas.Pis = vinculo.PIS;
    contas.Categoria = vinculo.Categoria;
    contas.Admissao = vinculo.Admissao;
    // When the lookup fails, quantidade and gravacao are left as the caller set them.
    if (!contas.LocalizarPorVinculo({0, 1, 2, 3}))
      return false;
    quantidade = contas.QuantidadeRegistros();
    gravacao = contas.DataGravacaoArquivo;
    return true;
  }
  bool PossuiSaldo() override { return m_contas && m_contas->PossuiSaldo(); }
  double SomaSaldo() override { return m_contas ? m_contas->SomaSaldo() : 0.0; }

private:
  const TArvore &m_arvore;
  std::unique_ptr<TContaSaldoTrabalhador> m_contas;
};

} // namespace

TMovimento::TMovimento(TArvore &arvore) : m_arvore(arvore) {}

// Checks in this order: a date ClassificarData rates 1, a date not above zero, the prorata index
// row, the responsible's row, and only then saves. Only the last path sets Gravada.
TResultadoAbertura TMovimento::AbrirRecolhimento(double data) {
  TResultadoAbertura r;
  TUtilitarios &u = Utilitarios();
  if (u.ClassificarData(data) == 1) {
    r.Codigo = "FE0063"_msg;
    r.Tipo = mtErro;
    return r;
  }
  // Written as a negation so that a NaN date is also caught here.
  if (!(data > 0)) {
    r.Codigo = "FE0062"_msg;
    r.Tipo = mtInformacao;
    return r;
  }
  const auto indice = movimento::Sessao(nullptr).AbrirConsulta(
      QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA FROM QHBTBT18_INDICE_PRORATA WHERE DT_RECOLHIMENTO_PRORATA = ") +
      u.FormatarDataSql(data));
  // With no index row, a date outside the period gives FE0201 with the period text as argument,
  // and a non-business day inside it gives FE0397.
  if (indice->IsEmpty()) {
    if (!DentroPeriodoProrata(data)) {
      r.Codigo = "FE0201"_msg;
      r.Argumento = TextoPeriodoRecolhimento(false);
      r.Tipo = mtErro;
    } else if (!EhDiaUtil(data)) {
      r.Codigo = "FE0397"_msg;
      r.Tipo = mtErro;
    }
    // A business day inside the period without an index row: nothing is
    // shown and nothing is saved.
    return r;
  }
  TResponsavel responsavel;
  // A load failure and an empty responsible table both give FE0144.
  if (!responsavel.CarregarResponsavel() || responsavel.QuantidadeRegistros() == 0) {
    r.Codigo = "FE0144"_msg;
    r.Tipo = mtErro;
    return r;
  }
  responsavel.DataPagamento = data;
  if (!responsavel.GravarDataPagamento()) {
    r.Codigo = "FE0144"_msg;
    r.Tipo = mtErro;
    return r;
  }
  // The member is set only after the save succeeds, so later validation never sees a date that was
  // not stored.
  DataPagamentoRecolhimento = data;
  r.Gravada = true;
  return r;
}

// Mensagem always takes the code. A single-worker command stops there, and every other scope also
// adds a row to the closing inconsistency report.
void TMovimento::Reportar(int escopo, const QString &codigo, TVinculo &vinculo, TResponsavel &responsavel) {
  Mensagem = codigo;
  if (escopo == epTrabalhador)
    return;
  // In a marking run the run's bond takes its company and worker name from
  // the rows read once.
  QString nome;
  // Compares by address, so only the lot's own current bond uses the lot's cached company and
  // name; any other bond reads its worker, and a bond without one reports an empty name.
  if (m_lote && &vinculo == &m_lote->Vinculo()) {
    m_lote->PrepararEmpresa();
    nome = m_lote->NomeTrabalhador();
  } else if (TTrabalhador *trabalhador = vinculo.Trabalhador()) {
    nome = trabalhador->Nome.trimmed();
  }
  TEmpresa *empresa = vinculo.Empresa();
  TInconsistencia inc;
  inc.RegistrarFechamento(
      codigo, QString::number(responsavel.TipoInscricao), nome.toUpper(),
      DataParaQDate(vinculo.Admissao).toString(QStringLiteral("ddMMyyyy")), QString::number(vinculo.Categoria),
      QString::number(vinculo.PIS), empresa ? empresa->RazaoSocial : QString(), QString::number(vinculo.Inscricao),
      QString::number(vinculo.TipoInscricao), responsavel.RazaoSocial, responsavel.InscricaoFormatada());
}

// Builds a fresh tree-walking source per call, so accounts loaded for one bond never carry over to
// the next.
bool TMovimento::ValidarParticipacao(int escopo, TVinculo &vinculo, const QString &contexto,
                                     TResponsavel &responsavel) {
  TFonteIndividual fonte(m_arvore);
  return ValidarParticipacao(escopo, vinculo, contexto, responsavel, fonte);
}

// In a worker scope the first failure ends the checks. In any other scope each failing check is
// reported and the later ones still run, and the result is false if any failed. The registration
// check and the missing payment date always stop at once.
bool TMovimento::ValidarParticipacao(int escopo, TVinculo &vinculo, const QString &contexto,
                                     TResponsavel &responsavel, TFonteParticipacao &fonte) {
  Mensagem.clear();
  bool ok = true;
  // Each failure is reported; one worker's command ends at the first.
  auto falha = [&](const QString &codigo) {
    Reportar(escopo, codigo, vinculo, responsavel);
    ok = false;
    return escopo == epTrabalhador;
  };

  // Only for a bond flagged inconsistent: a fresh copy is located, prepared by the source and
  // revalidated. If the copy is not found, the checks go on.
  if (vinculo.Inconsistente) {
    TRetValidaCadastro resultado;
    TVinculo copia;
    if (copia.LocalizarVinculo(vinculo.TipoInscricao, vinculo.Categoria, vinculo.Admissao, vinculo.PIS,
                               vinculo.Inscricao)) {
      fonte.PrepararCadastro(copia);
      copia.ValidarCadastro(false, &responsavel, resultado);
      if (!resultado.Codigo.isEmpty()) {
        falha(resultado.Codigo);
        return false;
      }
    }
  }
  const double pagamento = DataPagamentoRecolhimento;
  if (pagamento == NullDate) {
    falha("0062"_msg);
    return false;
  }
  // A pending registration change hangs under the worker's node.
  if (fonte.AlteracaoPendente(vinculo) && falha("0139"_msg))
    return false;
  TRescisao *rescisao = vinculo.Rescisao();
  if (rescisao && !rescisao->ValidarValoresInformados() && falha(rescisao->Mensagem))
    return false;
  // A payment date before the admission date gives 0141.
  if (pagamento < vinculo.Admissao && falha("0141"_msg))
    return false;

  // The balance checks apply only with a termination, no positive dissidio value, a trimmed
  // movement code other than I3, and a balance taken from the accounts or from nowhere.
  if (rescisao && !(rescisao->ValorDissidio > 0) && vinculo.CodigoMovimentacao.trimmed() != QLatin1String("I3") &&
      (rescisao->OrigemSaldo == OrigemSaldoContas || rescisao->OrigemSaldo == OrigemSaldoNenhum)) {
    int quantidade = 0;
    double gravacao = NullDate;
    // Whole days are compared: payment 45000.7 and a file written at 44980.2 give 45000 - 44980 =
    // 20 > 15, so 0142; a file at 44990 gives 10 and passes. LocalizarContas is the first operand,
    // so it always runs and loads this bond's accounts.
    if (fonte.LocalizarContas(vinculo, quantidade, gravacao) && quantidade > 0 &&
        std::fabs(std::trunc(pagamento) - std::trunc(gravacao)) > 15 && falha("0142"_msg))
      return false;
    // Only when marking for the responsible or a company, for a bond out of the movement that has
    // a balance. The reported balance must equal the account sum exactly, compared as doubles.
    if ((contexto == QLatin1String("PARTICIPAR_RESP") || contexto == QLatin1String("PARTICIPAR_EMPRESA")) &&
        vinculo.EstadoMovimento == emForaDoMovimento && fonte.PossuiSaldo() &&
        rescisao->SaldoRescisorio != fonte.SomaSaldo() && falha("0454"_msg))
      return false;
  }
  // The movement may lie at most 30 days after the payment: movement 45040 and payment 45000
  // differ by 40 and give 0223. Any movement date before the payment passes.
  if (vinculo.DataMovimentacao != NullDate && vinculo.DataMovimentacao - pagamento > 30 && falha("0223"_msg))
    return false;
  // A dissidio date later than the payment date gives 0420.
  if (rescisao && rescisao->DataDissidio != NullDate && rescisao->DataDissidio > pagamento && falha("0420"_msg))
    return false;
  return ok;
}

// Checks the lot's current bond with the lot as the source, so lote.Posicionar must already have
// placed it.
bool TMovimento::ValidarParticipacao(TParticipacaoLote &lote, const QString &contexto, TResponsavel &responsavel) {
  return ValidarParticipacao(epLote, lote.Vinculo(), contexto, responsavel, lote);
}

// Registers the lot so Reportar uses its cached rows. It starts a transaction on the autonomous
// command only when none is open, and records that command in m_autonoma.
TExecucaoLote::TExecucaoLote(TMovimento &movimento, TParticipacaoLote &lote) : m_movimento(movimento) {
  m_movimento.m_lote = &lote;
  TComando &comando = movimento::Sessao(nullptr).ComandoAutonomo();
  if (!comando.EmTransacao()) {
    comando.Iniciar();
    m_autonoma.comando = &comando;
  }
}

// Clears the lot so reports made after the run read the bond's own worker again.
TExecucaoLote::~TExecucaoLote() { m_movimento.m_lote = nullptr; }

// Scope 0 looks at the whole tree, scope 1 at a company and its workers, and any other scope at
// one worker. An unknown id gives an empty result.
QString TMovimento::AvisosParticipacao(quintptr id, int escopo) {
  TNoArvore *no = m_arvore.No(id);
  if (!no)
    return QString();
  auto aberto = [](const TRecArvore &r) { return r.Estado != 2 && r.Estado != 3; };
  if (escopo == 0) {
    for (const TRecArvore &r : m_arvore.Registros()) {
      // The node of a record is the one its identity names (TArvore::No
      // finds it by walking the records again).
      const TNoArvore *n = r.No && m_arvore.Raiz() ? reinterpret_cast<const TNoArvore *>(r.No) : nullptr;
      if (n && n->Nivel() >= 1 && n->Nivel() <= 2 && r.TipoNo != QLatin1String("C") && aberto(r) &&
          r.SituacaoConta == 3)
        return "0416"_msg;
    }
    return QString();
  }
  const TRecArvore *reg = m_arvore.Registro(id);
  if (!reg)
    return QString();
  if (escopo == 1) {
    if (reg->SituacaoConta == 3)
      return "0415"_msg;
    // The children's records by node, found once (the first record of each
    // node, as TArvore::Registro finds it).
    QHash<quintptr, const TRecArvore *> registros;
    // Children are keyed first, then one pass over the records fills each with its first record,
    // instead of a tree walk per child.
    for (const auto &filho : no->Filhos)
      registros.insert(filho->Id(), nullptr);
    for (const TRecArvore &r : m_arvore.Registros()) {
      const auto it = registros.find(r.No);
      if (it != registros.end() && !*it)
        *it = &r;
    }
    for (const auto &filho : no->Filhos) {
      const TRecArvore *r = registros.value(filho->Id());
      if (r && r->TipoNo == QLatin1String("F") && aberto(*r) && r->SituacaoConta == 3)
        return "0417"_msg;
    }
    return QString();
  }
  // Any scope other than 0 or 1 is treated as a worker: its own situation 3 gives 0418, and
  // otherwise the account check decides between 0435 and no warning.
  if (reg->SituacaoConta == 3)
    return "0418"_msg;
  TContaSaldoTrabalhador contas;
  contas.CarregaAssociados = false;
  contas.TipoInscricao = reg->TipoInscricao;
  contas.Inscricao = reg->Inscricao;
  contas.Pis = reg->Pis;
  contas.Categoria = reg->Categoria;
  contas.Admissao = reg->DataAdmissao;
  return contas.PossuiSaldoPis2() ? "0435"_msg : QString();
}

// Only worker ("F") records in state 0 or 1; without incluir, records with account situation 3 are
// also left out.
bool TMovimento::Elegivel(const TRecArvore &r, bool incluir) const {
  return r.TipoNo == QLatin1String("F") && (r.Estado == 0 || r.Estado == 1) && (incluir || r.SituacaoConta != 3);
}

// The single-bond path: locate, validate with the tree source, write state 1 from any state, then
// mark the worker and its company in the tree. A bond not found reports its own message, or 0144
// when it has none.
bool TMovimento::Marcar(const TRecArvore &registro, int escopo, const QString &contexto, TResponsavel &responsavel) {
  TVinculo vinculo;
  if (!vinculo.LocalizarVinculo(registro.TipoInscricao, registro.Categoria, registro.DataAdmissao, registro.Pis,
                                registro.Inscricao)) {
    Reportar(escopo, vinculo.Mensagem.isEmpty() ? "0144"_msg : vinculo.Mensagem, vinculo, responsavel);
    return false;
  }
  if (!ValidarParticipacao(escopo, vinculo, contexto, responsavel))
    return false;
  GravarEstado(registro, 1);
  if (TNoArvore *no = m_arvore.No(registro.No)) {
    no->Icone = icTrabalhadorParticipando;
    if (TRecArvore *r = m_arvore.Registro(registro.No))
      r->Estado = 1;
    if (no->Pai) {
      no->Pai->Icone = icEmpresaParticipando;
      if (TRecArvore *e = m_arvore.Registro(no->Pai->Id()))
        e->Estado = 1;
    }
  }
  return true;
}

// Returns true when any bond failed. An empty list gives false with nothing marked. Type and
// registration 0 load the lot for every company. Bonds that pass are written at once but reach the
// tree only through m_marcados.
bool TMovimento::MarcarLote(const std::vector<const TRecArvore *> &registros, int tipo, qint64 inscricao,
                            const QString &contexto, TResponsavel &responsavel, TProgresso *progresso) {
  m_marcados.clear();
  if (registros.empty())
    return false;
  TParticipacaoLote lote;
  lote.Carregar(m_arvore, tipo, inscricao, movimento::Sessao(nullptr));
  TExecucaoLote execucao(*this, lote);
  if (progresso)
    progresso->DefinirMaximo(static_cast<int>(registros.size()));

  bool falhou = false;
  for (const TRecArvore *registro : registros) {
    if (progresso) {
      // A cancel returns at once; the bonds already written stay in the caller's transaction,
      // which decides whether they are kept.
      if (progresso->Cancelado())
        return falhou;
      progresso->AvancarProgresso();
    }
    if (!lote.Posicionar(*registro)) {
      // The report then carries an empty bond's fields, as for a bond the database did not have.
      TVinculo vinculo; // as a bond that LocalizarVinculo did not find
      Reportar(epLote, vinculo.Mensagem.isEmpty() ? "0144"_msg : vinculo.Mensagem, vinculo, responsavel);
      falhou = true;
      continue;
    }
    if (!ValidarParticipacao(lote, contexto, responsavel)) {
      falhou = true;
      continue;
    }
    lote.GravarEstado(*registro, 1);
    m_marcados.push_back(registro->No);
  }
  return falhou;
}

// One pass builds the node index, so a large run does not search the tree for each node. Ids
// without a record are skipped.
void TMovimento::MostrarMarcados(const std::vector<quintptr> &nos) {
  // The tree's records by node (the record of a node is its first one, as
  // TArvore::Registro finds it), written in place as TArvore::Registro lets
  // them be.
  const TArrArvore &arvore = m_arvore.Registros();
  QHash<quintptr, size_t> indice;
  indice.reserve(static_cast<qsizetype>(arvore.size()));
  for (size_t i = 0; i < arvore.size(); ++i)
    if (!indice.contains(arvore[i].No))
      indice.insert(arvore[i].No, i);
  auto registroArvore = [&](quintptr id) -> TRecArvore * {
    const auto it = indice.constFind(id);
    return it == indice.constEnd() ? nullptr : const_cast<TRecArvore *>(&arvore[*it]);
  };
  for (const quintptr id : nos) {
    TRecArvore *r = registroArvore(id);
    if (!r)
      continue;
    // The id is the node's address, as the records' No is.
    TNoArvore *no = reinterpret_cast<TNoArvore *>(id);
    no->Icone = icTrabalhadorParticipando;
    r->Estado = 1;
    if (no->Pai) {
      no->Pai->Icone = icEmpresaParticipando;
      if (TRecArvore *e = registroArvore(no->Pai->Id()))
        e->Estado = 1;
    }
  }
}

// Returns true when any bond failed. A cancel rolls back and leaves the tree as it was; otherwise
// the commit comes before the tree is updated.
bool TMovimento::MarcarTodos(bool incluir, TProgresso *progresso) {
  Mensagem.clear();
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  // The eligible pointers point into this copy, which lives until the function returns.
  const TArrArvore registros = m_arvore.Registros(); // marking changes the records' states
  std::vector<const TRecArvore *> elegiveis;
  for (const TRecArvore &r : registros)
    if (Elegivel(r, incluir))
      elegiveis.push_back(&r);
  // One transaction for the whole marking: a commit per bond made a large
  // register wait on the disk for every worker. The bonds, terminations and
  // accounts are read once for the run.
  TTransacao transacao(&movimento::Sessao(nullptr));
  const bool falhou = MarcarLote(elegiveis, 0, 0, QStringLiteral("PARTICIPAR_RESP"), responsavel, progresso);
  if (progresso && progresso->Cancelado()) {
    transacao.Desfazer();
    return falhou;
  }
  transacao.Confirmar();
  MostrarMarcados(m_marcados);
  return falhou;
}

// Returns true when no bond failed, the opposite sense to MarcarTodos, and false for a node that
// is not a company.
bool TMovimento::MarcarEmpresa(quintptr noEmpresa, bool incluir, TProgresso *progresso) {
  Mensagem.clear();
  TNoArvore *no = m_arvore.No(noEmpresa);
  const TRecArvore *empresa = m_arvore.Registro(noEmpresa);
  if (!no || !empresa || !EhEmpresa(*empresa, no))
    return false;
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  const TArrArvore registros = m_arvore.Registros();
  const qint16 tipo = empresa->TipoInscricao;
  const qint64 inscricao = empresa->Inscricao;
  std::vector<const TRecArvore *> elegiveis;
  // Only records after the company's own record in tree order are taken, and only those with its
  // type and registration.
  bool depois = false;
  for (const TRecArvore &r : registros) {
    if (r.No == noEmpresa) {
      depois = true;
      continue;
    }
    if (depois && r.TipoInscricao == tipo && r.Inscricao == inscricao && Elegivel(r, incluir))
      elegiveis.push_back(&r);
  }
  TTransacao transacao(&movimento::Sessao(nullptr));
  const bool falhou =
      MarcarLote(elegiveis, tipo, inscricao, QStringLiteral("PARTICIPAR_EMPRESA"), responsavel, progresso);
  if (progresso && progresso->Cancelado()) {
    transacao.Desfazer();
    // A cancel still returns the outcome of the bonds checked before it, after rolling them back.
    return !falhou;
  }
  transacao.Confirmar();
  MostrarMarcados(m_marcados);
  return !falhou;
}

// Refuses without incluir, and for anything other than a worker record in state 0 or 1.
bool TMovimento::MarcarTrabalhador(quintptr noTrabalhador, bool incluir) {
  Mensagem.clear();
  const TRecArvore *r = m_arvore.Registro(noTrabalhador);
  if (!incluir || !r || r->TipoNo != QLatin1String("F") || (r->Estado != 0 && r->Estado != 1))
    return false;
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  // Marcar takes a copy because it rewrites the tree's own record for this node.
  const TRecArvore copia = *r;
  return Marcar(copia, epTrabalhador, QStringLiteral("PARTICIPAR"), responsavel);
}

// The company's state is read again through TArvore::EstadoEmpresa rather than inferred from its
// children, and the icon follows that state.
void TMovimento::AtualizarEmpresa(TNoArvore *noEmpresa) {
  TRecArvore *e = noEmpresa ? m_arvore.Registro(noEmpresa->Id()) : nullptr;
  if (!e)
    return;
  const int estado = TArvore::EstadoEmpresa(e->TipoInscricao, e->Inscricao);
  e->Estado = static_cast<qint16>(estado);
  noEmpresa->Icone = IconeEmpresa(estado);
}

bool TMovimento::DesmarcarTrabalhador(quintptr noTrabalhador) { return TirarDoMovimento(noTrabalhador, false); }

bool TMovimento::RetirarTrabalhador(quintptr noTrabalhador) { return TirarDoMovimento(noTrabalhador, true); }

// Unmarking changes only bonds in state 0 or 1 and refuses a closed item. Withdrawal writes state
// 0 whatever the stored state. A failed statement gives 0144 and leaves the tree unchanged.
bool TMovimento::TirarDoMovimento(quintptr noTrabalhador, bool retirada) {
  Mensagem.clear();
  TNoArvore *no = m_arvore.No(noTrabalhador);
  TRecArvore *r = m_arvore.Registro(noTrabalhador);
  if (!no || !r || r->TipoNo != QLatin1String("F"))
    return false;
  // A closed bond leaves its file only by the withdrawal of the closing.
  if (!retirada && Fechado(*r, no))
    return false;
  try {
    GravarEstado(*r, 0, retirada ? QList<int>{} : QList<int>{0, 1});
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
  no->Icone = icTrabalhador;
  r->Estado = 0;
  AtualizarEmpresa(no->Pai);
  return true;
}

// Returns the number of bonds taken out, 0 for no keys, and -1 when the statements fail. Keys
// missing from the tree and closed bonds are skipped.
int TMovimento::DesmarcarVinculos(const QList<TChaveVinculo> &chaves) {
  Mensagem.clear();
  if (chaves.isEmpty())
    return 0;
  // The tree's worker records by key, the first of each key as
  // LocalizarTrabalhadorNo finds it.
  TArrArvore &registros = const_cast<TArrArvore &>(m_arvore.Registros());
  QHash<TChaveVinculo, size_t> indice;
  indice.reserve(static_cast<qsizetype>(registros.size()));
  for (size_t i = 0; i < registros.size(); ++i) {
    const TRecArvore &r = registros[i];
    if (r.TipoNo != QLatin1String("F"))
      continue;
    const TChaveVinculo chave{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao};
    if (!indice.contains(chave))
      indice.insert(chave, i);
  }
  std::vector<TRecArvore *> tirados;
  QSet<TRecArvore *> vistos;
  for (const TChaveVinculo &chave : chaves) {
    const auto it = indice.constFind(chave);
    if (it == indice.constEnd())
      continue;
    TRecArvore *r = &registros[*it];
    const TNoArvore *no = r->No ? reinterpret_cast<const TNoArvore *>(r->No) : nullptr;
    // The same key listed twice resolves to the same record and is written only once.
    if (!no || Fechado(*r, no) || vistos.contains(r))
      continue;
    vistos.insert(r);
    tirados.push_back(r);
  }
  // All writes share one transaction, and the tree changes only after the commit.
  TTransacao transacao(&movimento::Sessao(nullptr));
  try {
    for (const TRecArvore *r : tirados)
      GravarEstado(*r, 0, {0, 1});
    transacao.Confirmar();
  } catch (const std::exception &) {
    transacao.Desfazer();
    Mensagem = "0144"_msg;
    return -1;
  }
  // The tree follows what was committed; each company once.
  QList<TNoArvore *> empresas;
  QSet<TNoArvore *> empresasVistas;
  for (TRecArvore *r : tirados) {
    TNoArvore *no = reinterpret_cast<TNoArvore *>(r->No);
    no->Icone = icTrabalhador;
    r->Estado = 0;
    if (no->Pai && !empresasVistas.contains(no->Pai)) {
      empresasVistas.insert(no->Pai);
      empresas << no->Pai;
    }
  }
  for (TNoArvore *empresa : std::as_const(empresas))
    AtualizarEmpresa(empresa);
  return static_cast<int>(tirados.size());
}

// Sets state 0 on every bond of the company whose state is in estados; an empty list is refused.
// In the tree the company always becomes unmarked, and its workers only when their record state is
// in the list.
bool TMovimento::DesmarcarEmpresa(quintptr noEmpresa, const QList<int> &estados) {
  Mensagem.clear();
  TNoArvore *no = m_arvore.No(noEmpresa);
  TRecArvore *e = m_arvore.Registro(noEmpresa);
  if (!no || !e || !EhEmpresa(*e, no) || estados.isEmpty())
    return false;
  // The state is compared as "+ 0" so that the engine keeps to the bond key's
  // index: ANDed with the state index it would walk every bond in that state
  // for each company.
  try {
    movimento::Sessao(nullptr).ExecutarComando(
        QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 WHERE NU_TIPO_INSO_EMPRA = ") +
        QString::number(e->TipoInscricao) + QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(e->Inscricao) +
        QStringLiteral(" AND IC_ESTADO_MOVIMENTO + 0 IN (") + Utilitarios().ListaInteiros(estados) +
        QStringLiteral(")"));
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
  no->Icone = icEmpresa;
  e->Estado = 0;
  for (const auto &filho : no->Filhos) {
    TRecArvore *r = m_arvore.Registro(filho->Id());
    if (r && r->TipoNo == QLatin1String("F") && estados.contains(r->Estado)) {
      r->Estado = 0;
      filho->Icone = icTrabalhador;
    }
  }
  return true;
}

// A process-wide slot. When set, it runs the job, for example with progress and cancel, and its
// return says whether the job finished.
std::function<bool(const QString &, const QString &, const TMovimento::TTrabalhoLote &)> &TMovimento::ExecucaoLote() {
  static std::function<bool(const QString &, const QString &, const TTrabalhoLote &)> f;
  return f;
}

// With no runner set, the job runs without progress and always counts as finished.
bool TMovimento::ExecutarLote(const QString &titulo, const QString &etapa, const TTrabalhoLote &trabalho) {
  if (ExecucaoLote())
    return ExecucaoLote()(titulo, etapa, trabalho);
  trabalho(nullptr);
  return true;
}

// Levels above 2 and closed items are refused. A worker is marked directly, while the root and
// companies clear the closing inconsistencies first and run as a batch.
TMovimento::TParticipacao TMovimento::Participar(quintptr id, bool incluir) {
  Mensagem.clear();
  TNoArvore *no = m_arvore.No(id);
  if (!no || no->Nivel() > 2 || ItemFechado(id))
    return TParticipacao::Recusada;
  const int escopo = no->Nivel();
  if (escopo == 2)
    return MarcarTrabalhador(id, incluir) ? TParticipacao::Feita : TParticipacao::Recusada;

  LimparInconsistencias(tiFechamento);
  bool falhou = false;
  if (!ExecutarLote(QStringLiteral("Marcação de Participação"), QStringLiteral("Validando e marcando os vínculos"),
                    [&](TProgresso *progresso) {
                      // MarcarTodos returns failure and MarcarEmpresa success, hence the negation
                      // on the company side only.
                      falhou = escopo == 0 ? MarcarTodos(incluir, progresso) : !MarcarEmpresa(id, incluir, progresso);
                    }))
    return TParticipacao::Cancelada; // nothing was marked
  return falhou ? TParticipacao::ComInconsistencias : TParticipacao::Feita;
}

// The root, level 0, never counts as closed.
bool TMovimento::ItemFechado(quintptr id) {
  const TNoArvore *no = m_arvore.No(id);
  const TRecArvore *r = m_arvore.Registro(id);
  return no && r && no->Nivel() != 0 && Fechado(*r, no);
}

// Level 0 unmarks each participating company, level 1 one company, both only bonds in state 1;
// level 2 goes through DesmarcarTrabalhador.
bool TMovimento::Desmarcar(quintptr id) {
  TNoArvore *no = m_arvore.No(id);
  if (!no || ItemFechado(id))
    return false;
  switch (no->Nivel()) {
  case 0: {
    // Company by company in one transaction (a commit per company made a
    // large register wait on the disk for each): a company whose statement
    // fails keeps its marks; a cancel stops before the next company and the
    // ones done stay unmarked, as the tree shows them.
    bool ok = true;
    auto desmarcar = [&](TProgresso *progresso) {
      std::vector<quintptr> empresas;
      for (const auto &empresa : no->Filhos)
        if (empresa->Icone == icEmpresaParticipando)
          empresas.push_back(empresa->Id());
      if (progresso)
        progresso->DefinirMaximo(static_cast<int>(empresas.size()));
      TTransacao transacao(&movimento::Sessao(nullptr));
      for (const quintptr empresa : empresas) {
        if (progresso) {
          if (progresso->Cancelado())
            break;
          progresso->AvancarProgresso();
        }
        // The call comes before ok in the condition so that each company is still unmarked after
        // an earlier failure.
        ok = DesmarcarEmpresa(empresa, {1}) && ok;
      }
      transacao.Confirmar();
    };
    const bool terminou =
        ExecutarLote(QStringLiteral("Desmarcação de Participação"), QStringLiteral("Desmarcando os vínculos"), desmarcar);
    return terminou && ok;
  }
  case 1: {
    // Starts false so that a cancelled run reports failure.
    bool ok = false;
    return ExecutarLote(QStringLiteral("Desmarcação de Participação"), QStringLiteral("Desmarcando os vínculos"),
                        [&](TProgresso *) { ok = DesmarcarEmpresa(id, {1}); }) &&
           ok;
  }
  case 2:
    return DesmarcarTrabalhador(id);
  default:
    return false;
  }
}
