// The collection movement: envelope check, protocol, sent-file registry and
// guides, opening of the collection and participation.

#include "base/codigos.h"
#include "app/resumos.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "movimento/envelopador.h"
#include "dialogos/participacao.h"
#include "movimento/movimento.h"
#include "movimento/guiaempresa.h"
#include "movimento/guiatrabalhador.h"
#include "dialogos/protocolo.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A null field gives empty text, so an absent date prints as blank. comHora adds the time of day,
// which the sent-file listing uses for the generation timestamp.
QString DataTexto(const TCampo &c, bool comHora = false) {
  if (c.IsNull())
    return QString();
  const QDateTime dt = DataParaQDateTime(c.AsDateTime());
  return dt.toString(comHora ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

// Zero or a negative value counts as no date and gives empty text; any positive value is formatted
// as dd/MM/yyyy.
QString DataTexto(double data) {
  return data > 0 ? DataParaQDate(data).toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString InscricaoTexto(int tipo, qint64 inscricao) {
  // Type 1 is zero-padded to 14 digits and every other type to 12. For example, type 1 with 123
  // gives "00000000000123".
  const QString d = QString::number(inscricao).rightJustified(tipo == 1 ? 14 : 12, QLatin1Char('0'));
  // Only types 1 and 2 are passed to FormatarInscricao; any other type is printed as the bare
  // padded digits.
  return tipo == 1 || tipo == 2 ? Utilitarios().FormatarInscricao(tipo, d) : d;
}

// Validation and manifest reading are separate steps. An invalid envelope can still show its seal
// and file list when the manifest is readable.
int ValidarEnvelopeCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli validar-envelope ARQ.zip" << Qt::endl;
    return SaidaErro;
  }
  const QString envelope = ctx.argumentos.at(0);
  if (!ConferirArquivoEntradaCli(ctx, envelope))
    return SaidaErro;
  TEnvelopadorWXB env;
  // ValidaEnvelope returns 0 for a valid envelope. Status and Detalhe are read right after the
  // call, because they describe that validation.
  const bool valido = env.ValidaEnvelope(envelope) == 0;
  const QString status = env.Status;
  const QString detalhe = env.Detalhe;
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  // selo is a std::map of maps, so tags print in sorted order and each tag's indices print in
  // ascending order.
  const bool legivel = env.LerManifesto(envelope, selo, arquivos);
  // JSON mode prints selo and arquivos whatever LerManifesto returned. Text mode prints them only
  // when legivel is true.
  if (ctx.json) {
    QStringList campos, lista;
    for (const auto &[tag, valores] : selo)
      for (const auto &[indice, valor] : valores)
        campos << QStringLiteral("{\"tag\": %1, \"indice\": %2, \"valor\": %3}")
                      .arg(TextoJson(tag))
                      .arg(indice)
                      .arg(TextoJson(valor));
    for (const TArquivoEnvelope &a : arquivos)
      lista << QStringLiteral("{\"nome\": %1, \"tamanho\": %2, \"sha256\": %3}")
                   .arg(TextoJson(a.Nome))
                   .arg(a.Tamanho)
                   .arg(TextoJson(a.Sha256));
    *ctx.saida << "{\"valido\": " << (valido ? "true" : "false") << ", \"status\": " << TextoJson(status)
               << ", \"detalhe\": " << TextoJson(detalhe) << ", \"selo\": [" << campos.join(QStringLiteral(", "))
               << "], \"arquivos\": [" << lista.join(QStringLiteral(", ")) << "]}" << Qt::endl;
  } else {
    *ctx.saida << (valido ? "Envelope válido." : "Envelope inválido.") << Qt::endl;
    // The status and detail are printed only for an invalid envelope.
    if (!valido)
      *ctx.saida << status << " - " << detalhe << Qt::endl;
    if (legivel) {
      for (const auto &[tag, valores] : selo)
        for (const auto &[indice, valor] : valores)
          *ctx.saida << "  " << tag << "[" << indice << "] = " << valor << Qt::endl;
      for (const TArquivoEnvelope &a : arquivos)
        *ctx.saida << "  " << a.Nome << "  " << a.Tamanho << " bytes  sha256 " << a.Sha256 << Qt::endl;
    }
  }
  // The exit code depends on the validation alone; an unreadable manifest does not change it.
  return valido ? SaidaOk : SaidaProblemas;
}

int ProtocoloCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli protocolo ARQ.xml" << Qt::endl;
    return SaidaErro;
  }
  const QString arquivo = ctx.argumentos.at(0);
  TDadosProtocolo dados;
  QString erro;
  // The file's nature is checked before the existence and read check. A failed check ends with
  // SaidaErro and prints nothing else here.
  if (!ConferirNaturezaCli(ctx, arquivo))
    return SaidaErro;
  // isFile short-circuits, so LerArquivoProtocolo runs only for an existing regular file. erro is
  // appended in parentheses only when it holds text.
  if (!QFileInfo(arquivo).isFile() || !LerArquivoProtocolo(arquivo, dados, erro)) {
    *ctx.erro << "Arquivo não encontrado ou ilegível: " << QDir::toNativeSeparators(arquivo)
              << (erro.isEmpty() ? QString() : QStringLiteral(" (") + erro + QStringLiteral(")")) << Qt::endl;
    return SaidaErro;
  }
  // The database is opened only after the protocol file has been read successfully.
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  QString detalhe;
  bool conferido = false;
  // An empty returned code means the protocol was registered. conferido tells whether the signer
  // was checked, and only matters when the code is empty.
  const QString codigo = RegistrarProtocoloPerguntando(dados, &detalhe, &conferido);
  TTipoDialogo tipo = mtInformacao;
  if (ctx.json) {
    // aviso is set only when registration succeeded without a checked signer. JSON then carries
    // that warning's text, while registrado stays true.
    const QString aviso = codigo.isEmpty() && !conferido ? "FE1193"_msg : QString();
    *ctx.saida << "{\"registrado\": " << (codigo.isEmpty() ? "true" : "false")
               << ", \"mensagem\": " << TextoJson(codigo)
               << ", \"texto\": " << TextoJson(codigo.isEmpty() ? QString() : TextoMensagem(codigo, {}, tipo))
               << ", \"detalhe\": " << TextoJson(detalhe) << ", \"arquivo\": " << TextoJson(dados.Identificador)
               << ", \"protocolo\": " << TextoJson(dados.Protocolo)
               << ", \"assinante_conferido\": " << (codigo.isEmpty() && conferido ? "true" : "false")
               << ", \"aviso\": " << TextoJson(aviso.isEmpty() ? QString() : TextoMensagem(aviso, {}, tipo))
               << "}" << Qt::endl;
  } else if (!codigo.isEmpty()) {
    EscreverMensagem(ctx, codigo);
    if (!detalhe.isEmpty())
      *ctx.erro << detalhe << Qt::endl;
  } else {
    *ctx.saida << "Protocolo " << dados.Protocolo << " registrado para o arquivo " << dados.Identificador << "."
               << Qt::endl;
    // A successful registration with an unchecked signer still ends with SaidaOk, after printing
    // the warning message.
    if (!conferido)
      EscreverMensagem(ctx, "FE1193"_msg);
  }
  if (codigo.isEmpty())
    return SaidaOk;
  // "FE0144" and "FE1906" end with SaidaErro; any other non-empty code ends with SaidaProblemas.
  return codigo == QLatin1String("FE0144") || codigo == QLatin1String("FE1906") ? SaidaErro : SaidaProblemas;
}

