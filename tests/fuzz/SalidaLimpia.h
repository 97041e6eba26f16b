#pragma once
// The cleaner's promise on its own output, checked as libxml2's HTML parser reads the output
// back: no element that runs, frames, embeds or redirects, no event handler, no source but the
// message's own (cid:, inline data pictures, names inside its folder), no link but http,
// https, mailto or a relative one, and no style, read as a CSS parser reads it, that loads or
// runs. Shared by the cleaner's fuzz harnesses and its table test.
#include <QString>
#include <QStringList>

namespace SalidaLimpia {

// Whether a picture's or a background's source is the message's own.
bool recursoPropio(const QString& valor);
// Whether a link's target is one a reader may follow.
bool enlaceAdmitido(const QString& valor);
// Whether a style sheet or style attribute, its comments dropped and its escapes decoded,
// holds url(), @import, expression() or a binding.
bool estiloCarga(const QString& css);

// The CSS `html` holds as libxml2's HTML parser reads it: each style sheet's text and each style
// attribute, in document order.
QStringList estilos(const QString& html);

// Each broken promise in `html`, described; empty when it keeps them all.
QStringList faltas(const QString& html);

// The page engine's promise on top: each source of `html` (a picture, a background) that is
// neither an inline data picture nor the one name of a file that exists in `carpeta` (no query,
// no fragment, no cid:), described; empty when there is none.
QStringList fuentesAjenas(const QString& html, const QString& carpeta);

// A page file's text as a browser reads its bytes (PaginaMensaje::bytesPagina): UTF-8 behind its
// byte-order mark, else Windows-1252.
QString textoDePagina(const QByteArray& bytes);

// A folder holding one picture, "foto.png" (1 x 1), and one text, "nota.txt"; made once.
QString carpetaConFoto();

}  // namespace SalidaLimpia
