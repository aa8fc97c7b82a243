// The occurrence consultation screen (selection drives the grids, search,
// delete of exactly one file's occurrences) and the resend request screen.

#include "apoio_gui.h"
#include "arquivos/arqchaveidentificacao.h"
#include "arquivos/ocorrencia_gerador.h"
#include "base_teste.h"
#include "cadastro/vinculo_fixture.h"
#include "gui/arquivos/consultaocorrencia.h"
#include "gui/controles/dataedicao.h"
#include "gui/solicitacao/reenvioarqprocessado.h"
#include "util/utilitarios.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Saves a picture of a window when ZORV_CAPTURAS names a folder.
void Capturar(QWidget &w, const char *nome) {
  // Without the variable the function returns at once. Otherwise it shows the window and processes
  // events, so that the grab captures painted contents.
  const QString pasta = qEnvironmentVariable("ZORV_CAPTURAS");
  if (pasta.isEmpty())
    return;
  w.show();
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(QString::fromLatin1(nome) + QStringLiteral(".png")));
}

// Fixture that writes two occurrence files through the generator and imports each with
// TArqChaveIdentificacao. The identifiers "0" and "1" follow the order of loading.
class ConsultaOcorrencia : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    // The temporary folder must exist before Carregar writes into it.
    ASSERT_TRUE(saida.isValid());
    TOcorrenciaArquivoTeste a;
    TOcorrenciaEmpresaTeste e1;
    e1.Guia = QStringLiteral("15720060000000012");
    TOcorrenciaTrabalhadorTeste t1;
    TOcorrenciaTrabalhadorTeste t2;
    t2.Pis = QStringLiteral("13000000029");
    t2.Nome = QStringLiteral("BRUNO SILVA");
    // File a has two companies. The first has a guide and two workers; the second has inscription
    // type 2 and one worker.
    e1.Trabalhadores << t1 << t2;
    TOcorrenciaEmpresaTeste e2;
    e2.Tipo = QStringLiteral("2");
    e2.Inscricao = QStringLiteral("00510000000013");
    e2.Nome = QStringLiteral("BETA RESIDENCIA");
    TOcorrenciaTrabalhadorTeste t3;
    t3.Pis = QStringLiteral("12056789010");
    t3.Nome = QStringLiteral("CARLA DIAS");
    e2.Trabalhadores << t3;
    a.Empresas << e1 << e2;
    ASSERT_TRUE(Carregar(LinhasOcorrencia(a))); // identifier "0"
    TOcorrenciaArquivoTeste b;
    // File b has state "2" and only the second company, so the declarant grid can tell the two
    // files apart.
    b.Estado = QStringLiteral("2");
    b.Empresas << e2;
    ASSERT_TRUE(Carregar(LinhasOcorrencia(b))); // identifier "1"
  }
  // Each call truncates and rewrites the same file name, then imports it. It returns false if the
  // file cannot be opened or the import fails.
  bool Carregar(const QStringList &linhas) {
    const QString nome = saida.filePath(QStringLiteral("OCORRENCIA.ZV"));
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return false;
    f.write(BytesOcorrencia(linhas));
    f.close();
    TArqChaveIdentificacao l;
    l.NomeArquivo = nome;
    return l.Gerar();
  }
  // Returns the first row whose cell in the column matches the value exactly, skipping empty
  // cells. It returns -1 when no row matches.
  int Linha(QTableWidget *g, int coluna, const QString &valor) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, coluna) && g->item(i, coluna)->text() == valor)
        return i;
    return -1;
  }
  // Clears the selection, then selects whole rows through the selection model. This allows several
  // rows to be selected without simulating clicks.
  void Selecionar(QTableWidget *g, const QList<int> &linhas) {
    g->clearSelection();
    for (int l : linhas)
      g->selectionModel()->select(g->model()->index(l, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Counts the rows of a table that belong to one file identifier. It shadows the base Contar,
  // which the tests call by its qualified name when they need the plain query.
  int Contar(const QString &tabela, const QString &id) {
    return TesteComBase::Contar(QStringLiteral("SELECT 1 FROM ") + tabela +
                                QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = '") + id + QLatin1Char('\''));
  }
  QTemporaryDir saida;
};

TEST_F(ConsultaOcorrencia, SelecaoConduzAsGrades) {
  TInteracaoTeste interacao;
  TfrmConsultaOcorrenciaChaveIdentificacao tela;
  ASSERT_TRUE(tela.CarregarResponsaveis());
  ASSERT_EQ(tela.sgResponsavel->rowCount(), 2);
  EXPECT_EQ(tela.pgcGuias->currentIndex(), 0);
  // Rows are found by the identifier in column 4 rather than assumed to be in a fixed order.
  const int a = Linha(tela.sgResponsavel, 4, QStringLiteral("0"));
  const int b = Linha(tela.sgResponsavel, 4, QStringLiteral("1"));
  EXPECT_EQ(tela.sgResponsavel->item(a, 1)->text(), QStringLiteral("12.345.678/0001-95"));
  // The tooltips in column 0 reflect each file's state, so file b with state "2" shows
  // "Rejeitado".
  EXPECT_EQ(tela.sgResponsavel->item(a, 0)->toolTip(), QStringLiteral("Acatado"));
  EXPECT_EQ(tela.sgResponsavel->item(b, 0)->toolTip(), QStringLiteral("Rejeitado"));
  EXPECT_TRUE(tela.btnExcluir->isEnabled());
  EXPECT_FALSE(tela.btnLocalizar->isEnabled());
  Capturar(tela, "consulta_ocorrencia_responsavel");

  // Two declarant rows: no company tab, no print.
  Selecionar(tela.sgResponsavel, {a, b});
  EXPECT_FALSE(tela.btnImprimir->isEnabled());
  EXPECT_TRUE(tela.chkResponsavel->isChecked());
  EXPECT_EQ(tela.MudarAba(1), 0);
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.last().texto.contains(QStringLiteral("0229")));
  // Straight to the workers: back to the declarants.
  Selecionar(tela.sgResponsavel, {a});
  EXPECT_TRUE(tela.btnImprimir->isEnabled());
  // Going straight from tab 0 to tab 2 also stays on tab 0.
  EXPECT_EQ(tela.MudarAba(2), 0);

  // With a single declarant selected, tab 1 opens and fills the two companies of file "0".
  EXPECT_EQ(tela.MudarAba(1), 1);
  ASSERT_EQ(tela.sgEmpresa->rowCount(), 2);
  EXPECT_EQ(tela.edtNomeResponsavel->text(), QStringLiteral("CONTABIL DELTA"));
  EXPECT_TRUE(tela.btnLocalizar->isEnabled());
  const int beta = Linha(tela.sgEmpresa, 1, QStringLiteral("BETA RESIDENCIA"));
  // The type 2 inscription uses a mask different from the type 1 one above.
  EXPECT_EQ(tela.sgEmpresa->item(beta, 0)->text(), QStringLiteral("51.000.00000/13"));
  const int padaria = Linha(tela.sgEmpresa, 1, QStringLiteral("PADARIA JOAO LTDA"));
  EXPECT_EQ(tela.sgEmpresa->item(padaria, 2)->text(), QStringLiteral("15720060000000012"));
  Capturar(tela, "consulta_ocorrencia_empresa");
  Selecionar(tela.sgEmpresa, {padaria});
  // Tab 2 shows the two workers of the selected company, and deleting is disabled there.
  EXPECT_EQ(tela.MudarAba(2), 2);
  ASSERT_EQ(tela.sgTrabalhador->rowCount(), 2);
  EXPECT_FALSE(tela.btnExcluir->isEnabled());
  EXPECT_EQ(tela.edtNomeEmpresa->text(), QStringLiteral("PADARIA JOAO LTDA"));
  EXPECT_NE(Linha(tela.sgTrabalhador, 0, QStringLiteral("130.00000.01-0")), -1);
  Capturar(tela, "consulta_ocorrencia_trabalhador");

  // The other company's workers follow the selection.
  EXPECT_EQ(tela.MudarAba(1), 1);
  // Selecting the other company and returning to tab 2 refills the worker grid with its single
  // worker.
  Selecionar(tela.sgEmpresa, {beta});
  EXPECT_EQ(tela.MudarAba(2), 2);
  ASSERT_EQ(tela.sgTrabalhador->rowCount(), 1);
  EXPECT_EQ(tela.sgTrabalhador->item(0, 1)->text(), QStringLiteral("CARLA DIAS"));
  EXPECT_EQ(tela.sgTrabalhador->item(0, 2)->text(), QStringLiteral("03/01/2000"));
  EXPECT_EQ(tela.sgTrabalhador->item(0, 3)->text(), QStringLiteral("01"));

  // The report of the selected workers.
  const TSelecaoOcorrencia s = tela.Selecao();
  EXPECT_EQ(s.Aba, 2);
  EXPECT_EQ(s.Identificador, QStringLiteral("0"));
  TRelOcorrenciaChaveIdentificacao rel;
  ASSERT_TRUE(rel.Montar(s));
  EXPECT_EQ(rel.Titulo, QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES ACATADAS"));
  int trabalhadores = 0;
  for (const TLinhaRelatorio &l : rel.Linhas)
    if (!l.Faixa) {
      ++trabalhadores;
      EXPECT_EQ(l.Celulas.at(1), QStringLiteral("CARLA DIAS"));
      EXPECT_EQ(l.Celulas.at(8), QStringLiteral("1-23456789012-34567890-12"));
    }
  EXPECT_EQ(trabalhadores, 1);
}

TEST_F(ConsultaOcorrencia, LocalizarPorNomeEPis) {
  TInteracaoTeste interacao;
  TfrmConsultaOcorrenciaChaveIdentificacao tela;
  ASSERT_TRUE(tela.CarregarResponsaveis());
  Selecionar(tela.sgResponsavel, {Linha(tela.sgResponsavel, 4, QStringLiteral("0"))});
  ASSERT_EQ(tela.MudarAba(1), 1);
  // The search takes a field name and text. The lowercase name still finds the company, and the
  // masked PIS search moves the screen to tab 2 with no dialog.
  EXPECT_TRUE(tela.Localizar(QStringLiteral("RAZAO"), QStringLiteral("beta")));
  EXPECT_EQ(tela.sgEmpresa->item(tela.sgEmpresa->currentRow(), 1)->text(), QStringLiteral("BETA RESIDENCIA"));
  EXPECT_TRUE(tela.Localizar(QStringLiteral("INSCRICAO"), QStringLiteral("11222333000181")));
  EXPECT_TRUE(tela.Localizar(QStringLiteral("PIS/PASEP"), QStringLiteral("130.00000.02-9")));
  EXPECT_EQ(tela.pgcGuias->currentIndex(), 2);
  EXPECT_EQ(tela.sgTrabalhador->item(tela.sgTrabalhador->currentRow(), 1)->text(), QStringLiteral("BRUNO SILVA"));
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  // A PIS with no occurrence returns false and shows one message containing "0092".
  EXPECT_FALSE(tela.Localizar(QStringLiteral("PIS/PASEP"), QStringLiteral("10000000001")));
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.last().texto.contains(QStringLiteral("0092")));
}

