// The pixels a received picture costs the engine, read from its header by hand: whatever the
// bytes, reading ends, the count is a size or -1, and a picture Qt's own readers give a size for
// is never counted smaller than that size (a count below what a decoder makes of the bytes would
// let the picture past the page's bounds).
#include <QBuffer>
#include <QImageReader>

#include "FuzzSupport.h"
#include "mailbox/pagina/PixelesImagen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    QBuffer b;
    b.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!b.open(QIODevice::ReadOnly)) return 0;
    const qint64 pixeles = PixelesImagen::de(&b);
    FUZZ_CHECK(pixeles == -1 || pixeles > 0, QString::number(pixeles));
    if (pixeles < 0) return 0;
    b.seek(0);
    QImageReader qt(&b);
    qt.setDecideFormatFromContent(true);
    const QSize tamano = qt.size();
    if (tamano.isValid() && !tamano.isEmpty()) {
        const qint64 segunQt = qint64(tamano.width()) * tamano.height();
        FUZZ_CHECK(pixeles >= segunQt, QStringLiteral("%1 < %2 (%3)").arg(pixeles).arg(segunQt).arg(qt.format()));
    }
    return 0;
}
