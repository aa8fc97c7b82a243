// The identification-key occurrences (carregar-ocorrencias, ocorrencias and
// their report) and the resend request (solicitar-reenvio and its
// conference report).

#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/resumos.h"
#include "arquivos/arqchaveidentificacao.h"
#include "arquivos/ocorrenciachave.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "cli/relatorioscli.h"
#include "dados/dbutils.h"
#include "movimento/guiaempresa.h"
#include "relatorios/relocorrenciachave.h"
#include "solicitacao/solicitacaoreenvio.h"
#include "util/utilitarios.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <unistd.h>

namespace {

// A date at or below NullDate gives empty text, so absent dates leave blank fields in the text
// output and empty strings in JSON.
QString Data(double d) { return d <= NullDate ? QString() : Utilitarios().FormatarDataExibicao(d); }

// Counts days from 30/12/1899, so 01/01/1900 gives 2. An invalid QDate gives DataInvalida.
double Dias(const QDate &d) { return d.isValid() ? static_cast<double>(QDate(1899, 12, 30).daysTo(d)) : DataInvalida; }

// Loads one occurrence file with a terminal progress bar. On success it prints the summary of what
// was stored; on failure it prints a message and the inconsistencies found.
int CarregarOcorrenciasCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli carregar-ocorrencias ARQ   (o arquivo de ocorrência chave identificação da BELVO)"
              << Qt::endl;
    return SaidaErro;
  }
  // The path is made absolute before it is checked and handed to the reader.
  const QString arquivo = QFileInfo(ctx.argumentos.at(0)).absoluteFilePath();
  if (!ConferirArquivoEntradaCli(ctx, arquivo))
    return SaidaErro;
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  // Progress is drawn only when standard error is a terminal. The three stage names are given
  // here, before the reader starts.
  TProgressoTerminal progresso(isatty(fileno(stderr)) != 0);
  progresso.PrepararProgresso(QStringLiteral("Importação de Arquivo Chave Identificação"),
                              {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                               QStringLiteral("Incluindo informações na base")});
  TArqChaveIdentificacao leitor;
  leitor.NomeArquivo = arquivo;
  leitor.Progresso = &progresso;
  // The return date stored with the file is today's day count from Dias.
  leitor.DataRetorno = Dias(QDate::currentDate());
  const bool ok = leitor.Gerar();
  progresso.Encerrar();
  // The stored identifier and the company and worker counts come from the reader after Gerar
  // succeeds.
  if (ok) {
    *ctx.saida << ResumoOcorrencias(leitor.IdentificadorGravado, leitor.EmpresasGravadas, leitor.EmpregadosGravados)
               << Qt::endl;
    return SaidaOk;
  }
  // The message key depends only on whether the reader's Mensagem is "0396". Every other failure
  // uses the same key.
  EscreverMensagem(ctx, leitor.Mensagem == QLatin1String("0396") ? QStringLiteral("99") + "0396"_msg
                                                                  : "990385"_msg);
  // The inconsistencies listed are those recorded under tiGuiasRecolhimento, and the command then
  // ends with SaidaProblemas.
  ListarInconsistencias(ctx, tiGuiasRecolhimento);
  return SaidaProblemas;
}

