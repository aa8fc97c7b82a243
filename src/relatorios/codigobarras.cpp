#include "relatorios/codigobarras.h"

#include "util/utilitarios.h"

#include <zint.h>

#include <memory>

bool CodigoBarrasValido(const QString &codigo) {
  if (codigo.size() != 44 || !Utilitarios().EhNumerico(codigo))
    return false;
  return Utilitarios().DigitoModulo11(codigo.left(3) + codigo.mid(4)) == codigo.at(3).digitValue();
}

bool BarrasIntercalado2de5(const QString &codigo, const QPointF &origem, QList<QRectF> &barras, QString *erro,
                           double modulo, double altura) {
  barras.clear();
  // The encoder pads an odd count with a zero and takes any digits: the
  // code is checked here, so that what is drawn is exactly the guide's.
  if (!CodigoBarrasValido(codigo)) {
    if (erro)
      *erro = QStringLiteral("Código de barras inválido: ") + codigo;
    return false;
  }
  std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
  if (!simbolo) {
    if (erro)
      *erro = QStringLiteral("Não foi possível criar o código de barras.");
    return false;
  }
  simbolo->symbology = BARCODE_C25INTER;
  simbolo->show_hrt = 0;
  simbolo->whitespace_width = 0;
  simbolo->border_width = 0;
  simbolo->option_2 = 0; // no check digit of the symbology: the code carries its own
  const QByteArray dados = codigo.toLatin1();
  int r = ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char *>(dados.constData()),
                          static_cast<int>(dados.size()));
  if (r < ZINT_ERROR)
    r = ZBarcode_Buffer_Vector(simbolo.get(), 0);
  if (r >= ZINT_ERROR || !simbolo->vector || simbolo->width <= 0) {
    if (erro)
      *erro = QStringLiteral("Não foi possível gerar o código de barras: ") + QString::fromLatin1(simbolo->errtxt);
    return false;
  }
  // The vector is in the encoder's units: its width spans the modules of
  // the symbol; it is scaled so that one module is `modulo` points.
  const double escala = modulo * simbolo->width / simbolo->vector->width;
  const double x0 = origem.x() + ZonaSilencioModulos * modulo;
  for (const zint_vector_rect *b = simbolo->vector->rectangles; b; b = b->next)
    barras << QRectF(x0 + b->x * escala, origem.y(), b->width * escala, altura);
  return !barras.isEmpty();
}
