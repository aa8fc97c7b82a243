#pragma once
// The guide's barcode: the 44 digits of the collection barcode in
// interleaved 2 of 5, as the vector bars the page paints. The bars are laid
// out at the module width of the bank's collection forms (narrow bar 0.254 mm,
// wide bar three times as wide, 13 mm high: about 103 mm for 44 digits),
// with the quiet zones left blank on both sides.

#include <QList>
#include <QRectF>
#include <QString>

// Narrow-bar width and bar height, in points.
inline constexpr double ModuloBarrasPontos = 0.254 / 25.4 * 72.0;
inline constexpr double AlturaBarrasPontos = 13.0 / 25.4 * 72.0;
// Quiet zone on each side, in narrow-bar widths.
inline constexpr int ZonaSilencioModulos = 10;

// The 44 digits are a collection barcode: all digits and the general check
// digit (position 4) is the modulo 11 digit of the other 43.
bool CodigoBarrasValido(const QString &codigo);

// The bars of the code, the first starting at origem.x() plus the quiet zone;
// false (with the reason) when the code is not a valid 44-digit barcode or
// the encoder refuses it.
bool BarrasIntercalado2de5(const QString &codigo, const QPointF &origem, QList<QRectF> &barras,
                           QString *erro = nullptr, double modulo = ModuloBarrasPontos,
                           double altura = AlturaBarrasPontos);
