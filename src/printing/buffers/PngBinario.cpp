#include "printing/buffers/PngBinario.h"

#include <QtEndian>

#include <zlib.h>

#include <memory>

namespace {

// libpng's own IDAT buffer: a chunk is written each time it fills.
constexpr int kTamanoIdat = 8192;
// zlib level 1: what quality 80 gives on Qt's scale.
constexpr int kNivel = 1;
constexpr int kMemoria = 8;

void agregarEntero(QByteArray& png, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    png.append(b, 4);
}

void agregarChunk(QByteArray& png, const char* tipo, const char* datos, int largo) {
    agregarEntero(png, static_cast<quint32>(largo));
    const qsizetype inicio = png.size();
    png.append(tipo, 4);
    png.append(datos, largo);
    const auto* bytes = reinterpret_cast<const Bytef*>(png.constData() + inicio);
    agregarEntero(png, static_cast<quint32>(crc32(0, bytes, static_cast<uInt>(largo + 4))));
}

// The window libpng asks zlib for: the smallest that still holds the whole image (and the
// matcher's look-ahead), for images of up to 16 KB.
int bitsVentana(qsizetype tamano) {
    int bits = 15;
    if (tamano <= 16384) {
        qsizetype mitad = qsizetype(1) << (bits - 1);
        while (tamano + 262 <= mitad) {
            mitad >>= 1;
            --bits;
        }
    }
    return bits == 8 ? 9 : bits;
}

// libpng then writes the smallest window the data needs in the stream's header.
void ajustarCabecera(unsigned char* datos, qsizetype tamano) {
    if (tamano > 16384) return;
    unsigned cmf = datos[0];
    if ((cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70) return;
    unsigned cinfo = cmf >> 4;
    unsigned mitad = 1u << (cinfo + 7);
    if (static_cast<qsizetype>(mitad) < tamano) return;
    do {
        mitad >>= 1;
        --cinfo;
    } while (cinfo > 0 && tamano <= static_cast<qsizetype>(mitad));
    cmf = (cmf & 0x0f) | (cinfo << 4);
    datos[0] = static_cast<unsigned char>(cmf);
    unsigned flg = datos[1] & 0xe0;
    flg += 0x1f - ((cmf << 8) + flg) % 0x1f;
    datos[1] = static_cast<unsigned char>(flg);
}

// A thread's compressor, kept from image to image: setting one up clears and allocates some
// hundred KB, dearer than compressing a QR. Reset, it gives the stream a new one would.
struct Compresor {
    z_stream z{};
    int bits = 0;
    ~Compresor() {
        if (bits) deflateEnd(&z);
    }
    bool preparar(int b) {
        if (bits == b) return deflateReset(&z) == Z_OK;
        if (bits) deflateEnd(&z);
        z = z_stream{};
        bits = deflateInit2(&z, kNivel, Z_DEFLATED, b, kMemoria, Z_DEFAULT_STRATEGY) == Z_OK ? b : 0;
        return bits != 0;
    }
};

}  // namespace

QByteArray PngBinario(int ancho, int alto, const QByteArray& filas, int puntosPorMetro) {
    thread_local Compresor compresor;
    if (!compresor.preparar(bitsVentana(filas.size()))) return QByteArray();
    z_stream& z = compresor.z;
    QByteArray comprimido(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(filas.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(filas.constData()));
    z.avail_in = static_cast<uInt>(filas.size());
    z.next_out = reinterpret_cast<Bytef*>(comprimido.data());
    z.avail_out = static_cast<uInt>(comprimido.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return QByteArray();
    const auto largo = static_cast<qsizetype>(z.total_out);
    if (largo < 2) return QByteArray();
    ajustarCabecera(reinterpret_cast<unsigned char*>(comprimido.data()), filas.size());

    QByteArray png;
    png.reserve(largo + 128);
    png.append("\x89PNG\r\n\x1a\n", 8);
    char cabecera[13];
    qToBigEndian(static_cast<quint32>(ancho), cabecera);
    qToBigEndian(static_cast<quint32>(alto), cabecera + 4);
    cabecera[8] = 1;   // one bit a pixel
    cabecera[9] = 3;   // palette
    cabecera[10] = 0;  // deflate
    cabecera[11] = 0;  // filters of the standard
    cabecera[12] = 0;  // not interlaced
    agregarChunk(png, "IHDR", cabecera, 13);
    agregarChunk(png, "PLTE", "\xff\xff\xff\x00\x00\x00", 6);
    char resolucion[9];
    qToBigEndian(static_cast<quint32>(puntosPorMetro), resolucion);
    qToBigEndian(static_cast<quint32>(puntosPorMetro), resolucion + 4);
    resolucion[8] = 1;  // per metre
    agregarChunk(png, "pHYs", resolucion, 9);
    for (qsizetype desde = 0; desde < largo; desde += kTamanoIdat)
        agregarChunk(png, "IDAT", comprimido.constData() + desde,
                     static_cast<int>(std::min<qsizetype>(kTamanoIdat, largo - desde)));
    agregarChunk(png, "IEND", nullptr, 0);
    return png;
}