// Prints every loaded occurrence file as three nested levels: the responsible party, its companies
// and their workers. Text lines are streamed as the loops run; JSON objects are built from the
// innermost level outward and joined at the end.
int OcorrenciasCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli ocorrencias [--json]" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TResponsavelHmlgo resp;
  // A failed load is reported with message "0144" and SaidaErro.
  if (!resp.CarregarOcorrencias()) {
    EscreverMensagem(ctx, "0144"_msg);
    return SaidaErro;
  }
  QTextStream &o = *ctx.saida;
  const auto j = [](const QString &s) { return TextoJson(s); };
  // With no loaded files, JSON prints "[]", text prints a message, and both end with SaidaOk.
  if (resp.QuantidadeRegistros() == 0) {
    if (ctx.json)
      o << "[]" << Qt::endl;
    else
      EscreverMensagem(ctx, QStringLiteral("RE") + "0087"_msg);
    return SaidaOk;
  }
  QStringList arquivos;
  for (resp.Primeiro(); !resp.FimDeDados(); resp.Proximo()) {
    resp.CarregarCampos();
    TEmpresaHmlgo &emp = resp.Empresas();
    QStringList empresas;
    if (!ctx.json)
      o << "Arquivo " << resp.Identificador << " | recebido em " << Data(resp.DataRetorno) << " | responsável "
        << FormatarInscricaoOcorrencia(resp.TipoInscricao, resp.Inscricao) << " " << resp.RazaoSocial.trimmed()
        << " | estado " << resp.Estado << " | " << resp.CodigoMensagem.trimmed() << " "
        << resp.DescricaoMensagem << "\n";
    // Each inner loop also stops when ObterDataSet() is null, so a level with no data set adds no
    // lines and an empty array.
    for (emp.Primeiro(); emp.ObterDataSet() && !emp.FimDeDados(); emp.Proximo()) {
      emp.CarregarCampos();
      TEmpregadoHmlgo &trab = emp.Empregados();
      QStringList trabalhadores;
      if (!ctx.json)
        o << "  Empresa " << FormatarInscricaoOcorrencia(emp.TipoInscricao, emp.Inscricao) << " "
          << emp.RazaoSocial.trimmed() << " | linha " << emp.LinhaEmpresa << " | guia "
          << FormatarIdentificadorGuia(emp.IdentificadorGuia) << " | "
          << emp.CodigoMensagem.trimmed() << " " << emp.DescricaoMensagem << "\n";
      for (trab.Primeiro(); trab.ObterDataSet() && !trab.FimDeDados(); trab.Proximo()) {
        trab.CarregarCampos();
        if (ctx.json) {
          // trab.PIS and the stored inscriptions are written as quoted strings of digits, while
          // line numbers and category are written as bare numbers.
          trabalhadores << QStringLiteral(
                               "{\"linha\": %1, \"pis\": %2, \"nome\": %3, \"admissao\": %4, \"categoria\": %5, "
                               "\"codigo_trabalhador\": %6, \"movimentacao\": %7, \"data_movimentacao\": %8, "
                               "\"saque\": %9, \"chave_identificacao\": %10, \"data_prevista_pagamento\": %11, "
                               "\"base\": %12, \"codigo_mensagem\": %13, \"mensagem\": %14}")
                               .arg(trab.LinhaEmpregado)
                               .arg(j(QString::number(trab.PIS)), j(trab.Nome.trimmed()), j(Data(trab.Admissao)))
                               .arg(trab.Categoria)
                               .arg(j(trab.CodigoEmpregado ? QString::number(trab.CodigoEmpregado) : QString()),
                                    j(trab.CodigoMovimentacao.trimmed()), j(Data(trab.DataMovimentacao)),
                                    j(trab.CodigoSaque.trimmed()), j(trab.ChaveIdentificacao.trimmed()),
                                    j(Data(trab.DataValidadeGuia)), j(trab.BaseDados.trimmed()),
                                    j(trab.CodigoMensagem.trimmed()), j(trab.DescricaoMensagem));
        } else {
          // The category is zero-padded to two digits, so 5 prints as "05". A zero employee code
          // prints as empty text.
          o << "    Trabalhador " << Utilitarios().FormatarPis(QString::number(trab.PIS)) << " "
            << trab.Nome.trimmed() << " | admissão " << Data(trab.Admissao) << " | cat "
            << QStringLiteral("%1").arg(trab.Categoria, 2, 10, QLatin1Char('0')) << " | código "
            << (trab.CodigoEmpregado ? QString::number(trab.CodigoEmpregado) : QString()) << " | mov "
            << trab.CodigoMovimentacao.trimmed() << " " << Data(trab.DataMovimentacao);
          // The key and the expected payment date are appended only when present: a non-blank key,
          // and a date above NullDate.
          if (!trab.ChaveIdentificacao.trimmed().isEmpty())
            o << " | chave " << trab.ChaveIdentificacao.trimmed();
          if (trab.DataValidadeGuia > NullDate)
            o << " | pagamento previsto " << Data(trab.DataValidadeGuia);
          o << " | " << trab.CodigoMensagem.trimmed() << " " << trab.DescricaoMensagem << "\n";
        }
      }
      // Each company object embeds the worker objects collected just above.
      if (ctx.json)
        empresas << QStringLiteral("{\"linha\": %1, \"identificador_guia\": %2, \"tipo_inscricao\": %3, "
                                   "\"inscricao\": %4, \"razao_social\": %5, \"estabelecimento\": %6, "
                                   "\"codigo_mensagem\": %7, \"mensagem\": %8, \"trabalhadores\": [%9]}")
                        .arg(emp.LinhaEmpresa)
                        .arg(j(FormatarIdentificadorGuia(emp.IdentificadorGuia)))
                        .arg(emp.TipoInscricao)
                        .arg(j(QString::number(emp.Inscricao)), j(emp.RazaoSocial.trimmed()),
                             j(QString::number(emp.Estabelecimento)), j(emp.CodigoMensagem.trimmed()),
                             j(emp.DescricaoMensagem), trabalhadores.join(QStringLiteral(", ")));
    }
    // Each file object embeds its company objects, joined with a newline and indentation.
    if (ctx.json)
      arquivos << QStringLiteral("{\"identificador\": %1, \"data_retorno\": %2, \"tipo_inscricao\": %3, "
                                 "\"inscricao\": %4, \"razao_social\": %5, \"estado\": %6, \"codigo_mensagem\": %7, "
                                 "\"mensagem\": %8, \"empresas\": [%9]}")
                      .arg(j(resp.Identificador), j(Data(resp.DataRetorno)))
                      .arg(resp.TipoInscricao)
                      .arg(j(QString::number(resp.Inscricao)), j(resp.RazaoSocial.trimmed()), j(resp.Estado),
                           j(resp.CodigoMensagem.trimmed()), j(resp.DescricaoMensagem),
                           empresas.join(QStringLiteral(",\n  ")));
  }
  // Files are joined with a newline. The stream is flushed at the end because the text lines end
  // with "\n" rather than Qt::endl.
  if (ctx.json)
    o << "[" << arquivos.join(QStringLiteral(",\n ")) << "]" << Qt::endl;
  o.flush();
  return SaidaOk;
}

