#pragma once
// Base of every reader and writer of the system's fixed-width text files:
// the file's name, the file kind under which its problems are recorded, its
// lines held in memory, and the recording of inconsistency rows.
//
// Files are single-byte Latin-1 text. On reading, a line may end in CR LF,
// LF or CR alone; a last line without an end is a line all the same.

#include "app/inconsistencia.h"
#include "dados/negocio.h"

#include <QFile>
#include <QStringList>
#include <memory>

// Raised by AnotarInconsistencia when a code has no text in the message
// table ("0396" is then in Mensagem): it ends the run of the reader or writer.
class EArquivoInterrompido : public EZorv {
public:
  EArquivoInterrompido() : EZorv(QString()) {}
  QString NomeClasse() const override { return QStringLiteral("EArquivoInterrompido"); }
};

// The context of one inconsistency row: where (line, from 1; 0 for the whole
// file), which record (its type as written; empty for a whole-file code) and
// whose (the declarant, company and worker of the record).
struct TContextoInconsistencia {
  int Linha = 0;
  QString Registro;
  QString TipoInscricaoResponsavel, InscricaoResponsavel, RazaoSocialResponsavel;
  QString TipoInscricaoEmpresa, InscricaoEmpresa, RazaoSocialEmpresa;
  QString Pis, NomeEmpregado, DataAdmissao, Categoria;
};

class TArquivo : public TNegocio {
public:
  TArquivo();
  ~TArquivo() override;

  // The base gives these no meaning of its own.
  void Inicializar() override;
  void LiberarAssociados() override;

  // Deletes the inconsistency rows of NumeroArquivo.
  virtual void LimparInconsistencias();
  // Records one inconsistency row of NumeroArquivo and leaves the code, as
  // four digits, in Mensagem. A code missing from the message table leaves
  // "0396" and raises EArquivoInterrompido.
  virtual void AnotarInconsistencia(const QString &conteudo, const QString &registro, const QString &nomeEmpregado,
                                    const QString &dataAdmissao, const QString &categoria, const QString &pis,
                                    const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                                    const QString &tipoInscricaoEmpresa, const QString &razaoSocialResponsavel,
                                    const QString &inscricaoResponsavel, const QString &tipoInscricaoResponsavel,
                                    int codigo, int linha);
  // The same row from its context: every text is made legible (control
  // characters of a binary file become "?") before it is stored, and
  // Anotado() is told first.
  void AnotarInconsistencia(const TContextoInconsistencia &contexto, const QString &codigo,
                            const QString &conteudo = QString());
  // A reader's run over NomeArquivo; a writer's production of its file.
  // The base has neither: both answer false and do nothing.
  virtual bool Processar();
  virtual bool Gerar();

  // False when NomeArquivo is empty, its folder does not exist, or (with
  // verificarAberto) a file is already open. Shows nothing.
  bool ValidarCaminho(bool verificarAberto);
  // Opens NomeArquivo for reading and loads its lines; false, with the file
  // closed, when the path check fails or the file cannot be opened or read.
  bool AbrirLeitura();
  // Loads the whole open file into Linhas; false when reading fails.
  bool CarregarLinhas();
  // Closes the open file (nothing when none is open).
  void Fechar();
  // Deletes NomeArquivo when it exists.
  void ExcluirArquivo();

  bool Aberto() const { return m_aberto; }
  QChar Modo() const { return m_modo; }

  QString NomeArquivo;
  int NumeroArquivo = 0;
  // Command object for the inconsistency rows; without one they go through
  // the connection's autonomous command, so they survive a rollback of the
  // run's own transaction.
  TComando *ComandoInconsistencia = nullptr;
  QStringList Linhas;

protected:
  // Called before each row the context form records: a reader marks its
  // record and its file invalid here.
  virtual void Anotado() {}
  // Writes the filled recorder: 1 recorded, 396 code without text, 0 the
  // insert failed.
  virtual int GravarInconsistencia(TInconsistencia &registro);
  TInconsistencia &Registrador() { return *m_inconsistencia; }

private:
  bool m_aberto = false;
  QFile m_arquivo;
  QChar m_modo;
  std::unique_ptr<TInconsistencia> m_inconsistencia;
};

// Splits Latin-1 bytes into lines at CR LF, LF or CR. A final line end does
// not make an empty last line.
QStringList DividirLinhasLatin1(const QByteArray &dados);

// The text without its trailing blanks (other white space stays).
QString SemBrancosFinais(const QString &texto);
// Every character a blank (' '; other white space is not); true when empty.
bool TodosBrancos(QStringView texto);
// Control characters of a binary file would break a stored row: they become "?".
QString TextoLegivel(const QString &texto);
