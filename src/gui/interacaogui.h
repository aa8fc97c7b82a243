#pragma once
// Dialogs of the desktop program: message boxes with the system's captions
// and Portuguese buttons, and file dialogs that remember their folder.

#include "base/interacao.h"

#include <array>
#include <memory>

class QMessageBox;
class QPushButton;
class QWidget;

// The buttons of a message dialog by index (mbSim ... mbAjuda); null when absent.
using TBotoesDialogo = std::array<QPushButton *, mbAjuda + 1>;
// The message dialog of a text, type, button set and default button index,
// built but not shown: captions "Atenção", "Erro", "Informação", "Confirma"
// (the program's title for the custom type), the buttons in Portuguese, the
// button at the default index as default, Esc on Cancel, else No, else OK.
std::unique_ptr<QMessageBox> CriarDialogoMensagem(const QString &texto, TTipoDialogo tipo, TBotoes botoes,
                                                  int padrao, QWidget *pai, TBotoesDialogo &botao);
// The modal result of the button the user pressed.
int ResultadoDialogo(const QMessageBox &caixa, const TBotoesDialogo &botao, TBotoes botoes);

// Where a file dialog opens, for the program folder in use: the folder this
// dialog (its title and the folder its caller proposes) was last used in
// while it still exists, else the folder proposed when it exists, else the
// program folder. What each dialog remembers is kept per program folder: a
// second program folder (another client's) never sees the first one's folders.
QString PastaLembrada(const QString &titulo, const QString &pasta);
// Keeps the chosen file's folder for that dialog in the program folder in use.
void LembrarPasta(const QString &titulo, const QString &pasta, const QString &arquivo);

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
