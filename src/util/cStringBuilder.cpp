/*
 * Keeps one QString as a padded buffer: lCapacityBytes is its full size and lUsedBytes the part
 * that is text, both in bytes and both even. TheString and Insert first ask ensureCapacity for
 * room, then copy raw characters, and only then update lUsedBytes, so an error raised while
 * growing leaves the text untouched. Append is an insertion at the end.
 */
#include "util/cStringBuilder.h"

#include <cstring>
#include <limits>

#include "errors/ErrorInfo.h"

namespace {

constexpr int kSubscriptOutOfRange = 9;
constexpr int kOverflow = 6;
constexpr int kInvalidArgument = 5;

[[noreturn]] void raise(int number, const QString& description) {
    throw BuzonError(number, description, QStringLiteral("cStringBuilder"));
}

// Takes 64 bits so that callers can form a sum or product beyond the 32-bit range and have it
// refused here instead of wrapping.
qint32 checked(qint64 bytes) {
    if (bytes > std::numeric_limits<qint32>::max() || bytes < std::numeric_limits<qint32>::min())
        raise(kOverflow, QStringLiteral("Desbordamiento"));
    return static_cast<qint32>(bytes);
}

qint64 bytesOf(const QString& text) { return qint64(text.size()) * 2; }

}  // namespace

void cStringBuilder::ChunkSize(int iChunkSize) {
    if (iChunkSize < 1) raise(kInvalidArgument, QStringLiteral("El tamaño de bloque debe ser mayor que cero"));
    lChunkBytes = checked(qint64(iChunkSize) * 2);
}

QString cStringBuilder::toString() const { return lUsedBytes == 0 ? QString() : sBuffer.left(lUsedBytes / 2); }

void cStringBuilder::resizeBuffer(qint32 newCapacityBytes) {
    // Spare room holds blanks, as the buffer always has.
    sBuffer.resize(newCapacityBytes / 2, QLatin1Char(' '));
    lCapacityBytes = newCapacityBytes;
}

void cStringBuilder::ensureCapacity(qint64 needBytes) {
    checked(needBytes);
    if (lCapacityBytes >= needBytes) return;
    const qint64 missing = needBytes - lCapacityBytes;
    // Rounds the shortage up to whole chunks. With the 16384-byte chunk and no capacity yet, a
    // need of 16386 bytes gives (16386 + 16383) / 16384 = 2 chunks, so 32768 bytes.
    const qint64 chunks = (missing + lChunkBytes - 1) / lChunkBytes;
    resizeBuffer(checked(lCapacityBytes + chunks * lChunkBytes));
}

void cStringBuilder::TheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    ensureCapacity(bytesOf(sThis));
    std::memcpy(sBuffer.data(), sThis.constData(), size_t(sThis.size()) * sizeof(QChar));
    lUsedBytes = checked(bytesOf(sThis));
}

void cStringBuilder::Clear() {
    sBuffer.clear();
    lUsedBytes = 0;
    lCapacityBytes = 0;
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Append(const QString& sThis) { Insert(Length(), sThis); }

void cStringBuilder::Insert(int iIndex, const QString& sThis) {
    const qint64 p = qint64(iIndex) * 2;
    if (iIndex < 0 || p > lUsedBytes)
        raise(kSubscriptOutOfRange, QStringLiteral("El subíndice está fuera del intervalo"));
    const qint64 n = bytesOf(sThis);
    if (n == 0) return;
    ensureCapacity(lUsedBytes + n);
    // Fetched after ensureCapacity, since the resize may move the buffer.
    QChar* data = sBuffer.data();
    const qsizetype at = iIndex;
    const qsizetype used = lUsedBytes / 2;
    // The ranges can overlap, hence memmove: putting XY at 1 in abcd first moves bcd to 3, then
    // the copy fills 1 and 2, giving aXYbcd.
    std::memmove(data + at + sThis.size(), data + at, size_t(used - at) * sizeof(QChar));
    std::memcpy(data + at, sThis.constData(), size_t(sThis.size()) * sizeof(QChar));
    lUsedBytes = checked(lUsedBytes + n);
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    // The sums are made in 64 bits, so a large index plus length cannot wrap past the test. A
    // removal reaching beyond the text is refused, not cut short.
    if (iIndex < 0 || lLen < 0 || qint64(iIndex) * 2 > lUsedBytes || (qint64(iIndex) + lLen) * 2 > lUsedBytes)
        raise(kSubscriptOutOfRange, QStringLiteral("El subíndice está fuera del intervalo"));
    QChar* data = sBuffer.data();
    const qsizetype used = lUsedBytes / 2;
    std::memmove(data + iIndex, data + iIndex + lLen, size_t(used - iIndex - lLen) * sizeof(QChar));
    // The freed tail goes back to blanks, like the rest of the spare room.
    std::fill(data + used - lLen, data + used, QLatin1Char(' '));
    lUsedBytes -= lLen * 2;
}

int cStringBuilder::Find(QString sToFind, int lStartIndex, Compare compare) const {
    // A start of zero or less means the first character; one beyond the text finds nothing.
    const int start = lStartIndex <= 0 ? 1 : lStartIndex;
    if (start > Length()) return 0;
    const QStringView text(sBuffer.constData(), Length());
    const qsizetype at =
        text.indexOf(sToFind, start - 1, compare == TextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? 0 : int(at) + 1;
}

void cStringBuilder::HeapMinimize() {
    const qint64 spare = qint64(lCapacityBytes) - lUsedBytes;
    if (spare <= lChunkBytes) return;
    // Drops whole chunks until at most one is spare. With 16384-byte chunks and 40000 spare bytes,
    // 39999 / 16384 = 2 chunks go and 7232 bytes stay, so the text is not cut.
    const qint64 chunks = (spare - lChunkBytes + lChunkBytes - 1) / lChunkBytes;
    resizeBuffer(checked(lCapacityBytes - chunks * lChunkBytes));
}
