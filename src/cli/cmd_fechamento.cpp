// The closing of the collection (the termination collection file and its
// envelope) and the simulation of the selected bonds' parcels.

#include "app/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/calculo.h"
#include "cli/comandos.h"
#include "movimento/fechamento.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>

namespace {

int FecharCli(TContextoCli &ctx) {
  const QString saida = ctx.Opcao(QStringLiteral("--saida"));
  if (saida.isEmpty() || !ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli fechar --saida PASTA" << Qt::endl;
    return SaidaErro;
  }
  if (!QFileInfo(saida).isDir()) {
    *ctx.erro << "Pasta não encontrada: " << QDir::toNativeSeparators(saida) << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  // The save dialog's answer: the proposed envelope name in the given folder.
  ctx.interacao->DefinirArquivo(QDir(saida).absoluteFilePath(QStringLiteral("GuiaZORV.ZVF")));
  const TResultadoFechamento r = FecharMovimento(nullptr, false);
  if (ctx.json) {
    *ctx.saida << QStringLiteral("{\"gerado\": %1, \"codigo\": %2, \"mensagem\": %3, \"identificador\": %4, "
                                 "\"envelope\": %5, \"empresas\": %6, \"vinculos\": %7, \"inconsistentes\": %8}")
                      .arg(r.Gerado ? QStringLiteral("true") : QStringLiteral("false"), TextoJson(r.Codigo),
                           TextoJson(r.MensagemArquivo), TextoJson(r.Identificador),
                           TextoJson(QDir::toNativeSeparators(r.Envelope)))
                      .arg(r.Empresas)
                      .arg(r.Vinculos)
                      .arg(r.Inconsistentes)
               << Qt::endl;
  } else if (r.Gerado) {
    *ctx.saida << "Arquivo " << r.Identificador << " gerado: " << QDir::toNativeSeparators(r.Envelope) << " ("
               << r.Empresas << " empresa(s), " << r.Vinculos << " vínculo(s))" << Qt::endl;
  } else if (!r.MensagemArquivo.isEmpty()) {
    EscreverMensagem(ctx, r.MensagemArquivo);
  }
  return r.Gerado ? SaidaOk : SaidaProblemas;
}

QString Valor(double v) { return Utilitarios().FormatarValorPonto(v); }

int SimularCli(TContextoCli &ctx) {
  const QString empresa = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--empresa")));
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli simular [--empresa INSC] [--json]" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TVinculo vinculo;
  if (!vinculo.CarregarParticipantes(true)) {
    EscreverMensagem(ctx, "0144"_msg);
    return SaidaErro;
  }
  TCalculo calculo;
  QStringList itens;
  double total = 0;
  int quantidade = 0;
  int falhas = 0;
  for (vinculo.Primeiro(); !vinculo.FimDeDados(); vinculo.Proximo()) {
    if (!empresa.isEmpty() && QString::number(vinculo.Inscricao) != QString::number(empresa.toLongLong()))
      continue;
    vinculo.LiberarAssociados();
    const bool ok = calculo.Preparar(&vinculo);
    const double soma = ok ? calculo.SomarParcelas() : 0;
    ++quantidade;
    if (!ok)
      ++falhas;
    total += soma;
    const TParcela *parcelas[] = {&calculo.ParcelaAnterior, &calculo.ParcelaRescisao, &calculo.ParcelaAvisoPrevio,
                                  &calculo.ParcelaMulta};
    const char *nomes[] = {"anterior", "rescisao", "aviso_previo", "multa"};
    if (ctx.json) {
      QStringList ps;
      for (int i = 0; i < 4; ++i) {
        const TParcela &p = *parcelas[i];
        ps << QStringLiteral("\"%1\": {\"deposito\": %2, \"jam\": %3, \"multa\": %4, \"contribuicao\": %5, "
                             "\"multa_contribuicao\": %6}")
                  .arg(QLatin1String(nomes[i]), Valor(p.VrDeposito), Valor(p.VrJam), Valor(p.VrMulta),
                       Valor(p.VrCntro), Valor(p.VrMultaCntro));
      }
      itens << QStringLiteral("{\"tipo\": %1, \"inscricao\": %2, \"pis\": %3, \"categoria\": %4, \"admissao\": %5, "
                              "\"calculado\": %6, \"base_multa\": %7, %8, \"total\": %9}")
                   .arg(vinculo.TipoInscricao)
                   .arg(TextoJson(QString::number(vinculo.Inscricao)), TextoJson(QString::number(vinculo.PIS)))
                   .arg(vinculo.Categoria)
                   .arg(TextoJson(Utilitarios().FormatarDataExibicao(vinculo.Admissao)),
                        ok ? QStringLiteral("true") : QStringLiteral("false"),
                        Valor(calculo.ParcelaMulta.VrBaseMulta), ps.join(QStringLiteral(", ")), Valor(soma));
    } else {
      *ctx.saida << vinculo.TipoInscricao << ' ' << vinculo.Inscricao << ' ' << vinculo.PIS << ' '
                 << vinculo.Categoria << ' ' << Utilitarios().FormatarDataExibicao(vinculo.Admissao);
      if (!ok) {
        *ctx.saida << "  não calculado" << Qt::endl;
        continue;
      }
      for (int i = 0; i < 4; ++i)
        *ctx.saida << "  " << nomes[i] << '=' << Valor(parcelas[i]->VrDeposito + parcelas[i]->VrJam +
                                                        parcelas[i]->VrMulta + parcelas[i]->VrCntro +
                                                        parcelas[i]->VrMultaCntro);
      *ctx.saida << "  total=" << Valor(soma) << Qt::endl;
    }
  }
  if (ctx.json)
    *ctx.saida << QStringLiteral("{\"vinculos\": [%1], \"quantidade\": %2, \"falhas\": %3, \"total\": %4}")
                      .arg(itens.join(QStringLiteral(", ")))
                      .arg(quantidade)
                      .arg(falhas)
                      .arg(Valor(total))
               << Qt::endl;
  else
    *ctx.saida << "Vínculos: " << quantidade << "  não calculados: " << falhas << "  total: " << Valor(total)
               << Qt::endl;
  if (quantidade == 0) {
    EscreverMensagem(ctx, "FE0108"_msg);
    return SaidaProblemas;
  }
  return falhas == 0 ? SaidaOk : SaidaProblemas;
}

const TRegistroComando r1(QStringLiteral("fechar"), QStringLiteral("fechar --saida PASTA"),
                          QStringLiteral("fecha o movimento e gera o arquivo rescisório no envelope"), FecharCli);
const TRegistroComando r2(QStringLiteral("simular"), QStringLiteral("simular [--empresa INSC] [--json]"),
                          QStringLiteral("simula as parcelas dos vínculos marcados"), SimularCli);

} // namespace
