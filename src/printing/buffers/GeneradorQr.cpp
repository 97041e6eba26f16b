#include "printing/buffers/GeneradorQr.h"

#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/PngBinario.h"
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
constexpr int kPixelesPorModulo = 4;  // half a byte of a one-bit row: see filasPng()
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

namespace {

// The rows of the QR's image as PNG takes them: a filter byte (0, none) and the row's pixels,
// one bit each, 1 dark. A module is four pixels, half a byte: each row of modules is laid out
// once, by pairs of modules a byte, and repeated for its four rows of pixels.
QByteArray filasPng(const SimboloQr& codigo, int lado, int bytesFila) {
    static constexpr char kPar[4] = {0x00, char(0xF0), 0x0F, char(0xFF)};  // bit 0: the left module
    const int modulos = codigo.ancho;
    const int largoFila = bytesFila + 1;
    QByteArray filas(qsizetype(largoFila) * lado, '\0');
    char* salida = filas.data();
    QByteArray fila(largoFila, '\0');
    for (int y = 0; y < modulos; ++y) {
        char* bits = fila.data() + 1 + kZonaSilenciosa * kPixelesPorModulo / 8;
        const SimboloQr::Linea& linea = codigo.filas[y];
        for (int x = 0; x < modulos; x += 2) {
            const unsigned par = unsigned(linea[x >> 6] >> (x & 63)) & 3u;
            bits[x / 2] = kPar[x + 1 < modulos ? par : par & 1u];
        }
        const int py = (y + kZonaSilenciosa) * kPixelesPorModulo;
        for (int dy = 0; dy < kPixelesPorModulo; ++dy)
            std::memcpy(salida + qsizetype(py + dy) * largoFila, fila.constData(), static_cast<size_t>(largoFila));
    }
    return filas;
}

// The same rows as a one-bit image, through Qt's writer; light compression: a two-colour image
// of large blocks packs well at once, and the default level costs several times the time for a
// few bytes.
QByteArray pngQt(const QByteArray& filas, int lado, int bytesFila) {
    QImage imagen(lado, lado, QImage::Format_Mono);
    imagen.setColorCount(2);
    imagen.setColor(0, qRgb(255, 255, 255));
    imagen.setColor(1, qRgb(0, 0, 0));
    imagen.fill(0);
    for (int y = 0; y < lado; ++y)
        std::memcpy(imagen.scanLine(y), filas.constData() + qsizetype(y) * (bytesFila + 1) + 1,
                    static_cast<size_t>(bytesFila));
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&salida, "png");
    escritor.setQuality(kCalidadPng);
    if (!escritor.write(imagen)) return QByteArray();
    return bytes;
}

int puntosPorMetro() {
    static const int puntos = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    return puntos;
}

QByteArray pngDeFilas(const QByteArray& filas, int lado, int bytesFila, bool propio) {
    return propio ? PngBinario(lado, lado, filas, puntosPorMetro()) : pngQt(filas, lado, bytesFila);
}

// Whether the PNG written here is Qt's to the byte with the libraries at hand (zlib, libpng
// and Qt each choose part of the bytes), checked once a process on symbols of a small, a
// usual and a large size; should it ever differ, Qt's writer makes every image.
bool pngPropioValido() {
    static const bool valido = [] {
        const QByteArray muestras[] = {QByteArrayLiteral("1"), QByteArray(300, 'q'), QByteArray(1800, '7')};
        for (const QByteArray& m : muestras) {
            const std::optional<SimboloQr> codigo = CodificarQr(m);
            if (!codigo) return false;
            const int lado = (codigo->ancho + 2 * kZonaSilenciosa) * kPixelesPorModulo;
            const int bytesFila = (lado + 7) / 8;
            const QByteArray filas = filasPng(*codigo, lado, bytesFila);
            const QByteArray propio = pngDeFilas(filas, lado, bytesFila, true);
            if (propio.isEmpty() || propio != pngDeFilas(filas, lado, bytesFila, false)) return false;
        }
        return true;
    }();
    return valido;
}

}  // namespace

QByteArray GeneradorQr::png(const QString& contenido) {
    const std::optional<SimboloQr> codigo = CodificarQr(contenido.toUtf8());
    if (!codigo) return QByteArray();
    // One bit a pixel (index 1 dark): a QR has two colours, and the small image is quick to
    // make, to compress and to store.
    const int lado = (codigo->ancho + 2 * kZonaSilenciosa) * kPixelesPorModulo;
    const int bytesFila = (lado + 7) / 8;
    return pngDeFilas(filasPng(*codigo, lado, bytesFila), lado, bytesFila, pngPropioValido());
}

bool GeneradorQr::escribirPng(const QString& contenido, const QString& ruta) {
    const QByteArray bytes = png(contenido);
    if (bytes.isEmpty()) return false;
    QFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && archivo.write(bytes) == bytes.size() &&
           archivo.flush();
}
