#pragma once
// Support of the worker and complementary-data screen tests: a register with
// a declarant, a company and one complete bond, and the worker screen with a
// valid new worker typed in.

#include "apoio_gui.h"
#include "base_teste.h"

#include "app/arvore.h"
#include "gui/cadastro/frmfuncionarios.h"
#include "gui/controles/dataedicao.h"
#include "gui/controles/edicaomoeda.h"
#include "gui/framepadrao.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

// The declarant, the company ALFA (CNPJ, FPAS 515) and the complete bond of
// ANA PEREIRA (category 1, admitted 01/03/2005, left 15/03/2010).
inline const char *const CadastroTrabalhador[] = {
    "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_INSS, IC_ESTADO_EMPRESA) "
    "VALUES (1, 12345678000195, 'CONTABIL DELTA', NULL, 'R')",
    "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_INSS, IC_ESTADO_EMPRESA) "
    "VALUES (1, 11222333000181, 'ALFA COMERCIO LTDA', 515, 'E')",
    "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, IC_SEXO, "
    "DT_NASCIMENTO, NU_INSCRICAO_CPF, NU_DDD_CELULAR, NU_TEL_CELULAR) "
    "VALUES (13000000010, 7, 'ANA PEREIRA', '1234567', '12345', 2, '1980-05-10', NULL, 11, 987654321)",
    "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, "
    "QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, IC_VALIDACAO_VINCULO) "
    "VALUES (1, 11222333000181, 13000000010, 1, '2005-03-01', 'I1', '004110', '01', '2005-03-01', 1, 'N', 44, 0, "
    "'2010-03-15', 'N', 'N')",
    "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
    "DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, "
    "IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO, VR_JAM_SALDO_RESCISORIO) "
    "VALUES (1, 11222333000181, 13000000010, 1, '2005-03-01', 0, 1500, 1500, 0, 'N', 0, 'E', 2000, 35.50)",
};

// The tree record of ANA PEREIRA's bond.
inline TRecArvore RegistroAna(int estado = 0) {
  TRecArvore r;
  r.TipoInscricao = 1;
  r.Inscricao = 11222333000181LL;
  r.Pis = 13000000010LL;
  r.Categoria = 1;
  r.DataAdmissao = CodificarData(2005, 3, 1);
  r.Estado = static_cast<qint16>(estado);
  r.TipoNo = QStringLiteral("F");
  return r;
}

// The key of a message shown ("400109" of "400109 - ...").
inline QString ChaveDialogo(const TDialogoRegistrado &d) { return d.texto.section(QStringLiteral(" - "), 0, 0); }

inline QStringList ChavesDialogos(const TInteracaoTeste &i) {
  QStringList chaves;
  for (const TDialogoRegistrado &d : i.Dialogos)
    chaves << ChaveDialogo(d);
  return chaves;
}

// The item whose text starts with the text (a code), or the typed text of an editable list.
inline void Escolher(QComboBox *c, const QString &inicio) {
  for (int i = 0; i < c->count(); ++i) {
    if (c->itemText(i).startsWith(inicio)) {
      c->setCurrentIndex(i);
      return;
    }
  }
  if (c->isEditable())
    c->setEditText(inicio);
  else
    c->setCurrentIndex(-1);
}

// Everything the user can have typed on a screen, by control name.
inline QStringList Digitado(const QWidget &tela) {
  QStringList textos;
  for (const QObject *o : tela.findChildren<QObject *>()) {
    if (auto *c = qobject_cast<const QComboBox *>(o))
      textos << c->objectName() + QLatin1Char('=') + c->currentText();
    else if (auto *e = qobject_cast<const QLineEdit *>(o); e && !qobject_cast<const QComboBox *>(e->parent()))
      textos << e->objectName() + QLatin1Char('=') + e->text();
  }
  textos.sort();
  return textos;
}

// Leaving a control with the keyboard.
inline void Sair(QWidget *w) {
  QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &saida);
}

// A new worker of ALFA typed in: every field the checks ask for. With
// iniciar false the screen has already been put into entering a new worker.
inline void DigitarTrabalhadorValido(TfrmFuncionarios &f, bool iniciar = true) {
  if (iniciar)
    f.NovoTrabalhador(1, 11222333000181LL);
  f.edtPisPasep->setText(QStringLiteral("13000000029"));
  Escolher(f.cmbCategoria, QStringLiteral("01"));
  f.edtNome->setText(QStringLiteral("BRUNO COSTA"));
  Escolher(f.cmbSexo, QStringLiteral("1"));
  Escolher(f.cmbGrauIns, QStringLiteral("07"));
  Escolher(f.cmbCBO, QStringLiteral("004110"));
  f.edtCTPS->setText(QStringLiteral("7654321"));
  f.edtSerie->setText(QStringLiteral("54321"));
  f.dtDataNasc->setText(QStringLiteral("10051980"));
  f.dtAdmissao->setText(QStringLiteral("01032005"));
  Sair(f.dtAdmissao);
  Escolher(f.cmbMovimentacao, QStringLiteral("I1"));
  f.dtMovimentacao->setText(QStringLiteral("15032010"));
  Escolher(f.cmbAviso, QStringLiteral("1"));
  f.edtHTrab->setText(QStringLiteral("44"));
  Escolher(f.cmbSaque, QStringLiteral("01"));
  f.edtAntResc->DefinirValor(1500);
  f.edtRescisao->DefinirValor(1600);
  Escolher(f.CmbIndPensao, QStringLiteral("Não"));
  f.EdtSaldoRescInfoEmp->DefinirValor(2500.5);
}

class TelaTrabalhadorBase : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    for (const char *sql : CadastroTrabalhador)
      conexao->ExecutarComando(QString::fromUtf8(sql));
    ModoEdicao = Consulta;
  }
  void TearDown() override {
    Arvore().Limpar();
    ModoEdicao = Consulta;
    TesteComBase::TearDown();
  }
  // The first column of the first row, as text ("<nenhum>" without a row).
  QString Valor(const QString &sql) {
    auto d = conexao->AbrirConsulta(sql);
    return d->IsEmpty() ? QStringLiteral("<nenhum>") : d->Campo(0).AsString().trimmed();
  }
  double Numero(const QString &sql) {
    auto d = conexao->AbrirConsulta(sql);
    return d->IsEmpty() ? -1 : d->Campo(0).AsFloat();
  }
};

class TelaTrabalhador : public TelaTrabalhadorBase {
protected:
  void SetUp() override {
    TelaTrabalhadorBase::SetUp();
    frame = std::make_unique<TfrmFuncionarios>();
    frame->resize(640, 520);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::setActiveWindow(frame.get());
    frame->Preparar();
  }
  void TearDown() override {
    frame.reset();
    TelaTrabalhadorBase::TearDown();
  }
  std::unique_ptr<TfrmFuncionarios> frame;
};
