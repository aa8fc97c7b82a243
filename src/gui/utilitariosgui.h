#pragma once
// Helpers that act on widgets: filling combo boxes from a query, hints, key
// filtering and moving the focus on.

#include <QChar>
#include <QCollator>
#include <Qt>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QComboBox;
class QTableView;
class QTableWidget;
class QWidget;

// Clears the combo and fills it with the first column of the query's rows
// (trimmed, except in a combo named "cmbCBO"); with two or more columns the
// second column's integer goes with each item (CodigoCombo). The items are
// sorted once, alphabetically; then, with brancoPrimeiro and at least one
// item, an empty item goes to the top; then, with todos and more than one
// item, "Todos" goes to the top; when exactly one item is left it is selected.
// A database failure is passed on.
void CarregarCombo(QComboBox *combo, const QString &sql, bool brancoPrimeiro = false, bool todos = false);
// The same without the flags, each text padded with leading zeros to largura.
void CarregarComboZeros(QComboBox *combo, const QString &sql, int largura);
// The integer that goes with an item (the current one when indice is -1);
// 0 when none.
int CodigoCombo(const QComboBox *combo, int indice = -1);

// A hint window: a small floating label, at most 100 pixels wide.
class TJanelaDica : public QLabel {
public:
  explicit TJanelaDica(QWidget *pai = nullptr);
};
// When the window exists and the trimmed text is not empty: sizes the hint
// for the text (maximum width 100), moves it to ponto (global coordinates)
// plus 10 pixels right and down, and shows it.
void MostrarDica(TJanelaDica *janela, const QPoint &ponto, const QString &texto);
// Hides it.
void EsconderDica(TJanelaDica *janela);

// The key itself when it is a digit, backspace (8) or tab (9); otherwise the
// null character, so that the key is dropped.
QChar FiltrarTeclaNumerica(QChar tecla);

// Moves the focus to the next control in the tab order of the window of
// atual (the focused control when null).
void AvancarFoco(QWidget *atual = nullptr);
// On the focused control, moves the focus on when the control is full: a
// plain or masked edit whose trimmed text already has its maximum length
// minus 1 characters and the key is not backspace; a date edit under the
// same length rule whatever the key; any combo box; a currency edit whose
// trimmed text has its maximum length minus 3 characters.
void AvancarSeCompleto(QChar tecla);

// A read-only grid selecting whole rows, one at a time, without a row
// header; its name column (elastica) takes the width left over and the other
// columns fit their contents, so amounts and dates stay next to the names;
// the user may resize any column.
// A click on a column header sorts its rows by that column (a second click
// on the same header reverses the order); after each filling the rows are put
// back in the order the header shows.
QTableWidget *CriarGradeLeitura(const QStringList &titulos, const QString &nome, int elastica, QWidget *pai);
// The same rules on any grid (rows, selection, columns), without its
// sorting; AjustarColunasGrade then fits the columns after each filling
// (except once the user gave a column a width of their own).
// AcompanharColunas alone keeps a grid's own selection and sorting and only
// fits its columns: after each filling, when it is shown and when its font
// changes, cells on one line.
void AcompanharColunas(QTableView *grade, int elastica);
void PrepararGradeLeitura(QTableView *grade, int elastica);
void AjustarColunasGrade(QTableView *grade, int elastica);
// The width a column needs so that its title and every cell show whole on
// one line: the widest text with the cell's margins (and its icon), the
// title with the header's margins and room for the sort arrow.
int LarguraNecessaria(const QTableView *grade, int coluna);

// The role whose value sorts a cell instead of its text (a date-time with its
// milliseconds, a number shown with its mask).
constexpr int PapelOrdemGrade = Qt::UserRole + 40;
// Sorts the grid's rows by one column. A cell sorts by its PapelOrdemGrade
// value when it has one; otherwise by what its text shows: a date
// (dd/mm/yyyy, with or without the time, or a month mm/yyyy), an amount ("1.234,56"), a masked
// document number (its digits), or else the text itself, accents and case
// aside. Equal cells keep their order. The selected rows and the current row
// stay with their records; no selection signal is sent, because the same
// records stay selected.
void OrdenarGrade(QTableWidget *grade, int coluna, Qt::SortOrder ordem);

// What a cell sorts by under those rules, made once per cell and compared
// many times: blanks first, then numbers and dates by value, then digits by
// their number, then texts as a reader orders them.
struct TChaveOrdem {
  int classe = 0; // 0 blank, 1 number or date, 2 digits, 3 text
  double numero = 0;
  QString digitos; // without leading zeros
  std::optional<QCollatorSortKey> texto;
};
// The collator of the grids: Brazilian Portuguese, case aside.
QCollator CollatorGrade();
// The key of a cell showing texto, with its PapelOrdemGrade value ordem
// (invalid when it has none).
TChaveOrdem ChaveOrdemCelula(const QVariant &ordem, const QString &texto, const QCollator &collator);
bool ChaveMenor(const TChaveOrdem &a, const TChaveOrdem &b);
// Header clicks sort the grid through OrdenarGrade, with the sort arrow shown.
void OrdenarPeloCabecalho(QTableWidget *grade);
// Header clicks sort the grid by its items' own order (items that carry
// their sort keys), up first and reversed on the next click on the same
// column, with the sort arrow shown.
void OrdenarItensPeloCabecalho(QTableWidget *grade);
// A barcode (44 digits) or typeable line (48 digits) in four groups, as the
// guide prints it; other texts as they are.
QString CodigoEmGrupos(const QString &codigo);

// Sizes a window to the wanted size, never larger than the available area
// of its screen less room for the window frame, and centres it there, so
// its buttons stay on screen at 1024x768.
void AjustarATela(QWidget *janela, QSize desejado);

// Values shown for reading only (a register in browsing, a field that does
// not apply) stay legible: the controls under w draw their disabled text in
// the normal text colours, on the window's background instead of the edit's.
void LeituraLegivel(QWidget *w);

// The width a window needs for its whole title in the title bar (the title's
// text in bold plus room for the window icon and the three frame buttons).
int LarguraTitulo(const QWidget *janela);
// From now on, each dialog and main window is widened as it is shown so that
// its title is not cut, never past the available width of its screen
// (false: no longer).
void InstalarTitulosInteiros(bool ativo = true);

// The hourglass while the database works, for as long as the object lives.
class TCursorEspera {
public:
  TCursorEspera();
  ~TCursorEspera();
  TCursorEspera(const TCursorEspera &) = delete;
  TCursorEspera &operator=(const TCursorEspera &) = delete;
};
