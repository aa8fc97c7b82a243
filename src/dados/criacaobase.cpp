/*
 * Builds a Firebird database from SQL scripts. DividirScript cuts a script into statements, and
 * LocalizarPastaScripts finds the folder that holds the scripts. CriarBase reads every script
 * first and creates an empty database. It then runs the schema statements one by one and the
 * reference data inside one transaction. A local database is built under a name ending in
 * ".criando-PID" and renamed into place on success; RemoverBasesInacabadas clears such files left
 * by processes that no longer run.
 */
#include "dados/criacaobase.h"
#include "dados/motorfirebird.h"

#include "base/interacao.h"
#include "base/interrupcao.h"
#include "base/permissoes.h"
#include "dados/dbutils.h"
#include "dados/sondagem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <utility>
#include <unistd.h>
#include <cerrno>
#include <csignal>

QStringList DividirScript(const QString &texto) {
  QStringList instrucoes;
  QString atual;
  bool temConteudo = false;
  const int n = texto.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = texto[i];
    // Quoted text is copied whole, so the ";" in 'a;b' never splits a statement; an unclosed quote
    // runs to the end of the text.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Quoted text (a doubled quote inside stays inside).
      const QChar q = c;
      atual += c;
      ++i;
      while (i < n) {
        atual += texto[i];
        if (texto[i] == q) {
          if (i + 1 < n && texto[i + 1] == q) {
            atual += texto[++i];
          } else {
            break;
          }
        }
        ++i;
      }
      temConteudo = true;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && texto[i + 1] == QLatin1Char('-')) {
      // The loop stops on the newline itself, and continue steps past it. The newline kept in its
      // place stops the lines around the comment from joining, and the comment never sets
      // temConteudo.
      while (i < n && texto[i] != QLatin1Char('\n'))
        ++i;
      atual += QLatin1Char('\n');
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && texto[i + 1] == QLatin1Char('*')) {
      i += 2;
      while (i + 1 < n && !(texto[i] == QLatin1Char('*') && texto[i + 1] == QLatin1Char('/')))
        ++i;
      ++i;
      atual += QLatin1Char(' ');
      continue;
    }
    if (c == QLatin1Char(';')) {
      // A piece holding only blanks or comments is dropped: "; -- fim\n;" yields no statement.
      if (temConteudo)
        instrucoes << atual.trimmed();
      atual.clear();
      temConteudo = false;
      continue;
    }
    if (!c.isSpace())
      temConteudo = true;
    atual += c;
  }
  // A last statement with no closing ";" is still kept.
  if (temConteudo && !atual.trimmed().isEmpty())
    instrucoes << atual.trimmed();
  return instrucoes;
}

QString LocalizarPastaScripts() {
  // ZORV_DB (and --db) names them outright; an installed program finds them
  // beside itself (bin/../share/zorv/db), a built one in its source tree.
  QStringList candidatas;
  const QString env = qEnvironmentVariable("ZORV_DB");
  if (!env.isEmpty())
    candidatas << env;
  // applicationDirPath needs an application object; without one, only ZORV_DB and the path in
  // ZORV_DB_FONTE are tried.
  if (QCoreApplication::instance()) {
    const QString exe = QCoreApplication::applicationDirPath();
    candidatas << exe + QStringLiteral("/../share/zorv/db") << exe + QStringLiteral("/db");
  }
  candidatas << QStringLiteral(ZORV_DB_FONTE);
  for (const QString &c : candidatas) {
    if (QFileInfo::exists(c + QStringLiteral("/schema.sql")))
      return QDir(c).absolutePath();
  }
  return QString();
}

namespace {

bool LerArquivo(const QString &caminho, QString &texto, QString &erro) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = QStringLiteral("Não foi possível ler %1: %2").arg(caminho, f.errorString());
    return false;
  }
  texto = QString::fromUtf8(f.readAll());
  return true;
}

} // namespace