// "INSC:DD/MM/AAAA:LINHA_DIGITAVEL" into the typed fields of the screen.
QString LerGuia(const QString &texto, const QList<TGuiaReenvio> &lista, TGuiaReenvio &guia) {
  // The text must have exactly three colon-separated parts; any other count returns "0241" without
  // further checks.
  const QStringList partes = texto.split(QLatin1Char(':'));
  if (partes.size() != 3)
    return "0241"_msg;
  const TUtilitarios &u = Utilitarios();
  QString inscricao = u.SomenteDigitos(partes.at(0));
  // Without a matching stored guide, more than 12 digits is taken as type 1, 1 to 12 digits as
  // type 2, and no digits as type 0.
  int tipo = inscricao.size() > 12 ? 1 : (inscricao.isEmpty() ? 0 : 2);
  const double data = Dias(QDate::fromString(partes.at(1).trimmed(), QStringLiteral("dd/MM/yyyy")));
  const QString linha = u.SomenteDigitos(partes.at(2));
  // The request file and the bank write a CEI in 14 digits with two leading
  // zeros: it is the CEI when the stored guide of that line is a CEI's.
  if (inscricao.size() == 14 && inscricao.startsWith(QLatin1String("00"))) {
    // The stored guide is found by its linha digitável. It is compared only when at least one
    // record is returned.
    TGuiaEmpresa guiaGravada;
    if (guiaGravada.LocalizarPorCodigoBarras(linha) && guiaGravada.QuantidadeRegistros() > 0) {
      guiaGravada.CarregarCampos();
      if (guiaGravada.Empresa().TipoInscricao == TipoInscricaoCei &&
          guiaGravada.Empresa().InscricaoNumero() == inscricao.toLongLong()) {
        tipo = TipoInscricaoCei;
        // For example, "00123456789012" becomes the CEI "123456789012". The number comparison
        // above ignores the two leading zeros, because toLongLong drops them.
        inscricao = inscricao.mid(2);
      }
    }
  }
  // The line is cut into four blocks of 12 digits, each giving an 11-digit field and its 1-digit
  // check, so campos always has 8 entries. With 48 digits, campos[0] is digits 0–10 and campos[7]
  // is digit 47; any digits past 48 are appended to that last field.
  QStringList campos;
  for (int b = 0; b < 4; ++b)
    campos << linha.mid(b * 12, 11) << linha.mid(b * 12 + 11, 1);
  if (linha.size() > 48)
    campos.last() += linha.mid(48);
  TCampoGuia campo;
  // ConferirGuiaReenvio receives the guides already accepted, fills guia on success and returns an
  // empty code. Any non-empty code is a refusal.
  return ConferirGuiaReenvio(tipo, inscricao, data, campos, lista, guia, campo);
}

