#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "workstation/Workstation.h"

#include <zint.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cstring>
#include <memory>
#include <optional>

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
    if (!codigo) return QByteArray();
    // One bit a pixel (index 1 dark): a QR has two colours, and the small image is quick to
    // make, to compress and to store.
    const int modulos = codigo->lado;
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
            if (codigo->oscuro(x, y)) fila[x / 2] |= (x % 2 == 0) ? 0xF0 : 0x0F;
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
