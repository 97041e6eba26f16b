#include "printing/buffers/PngQr.h"

#include "printing/buffers/GeneradorQr.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {
constexpr int kPixelesPorModulo = 4;
constexpr int kZonaSilenciosa = 4;  // modules, as the standard asks
// The fastest level: it packs these images about as small as Qt's writer did, and the next
// levels save little for a clearly longer time (the higher ones chase the many repeats). The
// default memory level for the same reason: a smaller hash table is quicker to reset but finds
// matches more slowly.
constexpr int kNivelCompresion = 1;

// One deflate stream a thread, initialised once and reset for each image: its state and
// window are large next to an image, and making them anew for each one was most of the cost
// of writing it.
class Compresor {
public:
    Compresor() { listo_ = deflateInit(&z_, kNivelCompresion) == Z_OK; }
    ~Compresor() {
        if (listo_) deflateEnd(&z_);
    }
    Compresor(const Compresor&) = delete;
    Compresor& operator=(const Compresor&) = delete;

    // Compresses datos into salida from offset on (salida grows to hold the worst case and
    // is cut to what was written). False on failure.
    bool comprimir(const std::vector<unsigned char>& datos, QByteArray& salida, qsizetype offset) {
        if (!listo_ || deflateReset(&z_) != Z_OK) return false;
        const uLong cota = deflateBound(&z_, static_cast<uLong>(datos.size()));
        salida.resize(offset + static_cast<qsizetype>(cota));
        z_.next_in = const_cast<Bytef*>(datos.data());
        z_.avail_in = static_cast<uInt>(datos.size());
        z_.next_out = reinterpret_cast<Bytef*>(salida.data() + offset);
        z_.avail_out = static_cast<uInt>(cota);
        if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
        salida.resize(offset + static_cast<qsizetype>(z_.total_out));
        return true;
    }

private:
    z_stream z_{};
    bool listo_ = false;
};

void agregarEntero(QByteArray& b, quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(bytes, 4);
}

// Closes the chunk whose length field starts at inicio: its length and the CRC of its type and
// data.
void cerrarTrozo(QByteArray& b, qsizetype inicio) {
    const qsizetype largo = b.size() - inicio - 8;
    const quint32 v = static_cast<quint32>(largo);
    b[inicio] = char(v >> 24);
    b[inicio + 1] = char(v >> 16);
    b[inicio + 2] = char(v >> 8);
    b[inicio + 3] = char(v);
    const auto* tipo = reinterpret_cast<const Bytef*>(b.constData() + inicio + 4);
    agregarEntero(b, static_cast<quint32>(crc32(0L, tipo, static_cast<uInt>(largo + 4))));
}

qsizetype abrirTrozo(QByteArray& b, const char* tipo) {
    const qsizetype inicio = b.size();
    agregarEntero(b, 0);
    b.append(tipo, 4);
    return inicio;
}
}  // namespace

QByteArray PngDeSimbolo(const SimboloQr& simbolo) {
    const int modulos = simbolo.lado;
    if (modulos <= 0 || simbolo.modulos.size() != qsizetype(modulos) * modulos) return QByteArray();
    const int lado = (modulos + 2 * kZonaSilenciosa) * kPixelesPorModulo;
    const size_t porFila = 1 + (static_cast<size_t>(lado) + 7) / 8;  // the filter byte, then the pixels

    // The rows as the image data holds them, each behind its filter byte. A row that repeats the
    // one above (the other three pixel rows of a module, the quiet zone's) is filter 2 ("up")
    // and all zeros, which packs smaller than a copy at the same speed; the others are filter 0
    // with the pixels themselves: eight a byte, the leftmost in the top bit, 1 white. A module
    // is four pixels, half a byte; the quiet zone and the padding stay white.
    static_assert(kPixelesPorModulo == 4 && (kZonaSilenciosa * kPixelesPorModulo) % 8 == 0);
    thread_local std::vector<unsigned char> filas;
    filas.assign(porFila * static_cast<size_t>(lado), 0);
    for (size_t y = 0; y < static_cast<size_t>(lado); ++y) filas[y * porFila] = 2;
    const auto filaPropia = [&](int y) {
        unsigned char* fila = filas.data() + static_cast<size_t>(y) * porFila;
        fila[0] = 0;
        std::memset(fila + 1, 0xFF, porFila - 1);
        return fila + 1;
    };
    filaPropia(0);
    for (int y = 0; y < modulos; ++y) {
        unsigned char* fila =
            filaPropia((y + kZonaSilenciosa) * kPixelesPorModulo) + kZonaSilenciosa * kPixelesPorModulo / 8;
        // Two modules a byte, by arithmetic rather than a branch: the modules are as good as
        // random, and a branch on each one is mispredicted half the time.
        const char* m = simbolo.modulos.constData() + qsizetype(y) * modulos;
        int x = 0;
        for (; x + 1 < modulos; x += 2)
            fila[x / 2] = static_cast<unsigned char>((m[x] != '1') * 0xF0 | (m[x + 1] != '1') * 0x0F);
        if (x < modulos) fila[x / 2] = static_cast<unsigned char>((m[x] != '1') * 0xF0 | 0x0F);
    }
    filaPropia((modulos + kZonaSilenciosa) * kPixelesPorModulo);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const qsizetype encabezado = abrirTrozo(png, "IHDR");
    agregarEntero(png, static_cast<quint32>(lado));
    agregarEntero(png, static_cast<quint32>(lado));
    png.append("\x01\x00\x00\x00\x00", 5);  // bit depth 1, grayscale, deflate, no filter set, no interlace
    cerrarTrozo(png, encabezado);
    const qsizetype datos = abrirTrozo(png, "IDAT");
    thread_local Compresor compresor;
    if (!compresor.comprimir(filas, png, png.size())) return QByteArray();
    cerrarTrozo(png, datos);
    cerrarTrozo(png, abrirTrozo(png, "IEND"));
    return png;
}
