#pragma once
// Support for the widget tests: an interaction that records every dialog and
// answers from a list, and a small register for the tree.

#include "app/arvore.h"
#include "base/interacao.h"
#include "base_teste.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

struct TDialogoRegistrado {
  QString texto;
  TTipoDialogo tipo;
  TBotoes botoes;
  int padrao;
};

class TInteracaoTeste : public TInteracao {
public:
  TInteracaoTeste() { m_anterior = InteracaoAtual(); DefinirInteracao(this); }
  ~TInteracaoTeste() override { DefinirInteracao(m_anterior); }

  // Answers given to the next dialogs, in order; after them, the default
  // button's result.
  QList<int> Respostas;
  QList<TDialogoRegistrado> Dialogos;
  QStringList Caixas; // texts of the system boxes

  int MostrarDialogo(const QString &texto, TTipoDialogo tipo, TBotoes botoes, int padrao, int) override {
    Dialogos << TDialogoRegistrado{texto, tipo, botoes, padrao};
    if (!Respostas.isEmpty())
      return Respostas.takeFirst();
    return ResultadoDoBotao(padrao);
  }
  void MostrarCaixaSistema(const QString &texto, const QString &, TTipoDialogo) override { Caixas << texto; }
  // Answers given to the next save and open dialogs, in order; after them,
  // the dialog is cancelled (empty answer). Every dialog asked is counted.
  QStringList ArquivosSalvar;
  QStringList ArquivosAbrir;
  int PedidosSalvar = 0;
  int PedidosAbrir = 0;
  QString EscolherArquivoSalvar(const QString &, const QString &, const QString &, const QString &) override {
    ++PedidosSalvar;
    return ArquivosSalvar.isEmpty() ? QString() : ArquivosSalvar.takeFirst();
  }
  QString EscolherArquivoAbrir(const QString &, const QString &, const QString &, const QString &) override {
    ++PedidosAbrir;
    return ArquivosAbrir.isEmpty() ? QString() : ArquivosAbrir.takeFirst();
  }

private:
  TInteracao *m_anterior = nullptr;
};

// What a grid shows cut or wrapped: for each visible column but the name
// column (elastica), its title and each cell against the column's width, the
// cell's need as the grid's own delegate measures it. Empty when everything
// shows whole on one line.
inline QStringList TextosCortados(const QTableView *grade, int elastica) {
  QStringList r;
  if (grade->wordWrap())
    r << QStringLiteral("%1: quebra linhas").arg(grade->objectName());
  const QAbstractItemModel *m = grade->model();
  const QHeaderView *h = grade->horizontalHeader();
  QStyleOptionViewItem opcao;
  opcao.initFrom(grade->viewport());
  opcao.font = grade->font();
  opcao.fontMetrics = QFontMetrics(grade->font());
  opcao.decorationSize = grade->iconSize().isValid()
                             ? grade->iconSize()
                             : QSize(grade->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                     grade->style()->pixelMetric(QStyle::PM_SmallIconSize));
  opcao.features = QStyleOptionViewItem::HasDisplay;
  for (int c = 0; c < m->columnCount(); ++c) {
    if (c == elastica || grade->isColumnHidden(c))
      continue;
    const int largura = h->sectionSize(c);
    const QString titulo = m->headerData(c, Qt::Horizontal).toString();
    const int precisaTitulo = QFontMetrics(h->font()).horizontalAdvance(titulo) +
                              2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    if (precisaTitulo > largura)
      r << QStringLiteral("%1, título \"%2\": %3 > %4").arg(grade->objectName(), titulo).arg(precisaTitulo).arg(largura);
    for (int l = 0; l < m->rowCount(); ++l) {
      const QModelIndex i = m->index(l, c);
      QStyleOptionViewItem o = opcao;
      if (!i.data(Qt::DecorationRole).isNull())
        o.features |= QStyleOptionViewItem::HasDecoration;
      const int precisa = grade->itemDelegate()->sizeHint(o, i).width();
      if (precisa > largura)
        r << QStringLiteral("%1, \"%2\": %3 > %4").arg(grade->objectName(), i.data().toString()).arg(precisa).arg(largura);
    }
  }
  return r;
}

// A register for the tree: the declarant ALFA is also a company (state 'A')
// with one bond; BETA has a participating bond (with two account rows and a
// pending name change) and a bond in state 0; DELTA has a closed and a
// processed bond; GAMA (a CEI) has no bond.
inline const char *const CadastroArvore[] = {
    "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
    "VALUES (1, 11222333000181, 'ALFA COMERCIO LTDA', 'A')",
    "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
    "VALUES (1, 22333444000150, 'BETA INDUSTRIA', 'E')",
    "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
    "VALUES (1, 33444555000120, 'DELTA TRANSPORTES', 'E')",
    "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
    "VALUES (2, 123456789012, 'GAMA SERVICOS', 'E')",
    "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000001, 'CARLOS SOUZA')",
    "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000002, 'ANA LIMA')",
    "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000003, 'PEDRO ALVES')",
    "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000004, 'JOAO NUNES')",
    "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000005, 'MARIA ROCHA')",
    "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
    "VALUES (1, 11222333000181, 10000000005, 1, '2015-03-02', 0, 'N')",
    "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
    "VALUES (1, 22333444000150, 10000000001, 1, '2010-01-04', 0, 'N')",
    "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
    "VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10', 1, 'S')",
    "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
    "VALUES (1, 33444555000120, 10000000003, 1, '2008-07-01', 2, 'S')",
    "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
    "VALUES (1, 33444555000120, 10000000004, 1, '2009-02-01', 3, 'S')",
    // Two account rows of ANA's bond; the second carries a pending name change.
    "INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_CONTA_EMPRESA) "
    "VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10', 'ANA LIMA', 5001, 1, 1)",
    "INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_CONTA_EMPRESA) "
    "VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10', 'ANA LIMA SILVA', 5002, 2, 1)",
    "INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, NU_EMPREGADO_BELVO_ALT_CDSTL) "
    "VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10', 406, 'ANA LIMA', 'N', 5002)",
};

// A test on the register above (CadastroArvore), with the tree and the
// register operations cleared at its end.
class TesteCadastroArvore : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    for (const char *sql : CadastroArvore)
      conexao->ExecutarComando(QString::fromUtf8(sql));
  }
  void TearDown() override {
    Arvore().Limpar();
    OperacoesCadastro() = TOperacoesCadastro();
    TesteComBase::TearDown();
  }
};
