#pragma once
#include <QSet>
#include <QString>

// The one rule of which pictures go out with a message, beside the builder that asks it
// (ServicioEnvio, for every sender) and asked by the editor's notice alike, so that what the
// window says is what the mail carries. A picture goes by its
// own bytes (mailout/ImageType: PNG, JPEG, GIF, WebP, AVIF, BMP, ICO, SVG), byte for byte,
// whatever image plugins this machine has.
namespace ImagenQueViaja {

// Whether the local file `archivo` goes out as a picture of the message: its bytes are a
// picture, and the user inserted it in this session (`insertadas`, canonical paths) or it lies
// inside the answered message's own folder `carpeta`. Any other local address (a quoted mail
// pointing at a file of this machine) stays an address.
bool permitida(const QString& archivo, const QSet<QString>& insertadas, const QString& carpeta);
// The first half of `permitida`: the file is one the message may carry, by where it is. The send
// asks this, and then the bytes itself, to say which of them were no picture.
bool enSuLugar(const QString& archivo, const QSet<QString>& insertadas, const QString& carpeta);

// How many of the pictures of `html` (sources as written, relative to the message's folder
// `carpeta`) go out: those written with their bytes (data:) and the files `permitida` takes.
qsizetype enPagina(const QString& html, const QString& carpeta);

}  // namespace ImagenQueViaja