// Builds a resend request from repeated --guia options and writes it as GuiaZORV.ZVF in the
// --saida folder.
int SolicitarReenvioCli(TContextoCli &ctx) {
  const QString saida = ctx.Opcao(QStringLiteral("--saida"));
  const bool substituir = ctx.Sinal(QStringLiteral("--substituir"));
  // The loop ends only when Opcao returns empty text, collecting one value per --guia until then.
  QStringList guias;
  for (QString g = ctx.Opcao(QStringLiteral("--guia")); !g.isEmpty(); g = ctx.Opcao(QStringLiteral("--guia")))
    guias << g;
  // Missing --saida or leftover arguments prints the usage. No --guia at all is not refused here.
  if (saida.isEmpty() || !ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli solicitar-reenvio --saida PASTA --guia INSC:DD/MM/AAAA:LINHA_DIGITAVEL ... "
                 "[--substituir]"
              << Qt::endl;
    return SaidaErro;
  }
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(saida)) {
    *ctx.erro << "Não foi possível criar a pasta " << QDir::toNativeSeparators(saida) << Qt::endl;
    return SaidaErro;
  }
  const QString envelope = QDir(saida).absoluteFilePath(QStringLiteral("GuiaZORV.ZVF"));
  // An existing envelope is kept unless --substituir is given. This is checked before the database
  // is opened.
  if (QFileInfo::exists(envelope) && !substituir) {
    *ctx.erro << "O arquivo " << QDir::toNativeSeparators(envelope)
              << " já existe; use --substituir para substituí-lo." << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TSolicitacaoReenvio solicitacao;
  for (const QString &g : guias) {
    TGuiaReenvio guia;
    // Each guide is checked against those already added, so the request is built in argument
    // order.
    const QString codigo = LerGuia(g, solicitacao.Guias, guia);
    // The first refused guide stops the command with its "SP"-prefixed message. Nothing is
    // generated, and the command ends with SaidaProblemas.
    if (!codigo.isEmpty()) {
      *ctx.saida << "Guia " << g << ": ";
      EscreverMensagem(ctx, QStringLiteral("SP") + codigo);
      return SaidaProblemas;
    }
    solicitacao.Guias << guia;
  }
  // Generation failure prints the request's own message and ends with SaidaErro.
  if (!solicitacao.Gerar(envelope)) {
    EscreverMensagem(ctx, QStringLiteral("SP") + solicitacao.Mensagem);
    // The folder, the envelope or the database failed; nothing was kept.
    return SaidaErro;
  }
  // On success, a confirmation message is followed by a summary of the identifier, the envelope
  // path and the number of guides.
  EscreverMensagem(ctx, QStringLiteral("SP") + "0243"_msg);
  *ctx.saida << ResumoSolicitacaoReenvio(solicitacao.Identificador, envelope, static_cast<int>(solicitacao.Guias.size()))
             << Qt::endl;
  return SaidaOk;
}

// Each constant pairs a command name with its usage line, description and handler.
const TRegistroComando r1(QStringLiteral("carregar-ocorrencias"), QStringLiteral("carregar-ocorrencias ARQ"),
                          QStringLiteral("carrega o arquivo de ocorrência chave identificação da BELVO"),
                          CarregarOcorrenciasCli);
