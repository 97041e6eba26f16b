#pragma once
#include "printing/buffers/GeneradorQr.h"

#include <QByteArray>
#include <QImage>

// The pixels that differ from the modules: four pixels a module, dark black, a white quiet zone
// of four modules, nothing but black and white. -1 when the bytes do not load as a PNG of the
// right size.
inline int pixelesDistintos(const QByteArray& png, const SimboloQr& s) {
    QImage imagen;
    if (!imagen.loadFromData(png, "PNG") || imagen.width() != (s.lado + 8) * 4 || imagen.height() != imagen.width())
        return -1;
    int distintos = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const int mx = x / 4 - 4, my = y / 4 - 4;
            const bool oscuro = mx >= 0 && my >= 0 && mx < s.lado && my < s.lado && s.oscuro(mx, my);
            const QRgb p = imagen.pixel(x, y);
            distintos += (p == qRgb(0, 0, 0)) != oscuro;
            distintos += p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
        }
    return distintos;
}
