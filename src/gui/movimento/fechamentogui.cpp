#include "gui/movimento/fechamentogui.h"

#include "app/codigos.h"
#include "app/inicializacao.h"
#include "app/interacao.h"
#include "app/tratamentoerros.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "dados/dbutils.h"
#include "gui/principal.h"
#include "gui/progimporta.h"
#include "movimento/arqrescisorio.h"
#include "movimento/movimento.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"

#include <stdexcept>

namespace {

// Operation 6 of the progress window: the writer, on the worker thread,
// reporting to the window. Its end-of-run dialogs are the window's own.
// The participation commands open the closing inconsistency report through
// the movement's hook.
const bool registrado = [] {
  TDefinicaoOperacao op;
  op.Criar = [](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
    auto arquivo = std::make_unique<TArqRescisorio>();
    arquivo->Progresso = &janela;
    return arquivo;
  };
  op.Gerar = true;
  TfrmProgImporta::RegistrarOperacao(opArquivoRescisorio, std::move(op));
  TMovimento::RelatorioInconsistencias() = [] {
    TRelInconsistenciaFechamento relatorio;
    relatorio.ImprimirFechamento();
  };
  return true;
}();

QString CondicaoVinculo(const TRecArvore &r) {
  const TUtilitarios &u = Utilitarios();
  return QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") + u.FormatarInteiroSql(r.TipoInscricao) +
         QStringLiteral(" AND NU_INSCRICAO = ") + u.FormatarInteiro64Sql(r.Inscricao) +
         QStringLiteral(" AND NU_PIS = ") + u.FormatarInteiro64Sql(r.Pis) + QStringLiteral(" AND NU_CATEGORIA = ") +
         u.FormatarInteiroSql(r.Categoria) + QStringLiteral(" AND DT_ADMISSAO_VINCULO = ") +
         u.FormatarDataSql(r.DataAdmissao);
}

bool EhTrabalhador(const TRecArvore &r) { return r.TipoNo == QLatin1String("F"); }

// The company's state from its worker records: 1 when one is in state 1,
// else 2 when it has worker records and none is in state 0, else 0.
void RecalcularEmpresa(TArvore &arvore, TNoArvore *empresa) {
  TRecArvore *e = empresa ? arvore.Registro(empresa->Id()) : nullptr;
  if (!e)
    return;
  bool algum = false, participando = false, livre = false;
  for (const auto &filho : empresa->Filhos) {
    const TRecArvore *r = arvore.Registro(filho->Id());
    if (!r || !EhTrabalhador(*r))
      continue;
    algum = true;
    participando = participando || r->Estado == 1;
    livre = livre || r->Estado == 0;
  }
  const int estado = participando ? 1 : (algum && !livre ? 2 : 0);
  e->Estado = static_cast<qint16>(estado);
  empresa->Icone = IconeEmpresa(estado);
}

void Exigir(bool ok) {
  if (!ok)
    throw std::runtime_error("0144");
}

} // namespace

bool ExecutarFechamento(QWidget *pai, const std::function<void()> &aoConfirmar) {
  TUtilitarios &u = Utilitarios();
  TArvore &arvore = ::Arvore();
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();

  QList<TRecArvore> selecionados;
  for (const TRecArvore &r : arvore.Registros())
    if (EhTrabalhador(r) && r.Estado == 1)
      selecionados << r;
  if (selecionados.isEmpty()) {
    u.MostrarMensagem("FE0108"_msg, mtInformacao, mbOKApenas);
    return false;
  }

  u.LimparInconsistencias(3);
  TMovimento movimento(arvore);
  bool falhou = false;
  for (const TRecArvore &r : std::as_const(selecionados)) {
    TVinculo vinculo;
    const bool valido =
        vinculo.LocalizarVinculo(r.TipoInscricao, r.Categoria, r.DataAdmissao, r.Pis, r.Inscricao) &&
        movimento.ValidarParticipacao(epLote, vinculo, QStringLiteral("FECHAMENTO"), responsavel);
    if (!valido) {
      movimento.DesmarcarTrabalhador(r.No);
      falhou = true;
    }
  }
  if (falhou) {
    u.MostrarMensagem("FE0368"_msg, mtErro, mbOKApenas);
    ::AtualizarArvore(abaMovimento);
    return false;
  }
  if (u.MostrarMensagem("990404"_msg, mtConfirmacao, mbSimNao) != mrYes)
    return false;

  if (aoConfirmar)
    aoConfirmar();
  TfrmPrincipal *principal = JanelaPrincipal();
  if (principal)
    principal->HabilitarJanela(false);
  bool sucesso = false;
  {
    TfrmProgImporta janela(pai);
    janela.PrepararProgresso(opArquivoRescisorio, QStringLiteral("Geração de arquivo ZORV"),
                             {QStringLiteral("Calculando ZORV")});
    janela.exec();
    janela.AguardarWorker();
    sucesso = janela.Sucesso;
  }
  if (principal)
    principal->HabilitarJanela(true);

  if (sucesso) {
    // Each bond's new state is committed on its own.
    TIbxUtils *conexao = ConexaoGlobal();
    for (const TRecArvore &r : std::as_const(selecionados)) {
      try {
        conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") +
                                 u.FormatarInteiroSql(2) + CondicaoVinculo(r));
      } catch (const std::exception &e) {
        TratarExcecao(e);
        continue;
      }
      if (TRecArvore *reg = arvore.Registro(r.No)) {
        reg->Estado = 2;
        if (TNoArvore *no = arvore.No(r.No)) {
          no->Icone = icTrabalhadorFechado;
          RecalcularEmpresa(arvore, no->Pai);
        }
      }
    }
  }
  ::AtualizarArvore(abaMovimento);
  return sucesso;
}

