#pragma once
#include <QByteArray>

struct SimboloQr;

// The symbol as a PNG: one-bit grayscale, 4 pixels a module, dark modules black, the standard
// quiet zone of 4 white modules around it. Written straight from the modules, one zlib stream
// a thread kept and reset between images. Empty when the symbol is empty or zlib fails.
QByteArray PngDeSimbolo(const SimboloQr& simbolo);
