// The search dialogs: the key texts of the key-entry dialogs, the combined
// search and the main window's jump to the node, positioning a grid by a
// key, the company selection list and the report commands of the menu.

#include "apoio_gui.h"
#include "base_teste.h"

#include "app/arvore.h"
#include "cadastro/empresa.h"
#include "cadastro/operacoesvinculo.h"
#include "gui/localizar.h"
#include "gui/principal.h"
#include "gui/relatorios/previsualizacao.h"
#include "gui/relatorios/selecaoempresa.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs acao on the modal window of type T as soon as it shows (polling, as
// it may open behind a progress window); the count of windows handled.
template <class T> std::shared_ptr<int> QuandoAbrir(std::function<void(T *)> acao) {
  // Shared with the caller, so it can read after the blocking trigger how many times acao ran. It
  // stays 0 when no window of type T appeared, and it reaches at most 1 because the timer stops at
  // the first match.
  auto vezes = std::make_shared<int>(0);
  // Heap-allocated and without a parent, so the timer outlives this function and keeps ticking
  // inside the dialog's exec() loop that the caller starts next. Each branch that stops it also
  // frees it with deleteLater.
  auto *relogio = new QTimer;
  relogio->setInterval(20);
  // Counts ticks, not time: 1500 ticks of 20 ms is about 30 seconds before polling gives up, so a
  // window that never opens leaves no timer behind.
  auto limite = std::make_shared<int>(1500);
  QObject::connect(relogio, &QTimer::timeout, [relogio, acao, vezes, limite] {
    // qobject_cast gives null while another modal window (a progress or message window) is on top,
    // so polling goes on until T itself is the active modal widget.
    if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
      // Stopped before acao runs, so an event loop that acao spins (a click that opens a message)
      // cannot fire the timer again and run the action twice.
      relogio->stop();
      relogio->deleteLater();
      ++*vezes;
      acao(w);
    } else if (--*limite <= 0) {
      relogio->stop();
      relogio->deleteLater();
    }
  });
  relogio->start();
  return vezes;
}

// The tests read interacao.Dialogos for the texts of the messages raised, checking only their
// leading codes.
class Localizar : public TesteCadastroArvore {
protected:
  TInteracaoTeste interacao;
};