// Lists the registered files of the four transmission types, one line or one JSON object per
// record, in the order LocalizarPorTipos returns them.
int ArquivosCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli arquivos" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TProtocolo p;
  // A failed lookup prints the message left in p.Mensagem and ends with SaidaErro.
  if (!p.LocalizarPorTipos({taRescisorio, taReenvio, taSolicitacaoSaldo, taRescisorioPagamento})) {
    EscreverMensagem(ctx, p.Mensagem);
    return SaidaErro;
  }
  QStringList json;
  // With no records, text mode prints a message and stops. JSON mode falls through: the loop does
  // not run, and "[]" is printed.
  if (p.QuantidadeRegistros() == 0 && !ctx.json) {
    EscreverMensagem(ctx, "AE0310"_msg);
    return SaidaOk;
  }
  // CarregarCampos must run for each record before its fields and Campo values are read.
  for (p.Primeiro(); !p.FimDeDados(); p.Proximo()) {
    p.CarregarCampos();
    const QString geracao = DataTexto(p.Campo(QStringLiteral("DT_GERACAO_ARQUIVO")), true);
    const QString envio = DataTexto(p.DataEnvio);
    if (ctx.json) {
      json << QStringLiteral("{\"identificador\": %1, \"tipo\": %2, \"arquivo\": %3, \"geracao\": %4, \"nome\": %5, "
                             "\"protocolo\": %6, \"envio_protocolo\": %7, \"valido\": %8, \"atendido\": %9}")
                  .arg(TextoJson(p.Identificador))
                  .arg(p.TipoArquivo)
                  .arg(TextoJson(p.DescricaoTipo), TextoJson(geracao), TextoJson(p.NomeArquivo),
                       TextoJson(p.Protocolo), TextoJson(envio), TextoJson(p.Valido), TextoJson(p.Atendido));
    } else {
      *ctx.saida << p.Identificador << "  " << p.TipoArquivo << " " << p.DescricaoTipo << "  " << geracao << "  "
                 << QDir::toNativeSeparators(p.NomeArquivo);
      // The protocol and its date are shown only when a protocol was registered for the file.
      if (!p.Protocolo.isEmpty())
        *ctx.saida << "  protocolo " << p.Protocolo << " (" << envio << ")";
      // The outcome is shown only when Atendido is "S". Valido "S" prints Atendido; any other
      // value prints Rejeitado.
      if (p.Atendido == QLatin1String("S"))
        *ctx.saida << (p.Valido == QLatin1String("S") ? "  Atendido" : "  Rejeitado");
      *ctx.saida << Qt::endl;
    }
  }
  if (ctx.json)
    *ctx.saida << "[" << json.join(QStringLiteral(", ")) << "]" << Qt::endl;
  return SaidaOk;
}

