#pragma once
#include <QString>

// A link or a source of a received page as a browser reads it: control characters and blanks
// inside a scheme are ignored ("java\tscript:" is javascript:), surrounding blanks dropped, and a
// name relative to the page resolved, percent-decoded, inside the page's folder. Shared by the
// cleaner, which judges every value this way, the page maker, which names files by it, and the
// rule of which pictures travel (ImagenQueViaja), which counts them as the page names them.
namespace UrlLeida {

// The scheme as a browser would read it, lower case; empty for a relative reference.
QString esquema(const QString& valor);
// The value as the page will hold it: without control characters, trimmed. Writers and
// browsers drop those, so a value is checked (and written) without them; otherwise
// "/\x18/host/x" would pass as a relative name and be shown as "//host/x".
QString valorEscrito(const QString& valor);
// "//host", "\\host", "/\host": another machine, whatever the scheme it borrows.
bool deOtraMaquina(const QString& valor);
// A name inside the page's folder: not absolute, no way up, no drive, no other machine;
// checked as written and percent-decoded, since the viewer reads it decoded. A "%" must begin
// an escape (decoders differ on one that escapes nothing).
bool nombrePropio(const QString& valor);
// The file of the page's folder a relative reference names (its query and fragment dropped),
// resolved as the engine resolves it: percent-decoded, "\" read as "/", empty and "." segments
// dropped, each ".." taking back the segment before. "foto.gif", "./foto.gif", ".//foto.gif",
// "a/../foto.gif" and "%66oto.gif" are one file, named "foto.gif". "" when it leaves the folder
// or is no name of its own (nombrePropio, checked on the result).
QString nombreEnCarpeta(const QString& valor);

}  // namespace UrlLeida
