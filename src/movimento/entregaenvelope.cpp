/*
 * Delivers one output file as an envelope: the pieces are written in a work folder created beside
 * the destination, CriarEnvelope builds the envelope there, and Publicar renames it into place.
 * The steps share m_pasta and report through Mensagem and Detalhe; ConferirDestino and AbrirPasta
 * must come first, and Descartar removes the work folder. Entregar runs the whole order, calling
 * the caller's registration between building and publishing and its undo when publishing fails.
 */
#include "movimento/entregaenvelope.h"

#include "base/codigos.h"
#include "movimento/envelopador.h"
#include "util/pastaprocesso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

// Work folders of the envelope are named after the process that made them.
constexpr const char *PrefixoPastaTrabalho = ".zorv-envelope-";

std::string Nativo(const QString &caminho) { return QFile::encodeName(caminho).toStdString(); }

} // namespace

void LimparPastasAbandonadas(const QString &pasta) {
  LimparPastasAbandonadas(pasta, QLatin1String(PrefixoPastaTrabalho));
}

QByteArray LinhasLatin1(const QStringList &linhas) {
  qsizetype tamanho = 0;
  // Latin-1 takes one byte per character, plus two for CR LF: ["AB", "C"] reserves 2+2+1+2 = 7
  // bytes.
  for (const QString &l : linhas)
    tamanho += l.size() + 2;
  QByteArray dados;
  dados.reserve(tamanho);
  for (const QString &l : linhas)
    dados += l.toLatin1() + "\r\n";
  return dados;
}

bool GravarArquivoInteiro(const QString &caminho, const QByteArray &dados, QString *detalhe) {
  QFile f(caminho);
  bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  ok = ok && f.write(dados) == dados.size() && f.flush();
  if (f.isOpen())
    f.close();
  // Closing can still fail to write, so the error is checked after close; a failed file is removed
  // so no partial one stays.
  ok = ok && f.error() == QFileDevice::NoError;
  if (!ok) {
    if (detalhe)
      *detalhe = QStringLiteral("%1: %2").arg(caminho, f.errorString());
    f.remove();
  }
  return ok;
}

TEntregaEnvelope::~TEntregaEnvelope() { Descartar(); }

bool TEntregaEnvelope::ConferirDestino() {
  Mensagem.clear();
  Detalhe.clear();
  Destino = QFileInfo(Destino).absoluteFilePath();
  // Old work folders in the destination's folder are passed to LimparPastasAbandonadas before a
  // new one is made.
  LimparPastasAbandonadas(QFileInfo(Destino).absolutePath());
  // An existing destination is refused with "0531" unless Substituir is set, and a folder in its
  // place is always refused.
  if (QFileInfo::exists(Destino) && (!Substituir || QFileInfo(Destino).isDir())) {
    Mensagem = "0531"_msg;
    return false;
  }
  return true;
}

bool TEntregaEnvelope::AbrirPasta() {
  Descartar();
  Mensagem.clear();
  // The work folder sits in the destination's own folder, so Publicar's rename stays within one
  // file system.
  m_pasta = CriarPastaProcesso(QFileInfo(Destino).absolutePath(), QLatin1String(PrefixoPastaTrabalho), &Detalhe);
  if (m_pasta.isEmpty()) {
    Mensagem = "0532"_msg;
    return false;
  }
  return true;
}

QString TEntregaEnvelope::Caminho(const QString &nome) const { return QDir(m_pasta).filePath(nome); }

bool TEntregaEnvelope::GravarArquivo(const QString &nome, const QByteArray &dados) {
  Mensagem.clear();
  if (m_pasta.isEmpty()) {
    Mensagem = "0532"_msg;
    return false;
  }
  if (GravarArquivoInteiro(Caminho(nome), dados, &Detalhe))
    return true;
  Mensagem = "0532"_msg;
  return false;
}

bool TEntregaEnvelope::Envelopar(const QList<QPair<QString, QString>> &pares, const QStringList &arquivos) {
  Mensagem.clear();
  if (m_pasta.isEmpty()) {
    Mensagem = "0532"_msg;
    return false;
  }
  if (!CriarEnvelope(m_pasta, QFileInfo(Destino).fileName(), pares, arquivos)) {
    // CriarEnvelope's own message wins; "0491" is used only when it gave none.
    Mensagem = ErroEnvelope().isEmpty() ? "0491"_msg : ErroEnvelope();
    return false;
  }
  return true;
}

bool TEntregaEnvelope::Publicar(const QStringList &junto) {
  Mensagem.clear();
  if (m_pasta.isEmpty()) {
    Mensagem = "0532"_msg;
    return false;
  }
  const QString pronto = Caminho(QFileInfo(Destino).fileName());
  std::error_code erro;
  if (Substituir) {
    // rename() puts the new envelope in place of an old one in one step.
    std::filesystem::rename(Nativo(pronto), Nativo(Destino), erro);
  } else if (QFileInfo::exists(Destino)) {
    erro = std::make_error_code(std::errc::file_exists);
  } else {
    std::filesystem::rename(Nativo(pronto), Nativo(Destino), erro);
  }
  if (erro) {
    Mensagem = "0532"_msg;
    Detalhe = QStringLiteral("%1: %2").arg(Destino, QString::fromLocal8Bit(erro.message().c_str()));
    return false;
  }
  const QDir lugar = QFileInfo(Destino).dir();
  for (const QString &nome : junto)
    if (QFile::exists(Caminho(nome)))
      std::filesystem::rename(Nativo(Caminho(nome)), Nativo(lugar.filePath(nome)), erro);
  return true;
}

void TEntregaEnvelope::Descartar() {
  if (!m_pasta.isEmpty())
    QDir(m_pasta).removeRecursively();
  m_pasta.clear();
}

bool TEntregaEnvelope::Entregar(const QString &arquivoTrabalho, const QByteArray &dados,
                                const QList<QPair<QString, QString>> &pares, const std::function<bool()> &registrar,
                                const std::function<void()> &desfazer) {
  bool ok = ConferirDestino() && AbrirPasta() && GravarArquivo(arquivoTrabalho, dados) &&
            Envelopar(pares, QStringList{arquivoTrabalho});
  if (ok && !registrar()) {
    Mensagem = "0144"_msg;
    ok = false;
  }
  if (ok && !Publicar()) {
    // Registered, yet the envelope could not be put in place: the
    // registration goes again, so no sent file is listed without its file.
    const QString codigo = Mensagem;
    desfazer();
    // desfazer may set its own Mensagem, so the publishing failure's code is put back.
    Mensagem = codigo;
    ok = false;
  }
  Descartar();
  return ok;
}
