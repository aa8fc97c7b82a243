// solicitar-saldo, carregar-saldo and the balance reports: the balance
// request written for the bank, the load of the bank's balance file and the
// reports of the loaded balances and of the requests sent.

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/resumos.h"
#include "app/inconsistencia.h"
#include "base/interacao.h"
#include "arquivos/arqcargasaldo.h"
#include "dialogos/cargasaldo.h"
#include "cadastro/referenciascadastro.h"
#include "cli/progressoterminal.h"
#include "cli/comandos.h"
#include "cli/relatorioscli.h"
#include "relatorios/relsaldo.h"
#include "solicitacao/solicitacaosaldo.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace {

// Every value of a repeatable option, in order.
QStringList Opcoes(TContextoCli &ctx, const QString &nome) {
  // Each Opcao call takes the first remaining occurrence of the option and its value out of
  // ctx.argumentos, so the loop gathers every repeated value in command-line order and stops at
  // the first missing or empty value.
  QStringList valores;
  for (QString v = ctx.Opcao(nome); !v.isEmpty(); v = ctx.Opcao(nome))
    valores << v;
  return valores;
}

// INSC:PIS:CAT:DDMMAAAA.
struct TVinculoPedido {
  // The four fields hold the four colon-separated parts of a --vinculo value in order; they keep 0
  // or NullDate until LerVinculo fills them.
  qint64 Inscricao = 0;
  qint64 Pis = 0;
  int Categoria = 0;
  double Admissao = NullDate;
};

// Inscription, PIS and date go through SomenteDigitos and the category is converted as typed; the
// date must come out as exactly eight characters, e.g. 01022020, otherwise it becomes DataInvalida
// and the parse fails.
bool LerVinculo(const QString &texto, TVinculoPedido &v) {
  const TUtilitarios &u = Utilitarios();
  const QStringList p = texto.split(QLatin1Char(':'));
  // Exactly four parts: one colon too many or too few rejects the value.
  if (p.size() != 4)
    return false;
  bool ok1 = false, ok2 = false, ok3 = false;
  v.Inscricao = u.SomenteDigitos(p.at(0)).toLongLong(&ok1);
  v.Pis = u.SomenteDigitos(p.at(1)).toLongLong(&ok2);
  v.Categoria = p.at(2).toInt(&ok3);
  const QString data = u.SomenteDigitos(p.at(3));
  v.Admissao = data.size() == 8 ? u.TextoParaData(data, false) : DataInvalida;
  // All three numeric conversions must succeed and the date must be valid; a part left with no
  // digits fails its toLongLong.
  return ok1 && ok2 && ok3 && v.Admissao != DataInvalida;
}

