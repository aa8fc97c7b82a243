#pragma once
// Layout helper of the register screens: each control under its caption in
// a grid, so captions never get cut whatever the width.

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Puts the caption and, under it, the control at (linha, coluna) of the grid,
// spanning colunas columns. Answers the caption label.
QLabel *AdicionarCampo(QGridLayout *grade, int linha, int coluna, int colunas, const QString &legenda,
                       QWidget *controle);
// An edit of that name in pai; with maximo > 0, of at most that many characters.
QLineEdit *NovaEdicao(const QString &nome, int maximo, QWidget *pai);
