#pragma once
// "Consulta de Arquivos Gerados para Envio à BELVO": the sent-file registry
// with the details of a file (its companies and workers), saving a
// termination file again from its stored lines, deleting a file with its
// guides; and the main window's "Por &Protocolo".

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmArquivosEnviadosCx : public QDialog {
  Q_OBJECT
public:
  explicit TfrmArquivosEnviadosCx(QWidget *pai = nullptr);

  // Fills the file list; false (after "AE0310") when there is no file.
  bool Carregar();
  // Opens the window modally; nothing when there is no file.
  static void Abrir(QWidget *pai = nullptr);

  // The details of the selected file; false when there is none or it has no company.
  bool MostrarDetalhes();
  // The workers of the company selected on the details.
  void CarregarTrabalhadores();
  void btnSalvarArquivoClick();
  void btnExcluirClick();

  // Identifier and kind of the selected file (empty and 0 without one).
  QString IdentificadorSelecionado() const;
  int TipoSelecionado() const;

  // Columns of sgEnvio.
  enum { colIcone, colTipo, colArquivo, colGeracao, colNome, colOrdemGeracao, colValido, colProtocolo,
         colIdentificador, colAtendido, colQuantidade };

  QTabWidget *pgcArquivos = nullptr;
  QTableWidget *sgEnvio = nullptr;
  QTabWidget *pgcDetalhes = nullptr;
  QTableWidget *sgEmpresa = nullptr;
  QTableWidget *sgTrabalhador = nullptr;
  QLabel *lblArquivo = nullptr;
  QLabel *lblDataGeracao = nullptr;
  QLabel *lblTituloProtocolo = nullptr;
  QLabel *lblProtocolo = nullptr;
  QLabel *lblTituloRecolhimento = nullptr;
  QLabel *lblDataRecolhimento = nullptr;
  QPushButton *btnSalvarArquivo = nullptr;
  QPushButton *btnExcluir = nullptr;
  QPushButton *btnImprimir = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  void SelecaoMudou();
  void MudouAba(int aba);
  QString m_identificadorDetalhes;
};

// "Por &Protocolo": picks the protocol file and records its protocol.
void PorProtocolo(QWidget *pai = nullptr);
