// The backup and restore windows end to end: the archive chosen in the
// dialog, the work behind the progress window, the register tree refreshed.
// With ZORV_CAPTURAS set to a folder, the windows are saved there as PNG.

#include "apoio_gui.h"
#include "base_teste.h"

#include "app/inicializacao.h"
#include "gui/importinstconsig.h"
#include "gui/manutencao/backupgui.h"
#include "gui/principal.h"
#include "manutencao/backup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

void Capturar(QWidget &w, const char *nome) {
  const QString pasta = qEnvironmentVariable("ZORV_CAPTURAS");
  if (pasta.isEmpty())
    return;
  w.adjustSize();
  w.grab().save(QDir(pasta).filePath(QString::fromLatin1(nome) + QStringLiteral(".png")));
}

class BackupJanelasTeste : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    for (const char *sql : CadastroArvore)
      conexao->ExecutarComando(QString::fromUtf8(sql));
    ASSERT_TRUE(arquivos.isValid());
  }
  QTemporaryDir arquivos;
};

TEST_F(BackupJanelasTeste, FazERestauraPelaTelaEAtualizaAArvore) {
  TInteracaoTeste interacao;
  const QString zip = arquivos.filePath(QStringLiteral("copia.zip"));
  const int empresas = Contar(QStringLiteral("SELECT 1 FROM QHBTBG02_EMPRESA"));
  TfrmPrincipal principal(nullptr, false);

  {
    TfrmBackup janela(&principal);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Backup do Sistema"));
    EXPECT_EQ(janela.btnAvancar->text(), QStringLiteral("&Avançar"));
    janela.show();
    Capturar(janela, "backup");
    interacao.ArquivosSalvar << zip;
    // The shared password is told of; the user goes on with it.
    TfrmBackup::SenhaPadraoAvisada = false;
    interacao.Respostas << mrNo;
    janela.btnAvancarClick();
    EXPECT_EQ(janela.CodigoResultado, QStringLiteral("0252"));
    EXPECT_TRUE(interacao.Dialogos.first().texto.contains(QStringLiteral("senha padrão")));
    ASSERT_FALSE(interacao.Dialogos.isEmpty());
    EXPECT_TRUE(interacao.Dialogos.last().texto.contains(QStringLiteral("Backup realizado com sucesso")));
    EXPECT_TRUE(QFile::exists(zip));
  }

  // The register changes; the restore brings it back, and the tree with it.
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA = 'E'"));
  principal.AtualizarArvore(abaCadastro);
  const int nosAntes = principal.tvCadastro->model()->rowCount(principal.tvCadastro->model()->index(0, 0));
  {
    TfrmRestaurarBackup janela(&principal, &principal);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Restaurar Backup"));
    janela.show();
    Capturar(janela, "restaurar");
    interacao.ArquivosAbrir << zip;
    janela.btnAvancarClick();
    EXPECT_EQ(janela.CodigoResultado, QStringLiteral("0255"));
    EXPECT_TRUE(interacao.Dialogos.last().texto.contains(QStringLiteral("Backup restaurado com sucesso")));
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG02_EMPRESA")), empresas);
  EXPECT_GT(principal.tvCadastro->model()->rowCount(principal.tvCadastro->model()->index(0, 0)), nosAntes);

  // A broken archive: the message, the window stays, nothing changes.
  const QString ruim = arquivos.filePath(QStringLiteral("ruim.zip"));
  QFile f(ruim);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(100, 'x'));
  f.close();
  TfrmRestaurarBackup janela(&principal, &principal);
  janela.show();
  interacao.ArquivosAbrir << ruim;
  janela.btnAvancarClick();
  EXPECT_EQ(janela.CodigoResultado, QStringLiteral("0104"));
  EXPECT_TRUE(janela.isVisible());
  EXPECT_TRUE(janela.btnAvancar->isEnabled());
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG02_EMPRESA")), empresas);
}

// Before the run's first backup with the shared password the window says
// so, once; "Sim" asks the office's password twice (refusing a short one,
// the shared one or two that differ), keeps it in KLEP.ini for the owner
// alone, and the backup made then opens with it. The password is shown
// nowhere.
TEST_F(BackupJanelasTeste, SenhaPadraoAvisaUmaVezEDefineADoEscritorio) {
  TInteracaoTeste interacao;
  TfrmPrincipal principal(nullptr, false);
  TfrmBackup::SenhaPadraoAvisada = false;
  const QString senha = QStringLiteral("Escritório 2026");
  QStringList problemas;
  QTimer::singleShot(0, [&] {
    auto *dialogo = qobject_cast<TfrmSenhaBackup *>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->edtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialogo->edtConfirmacao->echoMode(), QLineEdit::Password);
    Capturar(*dialogo, "senha-backup");
    const std::pair<QString, QString> tentativas[] = {
        {QStringLiteral("curta"), QStringLiteral("curta")},
        {QStringLiteral("mavt1837"), QStringLiteral("mavt1837")},
        {senha, senha + QLatin1Char('!')},
        {senha, senha}};
    for (const auto &[primeira, segunda] : tentativas) {
      dialogo->edtSenha->setText(primeira);
      dialogo->edtConfirmacao->setText(segunda);
      dialogo->accept();
      problemas << dialogo->lblProblema->text();
    }
  });
  const QString zip = arquivos.filePath(QStringLiteral("escritorio.zip"));
  {
    TfrmBackup janela(&principal);
    interacao.ArquivosSalvar << zip;
    interacao.Respostas << mrYes;
    janela.btnAvancarClick();
    EXPECT_EQ(janela.CodigoResultado, QStringLiteral("0252"));
  }
  ASSERT_EQ(problemas.size(), 4);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(problemas.at(i).isEmpty()) << i;
  EXPECT_TRUE(problemas.at(3).isEmpty()) << problemas.at(3).toStdString();
  EXPECT_EQ(TBackup::SenhaArquivo(), senha);
  EXPECT_EQ(QFileInfo(pasta->Caminho() + QStringLiteral("KLEP.ini")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  for (const TDialogoRegistrado &d : std::as_const(interacao.Dialogos))
    EXPECT_FALSE(d.texto.contains(senha));
  // The archive opens with the office's password alone.
  TBackup backup;
  QTemporaryDir extraido;
  EXPECT_FALSE(backup.Extrair(zip, extraido.path(), TConfiguracao::SenhaBackupCompartilhada()));
  EXPECT_TRUE(backup.Extrair(zip, extraido.path(), senha)) << backup.Erro.toStdString();

  // Once a run: the next backup asks nothing more.
  const int dialogos = interacao.Dialogos.size();
  TfrmBackup janela(&principal);
  interacao.ArquivosSalvar << arquivos.filePath(QStringLiteral("outro.zip"));
  janela.btnAvancarClick();
  EXPECT_EQ(janela.CodigoResultado, QStringLiteral("0252"));
  EXPECT_EQ(interacao.Dialogos.size(), dialogos + 1); // the success message only
}

TEST_F(BackupJanelasTeste, JanelaDasInstituicoes) {
  TfrmImportInstConsig janela;
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Atualização de Instituição Consignatária"));
  EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("Estabelecer conexão com o Servidor da BLV"));
  janela.pgrAtualizacao->setValue(50);
  janela.show();
  Capturar(janela, "instituicoes");
  // Without confServer.txt the interactive update says the download failed.
  TInteracaoTeste interacao;
  janela.hide();
  EXPECT_FALSE(janela.ExecutarInterativo());
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.first().texto.contains(QStringLiteral("0507")) ||
              interacao.Dialogos.first().texto.contains(QStringLiteral("servidor")));
}

} // namespace