TEST_F(Localizar, DialogosDeChaveDevolvemOTextoDaChave) {
  {
    // With 3 the name, inscription and PIS fields are all shown. With 1 (further down) the name
    // and PIS fields are hidden, and only the inscription is left.
    TfrmLocalizaEmpresa d(3);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Localizar Empresa"));
    EXPECT_FALSE(d.btnLocalizar->isEnabled());
    QTest::keyClicks(d.edtNome, QStringLiteral("beta"));
    // Digits only; a digit typed clears the name; the PIS clears only the name.
    QTest::keyClicks(d.edtInscricao, QStringLiteral("22x333"));
    EXPECT_EQ(d.edtInscricao->text(), QStringLiteral("22333"));
    EXPECT_TRUE(d.edtNome->text().isEmpty());
    QTest::keyClicks(d.edtPis, QStringLiteral("100"));
    EXPECT_EQ(d.edtInscricao->text(), QStringLiteral("22333"));
    ASSERT_TRUE(d.btnLocalizar->isEnabled());
    d.btnLocalizar->click();
    // The key is the field label, a hyphen and the value. The PIS typed after the inscription did
    // not clear it, so the inscription is the key.
    EXPECT_EQ(d.ChaveBusca(), QStringLiteral("INSCRICAO-22333"));
  }
  {
    TfrmLocalizaEmpresa d(3);
    QTest::keyClicks(d.edtInscricao, QStringLiteral("22"));
    QTest::keyClicks(d.edtNome, QStringLiteral("Beta ind"));
    EXPECT_TRUE(d.edtInscricao->text().isEmpty());
    d.btnLocalizar->click();
    // Typing the name cleared the inscription, and the key is upper-cased: "Beta ind" becomes
    // "RAZAO-BETA IND".
    EXPECT_EQ(d.ChaveBusca(), QStringLiteral("RAZAO-BETA IND"));
  }
  {
    // A masked number pasted keeps its digits.
    TfrmLocalizaEmpresa d(1);
    EXPECT_FALSE(d.edtNome->isVisibleTo(&d));
    EXPECT_FALSE(d.edtPis->isVisibleTo(&d));
    d.edtInscricao->setFocus();
    // A paste through insert goes through the same digit filter as typing, so the masked
    // 18-character number leaves its 14 digits.
    d.edtInscricao->insert(QStringLiteral("22.333.444/0001-50"));
    EXPECT_EQ(d.edtInscricao->text(), QStringLiteral("22333444000150"));
    d.btnFechar->click();
    // Closing with Fechar gives an empty key, not the text left in the fields.
    EXPECT_EQ(d.ChaveBusca(), QString());
  }
  {
    TfrmLocalizaTrabalhador d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Localizar Trabalhador"));
    QTest::keyClicks(d.edtNome, QStringLiteral("ana lima"));
    d.btnLocalizar->click();
    EXPECT_EQ(d.ChaveBusca(), QStringLiteral("NOME-ANA LIMA"));
  }
  {
    TfrmLocalizaTrabalhador d;
    QTest::keyClicks(d.edtInscricao, QStringLiteral("100000000021"));
    // The field keeps at most 11 digits, so the twelfth digit typed ("1") is lost.
    EXPECT_EQ(d.edtInscricao->text(), QStringLiteral("10000000002"));
    d.btnLocalizar->click();
    EXPECT_EQ(d.ChaveBusca(), QStringLiteral("PIS/PASEP-10000000002"));
  }
  {
    TfrmLocalizaProtocolo d(2);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Localizar Protocolo"));
    EXPECT_FALSE(d.edtNome->isVisibleTo(&d));
    EXPECT_TRUE(d.edtPis->isVisibleTo(&d));
    // Blanks and dots are no protocol.
    EXPECT_FALSE(d.btnLocalizar->isEnabled());
    QTest::keyClicks(d.edtInscricao, QStringLiteral("123"));
    d.edtProtocolo->setFocus();
    d.edtProtocolo->setCursorPosition(0);
    // Typed at position 0 of a masked field. The key keeps the mask's blanks and dots:
    // "PROTOCOLO-" is 10 characters, then all 35 characters of the field follow.
    QTest::keyClicks(d.edtProtocolo, QStringLiteral("ab12"));
    EXPECT_TRUE(d.edtInscricao->text().isEmpty());
    d.btnLocalizar->click();
    const QString chave = d.ChaveBusca();
    EXPECT_EQ(chave, QStringLiteral("PROTOCOLO-AB12    .        .        .        "));
    EXPECT_EQ(chave.size(), 10 + 35);
  }
  {
    TfrmLocalizaProtocolo d(1);
    EXPECT_FALSE(d.edtPis->isVisibleTo(&d));
    QTest::keyClicks(d.edtInscricao, QStringLiteral("123456789012"));
    d.btnLocalizar->click();
    // With 1 the 12-digit number is taken whole as the inscription.
    EXPECT_EQ(d.ChaveBusca(), QStringLiteral("INSCRICAO-123456789012"));
  }
}

TEST_F(Localizar, BuscaCombinadaListaEDevolveOAcerto) {
  TfrmLocalizar d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Localizar Empresa/Trabalhador"));
  EXPECT_FALSE(d.btnLocalizar->isEnabled());
  // Nothing typed: 990405.
  d.btnLocalizarClick();
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith(QStringLiteral("990405")));
  // A CNPJ with its mask, pasted.
  d.rbCnpj->setChecked(true);
  // A CNPJ search disables the combo. Back on a name search, index 1 gives the four-column layout
  // checked below.
  EXPECT_FALSE(d.cmbProcurarPor->isEnabled());
  d.edtConteudo->insert(QStringLiteral("22.333.444/0001-50"));
  EXPECT_EQ(d.edtConteudo->text(), QStringLiteral("22333444000150"));
  d.btnLocalizar->click();
  ASSERT_EQ(d.sgResultado->rowCount(), 1);
  EXPECT_EQ(d.sgResultado->item(0, 0)->text(), QStringLiteral("BETA INDUSTRIA"));
  EXPECT_EQ(d.sgResultado->item(0, 1)->text(), QStringLiteral("22.333.444/0001-50"));
  // After a hit Fechar becomes the default button, so Enter closes the dialog.
  EXPECT_TRUE(d.btnFechar->isDefault());
  EXPECT_EQ(d.Resultado(), (TRecInscricao{0, 1, 22333444000150LL, 0, 0, 0}));

  // Part of a worker's name, in lower case.
  d.rbNome->setChecked(true);
  d.cmbProcurarPor->setCurrentIndex(1);
  EXPECT_EQ(d.sgResultado->columnCount(), 4);
  QTest::keyClicks(d.edtConteudo, QStringLiteral("a"));
  d.btnLocalizar->click();
  // The lower-case "a" matches five names.
  ASSERT_EQ(d.QuantidadeAcertos(), 5);
  EXPECT_EQ(d.sgResultado->item(0, 0)->text(), QStringLiteral("ANA LIMA"));
  EXPECT_EQ(d.sgResultado->item(0, 1)->text(), QStringLiteral("100.00000.00-2"));
  EXPECT_EQ(d.sgResultado->item(0, 2)->text(), QStringLiteral("10/05/2012"));
  EXPECT_EQ(d.sgResultado->item(0, 3)->text(), QStringLiteral("BETA INDUSTRIA"));
  // The hit of the row the user moved to, also after sorting.
  d.sgResultado->sortItems(0, Qt::DescendingOrder);
  d.sgResultado->setCurrentCell(0, 0);
  const TRecInscricao r = d.Resultado();
  EXPECT_EQ(r.Tipo, 1);
  EXPECT_EQ(r.Pis, 10000000003LL); // PEDRO ALVES
  EXPECT_EQ(r.Inscricao, 33444555000120LL);
  EXPECT_EQ(r.Categoria, 1);

  // No hit: 990092 and an empty result.
  d.edtConteudo->setText(QStringLiteral("xyz"));
  d.btnLocalizar->click();
  EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("990092")));
  // A search with no hit resets Resultado to the empty record, so the earlier hit is not kept.
  EXPECT_EQ(d.Resultado(), TRecInscricao{});
}

