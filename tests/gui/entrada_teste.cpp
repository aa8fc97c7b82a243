// Start-up order of the desktop program and the first-run window.

#include "apoio_gui.h"
#include "base_teste.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "gui/aplicacao.h"
#include "gui/entrada.h"
#include "gui/framepadrao.h"
#include "gui/principal.h"
#include "gui/registroframes.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A declarant frame that records what the first-run window asks of it; its
// "store" registers a company row.
class TFrameResponsavelTeste : public TFramePadrao {
public:
  using TFramePadrao::TFramePadrao;
  void ExibirDados() override {}
  void Preparar() override { ++preparacoes; }
  void NovoRegistro() override {
    ++novos;
    TFramePadrao::NovoRegistro();
  }
  bool ValidarDados() override { return valido; }
  bool IncluirRegistro() override {
    ++inclusoes;
    if (grava)
      ConexaoGlobal()->ExecutarComando("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                       "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, 'ALFA', 'R')");
    return grava;
  }
  int preparacoes = 0, novos = 0, inclusoes = 0;
  bool valido = true, grava = true;
};

// Puts the test frame in place of the declarant screen for one test.
class FrameResponsavelSubstituido {
public:
  FrameResponsavelSubstituido() : m_antes(FabricaFrame("responsavel")) {
    // The first frame made is the first-run window's; the main window makes its own later.
    RegistrarFrame("responsavel", [this](QWidget *pai) {
      auto *f = new TFrameResponsavelTeste(pai);
      if (!frame)
        frame = f;
      return f;
    });
  }
  ~FrameResponsavelSubstituido() { RegistrarFrame("responsavel", m_antes); }
  TFrameResponsavelTeste *frame = nullptr;

private:
  TFabricaFrame m_antes;
};

// Runs f on the modal window that start-up shows next, and closes any main
// window that opens, noting it.
struct TObservadorInicio {
  std::function<void(QWidget *)> aoAbrirEntrada;
  bool principalAberta = false;
  bool entradaAberta = false;
  QTimer relogio;
  TObservadorInicio() {
    relogio.setInterval(20);
    QObject::connect(&relogio, &QTimer::timeout, [this] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
          continue;
        if (auto *e = qobject_cast<TfrmEntrada *>(w); e && !entradaAberta) {
          entradaAberta = true;
          aoAbrirEntrada(e);
        } else if (auto *p = qobject_cast<TfrmPrincipal *>(w)) {
          principalAberta = true;
          p->close();
        }
      }
    });
    relogio.start();
  }
};

class InicioTeste : public ::testing::Test {
protected:
  void SetUp() override {
    pasta.CopiarBase();
    DefinirPastaPrograma(pasta.Caminho());
  }
  PastaTemporaria pasta;
  TInteracaoTeste interacao;
};

TEST_F(InicioTeste, SemKlepIniMostraACaixaESai) {
  QFile::remove(pasta.Caminho() + "KLEP.ini");
  EXPECT_EQ(ExecutarPrograma(), 1);
  EXPECT_EQ(interacao.Caixas, QStringList{"Arquivo KLEP.ini não existente."});
}

TEST_F(InicioTeste, CancelarNaPrimeiraExecucaoNaoAbreAJanelaPrincipal) {
  TObservadorInicio obs;
  obs.aoAbrirEntrada = [](QWidget *e) { static_cast<TfrmEntrada *>(e)->btnCancelar->click(); };
  EXPECT_EQ(ExecutarPrograma(), 0);
  EXPECT_TRUE(obs.entradaAberta);
  EXPECT_FALSE(obs.principalAberta);
  EXPECT_EQ(ConexaoGlobal(), nullptr);
}

TEST_F(InicioTeste, ResponsavelCadastradoLevaAJanelaPrincipal) {
  FrameResponsavelSubstituido substituto;
  TObservadorInicio obs;
  obs.aoAbrirEntrada = [](QWidget *w) {
    auto *e = static_cast<TfrmEntrada *>(w);
    e->rbtResponsavel->setChecked(true);
    e->btnAvancar->click(); // shows the frame
    e->btnAvancar->click(); // validates, asks, stores, closes
  };
  EXPECT_EQ(ExecutarPrograma(), 0);
  EXPECT_TRUE(obs.entradaAberta);
  EXPECT_TRUE(obs.principalAberta);
  // The frame went with its window; what it did is in the register.
  EXPECT_EQ(ConexaoGlobal(), nullptr);
  TIbxUtils con;
  con.NomeBanco = pasta.Banco();
  con.Usuario = "SYSDBA";
  con.Senha = "lorhavend";
  con.Conectar();
  EXPECT_EQ(con.AbrirConsulta("SELECT NO_RAZAO_SOCIAL FROM QHBTBG02_EMPRESA")->RecordCount(), 1);
}

class EntradaTeste : public TesteComBase {
protected:
  TInteracaoTeste interacao;
};

