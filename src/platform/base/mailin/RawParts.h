#pragma once
#include <QByteArrayView>
#include <QList>

// The bytes of a message's parts as the message has them, found by the boundaries the parser
// read: what GMime makes of a part (an attached message above all) is not always what came.
// Every view points into the bytes given; a null view stands for a part that could not be told
// apart. Each call reads its bytes once.
namespace RawParts {

// What follows the blank line that ends the header fields of a part (or of a message); empty
// when it has no such line, null when `part` is null.
QByteArrayView content(QByteArrayView part);

// The parts of the multipart `multipart` (its header fields and its content), each with its own
// header fields, without the line break that belongs to the next boundary line. None when the
// lines of `boundary` do not give `count` parts, as the parser read them.
QList<QByteArrayView> split(QByteArrayView multipart, const char* boundary, int count);

}  // namespace RawParts
