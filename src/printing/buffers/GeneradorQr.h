#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// A QR symbol's modules, row after row, one byte a module.
struct SimboloQr {
    int lado = 0;        // modules a side
    QByteArray modulos;  // lado * lado bytes, '1' dark

    bool oscuro(int x, int y) const { return modulos.at(qsizetype(y) * lado + x) == '1'; }
};

struct DatosQrAfip;

// The electronic-invoice QR image (PNG, the symbol through Zint, the PNG through PngDeSimbolo),
// in place of the suite's outside QR component: as a file of the workstation's private
// temporary folder (one object per image, first crearArchivo, then GenerarImagen), or made in
// memory (png) where the image's bytes are all that is kept.
class GeneradorQr {
public:
    // Creates (exclusively, in the workstation's private temporary folder) the file the
    // image will go to and returns its path; "" when it cannot be made.
    QString crearArchivo();
    // Encodes the values' address and writes the image over the file of crearArchivo (made
    // now when it was not). Returns the file's path, or "" when no image was written.
    QString GenerarImagen(const DatosQrAfip& datos);

    // The PNG of any text as a QR code (one bit a pixel, error correction M, 4 pixels a module,
    // the standard quiet zone of 4 modules), made in memory. Empty when the text cannot be
    // encoded.
    static QByteArray png(const QString& contenido);
    // The same PNG written to a file. False when the text cannot be encoded or the file written.
    static bool escribirPng(const QString& contenido, const QString& ruta);

    // The symbol the PNG draws: the text's bytes, error correction M, the smallest version,
    // mask kMascara. nullopt when the text is empty or does not fit a QR code.
    static std::optional<SimboloQr> simbolo(const QByteArray& texto);
    static constexpr int kMascara = 0;

private:
    QString ruta_;
};