int SolicitarSaldoCli(TContextoCli &ctx) {
  const TUtilitarios &u = Utilitarios();
  // Options and the flag are taken out of ctx.argumentos before the usage check, so any token
  // still left is unknown and triggers the usage message.
  const QString saida = ctx.Opcao(QStringLiteral("--saida"));
  const bool substituir = ctx.Sinal(QStringLiteral("--substituir"));
  const QStringList empresasPedidas = Opcoes(ctx, QStringLiteral("--empresa"));
  const QStringList vinculosPedidos = Opcoes(ctx, QStringLiteral("--vinculo"));
  if (saida.isEmpty() || !ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli solicitar-saldo --saida PASTA [--empresa INSC]... "
                 "[--vinculo INSC:PIS:CAT:DDMMAAAA]... [--substituir]"
              << Qt::endl;
    return SaidaErro;
  }
  QSet<qint64> empresas;
  // Companies are keyed by their digits only; a company named twice collapses in the set.
  for (const QString &e : empresasPedidas)
    empresas.insert(u.SomenteDigitos(e).toLongLong());
  QList<TVinculoPedido> vinculos;
  for (const QString &t : vinculosPedidos) {
    TVinculoPedido v;
    if (!LerVinculo(t, v)) {
      *ctx.erro << "Vínculo inválido: " << t << "   (use INSC:PIS:CAT:DDMMAAAA)" << Qt::endl;
      return SaidaErro;
    }
    vinculos << v;
  }
  // mkpath also succeeds when the folder exists; it runs before the envelope check, so the folder
  // may be created even when the command then refuses to overwrite.
  if (!QDir().mkpath(saida)) {
    *ctx.erro << "Não foi possível criar a pasta " << QDir::toNativeSeparators(saida) << Qt::endl;
    return SaidaErro;
  }
  // The envelope name is NomeArquivoSolicitacaoSaldo with an F appended, inside the output folder.
  const QString envelope =
      QDir(saida).absoluteFilePath(QLatin1String(NomeArquivoSolicitacaoSaldo) + QLatin1Char('F'));
  // The overwrite check runs before the database is opened, so a refusal leaves the base
  // untouched.
  if (QFileInfo::exists(envelope) && !substituir) {
    *ctx.erro << "O arquivo " << QDir::toNativeSeparators(envelope)
              << " já existe; use --substituir para substituí-lo." << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;

  // The workers: every worker with termination data of every company with
  // bonds, unless companies or bonds are named.
  QList<TEmpresaSolicitacao> lista;
  if (!CarregarEmpresasSolicitacao(lista)) {
    EscreverMensagem(ctx, QStringLiteral("SS") + "0144"_msg);
    return SaidaErro;
  }
  // With no --empresa and no --vinculo, every worker of every listed company is requested.
  const bool todos = empresas.isEmpty() && vinculos.isEmpty();
  // The reference tables are read once for every company's workers.
  TReferenciasCadastro referencias;
  try {
    referencias.Carregar();
  } catch (const std::exception &) {
    EscreverMensagem(ctx, QStringLiteral("SS") + "0144"_msg);
    return SaidaErro;
  }
  TArrRegRegistro registros;
  QSet<qint64> empresasAchadas;
  int vinculosAchados = 0;
  for (const TEmpresaSolicitacao &e : lista) {
    QList<TTrabalhadorSolicitacao> trabalhadores;
    if (!CarregarTrabalhadoresSolicitacao(e, trabalhadores, &referencias)) {
      EscreverMensagem(ctx, QStringLiteral("SS") + "0144"_msg);
      return SaidaErro;
    }
    // Each company's records are ordered by PIS; stable_sort keeps the loaded order among workers
    // sharing a PIS.
    std::stable_sort(trabalhadores.begin(), trabalhadores.end(),
                     [](const TTrabalhadorSolicitacao &a, const TTrabalhadorSolicitacao &b) { return a.Pis < b.Pis; });
    const bool empresaInteira = todos || empresas.contains(e.Inscricao);
    // A named company counts as found only when it has at least one worker here; in the
    // all-workers case the set is filled but never compared.
    if (empresaInteira && !trabalhadores.isEmpty())
      empresasAchadas.insert(e.Inscricao);
    for (const TTrabalhadorSolicitacao &t : trabalhadores) {
      // A worker is added once even when both its company and one or more --vinculo values select
      // it, while each matching --vinculo raises the found count.
      bool pedido = empresaInteira;
      for (const TVinculoPedido &v : vinculos)
        if (v.Inscricao == e.Inscricao && v.Pis == t.Pis && v.Categoria == t.Categoria && v.Admissao == t.Admissao) {
          pedido = true;
          ++vinculosAchados;
        }
      if (pedido)
        registros.push_back(RegistroSolicitacao(e, t));
    }
  }
  // Every named company without workers and the number of unmatched bonds are reported before the
  // exit code is chosen, so the user sees all of them at once.
  for (qint64 e : empresas)
    if (!empresasAchadas.contains(e))
      *ctx.erro << "Empresa sem trabalhadores com dados de rescisão: " << e << Qt::endl;
  if (vinculosAchados < vinculos.size())
    *ctx.erro << "Vínculo(s) informado(s) não encontrado(s) entre os trabalhadores com dados de rescisão: "
              << vinculos.size() - vinculosAchados << Qt::endl;
  // Nothing selected gives SaidaProblemas; a partial match gives SaidaErro with no file written.
  // Example: --empresa A --empresa B where only A has workers prints the message for B, registros
  // holds A's workers, 1 < 2, and the command stops.
  if (registros.empty()) {
    EscreverMensagem(ctx, QStringLiteral("SS") + "0088"_msg);
    return SaidaProblemas;
  }
  if (empresasAchadas.size() < empresas.size() || vinculosAchados < vinculos.size())
    return SaidaErro;

  // The interaction is pointed at the envelope path before GerarSolicitacao runs with it.
  ctx.interacao->DefinirArquivo(envelope);
  TSolicitacaoSaldoRecisorio solicitacao;
  const bool ok = solicitacao.GerarSolicitacao(registros, *ctx.interacao);
  // The JSON object is written whether generation succeeded or not, with gerado false and the
  // message code on failure.
  if (ctx.json) {
    *ctx.saida << QStringLiteral("{\"gerado\": %1, \"codigo\": %2, \"identificador\": %3, \"envelope\": %4, "
                                 "\"empresas\": %5, \"trabalhadores\": %6}")
                      .arg(ok ? QStringLiteral("true") : QStringLiteral("false"), TextoJson(solicitacao.Mensagem),
                           TextoJson(solicitacao.Identificador),
                           TextoJson(QDir::toNativeSeparators(solicitacao.Envelope)))
                      .arg(solicitacao.QuantidadeEmpresas)
                      .arg(solicitacao.QuantidadeTrabalhadores)
               << Qt::endl;
  } else if (ok) {
    *ctx.saida << solicitacao.Resumo() << Qt::endl;
  } else if (!solicitacao.Mensagem.isEmpty()) {
    EscreverMensagem(ctx, QStringLiteral("SS") + solicitacao.Mensagem);
  }
  // The request could not be written or registered: the folder, the
  // envelope or the database failed, and nothing was kept.
  return ok ? SaidaOk : SaidaErro;
}

int CarregarSaldoCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli [--sim|--nao] carregar-saldo ARQ   (o arquivo de saldo rescisório .ZVF; --sim "
                 "confirma a atualização dos trabalhadores com movimento Fechado ou Participando)"
              << Qt::endl;
    return SaidaErro;
  }
  // The path is made absolute before the check, so messages and the loader see the full path.
  const QString arquivo = QFileInfo(ctx.argumentos.at(0)).absoluteFilePath();
  if (!ConferirArquivoEntradaCli(ctx, arquivo))
    return SaidaErro;
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  // The tree is built after the base is opened and before the load starts.
  Arvore().MontarArvore();
  // The progress display is told whether stderr is a terminal, so redirected error output is not
  // treated as interactive.
  TProgressoTerminal progresso(isatty(fileno(stderr)) != 0);
  // Progress is prepared before Processar, which reports to it through carga.Progresso, and closed
  // before the summary is printed.
  progresso.PrepararProgresso(TituloCargaSaldo(), EtapasCargaSaldo());
  TArqCargaSaldo carga;
  carga.NomeArquivo = arquivo;
  carga.Progresso = &progresso;
  // limpa is the loader's own result; when false, carga.Mensagem is handed to FinalizarCargaSaldo.
  const bool limpa = carga.Processar();
  progresso.Encerrar();
  *ctx.saida << ResumoCargaSaldo(carga.Gravados(), static_cast<int>(carga.Pendentes().size()), carga.CopiaRecebida())
             << Qt::endl;

  TFinalizacaoCargaSaldo acoes;
  bool confirmados = false;
  // Returns 0 when no pending worker remains, 2 when the answer is not Yes, and 1 once a write was
  // tried; a failed write also clears limpo.
  acoes.Confirmar = [&](const TArqCargaSaldo &leitor, bool &limpo) {
    // Pending balances are grouped per bond and each is printed before the single question that
    // covers all of them.
    const QList<TSaldoCarregado> linhas = PendentesPorVinculo(leitor.Pendentes());
    if (linhas.isEmpty())
      return 0;
    for (const TSaldoCarregado &s : linhas)
      *ctx.saida << "  movimento " << s.EstadoMovimento << "  " << s.Chave.TipoInscricao << ' ' << s.Chave.Inscricao
                 << "  PIS " << s.Chave.Pis << "  cat " << s.Chave.Categoria << "  admissão "
                 << Utilitarios().FormatarDataExibicao(s.Chave.Admissao) << "  saldo "
                 << Utilitarios().FormatarValorExibicao(s.Saldo) << Qt::endl;
    // The question defaults to No; the answer comes from the current interaction.
    const int r = InteracaoAtual()->MostrarDialogo(
        QStringLiteral("Os %1 trabalhador(es) acima encontram-se com movimento Fechado ou Participando. Atualizar "
                       "o saldo rescisório de todos eles?")
            .arg(linhas.size()),
        mtConfirmacao, mbSimNao, mbNao, 0);
    if (r != mrYes)
      return 2;
    QList<TChaveVinculo> chaves;
    for (const TSaldoCarregado &s : linhas)
      chaves << s.Chave;
    // Only the bonds just listed are written, taken from the loader's pending set.
    if (!GravarPendentesConfirmados(leitor.Pendentes(), chaves, limpo)) {
      EscreverMensagem(ctx, QStringLiteral("CT") + "0144"_msg);
      limpo = false;
      return 1;
    }
    // Set only after a successful write, so the closing line appears only when balances were
    // saved.
    confirmados = true;
    return 1;
  };
  // Prints the report command for inspecting the loaded balances.
  acoes.Consultar = [&ctx] {
    *ctx.saida << "Consulte os saldos com: zorv-cli relatorio saldo-empresa --empresa INSC --pdf ARQ" << Qt::endl;
  };
  // The loader's message is passed only when the load was not clean; ok then chooses between
  // SaidaOk and SaidaProblemas.
  const bool ok = FinalizarCargaSaldo(carga, limpa, false, limpa ? QString() : carga.Mensagem, acoes);
  if (confirmados)
    *ctx.saida << "Saldos confirmados gravados." << Qt::endl;
  // Inconsistencies of the balance file type are listed after the summary, whatever the outcome.
  ListarInconsistencias(ctx, tiSaldo);
  return ok ? SaidaOk : SaidaProblemas;
}