TEST_F(EntradaTeste, OpcaoResponsavelMostraOFrameEAjustaAAltura) {
  FrameResponsavelSubstituido substituto;
  TfrmEntrada e;
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  EXPECT_EQ(e.windowTitle(), "ZORV Eletrônica");
  EXPECT_TRUE(e.rbtFolha->isChecked());
  EXPECT_TRUE(e.btnVoltar->isHidden());
  const int alturaOpcoes = e.height();
  EXPECT_GE(alturaOpcoes, 324);

  e.rbtResponsavel->setChecked(true);
  e.btnAvancar->click();
  TFrameResponsavelTeste *f = substituto.frame;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->preparacoes, 1);
  EXPECT_EQ(f->novos, 1);
  EXPECT_EQ(ModoEdicao, Inclusao);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(e.btnVoltar->isHidden());
  EXPECT_EQ(e.height(), 430);

  e.btnVoltar->click();
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(e.btnVoltar->isHidden());
  EXPECT_EQ(e.height(), alturaOpcoes);

  // Back again: the same frame, prepared once, a new record again.
  e.btnAvancar->click();
  EXPECT_EQ(substituto.frame, f);
  EXPECT_EQ(f->preparacoes, 1);
  EXPECT_EQ(f->novos, 2);
  EXPECT_EQ(e.height(), 430);

  // Invalid data: no question. "Não": nothing stored. "Sim": stored, closed.
  f->valido = false;
  e.btnAvancar->click();
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  f->valido = true;
  interacao.Respostas = {mrNo};
  e.btnAvancar->click();
  EXPECT_EQ(f->inclusoes, 0);
  EXPECT_TRUE(e.isVisible());
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("000035 - "));
  EXPECT_EQ(interacao.Dialogos[0].botoes, mbSimNao);
  EXPECT_EQ(interacao.Dialogos[0].padrao, static_cast<int>(mbSim));
  f->grava = false;
  e.btnAvancar->click();
  EXPECT_EQ(f->inclusoes, 1);
  EXPECT_TRUE(e.isVisible()); // a failed store leaves the window open
  f->grava = true;
  e.btnAvancar->click();
  EXPECT_EQ(f->inclusoes, 2);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(e.result(), QDialog::Accepted);
}

// The restore asks for the archive; giving none up leaves the register
// empty, says nothing and keeps the first-run window open.
TEST_F(EntradaTeste, RestaurarSemEmpresasMantemAJanela) {
  TfrmEntrada e;
  e.show();
  e.rbtRestaurar->setChecked(true);
  e.btnAvancar->click();
  EXPECT_EQ(interacao.PedidosAbrir, 1);
  EXPECT_TRUE(interacao.Caixas.isEmpty());
  EXPECT_TRUE(e.isVisible());
}

// A new install has no index tables: the window says so, the payroll import
// asks for the index package before any payroll file, "Não" leaves
// everything as it was, and an imported package leads on to the payroll file.
TEST_F(EntradaTeste, SemIndicesAImportacaoOfereceOPacoteAntes) {
  TfrmEntrada e;
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  EXPECT_TRUE(e.lblIndices->isVisible());
  EXPECT_TRUE(e.btnAvancar->isDefault()); // Enter advances
  ASSERT_TRUE(e.rbtFolha->isChecked());

  interacao.Respostas = {mrNo};
  e.btnAvancar->click();
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("991901 - ")) << interacao.Dialogos[0].texto.toStdString();
  EXPECT_FALSE(interacao.Dialogos[0].texto.contains("00/00/0000"));
  EXPECT_EQ(interacao.PedidosAbrir, 0);
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(e.pnlBotoes->isEnabled());

  // "Sim" and the sample package: the tables are loaded, the warning goes and
  // the payroll file dialog follows (closed here without a file).
  interacao.Dialogos.clear();
  interacao.Respostas = {mrYes};
  interacao.ArquivosAbrir = {QStringLiteral(ZORV_AMOSTRA_INDICES)};
  bool dialogoFolha = false;
  QTimer fechar;
  fechar.setInterval(50);
  QObject::connect(&fechar, &QTimer::timeout, [&] {
    if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
      dialogoFolha = d->objectName() == QLatin1String("odgImportar");
      d->reject();
    }
  });
  fechar.start();
  e.btnAvancar->click();
  fechar.stop();
  EXPECT_EQ(interacao.PedidosAbrir, 1);
  EXPECT_TRUE(IndicesCarregados());
  EXPECT_TRUE(dialogoFolha);
  EXPECT_FALSE(e.lblIndices->isVisible());
  EXPECT_TRUE(e.isVisible());
}

// "Cancelar" (and Esc) with a declarant half typed asks first; "Não" keeps it.
TEST_F(EntradaTeste, CancelarComResponsavelDigitadoPergunta) {
  TfrmEntrada e;
  e.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  e.rbtResponsavel->setChecked(true);
  e.btnAvancar->click();
  ASSERT_NE(e.frmResponsavel, nullptr);
  QLineEdit *campo = nullptr;
  for (QLineEdit *l : e.frmResponsavel->findChildren<QLineEdit *>())
    if (l->isVisible() && l->isEnabled() && !l->isReadOnly()) {
      campo = l;
      break;
    }
  ASSERT_NE(campo, nullptr);
  campo->setFocus();
  QTest::keyClicks(campo, "ALFA");
  interacao.Respostas = {mrNo};
  e.btnCancelar->click();
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("991900 - "));
  EXPECT_EQ(interacao.Dialogos[0].padrao, static_cast<int>(mbNao));
  EXPECT_TRUE(e.isVisible());
  interacao.Respostas = {mrYes};
  QTest::keyClick(campo, Qt::Key_Escape);
  EXPECT_EQ(interacao.Dialogos.size(), 2);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(e.result(), QDialog::Rejected);
}

TEST(Entrada, ArquivoDeImportacaoSoZorvRe) {
  QTemporaryDir d;
  for (const char *nome : {"ZORV.re", "zorv.RE", "ZORV.ret", "FOLHA.re"}) {
    QFile f(d.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(TfrmEntrada::odgImportarCanClose(d.filePath("ZORV.re")));
  EXPECT_TRUE(TfrmEntrada::odgImportarCanClose(d.filePath("zorv.RE")));
  EXPECT_FALSE(TfrmEntrada::odgImportarCanClose(d.filePath("ZORV.ret")));
  EXPECT_FALSE(TfrmEntrada::odgImportarCanClose(d.filePath("FOLHA.re")));
  EXPECT_FALSE(TfrmEntrada::odgImportarCanClose(d.filePath("outra/ZORV.re"))); // missing
}

} // namespace
