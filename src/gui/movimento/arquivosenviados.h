#pragma once
// "Consulta de Arquivos Gerados para Envio à BELVO": the sent-file registry
// with the details of a file (its companies and workers), saving a
// termination file again from its stored lines, deleting a file with its
// guides, recording the protocol returned for a file ("Por &Protocolo");
// and the main window's "Por &Protocolo".

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;
class TGradeModelo;
class TNavegacao;

class TfrmArquivosEnviadosCx : public QDialog {
  Q_OBJECT
public:
  explicit TfrmArquivosEnviadosCx(QWidget *pai = nullptr);

  // Fills the file list; false (after "AE0310") when there is no file.
  bool Carregar();
  // Opens the window modally, on the file of that identifier when given;
  // nothing when there is no file.
  static void Abrir(QWidget *pai = nullptr, const QString &identificador = QString());

  // The details of the selected file; false when there is none or it has no company.
  bool MostrarDetalhes();
  // The workers of the company selected on the details.
  void CarregarTrabalhadores();
  // The inscription number of the company selected on the details (empty
  // without one).
  QString InscricaoSelecionada() const;
  // Writes the selected termination file again, from its stored lines, into
  // the envelope chosen through the save dialog.
  void btnSalvarArquivoClick();
  void btnExcluirClick();
  // "Por &Protocolo": records the protocol file chosen through the open
  // dialog, then shows the registry again with that file selected.
  void btnPorProtocoloClick();
  // "Imprimir &Guias": every guide or worker statement of the selected
  // termination file as PDFs ("Imprimir Guias").
  void btnImprimirGuiasClick();

  // Identifier and kind of the selected file (empty and 0 without one).
  QString IdentificadorSelecionado() const;
  int TipoSelecionado() const;

  // Columns of sgEnvio.
  enum { colIcone, colTipo, colArquivo, colGeracao, colNome, colOrdemGeracao, colValido, colProtocolo,
         colIdentificador, colAtendido, colQuantidade };

  QTabWidget *pgcArquivos = nullptr;
  TGradeModelo *sgEnvio = nullptr;
  QTabWidget *pgcDetalhes = nullptr;
  TGradeModelo *sgEmpresa = nullptr;
  TGradeModelo *sgTrabalhador = nullptr;
  QLabel *lblArquivo = nullptr;
  QLabel *lblDataGeracao = nullptr;
  QLabel *lblTituloProtocolo = nullptr;
  QLabel *lblProtocolo = nullptr;
  QLabel *lblTituloRecolhimento = nullptr;
  QLabel *lblDataRecolhimento = nullptr;
  QLabel *lblEmpresaTrabalhadores = nullptr; // the company whose workers are listed
  QPushButton *btnSalvarArquivo = nullptr;
  QPushButton *btnExcluir = nullptr;
  QPushButton *btnPorProtocolo = nullptr;
  QPushButton *btnImprimirGuias = nullptr;
  QPushButton *btnImprimir = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnFechar = nullptr;

  // Selects the row of a file; false when the list does not hold it.
  bool SelecionarArquivo(const QString &identificador);
  // "&Imprimir": the report of the selected file (a termination file: its
  // companies and workers, or only the company selected on the details; a
  // resend request: its conference report; a balance request: its report).
  void btnImprimirClick();
  // "&Localizar": the search of the current page and tab.
  void btnLocalizarClick();
  // Looks a search key up: on the list, files by protocol, or by an
  // inscription or PIS they hold (several: "Seleção de Arquivo"); on the
  // details, companies by inscription or name, workers by PIS or name.
  bool Localizar(const QString &chave);

private:
  void SelecaoMudou();
  void MudouAba(int aba);
  QString m_identificadorDetalhes;
  int m_leituraTrabalhadores = 0; // the latest read asked for: an older one that ends later is dropped
};

// Picks the protocol file through the open dialog and records its protocol:
// the identifier of the file whose protocol was recorded; empty when the
// dialog was cancelled or the protocol was refused (its message shown).
QString EscolherERegistrarProtocolo();
// The main window's "Por &Protocolo": the above, then its report.
void PorProtocolo(QWidget *pai, TNavegacao *navegacao);
