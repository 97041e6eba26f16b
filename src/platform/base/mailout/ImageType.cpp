#include "mailout/ImageType.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>

namespace ImageType {

namespace {

quint32 bigEndian32(const QByteArray& b, qsizetype i) {
    const auto u = [&](qsizetype k) { return static_cast<quint32>(static_cast<uchar>(b.at(i + k))); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// An ISO media file whose "ftyp" box names the AVIF brand, as its major or a compatible brand.
bool avif(const QByteArray& b) {
    if (b.size() < 16 || b.mid(4, 4) != "ftyp") return false;
    const qsizetype end = std::min<qsizetype>(b.size(), bigEndian32(b, 0));
    for (qsizetype i = 8; i + 4 <= end; i += 4) {
        if (i == 12) continue;  // the minor version, no brand
        const QByteArray brand = b.mid(i, 4);
        if (brand == "avif" || brand == "avis") return true;
    }
    return false;
}

// A text whose first element, past an XML declaration, comments and a doctype, is <svg>.
bool svg(const QByteArray& b) {
    static const QRegularExpression start(
        QStringLiteral("^\\x{FEFF}?\\s*(?:<\\?xml[^>]*>\\s*)?(?:(?:<!--.*?-->|<!DOCTYPE[^>]*>)\\s*)*<svg[\\s>/]"),
        QRegularExpression::DotMatchesEverythingOption);
    return start.match(QString::fromUtf8(b)).hasMatch();
}

}  // namespace

QString mimeTypeOf(const QByteArray& head) {
    const QByteArray& b = head;
    if (b.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) return QStringLiteral("image/png");
    if (b.startsWith("\xFF\xD8\xFF")) return QStringLiteral("image/jpeg");
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return QStringLiteral("image/gif");
    if (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") return QStringLiteral("image/webp");
    if (avif(b)) return QStringLiteral("image/avif");
    if (b.startsWith("BM") && b.size() >= 26) return QStringLiteral("image/bmp");
    // An icon's or cursor's directory: reserved 0, type 1 or 2, at least one entry.
    if (b.size() >= 6 && b.at(0) == 0 && b.at(1) == 0 && (b.at(2) == 1 || b.at(2) == 2) && b.at(3) == 0 &&
        (b.at(4) != 0 || b.at(5) != 0))
        return QStringLiteral("image/x-icon");
    if (svg(b)) return QStringLiteral("image/svg+xml");
    return {};
}

QString mimeTypeOf(QIODevice* device) {
    if (!device || !device->seek(0)) return {};
    const QByteArray head = device->read(kHeadBytes);
    device->seek(0);
    return mimeTypeOf(head);
}

QString mimeTypeOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return mimeTypeOf(file.read(kHeadBytes));
}

}  // namespace ImageType