// Lists each guide with its workers. --arquivo limits the list to one file; without it, all guides
// of all files are listed.
int GuiasCli(TContextoCli &ctx) {
  const QString arquivo = ctx.Opcao(QStringLiteral("--arquivo"));
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli guias [--arquivo ID]" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TGuiaEmpresa guias;
  bool ok = false;
  // Without --arquivo, the query is built from the guide's own SqlSelect and SqlFrom, ordered by
  // file identifier and then company name.
  if (arquivo.isEmpty()) {
    try {
      guias.DefinirDataSet(ConexaoGlobal()->AbrirConsulta(guias.SqlSelect + QStringLiteral(" ") + guias.SqlFrom +
                                                          QStringLiteral(" ORDER BY GUIAEMP.NU_IDENTIFICADOR_ARQUIVO, "
                                                                         "GUIAEMP.NO_RAZAO_SOCIAL")));
      ok = true;
    } catch (const std::exception &) {
      guias.Mensagem = "0144"_msg;
    }
  } else {
    // LocalizarPorArquivo reports failure only through Mensagem, so an empty message is taken as
    // success.
    guias.LocalizarPorArquivo(arquivo);
    ok = guias.Mensagem.isEmpty();
  }
  if (!ok) {
    EscreverMensagem(ctx, guias.Mensagem);
    return SaidaErro;
  }
  QStringList json;
  for (guias.Primeiro(); !guias.FimDeDados(); guias.Proximo()) {
    guias.CarregarCampos();
    TEmpresa &e = guias.Empresa();
    // A fresh worker query is made for each guide, keyed by the guide's Chave (printed as the
    // linha digitável) and ordered by worker name.
    TGuiaTrabalhador linhas;
    linhas.Chave = guias.Chave;
    linhas.ConsultarGuiasTrabalhador({}, QStringLiteral("NO_EMPREGADO"));
    QStringList trabalhadores;
    if (!ctx.json)
      *ctx.saida << guias.IdentificadorArquivo << "  " << InscricaoTexto(e.TipoInscricao, e.InscricaoNumero()) << "  "
                 << e.RazaoSocial << "  recolhimento " << DataTexto(guias.DataRecolhimento) << "  total "
                 << Utilitarios().FormatarValorExibicao(guias.Total) << Qt::endl
                 << "    linha digitável " << guias.Chave << Qt::endl;
    // In text mode the worker lines follow their guide's line as the loop runs. In JSON mode they
    // are collected and embedded into the guide's object afterwards.
    for (linhas.Primeiro(); !linhas.FimDeDados(); linhas.Proximo()) {
      linhas.CarregarCampos();
      if (ctx.json)
        trabalhadores << QStringLiteral("{\"pis\": %1, \"nome\": %2, \"admissao\": %3, \"categoria\": %4}")
                             .arg(TextoJson(linhas.Trabalhador().PIS), TextoJson(linhas.Trabalhador().Nome),
                                  TextoJson(DataTexto(linhas.Vinculo().Admissao)))
                             .arg(linhas.Vinculo().Categoria);
      else
        *ctx.saida << "    " << Utilitarios().FormatarPis(linhas.Trabalhador().PIS) << "  "
                   << linhas.Trabalhador().Nome << "  admissão " << DataTexto(linhas.Vinculo().Admissao) << Qt::endl;
    }
    // JSON uses InscricaoFormatada and FormatarValorPonto for the total, while text uses
    // InscricaoTexto and FormatarValorExibicao. total is written unquoted, as a JSON number.
    if (ctx.json)
      json << QStringLiteral("{\"identificador\": %1, \"tipo_inscricao\": %2, \"inscricao\": %3, \"razao_social\": "
                             "%4, \"codigo_barras\": %5, \"recolhimento\": %6, \"quitacao\": %7, "
                             "\"processamento\": %8, \"total\": %9, \"trabalhadores\": [%10]}")
                  .arg(TextoJson(guias.IdentificadorArquivo))
                  .arg(e.TipoInscricao)
                  .arg(TextoJson(e.InscricaoFormatada()), TextoJson(e.RazaoSocial), TextoJson(guias.Chave),
                       TextoJson(DataTexto(guias.DataRecolhimento)), TextoJson(DataTexto(guias.DataQuitacao)),
                       TextoJson(DataTexto(guias.DataProcessamento)), Utilitarios().FormatarValorPonto(guias.Total),
                       trabalhadores.join(QStringLiteral(", ")));
  }
  // With no guides, the JSON array is empty, and text mode prints nothing; both end with SaidaOk.
  if (ctx.json)
    *ctx.saida << "[" << json.join(QStringLiteral(", ")) << "]" << Qt::endl;
  return SaidaOk;
}

