#include "movimento/simulacao.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "cadastro/aliquota.h"
#include "dados/dataset.h"
#include "movimento/apoiomovimento.h"
#include "movimento/movimento.h"
#include "movimento/participacaolote.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "calculo/periodorecolhimento.h"

#include <QHash>
#include <QPair>

namespace {

bool ExisteEstadoUm(const TArvore &arvore) {
  for (const TRecArvore &r : arvore.Registros())
    if (r.TipoNo == QLatin1String("F") && r.Estado == 1)
      return true;
  return false;
}

// The minimum of the fine base of a category at a date, read once per
// category and competence month of the run.
class TMinimosMulta {
public:
  double Minimo(int categoria, double data) {
    const QPair<int, QString> chave{categoria,
                                    Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyymm"), false, data)};
    auto it = m_lidos.constFind(chave);
    if (it == m_lidos.constEnd()) {
      double minimo = 0;
      double aliquota = 0;
      AliquotaVigente(categoria, false, minimo, aliquota, data);
      it = m_lidos.insert(chave, minimo);
    }
    return *it;
  }

private:
  QHash<QPair<int, QString>, double> m_lidos;
};

// The participants of the scope, in the order of their keys: their keys are
// taken from this result, the rest from the run's data. Of the register or of
// a company they are the run's bonds in state 1; one worker's bond (or bonds
// the run could not read) are read on their own.
bool CarregarParticipantes(int escopo, const TRecArvore *registro, TParticipacaoLote &lote,
                           TVinculo &participantes) {
  bool carregados = false;
  std::unique_ptr<TDataSet> doLote = escopo == esVinculo ? nullptr : lote.Participantes();
  if (doLote) {
    carregados = !doLote->IsEmpty();
    participantes.DefinirDataSet(std::move(doLote));
    if (carregados)
      participantes.Primeiro();
  } else if (escopo == esTodos) {
    carregados = participantes.CarregarParticipantes(true);
  } else if (escopo == esEmpresa) {
    carregados = participantes.CarregarParticipantes(false, registro->TipoInscricao, registro->Inscricao);
  } else {
    carregados = participantes.CarregarParticipantes(false, registro->TipoInscricao, registro->Inscricao, registro->Pis,
                                                     registro->Categoria, registro->DataAdmissao);
  }

  return carregados;
}

// The simulated worker's row: the bond's key, the calculation's entry and parcels.
TTrabalhadorSimulado TrabalhadorSimulado(TVinculo &vinculo, const TCalculo &calculo, double soma,
                                         const QString &nome) {
  const TEntradaCalculo &e = calculo.Entrada();
  TTrabalhadorSimulado t;
  t.TipoInscricao = vinculo.TipoInscricao;
  t.Inscricao = vinculo.Inscricao;
  t.Pis = vinculo.PIS;
  t.Admissao = vinculo.Admissao;
  t.Categoria = vinculo.Categoria;
  t.Movimentacao = vinculo.DataMovimentacao;
  t.Remu406 = e.remuneracaoAnterior;
  t.Remu407 = e.remuneracaoRescisao;
  t.Remu408 = e.valorAvisoPrevio;
  t.Remu400 = e.saldo;
  t.ValTotRec = soma;
  t.NomeTrabalhador = nome;
  t.Parcelas = {calculo.ParcelaAnterior, calculo.ParcelaRescisao, calculo.ParcelaAvisoPrevio, calculo.ParcelaMulta};
  t.BaseMulta = calculo.ParcelaMulta.VrBaseMulta;
  return t;
}

} // namespace

TResultadoSimulacao CalcularSimulacao(int escopo, quintptr no, TProgresso *progresso) {
  TResultadoSimulacao r;
  if (progresso)
    progresso->MarcarEtapa(1);
  TArvore &arvore = Arvore();
  TMovimento movimento(arvore);
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  LimparInconsistencias(tiFechamento);

  // What the checks and the calculation read besides the bond, once for the
  // run: the bonds, terminations, accounts, companies and workers of the
  // scope's company (or of the register), the payment date and the
  // accounts' interest dates.
  TParticipacaoLote lote;
  const TRecArvore *registro = nullptr;
  if (escopo == esTodos) {
    if (!ExisteEstadoUm(arvore)) {
      r.Codigo = "FE0108"_msg;
      return r;
    }
  } else {
    registro = arvore.Registro(no);
    if (!registro || registro->Estado != 1) {
      r.Codigo = "FE0108"_msg;
      return r;
    }
  }
  const int tipo = registro ? registro->TipoInscricao : 0;
  const qint64 inscricao = registro ? registro->Inscricao : 0;
  lote.Carregar(arvore, tipo, inscricao, movimento::Sessao(nullptr));

  TVinculo participantes;
  const bool carregados = CarregarParticipantes(escopo, registro, lote, participantes);
  if (!carregados && !participantes.Mensagem.isEmpty()) {
    r.Codigo = QStringLiteral("FE") + participantes.Mensagem;
    r.Tipo = mtErro;
    return r;
  }
  const int quantidade = carregados ? participantes.ObterDataSet()->RecordCount() : 0;
  if (progresso)
    progresso->DefinirMaximo(quantidade);
  // One row per bond: a list grown as it goes would hold its old and new
  // buffers at once, half again the rows' size at 100,000 bonds.
  r.Trabalhadores.reserve(quantidade);

  TExecucaoLote execucao(movimento, lote);
  TCalculo calculo;
  calculo.IniciarExecucao();
  TMinimosMulta minimos;

  QList<TChaveVinculo> falhas;
  TEmpresaSimulada atual;
  bool haEmpresa = false;
  for (participantes.Primeiro(); carregados && !participantes.FimDeDados(); participantes.Proximo()) {
    if (progresso) {
      if (progresso->Cancelado()) {
        r = TResultadoSimulacao{};
        r.Cancelada = true;
        return r;
      }
      progresso->AvancarProgresso();
    }
    // The bond from the run's data; a key the run could not index (a key
    // column holding a stored 0) reads its own rows as before.
    const bool doLote = lote.Posicionar(participantes.Chave());
    if (doLote)
      lote.PrepararEmpresa();
    else
      participantes.LiberarAssociados();
    TVinculo &vinculo = doLote ? lote.Vinculo() : participantes;
    if (!haEmpresa || atual.TipoInscricao != vinculo.TipoInscricao || atual.Inscricao != vinculo.Inscricao) {
      if (haEmpresa)
        r.Empresas << atual;
      atual = TEmpresaSimulada{vinculo.TipoInscricao, vinculo.Inscricao,
                               vinculo.Empresa() ? vinculo.Empresa()->RazaoSocial : QString(), 0};
      haEmpresa = true;
    }
    const bool valido = doLote ? movimento.ValidarParticipacao(lote, QStringLiteral("SIMULACAO"), responsavel)
                               : movimento.ValidarParticipacao(epLote, vinculo, QStringLiteral("SIMULACAO"),
                                                               responsavel);
    if (!valido) {
      falhas << vinculo.Chave();
      ++r.Falhas;
      continue;
    }
    const bool calculado = calculo.Preparar(&vinculo);
    const double soma = calculo.SomarParcelas();
    if (!calculado || soma < 0) {
      movimento.DesmarcarVinculos(falhas);
      r.Empresas.clear();
      r.Trabalhadores.clear();
      r.Codigo = "FE0372"_msg;
      r.Argumento = TextoPeriodoRecolhimento(false);
      return r;
    }
    const double base = calculo.ParcelaMulta.VrBaseMulta;
    if (base > 0 && minimos.Minimo(vinculo.Categoria, vinculo.DataMovimentacao) > base) {
      movimento.RegistrarInconsistencia("0449"_msg, vinculo, responsavel);
      falhas << vinculo.Chave();
      ++r.Falhas;
    }
    atual.Total += soma;
    const QString nome = doLote                  ? lote.NomeTrabalhador()
                         : vinculo.Trabalhador() ? vinculo.Trabalhador()->Nome.trimmed()
                                                 : QString();
    r.Trabalhadores << TrabalhadorSimulado(vinculo, calculo, soma, nome);
  }
  if (haEmpresa)
    r.Empresas << atual;
  // The bonds that failed leave the movement together.
  movimento.DesmarcarVinculos(falhas);
  if (progresso)
    progresso->MarcarEtapa(5);
  if (!falhas.isEmpty()) {
    r.Codigo = "FE0368"_msg;
    r.Tipo = mtErro;
  } else if (r.Trabalhadores.isEmpty()) {
    r.Codigo = "FE0238"_msg;
  }
  return r;
}