const TRegistroComando r2(QStringLiteral("ocorrencias"), QStringLiteral("ocorrencias [--json]"),
                          QStringLiteral("lista as ocorrências chave identificação carregadas"), OcorrenciasCli);
const TRegistroComando r3(QStringLiteral("solicitar-reenvio"),
                          QStringLiteral("solicitar-reenvio --saida PASTA --guia INSC:DD/MM/AAAA:LINHA ..."),
                          QStringLiteral("gera a solicitação de reenvio de guias processadas no envelope"),
                          SolicitarReenvioCli);


} // namespace

// ----- reports

// The occurrences of one loaded file; without --arquivo, the last one loaded.
const TRegistroRelatorioCli rel4(QStringLiteral("ocorrencias-chave"), QStringLiteral("[--arquivo ID]"),
                                 [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                   // Any positional argument prints the usage and ends with
                                   // SaidaErro.
                                   QString arquivo = ctx.Opcao(QStringLiteral("--arquivo"));
                                   if (!ctx.argumentos.isEmpty()) {
                                     *ctx.erro << "Uso: zorv-cli relatorio ocorrencias-chave [--arquivo ID] --pdf ARQ   "
                                                  "(sem --arquivo: o último arquivo de ocorrências carregado)"
                                               << Qt::endl;
                                     return static_cast<int>(SaidaErro);
                                   }
                                   // Without --arquivo, the identifier is taken from the last
                                   // record returned by CarregarOcorrencias. If none is loaded,
                                   // arquivo stays empty.
                                   if (arquivo.isEmpty()) {
                                     TResponsavelHmlgo resp;
                                     if (resp.CarregarOcorrencias() && resp.QuantidadeRegistros() > 0) {
                                       // Last() moves to the final row, and CarregarCampos must
                                       // then run before Identificador is read.
                                       resp.ObterDataSet()->Last();
                                       resp.CarregarCampos();
                                       arquivo = resp.Identificador;
                                     }
                                   }
                                   TSelecaoOcorrencia selecao;
                                   selecao.Identificador = arquivo.trimmed();
                                   auto r = std::make_unique<TRelOcorrenciaChaveIdentificacao>();
                                   // rel is set only when there is an identifier and Montar
                                   // succeeds. Otherwise rel stays empty, and the lambda still
                                   // returns SaidaOk.
                                   if (!selecao.Identificador.isEmpty() && r->Montar(selecao))
                                     rel = std::move(r);
                                   return static_cast<int>(SaidaOk);
                                 });

// The conference report of one resend request; without --arquivo, the last
// one generated.
const TRegistroRelatorioCli rel5(
    QStringLiteral("solicitacao-reenvio"), QStringLiteral("[--arquivo ID]"),
    [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
      // Any positional argument prints the usage and ends with SaidaErro.
      QString arquivo = ctx.Opcao(QStringLiteral("--arquivo"));
      if (!ctx.argumentos.isEmpty()) {
        *ctx.erro << "Uso: zorv-cli relatorio solicitacao-reenvio [--arquivo ID] --pdf ARQ   (sem --arquivo: a última "
                     "solicitação gerada)"
                  << Qt::endl;
        return static_cast<int>(SaidaErro);
      }
      if (arquivo.isEmpty()) {
        // The query returns at most one row: the latest generation date with NU_ARQUIVO 6, with
        // ties broken by the highest identifier.
        const auto d = ConexaoGlobal()->AbrirConsulta(
            QStringLiteral("SELECT FIRST 1 NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG13_ARQUIVO WHERE NU_ARQUIVO = 6 "
                           "ORDER BY DT_GERACAO_ARQUIVO DESC, NU_IDENTIFICADOR_ARQUIVO DESC"));
        // An empty result leaves arquivo empty, so no report is built below.
        if (!d->IsEmpty())
          arquivo = d->Campo(0).AsString().trimmed();
      }
      auto r = std::make_unique<TRelArqSolicitaReenvio>();
      // rel is set only when there is an identifier and Montar succeeds. Otherwise rel stays
      // empty, and the lambda still returns SaidaOk.
      if (!arquivo.isEmpty() && r->Montar(arquivo))
        rel = std::move(r);
      return static_cast<int>(SaidaOk);
    });
