#include "movimento/fechamento.h"

#include "app/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo.h"
#include "movimento/arqrescisorio.h"
#include "util/utilitarios.h"

TResultadoFechamento FecharMovimento(TProgresso *progresso, bool confirmar) {
  TResultadoFechamento r;
  TUtilitarios &u = Utilitarios();
  TIbxUtils *conexao = ConexaoGlobal();
  if (!conexao)
    return r;
  const QString condicaoSelecionados = QStringLiteral("IC_ESTADO_MOVIMENTO = 1");
  const auto contar = [&] {
    return conexao
        ->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE ") +
                        condicaoSelecionados)
        ->Campo(0)
        .AsInteger();
  };

  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  if (contar() == 0) {
    r.Codigo = "FE0108"_msg;
    u.MostrarMensagem(r.Codigo, mtInformacao, mbOKApenas);
    return r;
  }

  // Every selected bond passes the complete validation; the failing ones are
  // recorded as closing inconsistencies and return to state 0.
  u.LimparInconsistencias(3);
  {
    TVinculo vinculo;
    TRetValidaCadastro validacao;
    if (vinculo.CarregarParticipantes(true)) {
      vinculo.Primeiro();
      vinculo.ValidarCadastro(true, &responsavel, validacao);
    }
    r.Inconsistentes = validacao.VinculosInconsistentes;
  }
  if (r.Inconsistentes > 0) {
    r.Codigo = "FE0368"_msg;
    u.MostrarMensagem(r.Codigo, mtErro, mbOKApenas);
    return r;
  }
  if (confirmar && u.MostrarMensagem("990404"_msg, mtConfirmacao, mbSimNao) != mrYes)
    return r;

  TArqRescisorio arquivo;
  arquivo.Progresso = progresso;
  r.Gerado = arquivo.Gerar();
  r.MensagemArquivo = arquivo.Mensagem;
  r.Identificador = arquivo.Identificador();
  r.Empresas = arquivo.QuantidadeEmpresas();
  if (r.Gerado) {
    r.Envelope = arquivo.NomeArquivo;
    try {
      TTransacao transacao(conexao);
      r.Vinculos = conexao->ExecutarComando(QStringLiteral(
          "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE IC_ESTADO_MOVIMENTO = 1"));
      conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
      transacao.Confirmar();
    } catch (const std::exception &) {
      // The file is saved and registered; the bonds stay selected.
      r.Codigo = "0144"_msg;
      u.MostrarMensagem(r.Codigo, mtErro, mbOKApenas);
      return r;
    }
    DataPagamentoRecolhimento = NullDate;
    r.Codigo = "990245"_msg;
    u.MostrarMensagem(r.Codigo, mtInformacao, mbOKApenas);
    return r;
  }
  if (progresso && progresso->Cancelado())
    return r;
  // The closing inconsistency report is offered when the run recorded rows;
  // declining it points to the report menu.
  TInconsistencia relatorio;
  if (relatorio.CarregarFechamento()) {
    r.Codigo = "FE0367"_msg;
    if (u.MostrarMensagem(r.Codigo, mtConfirmacao, mbSimNao) == mrYes)
      return r;
    r.Codigo = "990476"_msg;
    u.MostrarMensagem(r.Codigo, mtInformacao, mbOKApenas);
  }
  return r;
}