// Each static registration appends its command to the shared list when the program starts; the
// first string is the word typed after the program name.
const TRegistroComando r1(QStringLiteral("solicitar-saldo"),
                          QStringLiteral("solicitar-saldo --saida PASTA [--empresa INSC]... "
                                         "[--vinculo INSC:PIS:CAT:DDMMAAAA]... [--substituir]"),
                          QStringLiteral("gera a solicitação de saldo rescisório (sem seleção: todos os "
                                         "trabalhadores)"),
                          SolicitarSaldoCli);
const TRegistroComando r2(QStringLiteral("carregar-saldo"), QStringLiteral("carregar-saldo ARQ"),
                          QStringLiteral("carrega o arquivo de saldo rescisório da BELVO (--sim confirma os "
                                         "trabalhadores em movimento)"),
                          CarregarSaldoCli);

// ----- reports

const TRegistroRelatorioCli rel1(
    QStringLiteral("saldo-empresa"), QStringLiteral("--empresa INSC [--ordem COLUNA]"),
    [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
      const QString empresa = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--empresa")));
      const QString ordem = ctx.Opcao(QStringLiteral("--ordem"));
      // An --ordem is accepted only when OrdemValida returns a non-empty value for it.
      if (empresa.isEmpty() || !ctx.argumentos.isEmpty() ||
          (!ordem.isEmpty() && TRelSaldoEmpresa::OrdemValida(ordem).isEmpty())) {
        *ctx.erro << "Uso: zorv-cli relatorio saldo-empresa --empresa INSC [--ordem NU_PIS|NO_EMPREGADO|"
                     "DT_ADMISSAO_VINCULO|VR_SALDO_RESCISORIO [DESC]] --pdf ARQ"
                  << Qt::endl;
        return static_cast<int>(SaidaErro);
      }
      // The inscription names the company; its type comes from the register.
      QList<TEmpresaSolicitacao> empresas;
      CarregarEmpresasSolicitacao(empresas);
      // The type is first guessed from the length (12 digits gives 2, anything else 1) and
      // replaced by the register's type when a loaded company has the same number; e.g.
      // 123456789012 starts as 2 and keeps it unless the register says otherwise.
      int tipo = empresa.size() == 12 ? 2 : 1;
      for (const TEmpresaSolicitacao &e : empresas)
        if (e.Inscricao == empresa.toLongLong())
          tipo = e.TipoInscricao;
      auto r = std::make_unique<TRelSaldoEmpresa>();
      // rel is filled only when Montar succeeds; SaidaOk is returned either way.
      if (r->Montar(tipo, empresa.toLongLong(), ordem))
        rel = std::move(r);
      return static_cast<int>(SaidaOk);
    });

