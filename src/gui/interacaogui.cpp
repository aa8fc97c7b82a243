/*
 * Implements TInteracao with Qt widgets: message boxes, a plain system box, and open and save file
 * dialogs. Each TInteracaoGui method wraps its work in NoPrincipal, so a call from a worker thread
 * blocks until the main thread has run the dialog and handed back its result. Message dialogs are
 * built by CriarDialogoMensagem from a bit set of buttons and read back by ResultadoDialogo
 * through the same TBotoesDialogo array. File dialogs start in the folder PastaLembrada picks and
 * store the chosen file's folder through LembrarPasta, under a QSettings key hashed from the
 * program folder, the dialog title and the proposed folder.
 */
#include "gui/interacaogui.h"

#include "base/ambiente.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSettings>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

// Runs f on the main thread, waiting for it, when called from a worker.
template <typename F> auto NoPrincipal(F f) -> decltype(f()) {
  // Runs f directly when there is no application object or the caller is already on the main
  // thread, since a blocking queued call from the main thread to itself would never return.
  if (!qApp || QThread::currentThread() == qApp->thread())
    return f();
  // The result is default-constructed first and filled by the lambda through its reference
  // capture; the blocking connection means the lambda has finished before r is returned.
  decltype(f()) r{};
  QMetaObject::invokeMethod(qApp, [&] { r = f(); }, Qt::BlockingQueuedConnection);
  return r;
}

QString Legenda(TTipoDialogo tipo) {
  switch (tipo) {
  case mtAviso: return QStringLiteral("Atenção");
  case mtErro: return QStringLiteral("Erro");
  case mtInformacao: return QStringLiteral("Informação");
  case mtConfirmacao: return QStringLiteral("Confirma");
  default: return QApplication::applicationDisplayName();
  }
}

QMessageBox::Icon Icone(TTipoDialogo tipo) {
  switch (tipo) {
  case mtAviso: return QMessageBox::Warning;
  case mtErro: return QMessageBox::Critical;
  case mtInformacao: return QMessageBox::Information;
  case mtConfirmacao: return QMessageBox::Question;
  default: return QMessageBox::NoIcon;
  }
}

// The entry at index i is the caption of the button whose bit is 1 << i, so this order must match
// the button numbering up to mbAjuda.
const char *TextoBotao(int i) {
  static const char *textos[] = {"&Sim",  "&Não",  "OK",    "Cancelar",        "&Abortar", "&Repetir",
                                 "&Ignorar", "&Todos", "Nã&o para Todos", "Sim &para Todos", "&Help"};
  return textos[i];
}

QMessageBox::ButtonRole Papel(int i) {
  switch (i) {
  case mbSim: case mbOK: case mbTodos: case mbSimParaTodos: return QMessageBox::AcceptRole;
  case mbNao: case mbNaoParaTodos: return QMessageBox::NoRole;
  case mbCancelar: case mbAbortar: return QMessageBox::RejectRole;
  case mbAjuda: return QMessageBox::HelpRole;
  default: return QMessageBox::ActionRole;
  }
}

// The setting that keeps the folder of one dialog: a group per program
// folder, a key per dialog (its title and the folder its caller proposes).
QString ChavePasta(const QString &titulo, const QString &pasta) {
  // Each part becomes the first 16 hex digits of its SHA-1, which keeps the key short and free of
  // the slashes a path or title may hold and QSettings would read as groups.
  auto resumo = [](const QString &texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
  };
  const QString programa = QDir(PastaPrograma()).absolutePath();
  // The newline between title and folder keeps two different pairs whose plain concatenation is
  // the same text from sharing one key.
  return QStringLiteral("dialogos/%1/%2").arg(resumo(programa), resumo(titulo + QLatin1Char('\n') + pasta));
}

} // namespace

QString PastaLembrada(const QString &titulo, const QString &pasta) {
  // A stored folder that has since been removed is ignored, falling back to the proposed folder
  // and then to the program folder.
  const QString propria = QSettings().value(ChavePasta(titulo, pasta)).toString();
  if (!propria.isEmpty() && QFileInfo(propria).isDir())
    return propria;
  if (!pasta.isEmpty() && QFileInfo(pasta).isDir())
    return QFileInfo(pasta).absoluteFilePath();
  return QDir(PastaPrograma()).absolutePath();
}

void LembrarPasta(const QString &titulo, const QString &pasta, const QString &arquivo) {
  // A cancelled dialog returns an empty name, so nothing is stored and the folder remembered
  // before stays.
  if (arquivo.trimmed().isEmpty())
    return;
  QSettings().setValue(ChavePasta(titulo, pasta), QFileInfo(arquivo).absolutePath());
}

