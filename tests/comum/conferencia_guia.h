#pragma once
// The guide check: a printed company guide is right when a barcode reader
// (zbar) finds the guide's 44 digits in each of its two copies and the text
// a user's search finds (pdftotext) holds the typeable line in its four
// groups, once per copy. Used by the report tests and the guide bench; the
// program that includes it links zbar.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <zbar.h>

namespace conferencia_guia {

// Every symbol zbar finds in a grey image: "TYPE:data".
inline QStringList Decodificar(const QImage &imagem) {
  using namespace zbar; // the C API, which the header puts in a namespace for C++
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  QByteArray dados;
  dados.reserve(cinza.width() * cinza.height());
  for (int y = 0; y < cinza.height(); ++y)
    dados.append(reinterpret_cast<const char *>(cinza.constScanLine(y)), cinza.width());
  zbar_image_scanner_t *leitor = zbar_image_scanner_create();
  zbar_image_scanner_set_config(leitor, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(leitor, ZBAR_I25, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(leitor, ZBAR_I25, ZBAR_CFG_MAX_LEN, 60);
  zbar_image_t *img = zbar_image_create();
  zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(img, static_cast<unsigned>(cinza.width()), static_cast<unsigned>(cinza.height()));
  zbar_image_set_data(img, dados.constData(), static_cast<unsigned long>(dados.size()), nullptr);
  QStringList achados;
  if (zbar_scan_image(leitor, img) > 0)
    for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
      achados << QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))) + QLatin1Char(':') +
                     QString::fromLatin1(zbar_symbol_get_data(s));
  zbar_image_destroy(img);
  zbar_image_scanner_destroy(leitor);
  return achados;
}

// The barcode in both copies (the upper and the lower half of the page).
inline QString ConferirCopias(const QImage &pagina, const QString &barras) {
  const int meio = pagina.height() / 2;
  const QString esperado = QStringLiteral("I2/5:") + barras;
  for (const QImage &via :
       {pagina.copy(0, 0, pagina.width(), meio), pagina.copy(0, meio, pagina.width(), pagina.height() - meio)}) {
    const QStringList lidos = Decodificar(via);
    if (lidos != QStringList{esperado})
      return QStringLiteral("código de barras lido %1, esperado %2").arg(lidos.join(QLatin1Char(',')), esperado);
  }
  return {};
}

// The typeable line in its four groups, once per copy, in a page's text.
inline QString ConferirLinha(const QString &textoPagina, const QString &linha48) {
  for (int g = 0; g < 4; ++g)
    if (textoPagina.count(linha48.mid(12 * g, 12)) != 2)
      return QStringLiteral("o grupo %1 da linha digitável %2 não aparece duas vezes").arg(g + 1).arg(linha48);
  return {};
}

// A guide PDF, page i the guide of barras[i] (44 digits) and linhas[i] (48):
// empty when every page passes, else what failed.
inline QString ConferirPdfGuias(const QString &pdf, const QStringList &barras, const QStringList &linhas) {
  QTemporaryDir pasta;
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"), pdf,
                                       pasta.filePath(QStringLiteral("p"))});
  if (!p.waitForFinished(120000) || p.exitCode() != 0)
    return QStringLiteral("pdftoppm falhou em %1").arg(pdf);
  QStringList imagens = QDir(pasta.path()).entryList({QStringLiteral("p-*.pgm")}, QDir::Files, QDir::Name);
  if (imagens.size() != barras.size())
    return QStringLiteral("%1 páginas em %2, esperadas %3").arg(imagens.size()).arg(pdf).arg(barras.size());
  QProcess t;
  t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!t.waitForFinished(120000) || t.exitCode() != 0)
    return QStringLiteral("pdftotext falhou em %1").arg(pdf);
  const QStringList textos = QString::fromUtf8(t.readAllStandardOutput()).split(QLatin1Char('\f'));
  for (int i = 0; i < barras.size(); ++i) {
    const QString erro = ConferirCopias(QImage(pasta.filePath(imagens.at(i))), barras.at(i));
    const QString erroLinha = ConferirLinha(textos.value(i), linhas.at(i));
    if (!erro.isEmpty() || !erroLinha.isEmpty())
      return QStringLiteral("%1, página %2: %3").arg(pdf).arg(i + 1).arg(erro.isEmpty() ? erroLinha : erro);
  }
  return {};
}

} // namespace conferencia_guia
