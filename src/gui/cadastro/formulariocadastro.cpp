/*
 * Lays out the register screens' fields: each control goes under its caption in a vertical box
 * placed in a grid cell; edits are created with an optional maximum length.
 */
#include "gui/cadastro/formulariocadastro.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QLabel *AdicionarCampo(QGridLayout *grade, int linha, int coluna, int colunas, const QString &legenda,
                       QWidget *controle) {
  auto *caixa = new QVBoxLayout;
  caixa->setSpacing(2);
  auto *rotulo = new QLabel(legenda);
  // The buddy lets the caption's mnemonic move the focus to the control.
  rotulo->setBuddy(controle);
  caixa->addWidget(rotulo);
  caixa->addWidget(controle);
  grade->addLayout(caixa, linha, coluna, 1, colunas);
  return rotulo;
}

QLineEdit *NovaEdicao(const QString &nome, int maximo, QWidget *pai) {
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (maximo > 0)
    e->setMaxLength(maximo);
  return e;
}
