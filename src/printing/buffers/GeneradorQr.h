#pragma once
#include <QString>

struct DatosQrAfip;

// Writes the electronic-invoice QR image (PNG, through libqrencode) into a private temporary
// file, in place of the suite's outside QR component: one object per voucher, first
// crearArchivo, then GenerarImagen.
class GeneradorQr {
public:
    // Creates (exclusively, in the workstation's private temporary folder) the file the
    // image will go to and returns its path; "" when it cannot be made.
    QString crearArchivo();
    // Encodes the values' address and writes the image over the file of crearArchivo (made
    // now when it was not). Returns the file's path, or "" when no image was written.
    QString GenerarImagen(const DatosQrAfip& datos);

    // The PNG of any text as a QR code (error correction M, 4 pixels a module, the standard
    // quiet zone of 4 modules). False when the text cannot be encoded or the file written.
    static bool escribirPng(const QString& contenido, const QString& ruta);

private:
    QString ruta_;
};
