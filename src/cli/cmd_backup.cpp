// backup, restaurar and atualizar-instituicoes.

#include "base/codigos.h"
#include "base/tratamentoerros.h"
#include "arquivos/instituicaoconsig.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "dialogos/restauracao.h"
#include "manutencao/backup.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Prints a message key and, on the error stream, the technical reason; in
// JSON one object with both.
void Resultado(TContextoCli &ctx, const QString &chave, const QString &detalhe, const QString &extra = {}) {
  // In JSON mode the whole result is one object on one line: the key, its text, the detail and
  // `extra`. Callers pass `extra` already starting with ", " so that it adds members after
  // "detalhe". Nothing goes to the error stream in this mode.
  if (ctx.json) {
    // Passed by reference to TextoMensagem and not read afterwards.
    TTipoDialogo t = mtInformacao;
    *ctx.saida << "{\"mensagem\": " << TextoJson(chave) << ", \"texto\": "
               << TextoJson(TextoMensagem(chave, {}, t)) << ", \"detalhe\": " << TextoJson(detalhe)
               << extra << "}" << Qt::endl;
    return;
  }
  // In text mode the key's text goes through EscreverMensagem, the detail goes to the error stream
  // only when non-empty, and `extra` is dropped.
  EscreverMensagem(ctx, chave);
  if (!detalhe.isEmpty())
    *ctx.erro << detalhe << Qt::endl;
}

// backup: exactly one argument, the zip path. The path checks run before the database is opened,
// so bad arguments fail without touching it.
int BackupCli(TContextoCli &ctx) {
  const bool substituir = ctx.Sinal(QStringLiteral("--substituir"));
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli backup [--substituir] ARQ.zip" << Qt::endl;
    return SaidaErro;
  }
  // Made absolute so that the existence checks, the error texts and the log line all name the same
  // path whatever the working directory.
  const QString arquivo = QFileInfo(ctx.argumentos.at(0)).absoluteFilePath();
  if (QFileInfo::exists(arquivo) && !substituir) {
    *ctx.erro << "O arquivo já existe: " << QDir::toNativeSeparators(arquivo)
              << " (use --substituir para substituí-lo)" << Qt::endl;
    return SaidaErro;
  }
  // The parent folder must already exist; this command never creates it.
  if (!QFileInfo(QFileInfo(arquivo).absolutePath()).isDir()) {
    *ctx.erro << "Pasta não encontrada: " << QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()) << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  const TResultadoBackup r = FazerBackup(arquivo);
  // Only code "0252" counts as a written backup. The message key is "99" plus the code, so "0252"
  // becomes "990252".
  const bool escrito = r.codigo == QLatin1String("0252");
  Resultado(ctx, QStringLiteral("99") + r.codigo, r.detalhe,
            QStringLiteral(", \"senha_padrao\": ") + (escrito && r.senhaPadrao ? "true" : "false"));
  if (escrito && r.senhaPadrao)
    *ctx.erro << AvisoSenhaBackupPadrao() << Qt::endl;
  // The detail is logged whenever FazerBackup gives one, even when the backup was written.
  if (!r.detalhe.isEmpty())
    GravarLogErro(QStringLiteral("Backup (%1): %2").arg(arquivo, r.detalhe), QStringLiteral("TBackup"));
  return escrito ? SaidaOk : SaidaErro;
}

int RestaurarCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli [--sim|--nao] restaurar ARQ.zip   (--nao: não validar agora os vínculos de um "
                 "backup de outra versão)"
              << Qt::endl;
    return SaidaErro;
  }
  const QString arquivo = QFileInfo(ctx.argumentos.at(0)).absoluteFilePath();
  // A refusal from ConferirNaturezaCli ends the command before the database is opened.
  if (!ConferirNaturezaCli(ctx, arquivo))
    return SaidaErro;
  // The message texts live in the database.
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  // This check comes after the database is opened because the text of key 990251 is read from it.
  // The missing path goes out as the detail.
  if (!QFileInfo(arquivo).isFile()) {
    Resultado(ctx, "990251"_msg, QDir::toNativeSeparators(arquivo));
    return SaidaErro;
  }
  const TResultadoBackup r = RestaurarBackupPerguntando(arquivo);
  if (!r.detalhe.isEmpty())
    GravarLogErro(QStringLiteral("Restauração de backup (%1): %2").arg(arquivo, r.detalhe), QStringLiteral("TBackup"));
  // Any code other than "0255" is not a completed restore. "0251" exits with SaidaErro; every
  // other code exits with SaidaProblemas.
  if (r.codigo != QLatin1String("0255")) {
    Resultado(ctx, QStringLiteral("99") + r.codigo, r.detalhe);
    return r.codigo == QLatin1String("0251") ? SaidaErro : SaidaProblemas;
  }
  Resultado(ctx, "990255"_msg, QString(),
            QStringLiteral(", \"inconsistencias\": ") + (r.inconsistencias ? "true" : "false"));
  // The data was restored, but the bond validation recorded inconsistencies. The exit is
  // SaidaProblemas, and text mode points to the type-3 listing.
  if (r.inconsistencias) {
    if (!ctx.json)
      *ctx.saida << "A validação dos vínculos registrou inconsistências: zorv-cli inconsistencias --tipo 3"
                 << Qt::endl;
    return SaidaProblemas;
  }
  return SaidaOk;
}

int AtualizarInstituicoesCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli atualizar-instituicoes   (endereço e arquivo em confServer.txt, na pasta do programa)"
              << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TAtualizacaoInstConsig atualizacao;
  // Executar returns a complete message key, with no "99" prefix as the backup codes get. "0078"
  // is the only result that exits with SaidaOk.
  const QString codigo = atualizacao.Executar();
  Resultado(ctx, codigo, atualizacao.Detalhe,
            QStringLiteral(", \"linhas\": ") + QString::number(atualizacao.Linhas));
  return codigo == QLatin1String("0078") ? SaidaOk : SaidaProblemas;
}

// Each object pairs a command name with its usage text, description and handler. They are built
// during static initialization.
const TRegistroComando r1(QStringLiteral("backup"), QStringLiteral("backup [--substituir] ARQ.zip"),
                          QStringLiteral("grava o backup de todos os dados do sistema em um arquivo zip protegido"),
                          BackupCli);
const TRegistroComando r2(QStringLiteral("restaurar"), QStringLiteral("restaurar ARQ.zip"),
                          QStringLiteral("substitui todos os dados do sistema pelos de um arquivo de backup"),
                          RestaurarCli);
const TRegistroComando r3(QStringLiteral("atualizar-instituicoes"), QStringLiteral("atualizar-instituicoes"),
                          QStringLiteral("baixa do servidor da BELVO a lista de instituições consignatárias"),
                          AtualizarInstituicoesCli);

} // namespace
