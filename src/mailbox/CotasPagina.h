#pragma once
#include <QString>

struct _xmlNode;

// How much of a received body reaches the viewer. The viewer lays a page out on the window's
// thread, and its time grows with every level of nested tables (each level doubles it), with
// the number of cells and with the size of the text: a small hostile body could freeze the
// window for minutes. Past these bounds the rest of the body is shown as plain text, behind a
// line that says so, and text past the last bound is not shown (the stored body keeps it).
namespace CotasPagina {

// Tables deeper than this are shown as their text.
constexpr int kProfundidadTablas = 6;
// Table cells in the whole page; from the table that would pass the count on, the rest of the
// body is text.
constexpr int kCeldas = 4000;
// Elements in the whole page; the rest of the body is text.
constexpr int kElementos = 30000;
// Characters shown; the rest is left out, with a line that says so.
constexpr qsizetype kCaracteres = 1000000;
// Characters of a body's source read at all (its markup included).
constexpr qsizetype kFuente = 2 * kCaracteres;

// The lines that say what was done (shown in the page itself).
QString avisoTexto();
QString avisoCorte();

// Applies the bounds to the content of `raiz` (an HTML document parsed by libxml2);
// `fuenteCortada` when its source was cut at kFuente, which the closing line then says.
void acotar(_xmlNode* raiz, bool fuenteCortada);

// A plain text cut to the characters shown, with the line that says so when it was cut.
QString textoAcotado(const QString& texto);

}  // namespace CotasPagina
