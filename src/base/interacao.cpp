/*
 * Maps dialog buttons to results and keeps the process-wide interaction, falling back to a console
 * one that prints to stderr and answers without a user. The console picks its answer in this
 * order: cancel or no while the process is interrupted, a preset yes or no for yes/no sets, the
 * given default button, then the lowest button in the set.
 */
#include "base/interacao.h"

#include "base/interrupcao.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
TInteracao *g_interacao = nullptr;
}

int ResultadoDoBotao(int indiceBotao) {
  switch (indiceBotao) {
  case mbSim: return mrYes;
  case mbNao: return mrNo;
  case mbOK: return mrOk;
  case mbCancelar: return mrCancel;
  case mbAbortar: return mrAbort;
  case mbRepetir: return mrRetry;
  case mbIgnorar: return mrIgnore;
  case mbTodos: return mrAll;
  case mbNaoParaTodos: return mrNoToAll;
  case mbSimParaTodos: return mrYesToAll;
  default: return mrNenhum;
  }
}

// With nothing set, a static console interaction is installed on the first call;
// DefinirInteracao(nullptr) brings the console back.
TInteracao *InteracaoAtual() {
  if (!g_interacao) {
    static TInteracaoConsole console;
    g_interacao = &console;
  }
  return g_interacao;
}

void DefinirInteracao(TInteracao *interacao) { g_interacao = interacao; }

int TInteracaoConsole::MostrarDialogo(const QString &texto, TTipoDialogo, TBotoes botoes, int padrao, int) {
  m_mostradas << texto;
  // Button b is in the set when bit 1 << b is set. mbCancelar is preferred over mbNao, and with
  // neither present the default is returned even when it is outside the set.
  if (Interrompido()) {
    // The process is ending on a signal: nothing more is shown or started.
    for (int b : {static_cast<int>(mbCancelar), static_cast<int>(mbNao)})
      if (botoes & (1u << b))
        return ResultadoDoBotao(b);
    return ResultadoDoBotao(padrao);
  }
  if (!m_silencioso)
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
  const bool simNao = (botoes & (1u << mbSim)) && (botoes & (1u << mbNao));
  if (simNao && (m_resposta == mrYes || m_resposta == mrNo))
    return m_resposta;
  if (padrao >= 0 && padrao <= mbAjuda && (botoes & (1u << padrao)))
    return ResultadoDoBotao(padrao);
  // No usable default: the first button of the set, as a dialog would focus it.
  for (int i = 0; i <= mbAjuda; ++i)
    if (botoes & (1u << i))
      return ResultadoDoBotao(i);
  return mrOk;
}

void TInteracaoConsole::MostrarCaixaSistema(const QString &texto, const QString &titulo, TTipoDialogo) {
  m_mostradas << texto;
  if (!m_silencioso && !Interrompido())
    std::fprintf(stderr, "%s: %s\n", titulo.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
}

QString TInteracaoConsole::EscolherArquivoSalvar(const QString &, const QString &, const QString &nomeProposto,
                                                  const QString &) {
  if (m_arquivo.isEmpty())
    return QString();
  // A folder answers with the proposed name inside it.
  QFileInfo fi(m_arquivo);
  if (fi.isDir())
    return QDir(m_arquivo).filePath(nomeProposto);
  return m_arquivo;
}

QString TInteracaoConsole::EscolherArquivoAbrir(const QString &, const QString &, const QString &,
                                                 const QString &) {
  return m_arquivo;
}
