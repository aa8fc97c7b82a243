// The "Pendências" window on a register with a mix of pendências: the rows
// in the core's order, each resolved by the window it names (the tree on
// the bond, the sent-files window on the file); shown at start-up only
// when something is late. And "Imprimir Guias" of the sent-files window:
// the companies checked, written behind the progress window.

#include "apoio_gui.h"
#include "fechamento_gerado.h"

#include "gui/modelograde.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/movimento/imprimirguias.h"
#include "gui/pendencias.h"
#include "gui/principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A termination file sent without protocol whose guide is long past its date.
const char *const ArquivoAtrasado[] = {
    "INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO, DT_GERACAO_ARQUIVO) "
    "VALUES ('111', 3, '/tmp/GuiaZORV.ZVF', '2006-06-01 10:00:00')",
    "INSERT INTO QHBTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
    "NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, DT_RECOLHIMENTO_ENVIO_EMPRESA) VALUES ('111', 1, "
    "22333444000150, 'BETA INDUSTRIA', 1234.5, 'B111', '2006-06-05')",
    "INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_GUIA, "
    "NU_INSCRICAO_GUIA, DT_RECOLHIMENTO, VR_TOTAL_RECOLHIDO) VALUES ('B111', '111', 1, 22333444000150, '2006-06-05', "
    "1234.5)",
};

class TelaPendencias : public TesteCadastroArvore {
protected:
  void Atrasar() {
    for (const char *sql : ArquivoAtrasado)
      conexao->ExecutarComando(QString::fromUtf8(sql));
  }
  int Linha(const TfrmPendencias &p, TTipoPendencia tipo, qint64 pis = 0) {
    for (int l = 0; l < p.sgPendencias->Linhas(); ++l)
      if (const TPendencia *x = p.Pendencia(l); x && x->Tipo == tipo && (pis == 0 || x->Vinculo.Pis == pis))
        return l;
    return -1;
  }
  TInteracaoTeste interacao;
};

TEST_F(TelaPendencias, LinhasPorUrgenciaCadaUmaAbreOQueAResolve) {
  Atrasar();
  TfrmPrincipal janela(nullptr, false);
  janela.show();
  TfrmPendencias *p = TfrmPendencias::Abrir(&janela);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  // The grid shows the core's rows in the core's order, the late first.
  const TPendencias &r = p->Pendencias();
  ASSERT_EQ(p->sgPendencias->Linhas(), r.Linhas.size());
  ASSERT_GE(r.Linhas.size(), 5);
  EXPECT_EQ(r.Linhas.first().Tipo, TTipoPendencia::GuiasVencidas);
  for (int l = 0; l < p->sgPendencias->Linhas(); ++l)
    EXPECT_EQ(p->sgPendencias->Texto(l, TfrmPendencias::colPendencia), r.Linhas.at(l).Descricao);
  for (TTipoPendencia t : {TTipoPendencia::ArquivoSemProtocolo, TTipoPendencia::VinculoInconsistente,
                           TTipoPendencia::AlteracaoCadastral, TTipoPendencia::OcorrenciaSaldo,
                           TTipoPendencia::IndicesAusentes})
    EXPECT_GE(Linha(*p, t), 0) << NomeTipoPendencia(t).toStdString();
  EXPECT_TRUE(p->lblIndices->text().contains(QStringLiteral("Nenhuma tabela de índices")));

  // A bond's row goes to that bond in the tree.
  const int ana = Linha(*p, TTipoPendencia::VinculoInconsistente, 10000000002);
  ASSERT_GE(ana, 0);
  p->sgPendencias->SelecionarLinha(ana);
  EXPECT_EQ(p->btnResolver->text(), QStringLiteral("&Ir ao Trabalhador"));
  EXPECT_TRUE(p->lblDetalhe->text().contains(QStringLiteral("zorv-cli validar --empresa 22333444000150")));
  p->btnResolver->click();
  EXPECT_EQ(janela.AbaAtual(), abaCadastro);
  ASSERT_NE(janela.NoSelecionado(), nullptr);
  const TRecArvore *registro = Arvore().Registro(janela.NoSelecionado()->Id());
  ASSERT_NE(registro, nullptr);
  EXPECT_EQ(registro->Pis, 10000000002);

  // The file's row opens the sent-files window on that file.
  const int arquivo = Linha(*p, TTipoPendencia::ArquivoSemProtocolo);
  ASSERT_GE(arquivo, 0);
  p->sgPendencias->SelecionarLinha(arquivo);
  QString selecionado;
  QTimer relogio; // the window reads the registry before it shows: waited for
  QObject::connect(&relogio, &QTimer::timeout, [&selecionado] {
    if (auto *w = qobject_cast<TfrmArquivosEnviadosCx *>(QApplication::activeModalWidget())) {
      selecionado = w->IdentificadorSelecionado();
      w->accept();
    }
  });
  relogio.start(20);
  p->btnResolver->click();
  relogio.stop();
  EXPECT_EQ(selecionado, QStringLiteral("111"));
  // The list is read again after the window closes.
  EXPECT_EQ(p->sgPendencias->Linhas(), r.Linhas.size());
}

