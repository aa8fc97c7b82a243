#pragma once
// Dialogs of the desktop program: message boxes with the system's captions
// and Portuguese buttons, and file dialogs that remember their folder.

#include "app/interacao.h"

class TInteracaoGui : public TInteracao {
public:
  int MostrarDialogo(const QString &texto, TTipoDialogo tipo, TBotoes botoes, int padrao,
                     int contextoAjuda) override;
  void MostrarCaixaSistema(const QString &texto, const QString &titulo, TTipoDialogo tipo) override;
  QString EscolherArquivoSalvar(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                                const QString &pasta) override;
  QString EscolherArquivoAbrir(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                               const QString &pasta) override;
};
