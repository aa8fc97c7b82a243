// The collection-opening frame (the payment date and the opening row), the
// closing through the progress window and the withdrawal of a closed
// participation.

#include "apoio_gui.h"
#include "base_teste.h"
#include "cadastro/vinculo_fixture.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "base/tipos.h"
#include "gui/controles/dataedicao.h"
#include "gui/movimento/abremovimento.h"
#include "gui/movimento/fechamentogui.h"
#include "gui/registroframes.h"
#include "movimento/movimento.h"
#include "navegacao_falsa.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Answers the save dialog with the proposed name inside a folder.
class TInteracaoSalvar : public TInteracaoTeste {
public:
  // Folder that the save dialog answers into. When it is empty, the dialog counts as cancelled and
  // an empty name is returned.
  QString Pasta;
  // Unlike the base class, this override does not count requests. It keeps the proposed name: with
  // Pasta "/tmp/s/1" and nome "GuiaZORV.ZVF" it returns "/tmp/s/1/GuiaZORV.ZVF", which is how the
  // closing test finds the file in the folder.
  QString EscolherArquivoSalvar(const QString &, const QString &, const QString &nome, const QString &) override {
    return Pasta.isEmpty() ? QString() : QDir(Pasta).filePath(nome);
  }
  // Gives the first six characters of each recorded dialog, in order. Message keys such as
  // "FE0063" fill exactly those six, so tests compare keys without the rest of the text.
  QStringList Chaves() const {
    QStringList r;
    for (const TDialogoRegistrado &d : Dialogos)
      r << d.texto.left(6);
    return r;
  }
};

// Each test gets its own copy of the model database, loaded from the script, plus a separate
// output folder where the save dialog answers.
class AbreMovimento : public ::testing::Test {
protected:
  // The two Carregar calls read dates from the database, so they must follow the script.
  // FechamentoPelaJanelaDeProgresso calls TearDown then SetUp to give each case a fresh base.
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    // One declarant, one company with one bond in state 1, the collection
    // open for 05/06/2006.
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    // A failed temporary folder stops the test here, before any path inside it is used.
    ASSERT_TRUE(saida.isValid());
    interacao.Pasta = saida.path();
  }
  // The global connection is unset before the connection is destroyed, so no global points at a
  // freed object. The connection is closed before the folder that holds its database file is
  // removed.
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // Returns the first column of the first row, trimmed, or an empty string when there is no row.
  // An empty Abertura() therefore means the opening row is gone.
  QString Texto(const QString &sql) {
    const auto d = conexao->AbrirConsulta(sql);
    return d->IsEmpty() ? QString() : d->Campo(0).AsString().trimmed();
  }
  QString Estado() { return Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")); }
  QString Abertura() { return Texto(QStringLiteral("SELECT DT_PAGAMENTO FROM QHBTBG01_ABERTURA_RECOLHIMENTO")); }
  // The latest date the prorate index covers: an opening on it is stored.
  QDate DataComIndice() {
    // Sorted descending, the first row is the latest date. left(10) keeps "dd/MM/yyyy"; with no
    // row the result is an invalid QDate, which the callers assert against.
    const QString indice =
        Texto(QStringLiteral("SELECT FIRST 1 DT_RECOLHIMENTO_PRORATA FROM QHBTBT18_INDICE_PRORATA ORDER BY 1 DESC"));
    return QDate::fromString(indice.left(10), QStringLiteral("dd/MM/yyyy"));
  }
  // Returns the first record whose node type is "F". The pointer lives in the tree's record list,
  // so a rebuild or Limpar invalidates it.
  const TRecArvore *Trabalhador() {
    for (const TRecArvore &r : Arvore().Registros())
      if (r.TipoNo == QLatin1String("F"))
        return &r;
    return nullptr;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoSalvar interacao;
  QTemporaryDir saida;
};

TEST_F(AbreMovimento, FrameRegistradoMostraAData) {
  // The frame is built through the registry by its name, which also checks that "abertura" is
  // registered.
  std::unique_ptr<TFramePadrao> frame(CriarFrame(QStringLiteral("abertura"), nullptr));
  auto *f = qobject_cast<TfrmAbreMovimento *>(frame.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Titulo(), QStringLiteral("Abertura de Movimento"));
  f->ExibirDados();
  EXPECT_EQ(f->dteDataRecolhimento->text(), QStringLiteral("05/06/2006"));
  EXPECT_FALSE(f->dteDataRecolhimento->isEnabled());
  EXPECT_TRUE(f->btnSimulacao->isEnabled());
  EXPECT_TRUE(f->btnFechamento->isEnabled());
  // With the global payment date null, ExibirDados shows no date and disables both actions. The
  // slashes are stripped because an empty date field may still show its separators.
  DataPagamentoRecolhimento = NullDate;
  f->ExibirDados();
  EXPECT_TRUE(f->dteDataRecolhimento->text().remove(QLatin1Char('/')).trimmed().isEmpty());
  EXPECT_FALSE(f->btnSimulacao->isEnabled());
  EXPECT_FALSE(f->btnFechamento->isEnabled());
}

TEST_F(AbreMovimento, DataDePagamento) {
  ASSERT_TRUE(Arvore().MontarArvore());
  const QDate comIndice = DataComIndice();
  ASSERT_TRUE(comIndice.isValid());
  struct Caso {
    QString digitado;
    QString chave; // first dialog; empty: the row was written
  } casos[] = {
      {QStringLiteral("31/02/2006"), QStringLiteral("FE0063")},
      {QString(), QStringLiteral("FE0062")},
      {QStringLiteral("01/01/1990"), QStringLiteral("FE0201")},
      {comIndice.toString(QStringLiteral("dd/MM/yyyy")), QString()},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.digitado.toStdString());
    // The opening row is captured before saving, so a rejected date can be shown to leave it
    // unchanged.
    const QString antes = Abertura();
    interacao.Dialogos.clear();
    // Only the successful case reaches FE1905. Answering No keeps the navigation away from the
    // worker.
    interacao.Respostas = {mrNo}; // FE1905: go to the workers for balance complements?
    TNavegacaoFalsa navegacao;
    TfrmAbreMovimento f;
    f.DefinirNavegacao(&navegacao);
    f.ExibirDados();
    f.btnNovaAberturaClick();
    EXPECT_TRUE(f.dteDataRecolhimento->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isHidden());
    EXPECT_TRUE(f.btnNovaAbertura->isHidden());
    // Clearing first makes the case with no typed text reach the save with an empty field.
    f.dteDataRecolhimento->clear();
    if (!c.digitado.isEmpty())
      f.dteDataRecolhimento->setText(c.digitado);
    f.btnSalvarClick();
    ASSERT_FALSE(interacao.Dialogos.isEmpty());
    if (!c.chave.isEmpty()) {
      EXPECT_EQ(interacao.Chaves().first(), c.chave);
      EXPECT_EQ(Abertura(), antes);
      EXPECT_FALSE(f.btnSalvar->isHidden()); // still editing
      // The main window stays locked while the date is edited.
      EXPECT_EQ(navegacao.Pedidos(), QStringList{QStringLiteral("desabilitar")});
    } else {
      EXPECT_TRUE(interacao.Dialogos.first().texto.startsWith(QStringLiteral("FE1905 - ")));
      EXPECT_EQ(Abertura().left(10), comIndice.toString(QStringLiteral("dd/MM/yyyy")));
      // A saved opening also updates the global payment date, in the program's date encoding.
      EXPECT_EQ(DataPagamentoRecolhimento, QDateParaData(comIndice));
      EXPECT_TRUE(f.btnSalvar->isHidden());
      EXPECT_FALSE(f.btnNovaAbertura->isHidden());
      // However many requests came before, the window must end unlocked.
      EXPECT_EQ(navegacao.Pedidos().last(), QStringLiteral("habilitar"));
      EXPECT_TRUE(f.btnFechamento->isEnabled());
      EXPECT_FALSE(f.dteDataRecolhimento->isEnabled());
    }
  }
}

