#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "workstation/Workstation.h"

#include <qrencode.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cstring>
#include <memory>

namespace {
constexpr int kPixelesPorModulo = 4;
constexpr int kZonaSilenciosa = 4;  // modules, as the standard asks
// Light compression: a two-colour image of large blocks packs well at once, and the default
// level costs several times the time for a few bytes.
constexpr int kCalidadPng = 80;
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
    const QByteArray texto = contenido.toUtf8();
    // Eight-bit mode, case kept, the smallest version; the library picks the mask.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeString(texto.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!codigo) return QByteArray();
    // One bit a pixel (index 1 dark): a QR has two colours, and the small image is quick to
    // make, to compress and to store.
    const int modulos = codigo->width;
    const int lado = (modulos + 2 * kZonaSilenciosa) * kPixelesPorModulo;
    QImage imagen(lado, lado, QImage::Format_Mono);
    imagen.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    imagen.fill(0);
    // The image's own bits (eight pixels a byte, the leftmost in the top bit): a module is four
    // pixels, half a byte, so a row of modules is drawn by halves of bytes, once, and copied to
    // the module's other rows of pixels.
    static_assert(kPixelesPorModulo == 4 && (kZonaSilenciosa * kPixelesPorModulo) % 8 == 0);
    uchar* bits = imagen.bits();
    const qsizetype porFila = imagen.bytesPerLine();
    for (int y = 0; y < modulos; ++y) {
        const int py = (y + kZonaSilenciosa) * kPixelesPorModulo;
        uchar* fila = bits + py * porFila + kZonaSilenciosa * kPixelesPorModulo / 8;
        const unsigned char* modulo = codigo->data + qsizetype(y) * modulos;  // bit 0: dark
        for (int x = 0; x < modulos; ++x)
            if (modulo[x] & 1) fila[x / 2] |= (x % 2 == 0) ? 0xF0 : 0x0F;
        for (int dy = 1; dy < kPixelesPorModulo; ++dy)
            std::memcpy(bits + (py + dy) * porFila, bits + py * porFila, static_cast<size_t>(porFila));
    }
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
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