// Each constant pairs a command name with its usage line, description and handler.
const TRegistroComando r1(QStringLiteral("validar-envelope"), QStringLiteral("validar-envelope ARQ.zip"),
                          QStringLiteral("confere o selo e os arquivos de um envelope de transmissão"),
                          ValidarEnvelopeCli);
const TRegistroComando r2(QStringLiteral("protocolo"), QStringLiteral("protocolo ARQ.xml"),
                          QStringLiteral("registra o protocolo devolvido pelo canal Ponteval para um arquivo enviado"),
                          ProtocoloCli);
const TRegistroComando r3(QStringLiteral("arquivos"), QStringLiteral("arquivos"),
                          QStringLiteral("lista os arquivos gerados para envio à BELVO"), ArquivosCli);
const TRegistroComando r4(QStringLiteral("guias"), QStringLiteral("guias [--arquivo ID]"),
                          QStringLiteral("lista as guias totalizadoras e seus trabalhadores"), GuiasCli);

// An empty text is no date (the empty date edit); anything else that is not
// dd/mm/yyyy is an invalid date.
double LerDataCli(const QString &texto) {
  // Leading and trailing spaces are ignored. For example, " 05/03/2024 " parses like "05/03/2024".
  if (texto.trimmed().isEmpty())
    return NullDate;
  const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
  // A non-empty text that does not match dd/MM/yyyy becomes DataInvalida. This is kept distinct
  // from NullDate, so AbrirRecolhimento can tell an invalid date from no date.
  return d.isValid() ? QDateParaData(d) : DataInvalida;
}

