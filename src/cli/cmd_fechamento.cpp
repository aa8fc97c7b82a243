// The closing of the collection (the termination collection file and its
// envelope) and the simulation of the selected bonds' parcels.

#include "base/codigos.h"
#include "app/resumos.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/calculo.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "app/arvore.h"
#include "movimento/fechamento.h"
#include "movimento/simulacao.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

// The text of a message key as the command line writes it.
QString TextoCodigo(const QString &chave, const QStringList &argumentos = {}) {
  if (chave.isEmpty())
    return QString();
  TTipoDialogo tipo = mtInformacao;
  QString texto = TextoMensagem(chave, argumentos, tipo);
  if (chave.size() != 6 && !texto.startsWith(chave))
    texto = chave + QStringLiteral(" - ") + texto;
  return texto;
}

// The end of the closing on the console: the message of its code (the
// report of inconsistencies is offered with "FE0367"; --nao declines it and
// "990476" points to the report menu). Codigo follows the answer.
void MostrarFimFechamento(TResultadoFechamento &r) {
  if (r.Codigo.isEmpty())
    return;
  if (r.Codigo == QLatin1String("FE0367")) {
    if (MostrarMensagem(r.Codigo, mtConfirmacao, mbSimNao) == mrYes)
      return;
    r.Codigo = "990476"_msg;
  }
  const bool informacao = r.Gerado || r.Codigo == QLatin1String("FE0108") || r.Codigo == QLatin1String("990476");
  MostrarMensagem(r.Codigo, informacao ? mtInformacao : mtErro, mbOKApenas);
}

