/*
 * Builds a dash-framed entry with the time, the user message, the technical text, the type and,
 * when the registered callback fills them, the window and control names. The entry is appended to
 * LogErro.log through the rotating log. TratarExcecao pairs that entry with the error box and
 * swallows anything either step raises.
 */
#include "base/tratamentoerros.h"

#include "base/ambiente.h"
#include "base/interacao.h"
#include "base/logrotativo.h"
#include "base/tipos.h"

#include <QDateTime>
#include <QTextStream>

namespace {
std::function<void(QString &, QString &)> g_origem;
}

void DefinirOrigemErro(std::function<void(QString &, QString &)> f) { g_origem = std::move(f); }

QString MensagemErroUsuario() { return QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados."); }

bool GravarLogErro(const QString &mensagemTecnica, const QString &tipoErro) {
  QString form, controle;
  // Without a callback, form and control stay empty and their lines are left out.
  if (g_origem)
    g_origem(form, controle);
  const QString traco(68, QLatin1Char('-'));
  QString e;
  QTextStream s(&e);
  s << "\n" << traco << "\n";
  s << "Data e Hora: " << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << "\n";
  s << "Erro: " << MensagemErroUsuario() << "\n";
  s << "Erro Técnico: " << mensagemTecnica << "\n";
  s << "Tipo de Erro: " << tipoErro << "\n";
  if (!form.isEmpty())
    s << "Form: " << form << "\n";
  if (!controle.isEmpty())
    s << "Controle: " << controle << "\n";
  s << traco << "\n\n";
  s.flush();
  return AcrescentarAoLog(CaminhoPrograma(QStringLiteral("LogErro.log")), e);
}

void TratarExcecao(const QString &mensagemTecnica, const QString &tipoErro) {
  try {
    // Each step has its own try, so a log that fails to be written does not keep the box from
    // showing.
    GravarLogErro(mensagemTecnica, tipoErro);
  } catch (...) {
  }
  try {
    InteracaoAtual()->MostrarCaixaSistema(MensagemErroUsuario(), QStringLiteral("ZORV Eletrônica"), mtErro);
  } catch (...) {
  }
}

void TratarExcecao(const std::exception &e) { TratarExcecao(MensagemExcecao(e), ClasseExcecao(e)); }
