#pragma once
// How every file for the bank reaches its folder: nothing is ever in the
// chosen place before the database knows it, and the database never knows a
// file that is not there.
//
//   1. a private work folder beside the envelope's place (".zorv-envelope-<pid>-…");
//   2. the work files and the envelope are written there (a full or
//      read-only folder fails here, with "0532" and nothing stored);
//   3. the caller registers the file and commits;
//   4. the envelope is renamed into its place (one step on the same disk);
//   5. the work folder is removed, also when a step failed.
//
// A run killed in between leaves only its work folder, which the next run in
// that folder removes (LimparPastasAbandonadas).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Removes the envelope work folders left in pasta by runs whose process is
// gone (a run killed before it could clean up).
void LimparPastasAbandonadas(const QString &pasta);

// The lines of a file for the bank: Latin-1, each ended by CR LF.
QByteArray LinhasLatin1(const QStringList &linhas);

// Writes the whole file or answers false with the system's reason in
// detalhe (when given) and no file left: a full disk shows at the write or
// the flush.
bool GravarArquivoInteiro(const QString &caminho, const QByteArray &dados, QString *detalhe = nullptr);

class TEntregaEnvelope {
public:
  TEntregaEnvelope() = default;
  ~TEntregaEnvelope();
  TEntregaEnvelope(const TEntregaEnvelope &) = delete;
  TEntregaEnvelope &operator=(const TEntregaEnvelope &) = delete;

  // The envelope's full path, and whether an existing file there may be
  // replaced (the save dialog asked, or the command line's --substituir).
  QString Destino;
  bool Substituir = false;
  // The code of the last failure ("0531", "0532", an envelope code "0488" to
  // "0491"), empty after a success; Detalhe: the system's reason, for logs.
  QString Mensagem;
  QString Detalhe;

  // Destino made absolute, the abandoned work folders beside it removed, and
  // an existing file there refused without Substituir ("0531").
  bool ConferirDestino();
  // A new work folder beside Destino (any earlier one removed); "0532".
  bool AbrirPasta();
  QString Pasta() const { return m_pasta; }
  // A file of the work folder.
  QString Caminho(const QString &nome) const;
  // Writes the whole file into the work folder; "0532" when it cannot.
  bool GravarArquivo(const QString &nome, const QByteArray &dados);
  // Seals the work folder's files (bare names, the main file last) into the
  // envelope, in the work folder under Destino's name; the files are removed
  // from the folder. The envelope's code in Mensagem ("0532" when the folder
  // would not take it).
  bool Envelopar(const QList<QPair<QString, QString>> &pares, const QStringList &arquivos);
  // Renames the sealed envelope into Destino, and each file of `junto` left
  // in the work folder beside it; false ("0532") when the envelope cannot be
  // put there.
  bool Publicar(const QStringList &junto = {});
  // Removes the work folder and what it holds.
  void Descartar();

  // The usual run of a request: the work file, the envelope, then
  // `registrar` (which writes the registration and commits, answering false
  // with everything rolled back), then the envelope in place. When the
  // envelope cannot be put in place after the commit, `desfazer` removes
  // the registration again. False with the code in Mensagem ("0532", an
  // envelope code, or "0144" when registering failed).
  bool Entregar(const QString &arquivoTrabalho, const QByteArray &dados, const QList<QPair<QString, QString>> &pares,
                const std::function<bool()> &registrar, const std::function<void()> &desfazer);

private:
  QString m_pasta;
};