// "FE1905" answered Yes: the window that hosts the frame goes to the first
// worker not in a closed collection, unlocked.
TEST_F(AbreMovimento, AberturaLevaAoPrimeiroTrabalhador) {
  ASSERT_TRUE(Arvore().MontarArvore());
  const TRecArvore *t = Trabalhador();
  ASSERT_NE(t, nullptr);
  const QString nome = Arvore().No(t->No)->Texto.trimmed();
  interacao.Respostas = {mrYes};
  TNavegacaoFalsa navegacao;
  TfrmAbreMovimento f;
  f.DefinirNavegacao(&navegacao);
  f.ExibirDados();
  f.btnNovaAberturaClick();
  f.dteDataRecolhimento->setText(DataComIndice().toString(QStringLiteral("dd/MM/yyyy")));
  f.btnSalvarClick();
  // Only FE1905 is asked. The two "desabilitar" requests, then the worker's node request, bracket
  // the jump to the worker.
  ASSERT_EQ(interacao.Chaves(), QStringList{QStringLiteral("FE1905")});
  ASSERT_NE(navegacao.Selecionado, nullptr);
  EXPECT_EQ(navegacao.Selecionado->Id(), t->No);
  const QStringList pedidos{QStringLiteral("desabilitar"), QStringLiteral("desabilitar"), QStringLiteral("habilitar"),
                            QStringLiteral("no ") + nome, QStringLiteral("habilitar")};
  EXPECT_EQ(navegacao.Pedidos(), pedidos);
}

