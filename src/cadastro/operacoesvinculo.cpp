/*
 * Fills the callbacks of the shared TOperacoesCadastro with lambdas that build a worker or a
 * registration change on the stack for each call.
 */
#include "cadastro/operacoesvinculo.h"

#include "app/arvore.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"

void InstalarOperacoesCadastro() {
  TOperacoesCadastro &op = OperacoesCadastro();
  op.ValidarNomeTrabalhador = [](const QString &nome) {
    TTrabalhador trabalhador;
    trabalhador.Nome = nome;
    // Empty text means the name is valid; otherwise the worker's message code is returned.
    return trabalhador.ValidarNome() ? QString() : trabalhador.Mensagem;
  };
  // The caller holds the transaction; errors are passed on to it.
  op.ConfirmarAlteracao = [](qint16 tipo, qint16 categoria, const QString &resposta, const QString &nome,
                             double admissao, qint64 pis, qint64 inscricao) {
    // An empty answer does nothing and reports false; only its first character and the trimmed
    // name are passed on.
    if (resposta.isEmpty())
      return false;
    TAlteracaoCadastral alteracao;
    alteracao.ConfirmarAlteracao(tipo, categoria, resposta.at(0), nome.trimmed(), admissao, pis, inscricao);
    return true;
  };
  op.ExcluirVinculo = [](const TRecArvore &registro) {
    TTrabalhador trabalhador;
    trabalhador.CarregaAssociados = false;
    // The tree record's bond key fills the worker's bond before its bonds are removed.
    TVinculo *v = trabalhador.Vinculo();
    v->TipoInscricao = registro.TipoInscricao;
    v->Inscricao = registro.Inscricao;
    v->PIS = registro.Pis;
    v->Categoria = registro.Categoria;
    v->Admissao = registro.DataAdmissao;
    return trabalhador.ExcluirVinculos(false);
  };
}