TEST_F(ConsultaOcorrencia, ExcluirRemoveSoAsOcorrenciasDeUmArquivo) {
  TInteracaoTeste interacao;
  TfrmConsultaOcorrenciaChaveIdentificacao tela;
  ASSERT_TRUE(tela.CarregarResponsaveis());
  // "No" keeps everything.
  interacao.Respostas << mrNo;
  Selecionar(tela.sgResponsavel, {Linha(tela.sgResponsavel, 4, QStringLiteral("0"))});
  tela.Excluir();
  EXPECT_EQ(Contar(QStringLiteral("QHBTBG19_RESPONSAVEL_HMLGO"), QStringLiteral("0")), 1);

  interacao.Respostas << mrYes;
  tela.Excluir();
  // After "yes", each of the three tables has lost file "0"'s row and kept exactly one row of file
  // "1".
  for (const char *t : {"QHBTBG19_RESPONSAVEL_HMLGO", "QHBTBG20_EMPRESA_HMLGO", "QHBTBG21_EMPREGADO_HMLGO"}) {
    EXPECT_EQ(Contar(QString::fromLatin1(t), QStringLiteral("0")), 0) << t;
    EXPECT_EQ(Contar(QString::fromLatin1(t), QStringLiteral("1")), 1) << t;
  }
  ASSERT_EQ(tela.sgResponsavel->rowCount(), 1);

  // A company of the other file: only its line and its workers go.
  Selecionar(tela.sgResponsavel, {0});
  ASSERT_EQ(tela.MudarAba(1), 1);
  ASSERT_EQ(tela.sgEmpresa->rowCount(), 1);
  EXPECT_FALSE(tela.chkEmpresa->isChecked() && tela.sgEmpresa->rowCount() > 1);
  // With chkEmpresa cleared, deleting on tab 1 removes only the company line and its workers, and
  // the declarant row stays.
  tela.chkEmpresa->setChecked(false);
  interacao.Respostas << mrYes;
  tela.Excluir();
  EXPECT_EQ(Contar(QStringLiteral("QHBTBG20_EMPRESA_HMLGO"), QStringLiteral("1")), 0);
  EXPECT_EQ(Contar(QStringLiteral("QHBTBG21_EMPREGADO_HMLGO"), QStringLiteral("1")), 0);
  EXPECT_EQ(Contar(QStringLiteral("QHBTBG19_RESPONSAVEL_HMLGO"), QStringLiteral("1")), 1);
  EXPECT_EQ(tela.sgEmpresa->rowCount(), 0);

  // The last declarant occurrence: the screen closes.
  tela.MudarAba(0);
  Selecionar(tela.sgResponsavel, {0});
  // The screen is shown so that isVisible afterwards proves it closed itself once its last
  // declarant was deleted.
  tela.show();
  interacao.Respostas << mrYes;
  tela.Excluir();
  EXPECT_EQ(TesteComBase::Contar(QStringLiteral("SELECT 1 FROM QHBTBG19_RESPONSAVEL_HMLGO")), 0);
  EXPECT_FALSE(tela.isVisible());

  // Nothing left to consult.
  interacao.Dialogos.clear();
  TfrmConsultaOcorrenciaChaveIdentificacao::Abrir();
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.first().texto.contains(QStringLiteral("0087")));
}