void RemoverBasesInacabadas(const QString &arquivo) {
  const QFileInfo info(arquivo);
  const QDir pasta = info.absoluteDir();
  const QString prefixo = info.fileName() + QStringLiteral(".criando-");
  const QStringList achados =
      pasta.entryList({prefixo + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &nome : achados) {
    bool numero = false;
    // "ZORV.FDB.criando-4321" gives 4321; a suffix that is not a positive number is skipped.
    const qint64 pid = nome.mid(prefixo.size()).toLongLong(&numero);
    if (!numero || pid <= 0)
      continue;
    // kill(pid, 0) only asks whether the process exists.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
      continue;
    // Reached only when the process is gone (ESRCH); a live process of another user answers EPERM,
    // so its file is kept, and so is this process's own.
    QFile::remove(pasta.filePath(nome));
  }
}

bool CriarBase(const QString &arquivo, const QString &pastaScripts, const QString &usuario, const QString &senha,
               QString &erro, TProgresso *progresso) {
  // A database on a server is built in place (the server refuses to
  // create over an existing file) and dropped when the building fails.
  const bool remoto = BancoRemoto(arquivo);
  if (!remoto)
    RemoverBasesInacabadas(arquivo);
  if (!remoto && QFileInfo::exists(arquivo)) {
    erro = QStringLiteral("A base de dados %1 já existe.").arg(arquivo);
    return false;
  }
  QString schema;
  // Every script is read and split before the database is created, so a missing or unreadable
  // script fails with no file made.
  if (!LerArquivo(pastaScripts + QStringLiteral("/schema.sql"), schema, erro))
    return false;
  QStringList dados;
  const QDir pastaDados(pastaScripts + QStringLiteral("/dados"));
  const QStringList arquivosDados =
      pastaDados.entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QString &nome : arquivosDados) {
    QString texto;
    if (!LerArquivo(pastaDados.filePath(nome), texto, erro))
      return false;
    dados << DividirScript(texto);
  }
  const QStringList ddl = DividirScript(schema);

  if (!remoto)
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
  // The pid in the name is what RemoverBasesInacabadas reads to tell whether the builder still
  // runs.
  const QString temporario = remoto ? arquivo : QStringLiteral("%1.criando-%2").arg(arquivo).arg(::getpid());
  // Clears a leftover from an earlier run that had this same pid.
  if (!remoto)
    QFile::remove(temporario);
  if (!CriarBancoVazio(temporario, usuario, senha, erro))
    return false;
  std::unique_ptr<TTemporarioRegistrado> registro;
  if (!remoto)
    registro = std::make_unique<TTemporarioRegistrado>(temporario);

  bool ok = false;
  {
    TIbxUtils conexao;
    conexao.NomeBanco = temporario;
    conexao.Usuario = usuario;
    conexao.Senha = senha;
    QString atual;
    try {
      conexao.Conectar();
      if (progresso) {
        progresso->PrepararProgresso(QStringLiteral("Criação da base de dados"),
                                     {QStringLiteral("Criando tabelas"), QStringLiteral("Incluindo dados de referência")});
        // One step per statement, schema and data together.
        progresso->DefinirMaximo(static_cast<int>(ddl.size() + dados.size()));
        progresso->MarcarEtapa(1);
      }
      for (const QString &s : ddl) {
        atual = s;
        // A signal is checked before each schema statement and stops the build there.
        if (Interrompido())
          throw EInterrompido();
        conexao.ExecutarDireto(s);
        if (progresso)
          progresso->AvancarProgresso();
      }
      if (progresso) {
        progresso->MarcarEtapa(5);
        progresso->MarcarEtapa(2);
      }
      // The data statements share one transaction, confirmed only after the last one succeeds.
      TTransacao t(&conexao);
      for (const QString &s : dados) {
        atual = s;
        conexao.ExecutarComando(s);
        if (progresso)
          progresso->AvancarProgresso();
      }
      t.Confirmar();
      if (progresso)
        progresso->MarcarEtapa(6);
      ok = true;
    } catch (const std::exception &e) {
      erro = QStringLiteral("Falha ao criar a base de dados: %1\nInstrução: %2")
                 .arg(MensagemExcecao(e), atual.left(300));
    }
    // Closed at the end of the block, before the database is dropped, restricted or renamed.
    conexao.FecharConexoes();
  }
  if (remoto) {
    if (!ok)
      ApagarBanco(arquivo, usuario, senha);
    return ok;
  }
  // The engine makes the file readable by its group: the register is its
  // owner's alone.
  if (ok && !TornarPrivado(temporario)) {
    erro = QStringLiteral("Não foi possível restringir o acesso à base criada %1.").arg(temporario);
    ok = false;
  }
  // The temporary file sits in the target's folder, so rename puts it in place in one step,
  // without copying.
  if (ok && ::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(arquivo).constData()) != 0) {
    erro = QStringLiteral("Não foi possível mover a base criada para %1.").arg(arquivo);
    ok = false;
  }
  if (!ok)
    QFile::remove(temporario);
  return ok;
}
