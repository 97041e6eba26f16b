#pragma once
#include <QString>

struct _xmlNode;

// How much of a received body is read to be shown. The cleaner's work (libxml2's parse and one
// walk of the tree) grows linearly with the source; past kFuente the body is shown cut, with a
// line that says so, and the stored body keeps all of it. The parser reads at most
// kProfundidad levels of elements, and a page nested deeper is shown cut there too.
namespace CotasPagina {

// Characters of a body's source read at all (its markup included).
constexpr qsizetype kFuente = 2 * 1024 * 1024;
// Elements nested in one another that libxml2's HTML parser reads (its own bound); what
// follows a deeper one is left out, with the same line.
constexpr int kProfundidad = 256;

// The bounds of the RTF reader's document, which the message's text box lays out with Qt's
// rich text: characters (a change of writing system counted as kCambioEscritura more), lines,
// format runs and the largest font, in points.
constexpr qsizetype kCaracteres = 300000;
constexpr qsizetype kCambioEscritura = 16;
constexpr qsizetype kLineas = 10000;
constexpr qsizetype kTramos = 10000;
constexpr int kPuntosLetra = 72;

// The line that says a body is shown cut (shown in the page itself).
QString avisoCorte();

// The part of `fuente` read: its first kFuente characters, never half a surrogate pair.
QString comienzo(const QString& fuente);

// Adds the line of avisoCorte at the end of the body of `raiz` (an HTML document parsed by
// libxml2), or of the page when it has none.
void avisarCorte(_xmlNode* raiz);

// A plain text as read: whole, or its comienzo() and the line that says so.
QString textoAcotado(const QString& texto);

}  // namespace CotasPagina
