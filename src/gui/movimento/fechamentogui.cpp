#include "gui/movimento/fechamentogui.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "base/tratamentoerros.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "dados/dbutils.h"
#include "dados/leituraunica.h"
#include "dados/sessaoexecucao.h"
#include "gui/navegacao.h"
#include "gui/progimporta.h"
#include "movimento/arqrescisorio.h"
#include "movimento/fechamento.h"
#include "movimento/movimento.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <stdexcept>

namespace {

// Operation 6 of the progress window: the writer, on the worker thread,
// reporting to the window. Its end-of-run dialogs are the window's own.
// The envelope's place of the closing being run, answered before the
// progress window opens.
QString &DestinoFechamento() {
  static QString destino;
  return destino;
}
// Its run session, shared with its checks.
TSessaoExecucao *&SessaoFechamento() {
  static TSessaoExecucao *sessao = nullptr;
  return sessao;
}

const bool registrado = [] {
  TDefinicaoOperacao op;
  op.Criar = [](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
    auto arquivo = std::make_unique<TArqRescisorio>();
    arquivo->Progresso = &janela;
    arquivo->Destino = DestinoFechamento();
    arquivo->Execucao = SessaoFechamento();
    // The save dialog asked before replacing a file.
    arquivo->Substituir = true;
    return arquivo;
  };
  op.Gerar = true;
  TfrmProgImporta::RegistrarOperacao(opArquivoRescisorio, std::move(op));
  return true;
}();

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

bool ExecutarFechamento(QWidget *pai, TNavegacao *navegacao, const std::function<void()> &aoConfirmar) {
  TUtilitarios &u = Utilitarios();
  TArvore &arvore = ::Arvore();

  // The checks and the file are two stages of one run session, each on its
  // own worker thread: they read the register's large sets once (the
  // participants, their workers and the terminations; the file's writer ends
  // the reading once it writes), and a helper's failure stops the run.
  TSessaoExecucao sessao;
  AnteciparRescisoes(sessao.Leitura());

  // The checks of every selected bond run behind the progress window before
  // the question; a cancel during the participation checks leaves every
  // bond selected.
  int inconsistentes = 0;
  QString codigo;
  const bool validado = ExecutarTarefa(
      pai, navegacao, QStringLiteral("Fechamento do Movimento"),
      {QStringLiteral("Validando participação"), QStringLiteral("Validando cadastro")},
      [&arvore, &codigo, &inconsistentes, &sessao](TProgresso &progresso) {
        TResponsavel responsavel;
        responsavel.CarregarResponsavel();
        codigo = ValidarFechamento(arvore, responsavel, inconsistentes, &progresso, &sessao);
      });
  if (!validado) {
    // The tree's states follow the database again.
    AtualizarArvore(navegacao, abaMovimento);
    return false;
  }
  if (!codigo.isEmpty()) {
    MostrarMensagem(codigo, codigo == QLatin1String("FE0108") ? mtInformacao : mtErro, mbOKApenas);
    if (codigo != QLatin1String("FE0108"))
      AtualizarArvore(navegacao, abaMovimento);
    return false;
  }
  if (MostrarMensagem("990404"_msg, mtConfirmacao, mbSimNao) != mrYes)
    return false;
  // The envelope's place is chosen before any work; the dialog asks before
  // replacing a file of that name.
  const QString destino = EscolherEnvelopeRescisorio(*InteracaoAtual());
  if (destino.trimmed().isEmpty())
    return false;

  if (aoConfirmar)
    aoConfirmar();
  HabilitarJanela(navegacao, false);
  bool sucesso = false;
  DestinoFechamento() = destino;
  SessaoFechamento() = &sessao;
  {
    TfrmProgImporta janela(pai);
    janela.Navegacao = navegacao;
    janela.PrepararProgresso(opArquivoRescisorio, QStringLiteral("Geração de arquivo ZORV"),
                             {QStringLiteral("Calculando ZORV")});
    janela.exec();
    janela.AguardarWorker();
    sucesso = janela.Sucesso;
  }
  DestinoFechamento().clear();
  SessaoFechamento() = nullptr;
  HabilitarJanela(navegacao, true);
  // The bonds' states and the opening changed with the file, in its
  // transaction; the tree reads them again.
  AtualizarArvore(navegacao, abaMovimento);
  return sucesso;
}

bool RetirarFechamento(quintptr id, TNavegacao *navegacao) {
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
            Exigir(movimento.RetirarTrabalhador(t.No));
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
        Exigir(movimento.RetirarTrabalhador(id));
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
    MostrarMensagem("0144"_msg, mtErro, mbOKApenas);
    // The tree's states follow the database again.
    AtualizarArvore(navegacao, abaMovimento);
    return false;
  }
  return feito;
}