// The closing into the folder --saida (created when missing): the envelope
// "GuiaZORV.ZVF" there, replacing one of that name only with --substituir.
// Success only when every step succeeded; every failure names its message.
int FecharCli(TContextoCli &ctx) {
  const QString saida = ctx.Opcao(QStringLiteral("--saida"));
  const bool substituir = ctx.Sinal(QStringLiteral("--substituir"));
  if (saida.isEmpty() || !ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli fechar --saida PASTA [--substituir]" << Qt::endl;
    return SaidaErro;
  }
  if (!QFileInfo(saida).isDir() && !QDir().mkpath(saida)) {
    *ctx.erro << "Não foi possível criar a pasta " << QDir::toNativeSeparators(saida) << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  const QString envelope = QDir(saida).absoluteFilePath(QStringLiteral("GuiaZORV.ZVF"));
  TResultadoFechamento r = FecharMovimento(nullptr, envelope, substituir);
  MostrarFimFechamento(r);
  // The writer's own code (an inconsistency, a folder or envelope failure)
  // when it is not the one shown at the end.
  const QString detalhe = r.MensagemArquivo != r.Codigo ? r.MensagemArquivo : QString();
  if (ctx.json) {
    *ctx.saida << QStringLiteral("{\"gerado\": %1, \"codigo\": %2, \"mensagem\": %3, \"identificador\": %4, "
                                 "\"envelope\": %5, \"empresas\": %6, \"vinculos\": %7, \"inconsistentes\": %8, ")
                      .arg(r.Gerado ? QStringLiteral("true") : QStringLiteral("false"), TextoJson(r.Codigo),
                           TextoJson(r.MensagemArquivo), TextoJson(r.Identificador),
                           TextoJson(QDir::toNativeSeparators(r.Envelope)))
                      .arg(r.Empresas)
                      .arg(r.Vinculos)
                      .arg(r.Inconsistentes)
               << QStringLiteral("\"registrado\": %1, \"texto\": %2, \"texto_mensagem\": %3}")
                      .arg(r.Registrado ? QStringLiteral("true") : QStringLiteral("false"),
                           TextoJson(TextoCodigo(r.Codigo)), TextoJson(TextoCodigo(r.MensagemArquivo)))
               << Qt::endl;
  } else if (r.Gerado) {
    *ctx.saida << ResumoFechamento(r.Identificador, r.Envelope, r.Empresas, r.Vinculos) << Qt::endl;
  } else {
    if (!detalhe.isEmpty())
      *ctx.saida << TextoCodigo(detalhe) << Qt::endl;
    if (!r.Codigo.isEmpty())
      *ctx.saida << TextoCodigo(r.Codigo) << Qt::endl;
    if (r.Registrado)
      *ctx.saida << "Arquivo " << r.Identificador << " registrado; salve o envelope com: zorv-cli salvar-arquivo "
                 << r.Identificador << " --saida PASTA" << Qt::endl;
  }
  if (r.Gerado)
    return SaidaOk;
  // Checks that left bonds out are the job's findings; anything else (the
  // folder, the database, the envelope) is a failure of the environment.
  static const QStringList achados{QStringLiteral("FE0108"), QStringLiteral("FE0368"), QStringLiteral("FE0367"),
                                   QStringLiteral("990476")};
  return achados.contains(r.Codigo) ? SaidaProblemas : SaidaErro;
}

QString Valor(double v) { return Utilitarios().FormatarValorPonto(v); }

// The simulation of the selected bonds (of one company with --empresa),
// through the same checks as the desktop program's: a bond that fails the
// participation checks or the minimum of the fine base leaves the movement
// and "FE0368" is shown instead of the amounts' totals.
int SimularCli(TContextoCli &ctx) {
  const QString empresa = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--empresa")));
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli simular [--empresa INSC] [--json]" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TArvore &arvore = Arvore();
  if (!arvore.MontarArvore()) {
    EscreverMensagem(ctx, "0144"_msg);
    return SaidaErro;
  }
  int escopo = esTodos;
  quintptr no = arvore.Raiz() ? arvore.Raiz()->Id() : 0;
  if (!empresa.isEmpty()) {
    escopo = esEmpresa;
    no = 0;
    for (const TRecArvore &r : arvore.Registros()) {
      // A record's identity is its node (TArvore::No would walk the records again).
      const TNoArvore *n = r.No ? reinterpret_cast<const TNoArvore *>(r.No) : nullptr;
      if (n && n->Nivel() == 1 && r.Inscricao == empresa.toLongLong()) {
        no = r.No;
        break;
      }
    }
  }
  TResultadoSimulacao r;
  {
    TProgressoTerminal progresso(isatty(fileno(stderr)) != 0);
    progresso.PrepararProgresso(QStringLiteral("Simulação"), {QStringLiteral("Validando participação e calculando")});
    r = CalcularSimulacao(escopo, no, &progresso);
  }
  if (r.Cancelada)
    return SaidaErro; // interrupted: the program ends with the signal's status
  // The JSON document is written as it goes, a bond at a time: built whole
  // first, it would take over a gigabyte at 100,000 bonds.
  if (ctx.json)
    *ctx.saida << "{\"vinculos\": [";
  bool primeiro = true;
  double total = 0;
  const char *nomes[] = {"anterior", "rescisao", "aviso_previo", "multa"};
  for (const TTrabalhadorSimulado &t : r.Trabalhadores) {
    total += t.ValTotRec;
    if (ctx.json) {
      QStringList ps;
      for (int i = 0; i < 4; ++i) {
        const TParcela &p = t.Parcelas[i];
        ps << QStringLiteral("\"%1\": {\"deposito\": %2, \"jam\": %3, \"multa\": %4, \"contribuicao\": %5, "
                             "\"multa_contribuicao\": %6}")
                  .arg(QLatin1String(nomes[i]), Valor(p.VrDeposito), Valor(p.VrJam), Valor(p.VrMulta),
                       Valor(p.VrCntro), Valor(p.VrMultaCntro));
      }
      if (!primeiro)
        *ctx.saida << ", ";
      primeiro = false;
      *ctx.saida << QStringLiteral("{\"tipo\": %1, \"inscricao\": %2, \"pis\": %3, \"categoria\": %4, \"admissao\": %5, "
                              "\"calculado\": true, \"base_multa\": %6, %7, \"total\": %8}")
                   .arg(t.TipoInscricao)
                   .arg(TextoJson(QString::number(t.Inscricao)), TextoJson(QString::number(t.Pis)))
                   .arg(t.Categoria)
                   .arg(TextoJson(Utilitarios().FormatarDataExibicao(t.Admissao)), Valor(t.BaseMulta),
                        ps.join(QStringLiteral(", ")), Valor(t.ValTotRec));
    } else {
      *ctx.saida << t.TipoInscricao << ' ' << t.Inscricao << ' ' << t.Pis << ' ' << t.Categoria << ' '
                 << Utilitarios().FormatarDataExibicao(t.Admissao);
      for (int i = 0; i < 4; ++i) {
        const TParcela &p = t.Parcelas[i];
        *ctx.saida << "  " << nomes[i] << '=' << Valor(p.VrDeposito + p.VrJam + p.VrMulta + p.VrCntro + p.VrMultaCntro);
      }
      *ctx.saida << "  total=" << Valor(t.ValTotRec) << Qt::endl;
    }
  }
  const int quantidade = static_cast<int>(r.Trabalhadores.size());
  if (ctx.json)
    *ctx.saida << QStringLiteral("], \"quantidade\": %1, \"falhas\": %2, \"total\": %3, "
                                 "\"codigo\": %4, \"mensagem\": %5}")
                      .arg(quantidade)
                      .arg(r.Falhas)
                      .arg(Valor(total), TextoJson(r.Codigo),
                           TextoJson(TextoCodigo(r.Codigo, r.Argumento.isEmpty() ? QStringList() : QStringList{r.Argumento})))
               << Qt::endl;
  else
    *ctx.saida << "Vínculos: " << quantidade << "  fora do movimento: " << r.Falhas << "  total: " << Valor(total)
               << Qt::endl;
  if (r.Codigo.isEmpty())
    return SaidaOk;
  if (!ctx.json)
    EscreverMensagem(ctx, r.Codigo, r.Argumento.isEmpty() ? QStringList() : QStringList{r.Argumento});
  return r.Codigo.endsWith(QLatin1String("0144")) ? SaidaErro : SaidaProblemas;
}

const TRegistroComando r1(QStringLiteral("fechar"), QStringLiteral("fechar --saida PASTA [--substituir]"),
                          QStringLiteral("fecha o movimento e gera o arquivo rescisório no envelope"), FecharCli);
const TRegistroComando r2(QStringLiteral("simular"), QStringLiteral("simular [--empresa INSC] [--json]"),
                          QStringLiteral("simula as parcelas dos vínculos marcados"), SimularCli);

} // namespace