class ReenvioTela : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
  }
  // Fills the form. The combo index is the type minus 1. The digitable line is read as four blocks
  // of 12 characters: the first 11 go to an even field and the 12th to the next odd field. For b =
  // 1, mid(12, 11) goes to edtCod[2] and mid(23, 1) to edtCod[3].
  void Digitar(TfrmReenvioArqProcessado &t, int tipo, const QString &insc, const QString &data, const QString &linha) {
    t.cmbTp_Insc->setCurrentIndex(tipo - 1);
    t.edtNu_Insc->setText(insc);
    t.dtpDataRec->setText(data);
    for (int b = 0; b < 4; ++b) {
      t.edtCod[static_cast<size_t>(2 * b)]->setText(linha.mid(b * 12, 11));
      t.edtCod[static_cast<size_t>(2 * b + 1)]->setText(linha.mid(b * 12 + 11, 1));
    }
  }
};

TEST_F(ReenvioTela, DigitarIncluirESalvar) {
  TInteracaoTeste interacao;
  QTemporaryDir saida;
  const TUtilitarios &u = Utilitarios();
  // Both digitable lines are generated from 44-digit barcodes, so their check digits come out
  // right.
  const QString l1 = u.GerarLinhaDigitavel(QStringLiteral("85870000000779310239200606071570000000000002"));
  const QString l2 = u.GerarLinhaDigitavel(QStringLiteral("85850000001234560239200606161570000000000012"));
  TfrmReenvioArqProcessado tela;
  QString errada = l1;
  // Character 35 is the check digit of the third block (b = 2 puts characters 24 to 34 in one
  // field and 35 in the next). Adding 1 modulo 10, e.g. 9 becomes 0, makes that check digit wrong.
  errada[35] = QChar(QLatin1Char('0' + (errada.at(35).digitValue() + 1) % 10));
  Digitar(tela, 1, QStringLiteral("11222333000181"), QStringLiteral("07062006"), errada);
  // The wrong line is refused with an SP0242 message and nothing is added to the grid.
  EXPECT_FALSE(tela.BtnIncluirClick());
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("SP0242"))) << interacao.Dialogos.last().texto.toStdString();
  EXPECT_EQ(tela.stgReenvio->rowCount(), 0);

  Digitar(tela, 1, QStringLiteral("11222333000181"), QStringLiteral("07062006"), l1);
  EXPECT_TRUE(tela.BtnIncluirClick());
  Digitar(tela, 2, QStringLiteral("510000000013"), QStringLiteral("16062006"), l2);
  EXPECT_TRUE(tela.BtnIncluirClick());
  ASSERT_EQ(tela.stgReenvio->rowCount(), 2);
  EXPECT_EQ(tela.stgReenvio->item(0, 0)->text(), QStringLiteral("11.222.333/0001-81"));
  EXPECT_EQ(tela.stgReenvio->item(1, 1)->text(), QStringLiteral("16/06/2006"));
  // The grid shows the line with spaces. Removing them gives back the typed line.
  EXPECT_EQ(tela.stgReenvio->item(0, 2)->text().remove(QLatin1Char(' ')), l1);
  // After an include the inputs are cleared, leaving the type combo at index -1.
  EXPECT_EQ(tela.cmbTp_Insc->currentIndex(), -1);
  Digitar(tela, 2, QStringLiteral("510000000013"), QStringLiteral("16062006"), l2);
  // Entering the same guide a second time is refused with SP0471.
  EXPECT_FALSE(tela.BtnIncluirClick());
  EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("SP0471")));
  Capturar(tela, "reenvio_guias");

  interacao.Dialogos.clear();
  // ArquivosSalvar queues the file name that the save dialog will return.
  interacao.ArquivosSalvar << QDir(saida.path()).filePath(QStringLiteral("GuiaZORV.ZVF"));
  EXPECT_TRUE(tela.BtnSolicitarClick());
  // One message: SP0485 would only say it again.
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.at(0).texto.startsWith(QStringLiteral("SP0243")));
  EXPECT_EQ(tela.stgReenvio->rowCount(), 0);
  EXPECT_TRUE(QFile::exists(QDir(saida.path()).filePath(QStringLiteral("GuiaZORV.ZVF"))));
  // One row per included guide is recorded, and the grid is emptied after the request.
  EXPECT_EQ(TesteComBase::Contar(QStringLiteral("SELECT 1 FROM QHBTBG15_ENVIO_EMPRESA")), 2);
  EXPECT_TRUE(tela.BtnSolicitar->isEnabled());
  // An empty list: nothing to request.
  EXPECT_FALSE(tela.BtnSolicitarClick());
  EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("SP0088")));
}

} // namespace
