#pragma once
#include <QByteArray>

// A two-colour image (palette white, black) as the PNG file Qt's writer makes of a
// QImage::Format_Mono image at quality 80: the same chunks (IHDR, PLTE, pHYs, IDAT, IEND) and the
// same zlib stream (level 1, libpng's window for the image's size, IDAT split every 8 KB), byte
// for byte, without the image object and the writer around it.
//
// `filas` holds the image's rows as PNG takes them: each a filter byte (0) followed by the
// row's pixels, eight a byte, the leftmost in the top bit, 1 dark. `puntosPorMetro` is the
// resolution the image would carry (QImage's default for the screen).
QByteArray PngBinario(int ancho, int alto, const QByteArray& filas, int puntosPorMetro);