TEST_F(Localizar, LocalizarDaJanelaPrincipalVaiAoNo) {
  TfrmPrincipal janela(nullptr, false);
  // Armed before the trigger, because trigger blocks in the dialog's exec() until the action
  // closes the dialog.
  auto abertos = QuandoAbrir<TfrmLocalizar>([](TfrmLocalizar *d) {
    d->rbPis->setChecked(true);
    QTest::keyClicks(d->edtConteudo, QStringLiteral("10000000003"));
    d->btnLocalizar->click();
    d->btnFechar->click();
  });
  janela.actLocalizar->trigger();
  EXPECT_EQ(*abertos, 1);
  ASSERT_NE(janela.NoSelecionado(), nullptr);
  EXPECT_EQ(janela.NoSelecionado()->Texto, QStringLiteral("PEDRO ALVES"));
  EXPECT_EQ(janela.NoSelecionado()->Pai->Texto, QStringLiteral("DELTA TRANSPORTES"));

  // A company by its CEI.
  abertos = QuandoAbrir<TfrmLocalizar>([](TfrmLocalizar *d) {
    d->rbCei->setChecked(true);
    QTest::keyClicks(d->edtConteudo, QStringLiteral("123456789012"));
    d->btnLocalizar->click();
    // Ending with accept rather than Fechar leads to the same jump to the node; the CEI company
    // sits at level 1 of the tree.
    d->accept();
  });
  janela.actLocalizar->trigger();
  EXPECT_EQ(janela.NoSelecionado()->Texto, QStringLiteral("GAMA SERVICOS"));
  EXPECT_EQ(janela.NivelSelecionado(), 1);
}

TEST_F(Localizar, PosicionarPorChaveNaGrade) {
  QTableWidget grade(3, 2);
  const char *linhas[][2] = {{"00.000.000/0001-91", "Ana Lima"}, {"123456789012", "JOSÉ CONCEIÇÃO"},
                             {"22.333.444/0001-50", "ANA"}};
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 2; ++c)
      grade.setItem(l, c, new QTableWidgetItem(QString::fromUtf8(linhas[l][c])));
  // Maps the field of a key ("INSCRICAO-…") to the grid column searched.
  const QHash<QString, int> colunas{{QStringLiteral("INSCRICAO"), 0}, {QStringLiteral("NOME"), 1}};
  // Leading zeros and the mask do not matter.
  EXPECT_TRUE(PosicionarPorChave(&grade, colunas, QStringLiteral("AE"), false, QStringLiteral("INSCRICAO-0123456789012")));
  EXPECT_EQ(grade.currentRow(), 1);
  EXPECT_TRUE(PosicionarPorChave(&grade, colunas, QStringLiteral("AE"), false, QStringLiteral("INSCRICAO-191")));
  EXPECT_EQ(grade.currentRow(), 0);
  // Partial: the first name that holds the value, whatever the case and accents.
  EXPECT_TRUE(PosicionarPorChave(&grade, colunas, QStringLiteral("AE"), true, QStringLiteral("NOME-conceicao")));
  EXPECT_EQ(grade.currentRow(), 1);
  // Whole: the name must be equal.
  EXPECT_TRUE(PosicionarPorChave(&grade, colunas, QStringLiteral("AE"), false, QStringLiteral("NOME-ana")));
  EXPECT_EQ(grade.currentRow(), 2);
  // No match: the grid stays, prefix + 0092.
  EXPECT_FALSE(PosicionarPorChave(&grade, colunas, QStringLiteral("SR"), true, QStringLiteral("NOME-PEDRO")));
  EXPECT_EQ(grade.currentRow(), 2);
  EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("SR0092")));
  // "RAZAO" is not in colunas, so the call throws instead of returning false.
  EXPECT_THROW(PosicionarPorChave(&grade, colunas, QStringLiteral("AE"), true, QStringLiteral("RAZAO-X")), ENegocio);
}

