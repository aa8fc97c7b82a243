// Conformance check of a termination collection file: the envelope written by
// the closing (or the bare file) checked line by line against the layout.

#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "movimento/arqrescisorio.h"
#include "movimento/envelopador.h"
#include "movimento/leiauterescisorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Takes one path, either an envelope or the bare file, and ends with SaidaOk when the content
// conforms, SaidaProblemas when it does not, and SaidaErro when the argument count is wrong or the
// input cannot be read.
int ConferirRescisorioCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli conferir-rescisorio ARQ.ZVF|ARQ" << Qt::endl;
    return SaidaErro;
  }
  const QString caminho = ctx.argumentos.at(0);
  if (!ConferirArquivoEntradaCli(ctx, caminho))
    return SaidaErro;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    *ctx.erro << "Arquivo não encontrado: " << QDir::toNativeSeparators(caminho) << Qt::endl;
    return SaidaErro;
  }
  QByteArray dados;
  // An envelope is a zip archive; anything else is read as the bare file.
  if (f.peek(4) == QByteArrayLiteral("PK\x03\x04")) {
    // peek reads the four bytes without moving the read position. The file is closed here because
    // LerArquivoEnvelope is given the path rather than this open handle, and it fills dados only
    // with the member named NomeArquivoRescisorio.
    f.close();
    QString erro;
    if (!LerArquivoEnvelope(caminho, QLatin1String(NomeArquivoRescisorio), dados, erro)) {
      *ctx.erro << "Envelope ilegível: " << erro << Qt::endl;
      return SaidaErro;
    }
  } else {
    // A file without the zip signature is read whole, so the layout check sees exactly the bytes
    // on disk.
    dados = f.readAll();
  }
  const TConferenciaRescisorio r = ConferirLeiauteRescisorio(dados);
  if (ctx.json) {
    QStringList erros;
    // Each message goes through TextoJson before the join, so the array holds quoted JSON strings.
    for (const QString &e : r.Erros)
      erros << TextoJson(e);
    *ctx.saida << QStringLiteral("{\"valido\": %1, \"linhas\": %2, \"empresas\": %3, \"trabalhadores\": %4, "
                                 "\"total_erros\": %5, \"erros\": [%6]}")
                      .arg(r.Valido() ? QStringLiteral("true") : QStringLiteral("false"))
                      .arg(r.Linhas)
                      .arg(r.Empresas)
                      .arg(r.Trabalhadores)
                      .arg(r.TotalErros)
                      .arg(erros.join(QStringLiteral(", ")))
               << Qt::endl;
  } else {
    *ctx.saida << (r.Valido() ? "Arquivo conforme o leiaute: " : "Arquivo fora do leiaute: ") << r.Linhas
               << " linha(s), " << r.Empresas << " empresa(s), " << r.Trabalhadores << " trabalhador(es)." << Qt::endl;
    for (const QString &e : r.Erros)
      *ctx.saida << "  " << e << Qt::endl;
    // Erros can hold fewer messages than TotalErros counts. The text output adds the difference:
    // with 3 listed and TotalErros 10, it prints "… e mais 7 problema(s)". JSON gives total_erros
    // beside the listed messages instead.
    if (r.TotalErros > r.Erros.size())
      *ctx.saida << "  … e mais " << (r.TotalErros - r.Erros.size()) << " problema(s)." << Qt::endl;
  }
  // The exit code follows Valido() alone; the counts and messages are only informative.
  return r.Valido() ? SaidaOk : SaidaProblemas;
}

// The constant pairs the command name with its usage line, description and handler.
const TRegistroComando r1(QStringLiteral("conferir-rescisorio"), QStringLiteral("conferir-rescisorio ARQ.ZVF|ARQ"),
                          QStringLiteral("confere o arquivo rescisório (no envelope ou avulso) com o leiaute"),
                          ConferirRescisorioCli);

} // namespace
