/*
 * Keeps the table of CLI commands and the helpers the command files share. Each file's static
 * TRegistroComando objects append their commands to one list while the program starts. Option
 * parsing takes tokens out of ctx.argumentos, so once a command has read its options, any token
 * left over is unexpected. The other helpers open the database, create output folders, print
 * message keys, quote strings for JSON and list stored inconsistencies.
 */
#include "cli/comandos.h"

#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A function-local static is built on first use, so registrations made by static objects in other
// files during start-up find the list already constructed.
QList<TComandoCli> &Lista() {
  static QList<TComandoCli> lista;
  return lista;
}
} // namespace

QString TContextoCli::Opcao(const QString &nome) {
  // Only the first occurrence is taken; an option given as the last token has no value, returns
  // empty and stays in argumentos.
  const int i = argumentos.indexOf(nome);
  if (i < 0 || i + 1 >= argumentos.size())
    return QString();
  const QString v = argumentos.at(i + 1);
  argumentos.remove(i, 2);
  return v;
}

bool TContextoCli::Sinal(const QString &nome) {
  const int i = argumentos.indexOf(nome);
  if (i < 0)
    return false;
  // Removing the flag lets callers treat any token still left as unexpected.
  argumentos.removeAt(i);
  return true;
}

TRegistroComando::TRegistroComando(const QString &nome, const QString &uso, const QString &descricao,
                                   TFuncaoComando f) {
  Lista().append(TComandoCli{nome, uso, descricao, std::move(f)});
}

const QList<TComandoCli> &TRegistroComando::Comandos() { return Lista(); }

bool AbrirBaseCli(TContextoCli &ctx) {
  QString erro;
  // Only criar-base makes a database: any other command reports a missing one.
  switch (Inicializar(erro, false)) {
  case TResultadoInicio::Ok:
    return true;
  case TResultadoInicio::SemConfiguracao:
    *ctx.erro << TextoSemConfiguracao() << Qt::endl;
    return false;
  case TResultadoInicio::Falha:
  case TResultadoInicio::SemResposta:
    *ctx.erro << erro << Qt::endl;
    return false;
  }
  // Reached only for a result not listed above.
  return false;
}

bool PrepararPastaSaida(TContextoCli &ctx, const QString &pasta) {
  const QFileInfo info(pasta);
  if (info.isDir())
    return true;
  // A path that exists but is not a folder fails without trying mkpath.
  if (info.exists() || !QDir().mkpath(info.absoluteFilePath())) {
    *ctx.erro << "Não foi possível criar a pasta de saída: " << QDir::toNativeSeparators(info.absoluteFilePath())
              << Qt::endl;
    return false;
  }
  return true;
}

void EscreverMensagem(TContextoCli &ctx, const QString &chave, const QStringList &argumentos) {
  TTipoDialogo t = mtInformacao;
  QString texto = TextoMensagem(chave, argumentos, t);
  // Keys of exactly six characters are printed as TextoMensagem returns them; other keys gain a
  // "key - " prefix unless the text already starts with the key, e.g. key 0001 with text "Texto"
  // gives "0001 - Texto".
  if (chave.size() != 6 && !texto.startsWith(chave))
    texto = chave + QStringLiteral(" - ") + texto;
  *ctx.saida << texto << Qt::endl;
}

QString TextoJson(const QString &s) {
  QString r;
  r.reserve(s.size() + 2);
  r += QLatin1Char('"');
  for (QChar c : s) {
    switch (c.unicode()) {
    case '"': r += QStringLiteral("\\\""); break;
    case '\\': r += QStringLiteral("\\\\"); break;
    case '\n': r += QStringLiteral("\\n"); break;
    case '\r': r += QStringLiteral("\\r"); break;
    case '\t': r += QStringLiteral("\\t"); break;
    default:
      if (c.unicode() < 0x20)
        r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        r += c;
    }
  }
  r += QLatin1Char('"');
  return r;
}

void ListarInconsistencias(TContextoCli &ctx, TInconsistencia &inc) {
  // An empty dataset prints nothing; otherwise each row gets code, text, line and the optional
  // parts that are non-empty.
  if (inc.ObterDataSet()->IsEmpty())
    return;
  for (inc.Primeiro(); !inc.FimDeDados(); inc.Proximo()) {
    QTextStream &o = *ctx.saida;
    o << QStringLiteral("%1").arg(inc.CodigoMensagem, 4, 10, QLatin1Char('0')) << " - " << inc.DescricaoMensagem
      << " | linha " << inc.Linha;
    if (!inc.Registro.isEmpty())
      o << " | registro " << inc.Registro;
    if (!inc.ConteudoCampo.trimmed().isEmpty())
      o << " | conteúdo \"" << inc.ConteudoCampo.trimmed() << "\"";
    if (!inc.Pis.isEmpty())
      o << " | PIS " << inc.Pis << " " << inc.NomeEmpregado.trimmed();
    o << "\n";
  }
  ctx.saida->flush();
}

void ListarInconsistencias(TContextoCli &ctx, int tipoArquivo) {
  TInconsistencia inc;
  // The filter is the file type as decimal text and must be set before Carregar.
  inc.FiltroTipo = QString::number(tipoArquivo);
  inc.Carregar();
  ListarInconsistencias(ctx, inc);
}
