#include "mailin/RawParts.h"

#include <cstring>

namespace {

// Where the line starting at `at` ends (at its "\n", or at the end).
qsizetype lineEnd(QByteArrayView text, qsizetype at) {
    const qsizetype end = text.indexOf('\n', at);
    return end < 0 ? text.size() : end;
}

bool blankFrom(QByteArrayView line, qsizetype at) {
    for (qsizetype i = at; i < line.size(); ++i)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r') return false;
    return true;
}

// 0: no boundary line; 1: a boundary between parts; 2: the closing one. As GMime reads them:
// "--" and the boundary, "--" at the close, then only blanks.
int boundaryLine(QByteArrayView line, QByteArrayView boundary) {
    if (!line.startsWith("--") || !line.sliced(2).startsWith(boundary)) return 0;
    const qsizetype after = 2 + boundary.size();
    if (blankFrom(line, after)) return 1;
    return line.sliced(after).startsWith("--") && blankFrom(line, after + 2) ? 2 : 0;
}

// Without the line break that the boundary line after it owns.
QByteArrayView withoutLastBreak(QByteArrayView part) {
    if (part.endsWith('\n')) part.chop(1);
    if (part.endsWith('\r')) part.chop(1);
    return part;
}

}  // namespace

namespace RawParts {

QByteArrayView content(QByteArrayView part) {
    if (part.isNull()) return {};
    for (qsizetype at = 0; at < part.size();) {
        const qsizetype end = lineEnd(part, at);
        const QByteArrayView line = part.sliced(at, end - at);
        if (line.isEmpty() || line == "\r") return part.sliced(qMin(end + 1, part.size()));
        at = end + 1;
    }
    return part.sliced(part.size());
}

QList<QByteArrayView> split(QByteArrayView multipart, const char* boundary, int count) {
    const QByteArrayView body = content(multipart);
    if (body.isNull() || !boundary || !*boundary || count <= 0) return {};
    const QByteArrayView mark(boundary, qsizetype(std::strlen(boundary)));
    QList<QByteArrayView> parts;
    qsizetype start = -1;  // where the part being read starts; -1 before the first boundary line
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype end = lineEnd(body, at);
        const int kind = boundaryLine(body.sliced(at, end - at), mark);
        if (kind != 0) {
            if (start >= 0) parts << withoutLastBreak(body.sliced(start, at - start));
            start = qMin(end + 1, body.size());
            if (kind == 2) {
                start = -1;
                break;
            }
        }
        at = end + 1;
    }
    if (start >= 0) parts << body.sliced(start);
    if (parts.size() != count) return {};
    return parts;
}

}  // namespace RawParts