namespace {

// "Descrição|padrão|Outra|padrão" into Qt's ";;" form.
QString FiltroQt(const QString &filtro) {
  // Text without a '|' is taken to be in Qt's form already and passed through unchanged.
  const QStringList partes = filtro.split(QLatin1Char('|'));
  if (partes.size() < 2)
    return filtro;
  QStringList r;
  // Pairs are read two at a time: "Texto|*.txt;*.csv" gives "Texto (*.txt *.csv)"; a trailing
  // description with no pattern is dropped by the loop condition.
  for (int i = 0; i + 1 < partes.size(); i += 2) {
    QString padrao = partes[i + 1];
    padrao.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description that already shows its pattern keeps it once.
    const QString mostrado = QStringLiteral("(%1)").arg(padrao);
    // For "Texto (*.txt)|*.txt" the description already ends in "(*.txt)", so it stays as it is
    // instead of becoming "Texto (*.txt) (*.txt)".
    r << (partes[i].trimmed().endsWith(mostrado) ? partes[i].trimmed()
                                                  : QStringLiteral("%1 %2").arg(partes[i], mostrado));
  }
  return r.join(QStringLiteral(";;"));
}

void CentralizarNaTela(QWidget *w) {
  QScreen *tela = w->screen();
  if (!tela)
    tela = QApplication::primaryScreen();
  if (!tela)
    return;
  const QRect area = tela->availableGeometry();
  w->move(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
}

} // namespace

std::unique_ptr<QMessageBox> CriarDialogoMensagem(const QString &texto, TTipoDialogo tipo, TBotoes botoes,
                                                  int padrao, QWidget *pai, TBotoesDialogo &botao) {
  auto caixa = std::make_unique<QMessageBox>(Icone(tipo), Legenda(tipo), texto, QMessageBox::NoButton, pai);
  caixa->setObjectName(QStringLiteral("dlgMensagem"));
  // Every slot starts null so the default and escape choices and ResultadoDialogo can tell absent
  // buttons apart.
  botao.fill(nullptr);
  // Bit i of botoes adds button i; a set holding only mbSim and mbNao fills just those two slots.
  for (int i = 0; i <= mbAjuda; ++i)
    if (botoes & (1u << i))
      botao[i] = caixa->addButton(QString::fromUtf8(TextoBotao(i)), Papel(i));
  // An empty set still gets an OK button so the box has a way to close.
  if (!botoes)
    botao[mbOK] = caixa->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  if (padrao >= 0 && padrao <= mbAjuda && botao[padrao])
    caixa->setDefaultButton(botao[padrao]);
  // Esc answers Cancel when there is one, else No, else OK.
  for (int i : {static_cast<int>(mbCancelar), static_cast<int>(mbNao), static_cast<int>(mbOK)})
    if (botao[i]) {
      caixa->setEscapeButton(botao[i]);
      break;
    }
  return caixa;
}

int ResultadoDialogo(const QMessageBox &caixa, const TBotoesDialogo &botao, TBotoes botoes) {
  for (int i = 0; i <= mbAjuda; ++i)
    if (botao[i] && caixa.clickedButton() == botao[i])
      return ResultadoDoBotao(i);
  // When no tracked button was clicked, the result is mrCancel if the set included Cancel, else
  // mrNenhum.
  return (botoes & (1u << mbCancelar)) ? mrCancel : mrNenhum;
}

int TInteracaoGui::MostrarDialogo(const QString &texto, TTipoDialogo tipo, TBotoes botoes, int padrao, int) {
  return NoPrincipal([&]() -> int {
    TBotoesDialogo botao;
    auto caixa = CriarDialogoMensagem(texto, tipo, botoes, padrao, QApplication::activeWindow(), botao);
    // Centred on the screen, not on the window that asked.
    QMessageBox *c = caixa.get();
    // The move is deferred with a zero timer so it runs inside exec(), once the box has been laid
    // out with the size it is shown at.
    QTimer::singleShot(0, c, [c] { CentralizarNaTela(c); });
    caixa->exec();
    return ResultadoDialogo(*caixa, botao, botoes);
  });
}

void TInteracaoGui::MostrarCaixaSistema(const QString &texto, const QString &titulo, TTipoDialogo tipo) {
  NoPrincipal([&]() -> int {
    QMessageBox caixa(Icone(tipo), titulo, texto, QMessageBox::Ok, nullptr);
    caixa.exec();
    return 0;
  });
}

namespace {

// Both file dialogs: open where PastaLembrada says, with the proposed name,
// and remember where the user went.
QString EscolherArquivo(bool salvar, const QString &titulo, const QString &filtro, const QString &nomeProposto,
                        const QString &pasta) {
  return NoPrincipal([&]() -> QString {
    const QString base = PastaLembrada(titulo, pasta);
    // The proposed name is joined to the starting folder so the dialog opens there with the name
    // already filled in.
    const QString inicial = QDir(base).filePath(nomeProposto);
    QWidget *pai = QApplication::activeWindow();
    const QString r = salvar ? QFileDialog::getSaveFileName(pai, titulo, inicial, FiltroQt(filtro))
                             : QFileDialog::getOpenFileName(pai, titulo, inicial, FiltroQt(filtro));
    LembrarPasta(titulo, pasta, r);
    return r;
  });
}

} // namespace

QString TInteracaoGui::EscolherArquivoSalvar(const QString &titulo, const QString &filtro,
                                             const QString &nomeProposto, const QString &pasta) {
  return EscolherArquivo(true, titulo, filtro, nomeProposto, pasta);
}

QString TInteracaoGui::EscolherArquivoAbrir(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                                            const QString &pasta) {
  return EscolherArquivo(false, titulo, filtro, nomeProposto, pasta);
}