TEST_F(Localizar, SelecaoDeEmpresasOrdenaESelecionaTodas) {
  TEmpresa empresa;
  ASSERT_TRUE(empresa.CarregarEmpresas());
  TfrmSelecaoEmpresa janela(nullptr, &empresa);
  ASSERT_TRUE(janela.CarregarLista());
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Selecionar Empresas"));
  ASSERT_EQ(janela.grdEmpresa->rowCount(), 4);
  EXPECT_TRUE(janela.grdEmpresa->isColumnHidden(2));
  EXPECT_EQ(janela.TextoOrdem, QStringLiteral("EMP.NO_RAZAO_SOCIAL"));
  // At first only 11222333000181 is selected.
  EXPECT_EQ(janela.InscricoesSelecionadas(), QStringList{QStringLiteral("11222333000181")});
  janela.chkSelecionarTodas->setChecked(true);
  EXPECT_EQ(janela.InscricoesSelecionadas().size(), 4);
  janela.chkSelecionarTodas->setChecked(false);
  // Unticking the box brings back the earlier single selection, not an empty one.
  EXPECT_EQ(janela.InscricoesSelecionadas(), QStringList{QStringLiteral("11222333000181")});
  // Sorting by inscription: CNPJs by number, then the CEI; the box goes off,
  // the selection stays.
  janela.chkSelecionarTodas->setChecked(true);
  // Emitting the header's signal by hand stands in for a click. The order is by inscription type,
  // then number, so the CEI company, GAMA SERVICOS, lands on the last row (3).
  janela.grdEmpresa->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(janela.TextoOrdem, QStringLiteral("NU_TIPO_INSO_EMPRA,NU_INSCRICAO"));
  // Sorting unticks the box but keeps all four rows selected.
  EXPECT_FALSE(janela.chkSelecionarTodas->isChecked());
  EXPECT_EQ(janela.InscricoesSelecionadas().size(), 4);
  EXPECT_EQ(janela.grdEmpresa->item(3, 1)->text(), QStringLiteral("GAMA SERVICOS"));
  janela.grdEmpresa->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(janela.TextoOrdem, QStringLiteral("NO_RAZAO_SOCIAL"));

  // "&Imprimir" for the company of the clicked row: the preview opens on its workers.
  janela.grdEmpresa->setCurrentCell(1, 0);
  emit janela.grdEmpresa->cellClicked(1, 0);
  EXPECT_EQ(janela.InscricoesSelecionadas(), QStringList{QStringLiteral("22333444000150")});
  QStringList textos;
  auto abertos = QuandoAbrir<TQReportPreview>([&textos](TQReportPreview *p) {
    // Notes the preview's title and page count, then closes it.
    textos << p->windowTitle() << QString::number(p->TotalPaginas());
    p->accept();
  });
  janela.btnImprimirClick();
  EXPECT_EQ(*abertos, 1);
  EXPECT_EQ(textos, (QStringList{QStringLiteral("Relatório de Trabalhadores"), QStringLiteral("1")}));
}

TEST_F(Localizar, MenuDeRelatoriosAbreCadaRelatorio) {
  TfrmPrincipal janela(nullptr, false);
  // The worker report starts at the company list.
  auto lista = QuandoAbrir<TfrmSelecaoEmpresa>([](TfrmSelecaoEmpresa *s) { s->reject(); });
  janela.findChild<QAction *>(QStringLiteral("Empregado2"))->trigger();
  EXPECT_EQ(*lista, 1);
  // Nothing recorded: RE0086 and no preview.
  for (const char *nome : {"AlteraoCadastral1", "FolhadePagamento1", "Fechamento1"}) {
    const qsizetype antes = interacao.Dialogos.size();
    janela.findChild<QAction *>(QString::fromLatin1(nome))->trigger();
    // Each action adds exactly one message, which starts with RE0086, and "<< nome" names the
    // action that failed.
    ASSERT_EQ(interacao.Dialogos.size(), antes + 1) << nome;
    EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("RE0086"))) << nome;
  }
}

} // namespace