// The date is parsed before the database is opened. Whether an empty or invalid date is acceptable
// is decided by AbrirRecolhimento.
int AbrirRecolhimentoCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli abrir-recolhimento DD/MM/AAAA" << Qt::endl;
    return SaidaErro;
  }
  const double data = LerDataCli(ctx.argumentos.at(0));
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TMovimento movimento(Arvore());
  const TResultadoAbertura r = movimento.AbrirRecolhimento(data);
  // Any result code is printed, with its single argument when one is given, whether or not the
  // opening was recorded.
  if (!r.Codigo.isEmpty())
    EscreverMensagem(ctx, r.Codigo, r.Argumento.isEmpty() ? QStringList() : QStringList{r.Argumento});
  // A result that was not recorded and has no code means the date is missing from the pro-rata
  // index table.
  if (!r.Gravada) {
    if (r.Codigo.isEmpty())
      *ctx.saida << "A data não consta da tabela de índices pro-rata; nada foi gravado." << Qt::endl;
    // Only "FE0144" ends with SaidaErro; any other unrecorded outcome ends with SaidaProblemas.
    return r.Codigo == QLatin1String("FE0144") ? SaidaErro : SaidaProblemas;
  }
  *ctx.saida << "Recolhimento aberto para " << DataTexto(data) << "." << Qt::endl;
  return SaidaOk;
}

// The node named by --todos, --empresa INSC or --vinculo INSC:PIS:CAT:DDMMAAAA;
// 0 with a message when there is none.
quintptr NoAlvo(TContextoCli &ctx, const QString &uso) {
  // Returns 0 on every failure path, so callers test for 0 before using the node.
  const bool todos = ctx.Sinal(QStringLiteral("--todos"));
  const QString empresa = ctx.Opcao(QStringLiteral("--empresa"));
  const QString vinculo = ctx.Opcao(QStringLiteral("--vinculo"));
  // The sum counts how many of the three selectors were given. It must be exactly 1, and no
  // positional arguments may remain.
  if (!ctx.argumentos.isEmpty() || (int(todos) + int(!empresa.isEmpty()) + int(!vinculo.isEmpty())) != 1) {
    *ctx.erro << "Uso: zorv-cli " << uso << " --todos | --empresa INSC | --vinculo INSC:PIS:CAT:DDMMAAAA"
              << Qt::endl;
    return 0;
  }
  const TUtilitarios &u = Utilitarios();
  qint64 inscricao = 0, pis = 0;
  int categoria = 0;
  double admissao = NullDate;
  // SomenteDigitos drops punctuation, so a formatted inscription and a bare one give the same
  // number.
  if (!empresa.isEmpty())
    inscricao = u.SomenteDigitos(empresa).toLongLong();
  if (!vinculo.isEmpty()) {
    const QStringList partes = vinculo.split(QLatin1Char(':'));
    // Exactly four colon-separated parts are required, and the fourth must be a valid ddMMyyyy
    // date. For example, "12345678000199:12345678901:1:01022020" is accepted.
    const QDate d = partes.size() == 4 ? QDate::fromString(partes[3], QStringLiteral("ddMMyyyy")) : QDate();
    if (!d.isValid()) {
      *ctx.erro << "Vínculo inválido: use INSC:PIS:CAT:DDMMAAAA" << Qt::endl;
      return 0;
    }
    inscricao = u.SomenteDigitos(partes[0]).toLongLong();
    pis = u.SomenteDigitos(partes[1]).toLongLong();
    categoria = partes[2].toInt();
    admissao = QDateParaData(d);
  }
  if (!AbrirBaseCli(ctx))
    return 0;
  TArvore &arvore = Arvore();
  // The tree is built before it is searched. Without a message from the tree, a failure is
  // reported as an empty register.
  if (!arvore.MontarArvore()) {
    *ctx.erro << (arvore.MensagemErro.isEmpty() ? QStringLiteral("Não há cadastro.") : arvore.MensagemErro)
              << Qt::endl;
    return 0;
  }
  if (todos)
    return arvore.Raiz() ? arvore.Raiz()->Id() : 0;
  // The first register whose node exists and whose inscription matches is checked against the
  // level asked for: level 1 for a company, level 2 for a link.
  for (const TRecArvore &r : arvore.Registros()) {
    const TNoArvore *no = arvore.No(r.No);
    if (!no || r.Inscricao != inscricao)
      continue;
    if (!empresa.isEmpty() && no->Nivel() == 1)
      return r.No;
    // A link must also match PIS, category and admission date. The admission date is compared as
    // the converted day value from QDateParaData.
    if (!vinculo.isEmpty() && no->Nivel() == 2 && r.Pis == pis && r.Categoria == categoria &&
        r.DataAdmissao == admissao)
      return r.No;
  }
  *ctx.erro << (empresa.isEmpty() ? "Vínculo não encontrado no cadastro." : "Empresa não encontrada no cadastro.")
            << Qt::endl;
  // Reaching here means no register matched. The message names the company or the link, according
  // to the option that was given.
  return 0;
}

