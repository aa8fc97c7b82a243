// Saving a registered termination collection file again from the lines the
// registry keeps ("&Salvar Arquivo" of the sent-files window): the envelope
// GuiaZORV.ZVF in --saida (created when missing), replacing a file of that
// name only with --substituir, and the registry row's file name.

#include "cli/comandos.h"
#include "movimento/arqrescisorio.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>

namespace {

int SalvarArquivoCli(TContextoCli &ctx) {
  const QString saida = ctx.Opcao(QStringLiteral("--saida"));
  const bool substituir = ctx.Sinal(QStringLiteral("--substituir"));
  if (saida.isEmpty() || ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli salvar-arquivo ID --saida PASTA [--substituir]" << Qt::endl;
    return SaidaErro;
  }
  // The ID must be non-empty and equal to its own SomenteDigitos result after trimming; anything
  // else is rejected before the database is opened.
  const QString identificador = ctx.argumentos.at(0).trimmed();
  if (identificador.isEmpty() || Utilitarios().SomenteDigitos(identificador) != identificador) {
    *ctx.erro << "Identificador de arquivo inválido: " << identificador << Qt::endl;
    return SaidaErro;
  }
  // mkpath runs only when the path is not already a folder; a plain file with that name makes it
  // fail.
  if (!QFileInfo(saida).isDir() && !QDir().mkpath(saida)) {
    *ctx.erro << "Não foi possível criar a pasta " << QDir::toNativeSeparators(saida) << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TArqRescisorio arquivo;
  // The envelope is NomeArquivoRescisorio with F appended, inside the output folder; Substituir
  // tells the save whether an existing file may be replaced.
  arquivo.Destino = QDir(saida).absoluteFilePath(QLatin1String(NomeArquivoRescisorio) + QLatin1Char('F'));
  arquivo.Substituir = substituir;
  // An empty code means the file was saved, and NomeArquivo then holds the path written.
  const QString codigo = SalvarArquivoRegistrado(identificador, arquivo);
  if (ctx.json) {
    *ctx.saida << QStringLiteral("{\"salvo\": %1, \"codigo\": %2, \"envelope\": %3}")
                      .arg(codigo.isEmpty() ? QStringLiteral("true") : QStringLiteral("false"), TextoJson(codigo),
                           TextoJson(codigo.isEmpty() ? QDir::toNativeSeparators(arquivo.NomeArquivo) : QString()))
               << Qt::endl;
  }
  if (!codigo.isEmpty()) {
    if (!ctx.json)
      EscreverMensagem(ctx, codigo);
    // Code 0306 maps to SaidaProblemas and any other code to SaidaErro; in JSON mode the code
    // appears only inside the object.
    return codigo == QLatin1String("0306") ? SaidaProblemas : SaidaErro;
  }
  if (!ctx.json)
    *ctx.saida << "Arquivo " << identificador << " salvo: " << QDir::toNativeSeparators(arquivo.NomeArquivo)
               << Qt::endl;
  return SaidaOk;
}

const TRegistroComando r1(QStringLiteral("salvar-arquivo"), QStringLiteral("salvar-arquivo ID --saida PASTA [--substituir]"),
                          QStringLiteral("grava novamente o envelope de um arquivo rescisório registrado"),
                          SalvarArquivoCli);

} // namespace
