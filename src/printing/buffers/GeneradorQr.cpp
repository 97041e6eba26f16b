#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/PngQr.h"
#include "workstation/Workstation.h"

#include <zint.h>

#include <QFile>
#include <QTemporaryFile>

#include <memory>
#include <optional>

QString GeneradorQr::crearArchivo() {
    QTemporaryFile archivo(Workstation::TempFolder() + QStringLiteral("qr_XXXXXX.png"));
    archivo.setAutoRemove(false);
    ruta_ = archivo.open() ? archivo.fileName() : QString();
    return ruta_;
}

QString GeneradorQr::GenerarImagen(const DatosQrAfip& datos) {
    if (ruta_.isEmpty() && crearArchivo().isEmpty()) return QString();
    return escribirPng(datos.url(), ruta_) ? ruta_ : QString();
}

std::optional<SimboloQr> GeneradorQr::simbolo(const QByteArray& texto) {
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> codigo(ZBarcode_Create(), ZBarcode_Delete);
    if (!codigo) return std::nullopt;
    codigo->symbology = BARCODE_QRCODE;
    codigo->input_mode = DATA_MODE;  // the bytes as they are, no character set conversion
    codigo->option_1 = 2;            // error correction M; the version the smallest that holds the text
    // One mask given. Any of the eight masks makes a valid symbol that every reader decodes:
    // choosing one by the standard's penalty rules is a recommendation for readability, not a
    // condition of validity, and scoring all eight for every symbol was the main cost of a
    // voucher run.
    codigo->option_3 = (kMascara + 1) << 8;
    // The raster at its smallest scale, one pixel a module, as '0' and '1' characters.
    codigo->scale = 0.5f;
    codigo->output_options = OUT_BUFFER_INTERMEDIATE;
    if (ZBarcode_Encode_and_Buffer(codigo.get(), reinterpret_cast<const unsigned char*>(texto.constData()),
                                   static_cast<int>(texto.size()), 0) >= ZINT_ERROR)
        return std::nullopt;
    if (codigo->bitmap_width != codigo->width || codigo->bitmap_height != codigo->width) return std::nullopt;
    SimboloQr simbolo;
    simbolo.lado = codigo->width;
    simbolo.modulos = QByteArray(reinterpret_cast<const char*>(codigo->bitmap), qsizetype(simbolo.lado) * simbolo.lado);
    return simbolo;
}

QByteArray GeneradorQr::png(const QString& contenido) {
    const std::optional<SimboloQr> codigo = simbolo(contenido.toUtf8());
    return codigo ? PngDeSimbolo(*codigo) : QByteArray();
}

bool GeneradorQr::escribirPng(const QString& contenido, const QString& ruta) {
    const QByteArray bytes = png(contenido);
    if (bytes.isEmpty()) return false;
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size() &&
           archivo.flush();
}