TEST_F(TelaPendencias, AoIniciarSoQuandoAlgoEstaAtrasado) {
  {
    TfrmPrincipal janela(nullptr, false);
    MostrarPendenciasAoIniciar(&janela);
    EXPECT_EQ(TfrmPendencias::Aberta(), nullptr); // only "Ação necessária" and "Atenção" rows
  }
  Atrasar();
  TfrmPrincipal janela(nullptr, false);
  MostrarPendenciasAoIniciar(&janela);
  TfrmPendencias *p = TfrmPendencias::Aberta();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(p->Pendencias().Atrasadas());
  // The menu and the toolbar button open the same window.
  EXPECT_EQ(TfrmPendencias::Abrir(&janela), p);
  EXPECT_NE(janela.findChild<QWidget *>(QStringLiteral("tbtPendencias")), nullptr);
}

// A closed collection of three companies made through zorv-cli.
class TelaImprimirGuias : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    ASSERT_EQ(FecharRecolhimentoGerado(*pasta, 6, 3), QString());
    conexao = ConectarBase(*pasta);
    const auto d = conexao->AbrirConsulta(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG13_ARQUIVO"));
    d->First();
    identificador = d->Campo(0).AsString().trimmed();
  }
  void TearDown() override {
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // Answers the message boxes the window shows (Yes to a question), noting their texts.
  void ResponderCaixas() {
    QObject::connect(&relogio, &QTimer::timeout, [this] {
      if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        caixas << m->text();
        if (m->button(QMessageBox::Yes))
          m->button(QMessageBox::Yes)->click();
        else
          m->accept();
      }
    });
    relogio.start(20);
  }
  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  QString identificador;
  QTimer relogio;
  QStringList caixas;
};

TEST_F(TelaImprimirGuias, EmpresasMarcadasGravadasPorTrasDaJanelaDeProgresso) {
  TfrmImprimirGuias janela(identificador);
  ASSERT_TRUE(janela.Carregar());
  ASSERT_EQ(janela.lstEmpresas->count(), 3);
  EXPECT_TRUE(janela.chkTodas->isChecked());
  // One company left out: the box "Todas" follows.
  janela.lstEmpresas->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(janela.chkTodas->isChecked());
  const qint64 fora = janela.lstEmpresas->item(1)->data(Qt::UserRole).toLongLong();
  QTemporaryDir saida;
  janela.edtPasta->setText(saida.path());
  EXPECT_EQ(janela.Pedido().Empresas.size(), 2);
  ResponderCaixas();
  ASSERT_TRUE(janela.Gravar());
  QStringList gravados = QDir(saida.path()).entryList(QDir::Files);
  ASSERT_EQ(gravados.size(), 2);
  for (const QString &g : gravados)
    EXPECT_FALSE(g.startsWith(QString::number(fora))) << g.toStdString();
  // Again: asked before replacing (answered Yes), the same two files.
  caixas.clear();
  ASSERT_TRUE(janela.Gravar());
  EXPECT_TRUE(caixas.first().contains(QStringLiteral("já existe"))) << caixas.join('|').toStdString();
  EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files), gravados);
  // Statements of every company in one PDF.
  janela.chkTodas->click();
  janela.rbExtratos->setChecked(true);
  janela.chkUmPdf->setChecked(true);
  ASSERT_TRUE(janela.Gravar());
  EXPECT_TRUE(QFileInfo::exists(QDir(saida.path()).filePath(QStringLiteral("EXTRATOS-") + identificador +
                                                           QStringLiteral(".pdf"))));
}

} // namespace