const TRegistroRelatorioCli rel2(QStringLiteral("ocorrencias-saldo"), QString(),
                                 [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                   // This report takes no positional token at all.
                                   if (!ctx.argumentos.isEmpty()) {
                                     *ctx.erro << "Uso: zorv-cli relatorio ocorrencias-saldo --pdf ARQ" << Qt::endl;
                                     return static_cast<int>(SaidaErro);
                                   }
                                   auto r = std::make_unique<TRelOcorrenciaSaldo>();
                                   if (r->Montar())
                                     rel = std::move(r);
                                   return static_cast<int>(SaidaOk);
                                 });

const TRegistroRelatorioCli rel3(QStringLiteral("solicitacoes-saldo"), QStringLiteral("[--arquivo ID]"),
                                 [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                   // --arquivo is optional; an empty ID is passed to Montar as it
                                   // is.
                                   const QString arquivo = ctx.Opcao(QStringLiteral("--arquivo"));
                                   if (!ctx.argumentos.isEmpty()) {
                                     *ctx.erro << "Uso: zorv-cli relatorio solicitacoes-saldo [--arquivo ID] --pdf ARQ"
                                               << Qt::endl;
                                     return static_cast<int>(SaidaErro);
                                   }
                                   auto r = std::make_unique<TRelArqSolicitaSaldo>();
                                   if (r->Montar(arquivo))
                                     rel = std::move(r);
                                   return static_cast<int>(SaidaOk);
                                 });

} // namespace