TEST_F(AbreMovimento, CancelarVoltaADataAnterior) {
  // Cancelling restores the stored date on screen, asks nothing and writes nothing.
  TfrmAbreMovimento f;
  f.ExibirDados();
  f.btnNovaAberturaClick();
  f.dteDataRecolhimento->setText(QStringLiteral("10/10/2010"));
  f.btnCancelarClick();
  EXPECT_EQ(f.dteDataRecolhimento->text(), QStringLiteral("05/06/2006"));
  EXPECT_FALSE(f.dteDataRecolhimento->isEnabled());
  EXPECT_FALSE(f.btnNovaAbertura->isHidden());
  EXPECT_TRUE(f.btnCancelar->isHidden());
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  EXPECT_EQ(Abertura().left(10), QStringLiteral("05/06/2006"));
}

TEST_F(AbreMovimento, FechamentoPelaJanelaDeProgresso) {
  struct Caso {
    const char *preparo; // statement run before the closing, or null
    bool gerado;
    QStringList chaves;
    const char *estado;
    bool abertura; // the opening row is still there
    QStringList pedidos; // what the main window was asked, in order
  } casos[] = {
      // Locked for the checks, then for the file; its line in the status
      // bar; the movement tree read again.
      {nullptr, true, {QStringLiteral("990404"), QStringLiteral("990245")}, "2", false,
       {QStringLiteral("desabilitar"), QStringLiteral("habilitar"), QStringLiteral("desabilitar"),
        QStringLiteral("conclusao"), QStringLiteral("habilitar"), QStringLiteral("arvore movimento")}},
      // Terminated 32 days after the payment date: the bond fails and leaves.
      {"UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2006-07-07'", false,
       {QStringLiteral("FE0368")}, "0", true,
       {QStringLiteral("desabilitar"), QStringLiteral("habilitar"), QStringLiteral("arvore movimento")}},
  };
  // i names a separate output folder per case ("1", "2"), so the file listing checks that case
  // alone.
  int i = 0;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.estado);
    TearDown();
    SetUp();
    interacao.Pasta = saida.filePath(QString::number(++i));
    QDir().mkpath(interacao.Pasta);
    if (c.preparo)
      conexao->ExecutarComando(QString::fromLatin1(c.preparo));
    ASSERT_TRUE(Arvore().MontarArvore());
    interacao.Dialogos.clear();
    // Only the first dialog gets Yes; any later one falls back to its default button's result.
    interacao.Respostas = {mrYes};
    TNavegacaoFalsa navegacao;
    EXPECT_EQ(ExecutarFechamento(nullptr, &navegacao), c.gerado);
    EXPECT_EQ(interacao.Chaves(), c.chaves);
    EXPECT_EQ(navegacao.Pedidos(), c.pedidos);
    if (c.gerado)
      EXPECT_TRUE(navegacao.Conclusao.contains(QStringLiteral("GuiaZORV.ZVF"))) << navegacao.Conclusao.toStdString();
    EXPECT_EQ(Estado(), QLatin1String(c.estado));
    EXPECT_EQ(!Abertura().isEmpty(), c.abertura);
    EXPECT_EQ(QDir(interacao.Pasta).entryList(QDir::Files).contains(QStringLiteral("GuiaZORV.ZVF")), c.gerado);
    // A generated file closes the collection, so the global payment date is cleared.
    if (c.gerado)
      EXPECT_EQ(DataPagamentoRecolhimento, NullDate);
  }
  // Nothing is left in state 1: nothing to read again.
  interacao.Dialogos.clear();
  // The base left by the last case has its bond in state 0, so this closing finds nothing to do
  // and reports FE0108.
  TNavegacaoFalsa navegacao;
  EXPECT_FALSE(ExecutarFechamento(nullptr, &navegacao));
  EXPECT_EQ(interacao.Chaves(), QStringList{QStringLiteral("FE0108")});
  EXPECT_EQ(navegacao.Pedidos(), (QStringList{QStringLiteral("desabilitar"), QStringLiteral("habilitar")}));
}

TEST_F(AbreMovimento, RetirarFechamento) {
  struct Caso {
    int resposta;
    const char *estado;
  } casos[] = {{mrNo, "2"}, {mrYes, "0"}};
  // Each pass puts the bond back in state 2 and rebuilds the tree, so the Yes case does not depend
  // on the No case.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.estado);
    conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2"));
    ASSERT_TRUE(Arvore().MontarArvore());
    const TRecArvore *t = Trabalhador();
    ASSERT_NE(t, nullptr);
    // The node id is copied so later checks do not go through t, which points into the tree's
    // records.
    const quintptr no = t->No;
    interacao.Dialogos.clear();
    interacao.Respostas = {c.resposta};
    // The call returns true only when the withdrawal is confirmed. No leaves state 2, Yes gives
    // state 0.
    EXPECT_EQ(RetirarFechamento(no, nullptr), c.resposta == mrYes);
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(interacao.Dialogos.first().texto, QStringLiteral("Confirma a retirada da participação de movimento?"));
    EXPECT_EQ(Estado(), QLatin1String(c.estado));
    // The tree record must match the database, so the tree is shown to be refreshed too.
    EXPECT_EQ(QString::number(Arvore().Registro(no)->Estado), QLatin1String(c.estado));
  }
}

} // namespace
