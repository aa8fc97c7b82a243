// Alt+letter shortcuts: within one window, the controls shown together (and,
// in the main window, its menu bar) never share a mnemonic letter, and the
// items of one menu never share one.

#include "apoio_gui.h"
#include "base_teste.h"

#include "gui/arquivos/consultaocorrencia.h"
#include "gui/cadastro/frmdadoscomplementares.h"
#include "gui/cadastro/frmempresas.h"
#include "gui/cadastro/frmfuncionarios.h"
#include "gui/cadastro/frmresponsavel.h"
#include "gui/entrada.h"
#include "gui/framepadrao.h"
#include "gui/localizar.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/principal.h"
#include "gui/relatorios/consultaguias.h"
#include "gui/saldo/solicitacaois.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>

namespace {

// The mnemonic letter of a text ("Al&terar" -> 't'), accents and case aside;
// a null character when there is none.
QChar Letra(const QString &texto) {
  for (int i = 0; i + 1 < texto.size(); ++i) {
    if (texto[i] != QLatin1Char('&'))
      continue;
    if (texto[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    const QString base = QString(texto[i + 1]).normalized(QString::NormalizationForm_D);
    return base.at(0).toLower();
  }
  return {};
}

using TLetras = std::map<QChar, QStringList>;

void Anotar(TLetras &letras, const QString &texto) {
  const QChar l = Letra(texto);
  if (!l.isNull())
    letras[l] << texto;
}

QStringList Conflitos(const TLetras &letras, const QString &onde) {
  QStringList r;
  for (const auto &[letra, textos] : letras)
    if (textos.size() > 1)
      r << onde + QStringLiteral(": '") + letra + QStringLiteral("' em ") + textos.join(QStringLiteral(" | "));
  return r;
}

// Every menu under this one, itself included.
QStringList ConferirMenu(QMenu *menu, const QString &caminho) {
  TLetras letras;
  QStringList r;
  for (QAction *a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible())
      continue;
    Anotar(letras, a->text());
    if (a->menu())
      r << ConferirMenu(a->menu(), caminho + QStringLiteral(" > ") + a->text());
  }
  return Conflitos(letras, caminho) + r;
}

// The letters of the controls shown now in the window.
TLetras LetrasVisiveis(QWidget *janela, const TLetras &fixas) {
  TLetras letras = fixas;
  for (QWidget *w : janela->findChildren<QWidget *>()) {
    if (!w->isVisible())
      continue;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
      Anotar(letras, b->text());
    else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
      Anotar(letras, l->text());
    else if (auto *g = qobject_cast<QGroupBox *>(w))
      Anotar(letras, g->title());
    else if (auto *t = qobject_cast<QTabBar *>(w))
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
          Anotar(letras, t->tabText(i));
  }
  return letras;
}

// The window shown, then each page of each of its tab widgets in turn.
QStringList ConferirJanela(QWidget *janela, const TLetras &fixas = {}) {
  const QString nome = janela->objectName().isEmpty() ? QString::fromLatin1(janela->metaObject()->className())
                                                      : janela->objectName();
  janela->show();
  QTest::qWait(5);
  QStringList r = Conflitos(LetrasVisiveis(janela, fixas), nome);
  for (QTabWidget *abas : janela->findChildren<QTabWidget *>()) {
    const int atual = abas->currentIndex();
    for (int i = 0; i < abas->count(); ++i) {
      if (!abas->isTabVisible(i) || !abas->isTabEnabled(i))
        continue;
      abas->blockSignals(true); // a page change may load data or ask
      abas->setCurrentIndex(i);
      abas->blockSignals(false);
      r << Conflitos(LetrasVisiveis(janela, fixas), nome + QStringLiteral(" / ") + abas->tabText(i));
    }
    abas->blockSignals(true);
    abas->setCurrentIndex(atual);
    abas->blockSignals(false);
  }
  r.removeDuplicates();
  janela->hide();
  return r;
}

class Mnemonicos : public TesteComBase {
protected:
  TInteracaoTeste interacao;
};

TEST_F(Mnemonicos, NenhumaLetraRepetidaNaMesmaJanelaOuMenu) {
  QStringList conflitos;
  TfrmPrincipal principal(nullptr, false);
  // The menus, the tree's context menus, and the main window with its menu bar.
  TLetras barra;
  for (QAction *a : principal.menuBar()->actions()) {
    Anotar(barra, a->text());
    if (a->menu())
      conflitos << ConferirMenu(a->menu(), a->text());
  }
  conflitos << Conflitos(barra, QStringLiteral("barra de menus"));
  conflitos << ConferirMenu(principal.pmnParticipar, QStringLiteral("menu da árvore (marcar)"));
  conflitos << ConferirMenu(principal.pmnDesmarcar, QStringLiteral("menu da árvore (desmarcar)"));
  // Every item of the tree's context menus has its letter.
  for (QMenu *m : {principal.pmnParticipar, principal.pmnDesmarcar})
    for (QAction *a : m->actions())
      if (!a->isSeparator())
        EXPECT_FALSE(Letra(a->text()).isNull()) << a->text().toStdString();
  conflitos << ConferirJanela(&principal, barra);
  // The register frames show inside the main window, beside its menu bar and tree tabs.
  TLetras fixas = barra;
  for (int i = 0; i < principal.TabTreeView->count(); ++i)
    Anotar(fixas, principal.TabTreeView->tabText(i));
  {
    TfrmResponsavel responsavel;
    TfrmEmpresas empresas;
    TfrmFuncionarios funcionarios;
    TfrmDadosComplementares complementares;
    for (TFramePadrao *f : std::initializer_list<TFramePadrao *>{&responsavel, &empresas, &funcionarios, &complementares}) {
      conflitos << ConferirJanela(f, fixas);
      // The editing look: "Salvar" and "Cancelar" in place of "Alterar" and "Excluir".
      f->btnAlterar->setVisible(false);
      f->btnExcluir->setVisible(false);
      f->btnSalvar->setVisible(true);
      f->btnCancelar->setVisible(true);
      conflitos << ConferirJanela(f, fixas);
    }
  }
  // The dialogs.
  TResultadoSimulacao simulacao;
  simulacao.Empresas << TEmpresaSimulada{1, 11222333000181LL, QStringLiteral("ALFA"), 1};
  TfrmSimulaMovimento simula(simulacao);
  for (int i = 0; i < simula.pgcSimulacao->count(); ++i)
    EXPECT_FALSE(Letra(simula.pgcSimulacao->tabText(i)).isNull()) << simula.pgcSimulacao->tabText(i).toStdString();
  conflitos << ConferirJanela(&simula);
  TfrmArquivosEnviadosCx enviados;
  conflitos << ConferirJanela(&enviados);
  TfrmConsultaGuiasTotal guias(QString{});
  conflitos << ConferirJanela(&guias);
  TfrmConsultaOcorrenciaChaveIdentificacao ocorrencias;
  conflitos << ConferirJanela(&ocorrencias);
  TfrmEntrada entrada;
  conflitos << ConferirJanela(&entrada);
  TfrmLocalizar localizar;
  conflitos << ConferirJanela(&localizar);
  TfrmSelecaoGuias filtro;
  conflitos << ConferirJanela(&filtro);
  // The search and the guide filter reach every choice from the keyboard.
  for (QWidget *janela : std::initializer_list<QWidget *>{&localizar, &filtro})
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>())
      if (!b->text().isEmpty()) // a grid's corner button has no text
        EXPECT_FALSE(Letra(b->text()).isNull()) << b->text().toStdString();
  for (QLabel *l : localizar.findChildren<QLabel *>())
    if (l->buddy())
      EXPECT_FALSE(Letra(l->text()).isNull()) << l->text().toStdString();
  TfrmSolicitacaoIS solicitacao;
  conflitos << ConferirJanela(&solicitacao);
  EXPECT_TRUE(conflitos.isEmpty()) << conflitos.join(QLatin1Char('\n')).toStdString();
}

} // namespace