// Prints the participation summary of the current tree.
void EscreverParticipacao(TContextoCli &ctx) { *ctx.saida << ::ResumoParticipacao(Arvore()) << Qt::endl; }

int MarcarCli(TContextoCli &ctx) {
  const quintptr no = NoAlvo(ctx, QStringLiteral("marcar"));
  if (no == 0)
    return SaidaErro;
  TMovimento movimento(Arvore());
  // Only TFimParticipacao::Feita counts as success. The summary is printed in every case, so the
  // current state is shown even after a refusal.
  const bool ok = ExecutarParticipacao(movimento, no) == TFimParticipacao::Feita;
  EscreverParticipacao(ctx);
  return ok ? SaidaOk : SaidaProblemas;
}

int DesmarcarCli(TContextoCli &ctx) {
  const quintptr no = NoAlvo(ctx, QStringLiteral("desmarcar"));
  if (no == 0)
    return SaidaErro;
  TMovimento movimento(Arvore());
  const bool ok = ExecutarDesmarcacao(movimento, no) == TFimParticipacao::Feita;
  // A refused unmarking prints the movement's message, when it has one, before the summary.
  if (!ok && !movimento.Mensagem.isEmpty())
    EscreverMensagem(ctx, movimento.Mensagem);
  EscreverParticipacao(ctx);
  return ok ? SaidaOk : SaidaProblemas;
}

// Each constant pairs a command name with its usage line, description and handler.
const TRegistroComando r5(QStringLiteral("abrir-recolhimento"), QStringLiteral("abrir-recolhimento DD/MM/AAAA"),
                          QStringLiteral("abre o recolhimento para a data de pagamento"), AbrirRecolhimentoCli);
const TRegistroComando r6(QStringLiteral("marcar"),
                          QStringLiteral("marcar --todos | --empresa INSC | --vinculo INSC:PIS:CAT:DDMMAAAA"),
                          QStringLiteral("marca vínculos para participar do movimento"), MarcarCli);
const TRegistroComando r7(QStringLiteral("desmarcar"),
                          QStringLiteral("desmarcar --todos | --empresa INSC | --vinculo INSC:PIS:CAT:DDMMAAAA"),
                          QStringLiteral("retira vínculos marcados do movimento"), DesmarcarCli);

} // namespace
