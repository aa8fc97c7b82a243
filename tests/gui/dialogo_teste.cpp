// The message dialog: captions, button texts, default and Esc buttons, and
// the modal result of each button.

#include "apoio_gui.h"
#include "base_teste.h"

#include "base/ambiente.h"
#include "gui/interacaogui.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

TBotoes Todos() {
  TBotoes b = 0;
  for (int i = 0; i <= mbAjuda; ++i)
    b |= 1u << i;
  return b;
}

TEST(DialogoMensagem, LegendasPorTipo) {
  const std::pair<TTipoDialogo, QString> casos[] = {{mtAviso, "Atenção"},
                                                    {mtErro, "Erro"},
                                                    {mtInformacao, "Informação"},
                                                    {mtConfirmacao, "Confirma"},
                                                    {mtPersonalizado, QApplication::applicationDisplayName()}};
  for (const auto &[tipo, legenda] : casos) {
    TBotoesDialogo botao;
    auto caixa = CriarDialogoMensagem("texto", tipo, mbOKApenas, mbOK, nullptr, botao);
    EXPECT_EQ(caixa->windowTitle(), legenda) << tipo;
    EXPECT_EQ(caixa->text(), "texto");
  }
}

TEST(DialogoMensagem, TextosPadraoEResultadoDeCadaBotao) {
  const struct {
    int indice;
    const char *texto;
    int resultado;
  } botoes[] = {{mbSim, "&Sim", mrYes},
                {mbNao, "&Não", mrNo},
                {mbOK, "OK", mrOk},
                {mbCancelar, "Cancelar", mrCancel},
                {mbAbortar, "&Abortar", mrAbort},
                {mbRepetir, "&Repetir", mrRetry},
                {mbIgnorar, "&Ignorar", mrIgnore},
                {mbTodos, "&Todos", mrAll},
                {mbNaoParaTodos, "Nã&o para Todos", mrNoToAll},
                {mbSimParaTodos, "Sim &para Todos", mrYesToAll}};
  for (const auto &b : botoes) {
    SCOPED_TRACE(b.texto);
    TBotoesDialogo botao;
    // The button at the default index is the default one.
    auto caixa = CriarDialogoMensagem("x", mtConfirmacao, Todos(), b.indice, nullptr, botao);
    ASSERT_NE(botao[b.indice], nullptr);
    EXPECT_EQ(botao[b.indice]->text(), QString::fromUtf8(b.texto));
    EXPECT_EQ(caixa->defaultButton(), botao[b.indice]);
    botao[b.indice]->click();
    EXPECT_EQ(ResultadoDialogo(*caixa, botao, Todos()), b.resultado);
  }
  TBotoesDialogo botao;
  auto caixa = CriarDialogoMensagem("x", mtConfirmacao, Todos(), -1, nullptr, botao);
  EXPECT_EQ(botao[mbAjuda]->text(), "&Help");
}

TEST(DialogoMensagem, SomenteOsBotoesPedidosPadraoForaDoConjuntoEEsc) {
  TBotoesDialogo botao;
  auto caixa = CriarDialogoMensagem("x", mtConfirmacao, mbSimNao, mbOK, nullptr, botao);
  EXPECT_EQ(caixa->buttons().size(), 2);
  EXPECT_EQ(botao[mbOK], nullptr);
  EXPECT_EQ(caixa->defaultButton(), nullptr); // not a requested button: the platform chooses
  // Esc: Cancel when present, else No, else OK.
  EXPECT_EQ(caixa->escapeButton(), botao[mbNao]);
  caixa = CriarDialogoMensagem("x", mtConfirmacao, mbSimNaoCancelar, mbNao, nullptr, botao);
  EXPECT_EQ(caixa->escapeButton(), botao[mbCancelar]);
  EXPECT_EQ(caixa->defaultButton(), botao[mbNao]);
  caixa = CriarDialogoMensagem("x", mtInformacao, mbOKApenas, mbOK, nullptr, botao);
  EXPECT_EQ(caixa->escapeButton(), botao[mbOK]);
}

class DialogoBase : public TesteComBase {};

