#pragma once
// Every company guide of a sent termination file at once, or every worker
// statement: one PDF per company, named so that a person finds it
// (inscription, a short form of the company's name, the payment date), or
// one PDF with all of them. The pages are those of the single guide and of
// the single statement (TRelGuiaTotalizadora, TRelPadraoRecolhimento); each
// file is written whole or not at all.

#include "relatorios/relguia.h"

#include <QList>
#include <QString>
#include <QStringList>

class TProgresso;

// The printed document.
enum class TDocumentoGuias { Guias, Extratos };

// One company guide of a file, as the batch names and prints it.
struct TGuiaDoArquivo {
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString RazaoSocial;
  double DataRecolhimento = 0; // DT_RECOLHIMENTO, 0 when none
  TDadoEmpresa Dado;           // typeable line, total, number of workers
};

// The company guides of a file, by inscription; false on a database error
// (the reason in erro). An unknown file gives an empty list.
bool ListarGuiasArquivo(const QString &identificador, QList<TGuiaDoArquivo> &guias, QString *erro = nullptr);

// A company's name as a file name takes it: upper-case ASCII words joined by
// "-", the trailing legal form (LTDA, ME, EPP, EIRELI, S/A...) left out, at
// most 30 characters; "EMPRESA" when nothing is left.
QString NomeCurtoEmpresa(const QString &razaoSocial);
// INSCRICAO-NOME-AAAA-MM-DD.pdf (statements: ...-EXTRATOS.pdf). Only digits,
// A-Z and "-" come from the register, so no name read from outside can climb
// out of the folder or hide an extension.
QString NomeArquivoGuia(const TGuiaDoArquivo &guia, TDocumentoGuias documento);
// The single PDF of a run with --um-pdf: GUIAS-ID.pdf or EXTRATOS-ID.pdf.
QString NomeArquivoUnico(const QString &identificador, TDocumentoGuias documento);

class TImpressaoGuias {
public:
  QString Identificador;                  // the sent file (digits)
  TDocumentoGuias Documento = TDocumentoGuias::Guias;
  QString Pasta;                          // where the PDFs go
  QList<qint64> Empresas;                 // inscriptions; empty: every company of the file
  bool UmPdf = false;                     // one PDF with every company
  bool Substituir = false;                // replace files of the same name

  // Reads the file's guides and the chosen companies, and the names the
  // files will take. False, with the reason in Erro, when the identifier is
  // not a file's, a company chosen is not in it, or it has no guide.
  bool Preparar();
  const QList<TGuiaDoArquivo> &Guias() const { return m_guias; }
  // The files the run writes (absolute paths), in order.
  const QStringList &Destinos() const { return m_destinos; }
  // Those that stand already.
  QStringList Existentes() const;

  // Writes the files, one progress step per company; a cancel stops between
  // companies (the files already written stay, each whole). Without
  // Substituir nothing is written when a destination exists. False with the
  // reason in Erro, or Cancelado.
  bool Gravar(TProgresso *progresso = nullptr);

  QStringList Gravados; // absolute paths written
  QString Erro;
  bool SemGuias = false; // Preparar found no company guide in the file
  bool Cancelado = false;

private:
  bool GravarGuias(TProgresso *progresso);
  bool GravarExtratos(TProgresso *progresso);
  QList<TGuiaDoArquivo> m_guias;
  QStringList m_destinos;
};
