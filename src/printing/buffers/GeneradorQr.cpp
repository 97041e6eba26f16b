#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/SimboloQr.h"
#include "workstation/Workstation.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cstring>
#include <optional>

namespace {
constexpr int kPixelesPorModulo = 4;  // half a byte of a one-bit row: see png()
constexpr int kZonaSilenciosa = 4;
constexpr int kCalidadPng = 80;  // Qt's scale: 80 is zlib's fastest levels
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

QByteArray GeneradorQr::png(const QString& contenido) {
    const std::optional<SimboloQr> codigo = CodificarQr(contenido.toUtf8());
    if (!codigo) return QByteArray();
    // One bit a pixel (index 1 dark): a QR has two colours, and the small image is quick to
    // make, to compress and to store.
    const int modulos = codigo->ancho;
    const int lado = (modulos + 2 * kZonaSilenciosa) * kPixelesPorModulo;
    QImage imagen(lado, lado, QImage::Format_Mono);
    imagen.setColorCount(2);
    imagen.setColor(0, qRgb(255, 255, 255));
    imagen.setColor(1, qRgb(0, 0, 0));
    imagen.fill(0);
    // A module is four pixels, half a byte: each row of modules is laid out once, by nibbles,
    // and copied to its four rows of pixels.
    QByteArray fila(imagen.bytesPerLine(), '\0');
    for (int y = 0; y < modulos; ++y) {
        fila.fill('\0');
        auto* bits = reinterpret_cast<uchar*>(fila.data());
        for (int x = 0; x < modulos; ++x) {
            if (!codigo->oscuro(x, y)) continue;
            const int px = (x + kZonaSilenciosa) * kPixelesPorModulo;
            bits[px >> 3] |= uchar(0xF0 >> (px & 7));
        }
        const int py = (y + kZonaSilenciosa) * kPixelesPorModulo;
        for (int dy = 0; dy < kPixelesPorModulo; ++dy)
            std::memcpy(imagen.scanLine(py + dy), fila.constData(), static_cast<size_t>(fila.size()));
    }
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    // Light compression: a two-colour image of large blocks packs well at once, and the
    // default level costs several times the time for a few bytes.
    QImageWriter escritor(&salida, "png");
    escritor.setQuality(kCalidadPng);
    if (!escritor.write(imagen)) return QByteArray();
    return bytes;
}

bool GeneradorQr::escribirPng(const QString& contenido, const QString& ruta) {
    const QByteArray bytes = png(contenido);
    if (bytes.isEmpty()) return false;
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size() &&
           archivo.flush();
}
