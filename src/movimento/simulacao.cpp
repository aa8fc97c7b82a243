#include "movimento/simulacao.h"

#include "app/arvore.h"
#include "app/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/aliquota.h"
#include "movimento/movimento.h"
#include "util/utilitarios.h"

namespace {

bool ExisteEstadoUm(const TArvore &arvore) {
  for (const TRecArvore &r : arvore.Registros())
    if (r.TipoNo == QLatin1String("F") && r.Estado == 1)
      return true;
  return false;
}

// Takes the bond out of the movement through its tree node.
void Desmarcar(TMovimento &movimento, const TVinculo &vinculo) {
  TArvore &arvore = Arvore();
  if (arvore.LocalizarTrabalhadorNo(static_cast<qint16>(vinculo.TipoInscricao),
                                    static_cast<qint16>(vinculo.Categoria), QStringLiteral("F"), vinculo.Admissao,
                                    vinculo.PIS, vinculo.Inscricao))
    movimento.DesmarcarTrabalhador(arvore.Atual.No);
}

} // namespace

TResultadoSimulacao CalcularSimulacao(int escopo, quintptr no) {
  TResultadoSimulacao r;
  TArvore &arvore = Arvore();
  TMovimento movimento(arvore);
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  Utilitarios().LimparInconsistencias(tiFechamento);

  TVinculo vinculo;
  bool carregados = false;
  if (escopo == esTodos) {
    if (!ExisteEstadoUm(arvore)) {
      r.Codigo = "FE0108"_msg;
      return r;
    }
    carregados = vinculo.CarregarParticipantes(true);
  } else {
    const TRecArvore *registro = arvore.Registro(no);
    if (!registro || registro->Estado != 1) {
      r.Codigo = "FE0108"_msg;
      return r;
    }
    if (escopo == esEmpresa)
      carregados = vinculo.CarregarParticipantes(false, registro->TipoInscricao, registro->Inscricao);
    else
      carregados = vinculo.CarregarParticipantes(false, registro->TipoInscricao, registro->Inscricao, registro->Pis,
                                                 registro->Categoria, registro->DataAdmissao);
  }

  if (!carregados && !vinculo.Mensagem.isEmpty()) {
    r.Codigo = QStringLiteral("FE") + vinculo.Mensagem;
    r.Tipo = mtErro;
    return r;
  }

  TCalculo calculo;
  bool falhou = false;
  TEmpresaSimulada atual;
  bool haEmpresa = false;
  for (vinculo.Primeiro(); carregados && !vinculo.FimDeDados(); vinculo.Proximo()) {
    vinculo.LiberarAssociados();
    if (!haEmpresa || atual.TipoInscricao != vinculo.TipoInscricao || atual.Inscricao != vinculo.Inscricao) {
      if (haEmpresa)
        r.Empresas << atual;
      atual = TEmpresaSimulada{vinculo.TipoInscricao, vinculo.Inscricao,
                               vinculo.Empresa() ? vinculo.Empresa()->RazaoSocial : QString(), 0};
      haEmpresa = true;
    }
    if (!movimento.ValidarParticipacao(epLote, vinculo, QStringLiteral("SIMULACAO"), responsavel)) {
      Desmarcar(movimento, vinculo);
      falhou = true;
      ++r.Falhas;
      continue;
    }
    const bool calculado = calculo.Preparar(&vinculo);
    const double soma = calculo.SomarParcelas();
    if (!calculado || soma < 0) {
      r.Empresas.clear();
      r.Trabalhadores.clear();
      r.Codigo = "FE0372"_msg;
      r.Argumento = Utilitarios().TextoPeriodoRecolhimento(false);
      return r;
    }
    const double base = calculo.ParcelaMulta.VrBaseMulta;
    if (base > 0) {
      double minimo = 0;
      double aliquota = 0;
      AliquotaVigente(vinculo.Categoria, false, minimo, aliquota, vinculo.DataMovimentacao);
      if (minimo > base) {
        movimento.RegistrarInconsistencia("0449"_msg, vinculo, responsavel);
        Desmarcar(movimento, vinculo);
        falhou = true;
        ++r.Falhas;
      }
    }
    atual.Total += soma;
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
    t.NomeTrabalhador = vinculo.Trabalhador() ? vinculo.Trabalhador()->Nome.trimmed() : QString();
    t.Parcelas = {calculo.ParcelaAnterior, calculo.ParcelaRescisao, calculo.ParcelaAvisoPrevio, calculo.ParcelaMulta};
    t.BaseMulta = base;
    r.Trabalhadores << t;
  }
  if (haEmpresa)
    r.Empresas << atual;
  if (falhou) {
    r.Codigo = "FE0368"_msg;
    r.Tipo = mtErro;
  } else if (r.Trabalhadores.isEmpty()) {
    r.Codigo = "FE0238"_msg;
  }
  return r;
}