// Through the program's interaction: the key's text, the dialog centred on
// the screen, Enter answering the default button.
TEST_F(DialogoBase, MostrarMensagemPelaInteracaoDoPrograma) {
  TInteracaoGui gui;
  TInteracao *antes = InteracaoAtual();
  DefinirInteracao(&gui);
  QString texto, legenda;
  QPoint centro;
  QTimer::singleShot(50, [&] {
    auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(caixa, nullptr);
    texto = caixa->text();
    legenda = caixa->windowTitle();
    centro = caixa->frameGeometry().center();
    QTest::keyClick(caixa, Qt::Key_Return);
  });
  const int r = MostrarMensagem("000035", mtConfirmacao, mbSimNao, mbNao);
  DefinirInteracao(antes);
  EXPECT_EQ(r, mrNo);
  EXPECT_TRUE(texto.startsWith("000035 - ")) << texto.toStdString();
  EXPECT_EQ(legenda, "Confirma");
  const QPoint tela = QApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((centro - tela).manhattanLength(), 4);
}

// A destructive question on the real dialog: Enter answers "Não" and keeps the data.
TEST_F(DialogoBase, ExclusaoComEnterRespondeNao) {
  TInteracaoGui gui;
  TInteracao *antes = InteracaoAtual();
  DefinirInteracao(&gui);
  QString padrao;
  QTimer::singleShot(50, [&] {
    auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(caixa, nullptr);
    padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
    QTest::keyClick(caixa, Qt::Key_Return);
  });
  const bool confirmou = ConfirmarExclusao("100002");
  DefinirInteracao(antes);
  EXPECT_FALSE(confirmou);
  EXPECT_EQ(padrao, QStringLiteral("&Não"));
}

} // namespace

namespace {

// Each file dialog opens in the program folder's own folder for its file and
// remembers where the user went, per program folder: a second program folder
// (another client) never sees the first one's folders, and two dialogs (two
// titles, or two proposed folders) never share one.
TEST(DialogoArquivo, CadaDialogoLembraSuaPastaEmCadaPastaDoPrograma) {
  const QString anterior = PastaPrograma();
  QTemporaryDir clienteA, clienteB, outra;
  for (const QTemporaryDir *d : {&clienteA, &clienteB})
    for (const char *p : {"Arquivos/Solicitacao de Saldo", "Arquivos/Guia Rescisoria"})
      QDir(d->path()).mkpath(QLatin1String(p));
  const QString titulo = QStringLiteral("Salvar solicitação de saldo rescisório");
  const QString fechamento = QStringLiteral("Salvar arquivo rescisório");
  auto pasta = [](const QTemporaryDir &d, const char *sub) { return QDir(d.path()).filePath(QLatin1String(sub)); };

  DefinirPastaPrograma(clienteA.path());
  const QString saldoA = pasta(clienteA, "Arquivos/Solicitacao de Saldo");
  EXPECT_EQ(PastaLembrada(titulo, saldoA), saldoA);
  LembrarPasta(titulo, saldoA, QDir(outra.path()).filePath(QStringLiteral("SolicitacaoIS.ZVF")));
  EXPECT_EQ(PastaLembrada(titulo, saldoA), QDir(outra.path()).absolutePath());
  // Another dialog of the same program folder keeps its own folder.
  const QString guiaA = pasta(clienteA, "Arquivos/Guia Rescisoria");
  EXPECT_EQ(PastaLembrada(fechamento, guiaA), guiaA);
  // A dialog without a folder of its own opens in the program folder.
  EXPECT_EQ(PastaLembrada(QStringLiteral("Selecione o arquivo de Protocolo"), QString()),
            QDir(clienteA.path()).absolutePath());

  // The second client: its own folders, whatever the first one did.
  DefinirPastaPrograma(clienteB.path());
  const QString saldoB = pasta(clienteB, "Arquivos/Solicitacao de Saldo");
  EXPECT_EQ(PastaLembrada(titulo, saldoB), saldoB);
  LembrarPasta(fechamento, pasta(clienteB, "Arquivos/Guia Rescisoria"),
               QDir(saldoB).filePath(QStringLiteral("GuiaZORV.ZVF")));

  // Back in the first: still its own memory; the second's choice did not reach it.
  DefinirPastaPrograma(clienteA.path());
  EXPECT_EQ(PastaLembrada(titulo, saldoA), QDir(outra.path()).absolutePath());
  EXPECT_EQ(PastaLembrada(fechamento, guiaA), guiaA);
  // A remembered folder since removed is not offered; a proposed folder that
  // does not exist gives the program folder.
  outra.remove();
  EXPECT_EQ(PastaLembrada(titulo, saldoA), saldoA);
  EXPECT_EQ(PastaLembrada(titulo, pasta(clienteA, "Arquivos/Nenhuma")), QDir(clienteA.path()).absolutePath());
  DefinirPastaPrograma(anterior);
}

} // namespace
