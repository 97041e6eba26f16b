#include "mailbox/pagina/PixelesImagen.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstdlib>

namespace PixelesImagen {

namespace {

// The bytes of a picture, read where a header says, so a large file is read only as far as
// its header needs; byte by byte through a window of a few KB.
class Bytes {
public:
    explicit Bytes(QIODevice* d) : d_(d), tamano_(d->size()) {}
    // `n` bytes at `pos`; fewer at the end of the data.
    QByteArray en(qint64 pos, qint64 n) const {
        return pos >= 0 && pos < tamano_ && d_->seek(pos) ? d_->read(n) : QByteArray();
    }
    // The byte at `pos`, -1 past the end.
    int byte(qint64 pos) {
        if (pos < inicio_ || pos >= inicio_ + ventana_.size()) {
            ventana_ = en(pos, 4096);
            inicio_ = pos;
        }
        return pos - inicio_ < ventana_.size() ? static_cast<uchar>(ventana_.at(pos - inicio_)) : -1;
    }

private:
    QIODevice* d_;
    qint64 tamano_;
    QByteArray ventana_;
    qint64 inicio_ = 0;
};

quint32 u8(const QByteArray& b, int i) { return static_cast<uchar>(b.at(i)); }
quint32 le16(const QByteArray& b, int i) { return u8(b, i) | u8(b, i + 1) << 8; }
quint32 be16(const QByteArray& b, int i) { return u8(b, i) << 8 | u8(b, i + 1); }
quint32 le32(const QByteArray& b, int i) { return le16(b, i) | le16(b, i + 2) << 16; }
quint32 be32(const QByteArray& b, int i) { return be16(b, i) << 16 | be16(b, i + 2); }

qint64 area(qint64 ancho, qint64 alto) { return ancho > 0 && alto > 0 ? ancho * alto : -1; }

const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);

// The size IHDR declares, the first chunk of every PNG (an animated PNG's frames lie inside it).
qint64 png(const QByteArray& b) {
    if (b.size() < 24 || !b.startsWith(kPng) || b.mid(12, 4) != "IHDR") return -1;
    return area(be32(b, 16) & 0x7FFFFFFF, be32(b, 20) & 0x7FFFFFFF);
}

// The first frame header (SOF0..SOF15 but DHT, JPG and DAC), walking the segments before it as
// the decoder does: what lies between segments is skipped to the next marker.
qint64 jpeg(Bytes& bytes) {
    qint64 pos = 2;
    for (;;) {
        int c = bytes.byte(pos);
        while (c >= 0 && c != 0xFF) c = bytes.byte(++pos);
        while (c == 0xFF) c = bytes.byte(++pos);
        if (c < 0) return -1;
        ++pos;
        const quint32 marcador = c;
        // A stuffed zero is no marker; TEM, RSTn and SOI stand alone.
        if (marcador == 0x00 || marcador == 0x01 || (marcador >= 0xD0 && marcador <= 0xD8)) continue;
        if (marcador == 0xD9 || marcador == 0xDA) return -1;  // the end, or the data, before any frame
        const QByteArray segmento = bytes.en(pos, 7);
        if (segmento.size() < 2 || be16(segmento, 0) < 2) return -1;
        const bool cuadro =
            marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC;
        if (cuadro) return segmento.size() < 7 ? -1 : area(be16(segmento, 5), be16(segmento, 3));
        pos += be16(segmento, 0);
    }
}

// The logical screen, grown to hold every frame where it lies on it: the engine paints the
// frames on a surface of the screen's size, and a frame past the screen enlarges it. Every
// block is walked to the trailer; a GIF cut short counts the frames it holds.
qint64 gif(Bytes& bytes, const QByteArray& cabecera) {
    if (cabecera.size() < 13) return -1;
    qint64 ancho = le16(cabecera, 6), alto = le16(cabecera, 8);
    const auto tabla = [](quint32 campos) { return (campos & 0x80) ? qint64(3) << ((campos & 7) + 1) : 0; };
    qint64 pos = 13 + tabla(u8(cabecera, 10));
    // Data sub-blocks: a length byte then that many bytes, to a zero length.
    const auto pasarBloques = [&] {
        for (int n = bytes.byte(pos); n >= 0; n = bytes.byte(pos)) {
            pos += 1 + n;
            if (n == 0) return true;
        }
        return false;
    };
    for (int b = bytes.byte(pos); b >= 0; b = bytes.byte(pos)) {
        if (b == 0x21) {  // an extension: its label, then its sub-blocks
            pos += 2;
        } else if (b == 0x2C) {  // a frame: where it lies, its size, its colour table
            const QByteArray d = bytes.en(pos, 10);
            if (d.size() < 10) break;
            ancho = std::max<qint64>(ancho, le16(d, 1) + le16(d, 5));
            alto = std::max<qint64>(alto, le16(d, 3) + le16(d, 7));
            pos += 10 + tabla(u8(d, 9)) + 1;  // and the code size
        } else {
            break;  // the trailer, or what no decoder reads further
        }
        if (!pasarBloques()) break;
    }
    return area(ancho, alto);
}

// The canvas of a WebP picture, from its first chunk; an animation's frames lie inside it.
qint64 webp(const QByteArray& b) {
    if (b.size() < 30 || b.mid(8, 4) != "WEBP") return -1;
    const QByteArray trozo = b.mid(12, 4);
    if (trozo == "VP8X") return area((u8(b, 24) | le16(b, 25) << 8) + 1, (u8(b, 27) | le16(b, 28) << 8) + 1);
    if (trozo == "VP8L")
        return area((le16(b, 21) & 0x3FFF) + 1, ((u8(b, 22) >> 6) | u8(b, 23) << 2 | (u8(b, 24) & 0x0F) << 10) + 1);
    if (trozo == "VP8 ") return area(le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF);
    return -1;
}

// The size a bitmap's information header gives (`b` from its start): the old 12-byte header's
// 16-bit sizes, or a later one's signed 32-bit ones (a negative height is a bitmap drawn top
// down; an icon's bitmap counts its mask in its height, which only makes the count larger).
qint64 cabeceraBmp(const QByteArray& b) {
    if (b.size() < 12) return -1;
    const quint32 largo = le32(b, 0);
    if (largo == 12) return area(le16(b, 4), le16(b, 6));
    if (largo < 16) return -1;
    return area(static_cast<qint32>(le32(b, 4)), std::llabs(static_cast<qint32>(le32(b, 8))));
}

// An icon's or a cursor's largest entry: each by the size its directory gives and by the size
// of the picture it holds (a PNG or a bitmap), whichever is larger.
qint64 icono(Bytes& bytes, const QByteArray& cabecera) {
    const quint32 entradas = le16(cabecera, 4);
    if (entradas == 0) return -1;
    qint64 mayor = -1;
    for (quint32 i = 0; i < entradas; ++i) {
        const QByteArray e = bytes.en(6 + 16 * qint64(i), 16);
        if (e.size() < 16) return -1;
        const qint64 directorio = area(u8(e, 0) ? u8(e, 0) : 256, u8(e, 1) ? u8(e, 1) : 256);
        const QByteArray imagen = bytes.en(le32(e, 12), 24);
        const qint64 propia = imagen.startsWith(kPng) ? png(imagen) : cabeceraBmp(imagen);
        if (propia < 0) return -1;
        mayor = std::max({mayor, directorio, propia});
    }
    return mayor;
}

}  // namespace

qint64 de(QIODevice* datos) {
    Bytes bytes(datos);
    const QByteArray cabecera = bytes.en(0, 30);
    if (cabecera.startsWith(kPng)) return png(cabecera);
    if (cabecera.startsWith("\xFF\xD8")) return jpeg(bytes);
    if (cabecera.startsWith("GIF87a") || cabecera.startsWith("GIF89a")) return gif(bytes, cabecera);
    if (cabecera.startsWith("RIFF")) return webp(cabecera);
    if (cabecera.startsWith("BM")) return cabecera.size() < 26 ? -1 : cabeceraBmp(cabecera.mid(14));
    if (cabecera.size() >= 6 && le16(cabecera, 0) == 0 && (le16(cabecera, 2) == 1 || le16(cabecera, 2) == 2))
        return icono(bytes, cabecera);
    return -1;
}

}  // namespace PixelesImagen
