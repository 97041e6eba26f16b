#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "workstation/Workstation.h"

#include <QImage>
#include <QTemporaryFile>

#include <memory>

#include <qrencode.h>

namespace {
constexpr int kPixelesPorModulo = 4;
constexpr int kZonaSilenciosa = 4;
}  // namespace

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

bool GeneradorQr::escribirPng(const QString& contenido, const QString& ruta) {
    const QByteArray texto = contenido.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeString(texto.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!codigo) return false;
    const int lado = (codigo->width + 2 * kZonaSilenciosa) * kPixelesPorModulo;
    QImage imagen(lado, lado, QImage::Format_Grayscale8);
    imagen.fill(255);
    for (int y = 0; y < codigo->width; ++y) {
        for (int x = 0; x < codigo->width; ++x) {
            if (!(codigo->data[y * codigo->width + x] & 1)) continue;  // bit 0: dark module
            const int px = (x + kZonaSilenciosa) * kPixelesPorModulo, py = (y + kZonaSilenciosa) * kPixelesPorModulo;
            for (int dy = 0; dy < kPixelesPorModulo; ++dy) {
                uchar* linea = imagen.scanLine(py + dy);
                for (int dx = 0; dx < kPixelesPorModulo; ++dx) linea[px + dx] = 0;
            }
        }
    }
    return imagen.save(ruta, "PNG");
}
