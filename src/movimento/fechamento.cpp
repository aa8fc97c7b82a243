#include "movimento/fechamento.h"

#include "app/arvore.h"
#include "app/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo.h"
#include "movimento/arqrescisorio.h"
#include "movimento/apoiomovimento.h"
#include "movimento/movimento.h"
#include "movimento/participacaolote.h"
#include "util/utilitarios.h"

#include <QFileInfo>

#include <vector>

QString ValidarFechamento(TArvore &arvore, TResponsavel &responsavel, int &inconsistentes, TProgresso *progresso) {
  inconsistentes = 0;
  std::vector<TChaveVinculo> selecionados;
  for (const TRecArvore &r : arvore.Registros())
    if (r.TipoNo == QLatin1String("F") && r.Estado == 1)
      selecionados.push_back(TChaveVinculo{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao});
  if (selecionados.empty())
    return "FE0108"_msg;

  if (progresso) {
    progresso->MarcarEtapa(1);
    progresso->DefinirMaximo(static_cast<int>(selecionados.size()));
  }
  Utilitarios().LimparInconsistencias(tiFechamento);
  // The participation checks of the closing, the same as marking and the
  // simulation run, on the bonds, terminations, accounts and pending changes
  // read once; the bonds that fail return to state 0 together.
  TMovimento movimento(arvore);
  QList<TChaveVinculo> falhas;
  {
    TParticipacaoLote lote;
    lote.Carregar(arvore, 0, 0, movimento::Sessao(nullptr));
    TExecucaoLote execucao(movimento, lote);
    for (const TChaveVinculo &chave : selecionados) {
      if (progresso) {
        if (progresso->Cancelado())
          return QString();
        progresso->AvancarProgresso();
      }
      const bool valido =
          lote.Posicionar(chave) && movimento.ValidarParticipacao(lote, QStringLiteral("FECHAMENTO"), responsavel);
      if (!valido) {
        falhas << chave;
        ++inconsistentes;
      }
    }
  }
  if (movimento.DesmarcarVinculos(falhas) < 0)
    return movimento.Mensagem;
  if (progresso) {
    if (progresso->Cancelado())
      return QString();
    progresso->MarcarEtapa(5);
    progresso->MarcarEtapa(2);
  }
  // Every bond that goes to the bank passes the complete validation as
  // well; the inconsistent ones are recorded and return to state 0.
  TVinculo vinculo;
  TRetValidaCadastro validacao;
  vinculo.LeituraCompacta = true;
  if (vinculo.CarregarParticipantes(true)) {
    vinculo.Primeiro();
    vinculo.ValidarCadastro(true, &responsavel, validacao);
  } else if (!vinculo.Mensagem.isEmpty()) {
    return vinculo.Mensagem;
  }
  if (progresso)
    progresso->MarcarEtapa(6);
  inconsistentes += validacao.VinculosInconsistentes;
  return inconsistentes > 0 ? "FE0368"_msg : QString();
}

TResultadoFechamento FecharMovimento(TProgresso *progresso, bool confirmar, const QString &destino,
                                     bool substituir) {
  TResultadoFechamento r;
  TUtilitarios &u = Utilitarios();
  if (!ConexaoGlobal())
    return r;
  // What a killed run left beside the envelope goes first.
  if (!destino.isEmpty())
    LimparPastasAbandonadas(QFileInfo(destino).absolutePath());
  TArvore &arvore = Arvore();
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  if (!arvore.MontarArvore()) {
    r.Codigo = "0144"_msg;
    u.MostrarMensagem(r.Codigo, mtErro, mbOKApenas);
    return r;
  }
  r.Codigo = ValidarFechamento(arvore, responsavel, r.Inconsistentes, progresso);
  if (progresso && progresso->Cancelado())
    return r;
  if (!r.Codigo.isEmpty()) {
    u.MostrarMensagem(r.Codigo, r.Codigo == QLatin1String("FE0108") ? mtInformacao : mtErro, mbOKApenas);
    return r;
  }
  if (confirmar && u.MostrarMensagem("990404"_msg, mtConfirmacao, mbSimNao) != mrYes)
    return r;

  TArqRescisorio arquivo;
  arquivo.Progresso = progresso;
  arquivo.Destino = destino;
  arquivo.Substituir = substituir;
  r.Gerado = arquivo.Gerar();
  r.Registrado = arquivo.Registrado;
  r.MensagemArquivo = arquivo.Mensagem;
  r.Identificador = arquivo.Identificador();
  r.Empresas = arquivo.QuantidadeEmpresas();
  r.Vinculos = arquivo.VinculosEncerrados;
  r.Envelope = arquivo.Destino;
  if (r.Gerado) {
    r.Codigo = "990245"_msg;
    u.MostrarMensagem(r.Codigo, mtInformacao, mbOKApenas);
    return r;
  }
  if (r.Registrado) {
    // Closed and registered; the envelope is saved again from the registry.
    r.Codigo = r.MensagemArquivo;
    u.MostrarMensagem(r.Codigo, mtErro, mbOKApenas);
    return r;
  }
  if (progresso && progresso->Cancelado())
    return r;
  // The closing inconsistency report is offered when the run recorded rows;
  // declining it points to the report menu. Any other failure shows its code.
  TInconsistencia relatorio;
  if (relatorio.CarregarFechamento()) {
    r.Codigo = "FE0367"_msg;
    if (u.MostrarMensagem(r.Codigo, mtConfirmacao, mbSimNao) == mrYes)
      return r;
    r.Codigo = "990476"_msg;
    u.MostrarMensagem(r.Codigo, mtInformacao, mbOKApenas);
  } else if (!r.MensagemArquivo.isEmpty()) {
    r.Codigo = r.MensagemArquivo;
    u.MostrarMensagem(r.Codigo, mtErro, mbOKApenas);
  }
  return r;
}
