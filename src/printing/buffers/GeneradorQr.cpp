#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "workstation/Workstation.h"

#include <qrcodegen/qrcodegen.hpp>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cstring>
#include <optional>
#include <vector>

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

std::optional<qrcodegen::QrCode> GeneradorQr::simbolo(const QByteArray& texto) {
    // Byte mode, case kept, error correction M, the smallest version, and one mask given. Any
    // of the eight masks makes a valid symbol that every reader decodes: choosing one by the
    // standard's penalty rules is a recommendation for readability, not a condition of
    // validity, and scoring all eight for every symbol was the main cost of a voucher run.
    try {
        return qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes({texto.begin(), texto.end()})},
                                                 qrcodegen::QrCode::Ecc::MEDIUM, 1, 40, kMascara, false);
    } catch (const qrcodegen::data_too_long&) {
        return std::nullopt;
    }
}

QByteArray GeneradorQr::png(const QString& contenido) {
    const std::optional<qrcodegen::QrCode> codigo = simbolo(contenido.toUtf8());
    if (!codigo) return QByteArray();
    // One bit a pixel (index 1 dark): a QR has two colours, and the small image is quick to
    // make, to compress and to store.
    const int modulos = codigo->getSize();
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
        for (int x = 0; x < modulos; ++x)
            if (codigo->getModule(x, y)) fila[x / 2] |= (x % 2 == 0) ? 0xF0 : 0x0F;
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
