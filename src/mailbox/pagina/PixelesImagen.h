#pragma once
#include <QtGlobal>

class QIODevice;

// The pixels a picture takes once the browser engine decodes it, read from its header by hand.
// The engine decodes by what the bytes are, never by a name, and a picture costs it four bytes
// for every pixel of the largest surface it paints, whatever the file's size: a GIF's logical
// screen and each of its frames (a 35-byte GIF may declare a 16000 x 16000 screen around a 1 x 1
// frame, or the other way round), an icon's largest entry with the picture that entry holds.
// Read without decoding anything, in one pass: a JPEG's segments up to its frame header and a
// GIF's blocks are walked by their lengths, so the work is linear in the file's size at most.
namespace PixelesImagen {

// The pixels of the picture `datos` (a file or a buffer) holds, read from its first byte: PNG,
// JPEG (every frame kind: baseline, progressive, lossless, arithmetic), GIF, WebP (VP8, VP8L,
// VP8X), BMP, ICO and CUR. -1 for a header that cannot be read, or any other format: such a picture is
// counted as past every bound.
qint64 de(QIODevice* datos);

}  // namespace PixelesImagen