bool RetirarFechamento(quintptr id) {
  TArvore &arvore = ::Arvore();
  TNoArvore *no = arvore.No(id);
  const TRecArvore *registro = arvore.Registro(id);
  if (!no || !registro || no->Nivel() > 2)
    return false;
  const TRecArvore r = *registro;
  TUtilitarios &u = Utilitarios();
  TMovimento movimento(arvore);
  TRescisao rescisao;
  TComplementoSaldo complemento;
  TAlteracaoCadastral alteracao;

  TTransacao transacao;
  bool feito = false;
  try {
    if (InteracaoAtual()->MostrarDialogo(QStringLiteral("Confirma a retirada da participação de movimento?"),
                                         mtConfirmacao, mbSimNao, mbSim, 0) == mrYes) {
      switch (no->Nivel()) {
      case 0: {
        Exigir(rescisao.LimparCalculo(-1, -1, -1, 0, NullDate));
        Exigir(complemento.Recalcular(-1, -1, -1));
        const TArrArvore registros = arvore.Registros();
        for (const TRecArvore &e : registros) {
          const TNoArvore *n = arvore.No(e.No);
          if (n && n->Nivel() == 1 && !EhTrabalhador(e) && (e.Estado == 2 || e.Estado == 3))
            Exigir(movimento.DesmarcarEmpresa(e.No, {2, 3}));
        }
        for (const TRecArvore &t : arvore.Registros()) {
          if (EhTrabalhador(t) && (t.Estado == 2 || t.Estado == 3))
            Exigir(movimento.DesmarcarTrabalhador(t.No));
        }
        Exigir(complemento.AtualizarTotais(-1, -1, -1, 0, NullDate));
        Exigir(alteracao.ExcluirAlteracoes(true));
        break;
      }
      case 1:
        Exigir(rescisao.LimparCalculo(r.TipoInscricao, r.Inscricao, -1, 0, NullDate));
        Exigir(movimento.DesmarcarEmpresa(id, {2, 3}));
        RecalcularEmpresa(arvore, no);
        Exigir(complemento.Recalcular(r.TipoInscricao, r.Inscricao, -1));
        Exigir(complemento.AtualizarTotais(r.TipoInscricao, r.Inscricao, -1, 0, NullDate));
        alteracao.TipoInscricao = QString::number(r.TipoInscricao);
        alteracao.Inscricao = QString::number(r.Inscricao);
        Exigir(alteracao.ExcluirAlteracoes(false));
        break;
      default:
        Exigir(rescisao.LimparCalculo(r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao));
        Exigir(movimento.DesmarcarTrabalhador(id));
        Exigir(complemento.Recalcular(r.TipoInscricao, r.Inscricao, r.Pis));
        Exigir(complemento.AtualizarTotais(r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao));
        alteracao.TipoInscricao = QString::number(r.TipoInscricao);
        alteracao.Inscricao = QString::number(r.Inscricao);
        alteracao.PIS = QString::number(r.Pis);
        alteracao.Categoria = QString::number(r.Categoria);
        alteracao.Admissao = r.DataAdmissao;
        Exigir(alteracao.ExcluirAlteracoes(false));
        break;
      }
      feito = true;
    }
    transacao.Confirmar();
  } catch (const std::exception &) {
    transacao.Desfazer();
    u.MostrarMensagem("0144"_msg, mtErro, mbOKApenas);
    // The tree's states follow the database again.
    ::AtualizarArvore(abaMovimento);
    return false;
  }
  return feito;
}
