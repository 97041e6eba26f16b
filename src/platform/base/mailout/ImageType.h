#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// What kind of picture a file holds, read from its own first bytes, never from its name or from
// the image plugins Qt happens to have: a mail reader shows the picture by its bytes, so the
// send decides by them too.
namespace ImageType {

// How many bytes from the start `mimeTypeOf` needs at most.
constexpr qsizetype kHeadBytes = 1024;

// The MIME type of the picture whose first bytes are `head`: image/png, image/jpeg, image/gif,
// image/webp, image/avif, image/bmp, image/x-icon (icons and cursors) or image/svg+xml; "" for
// anything else.
QString mimeTypeOf(const QByteArray& head);
// The same for the bytes of `device` from its start (its position is left at the start).
QString mimeTypeOf(QIODevice* device);
// The same for a local file; "" when it cannot be read.
QString mimeTypeOfFile(const QString& path);

}  // namespace ImageType
