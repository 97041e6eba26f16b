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
// Characters shown; the rest is left out, with a line that says so. The layout of text costs
// tens of microseconds a line: this much lays out in a fraction of a second.
constexpr qsizetype kCaracteres = 300000;
// What a change of writing system (Latin to Cyrillic, Hebrew or Japanese kana...) costs,
// counted as characters against kCaracteres: the layout shapes each run of one writing system
// apart, and a run costs about what this many characters do. Text that mixes them at every
// character is shown shorter.
constexpr qsizetype kCambioEscritura = 16;
// Lines shown: of a plain text, of preformatted text, and the paragraphs, line breaks, rows
// and other blocks of a page (each is a block or a line of its own, the layout's costliest
// unit); past them the rest is left out, with the same line.
constexpr qsizetype kLineas = 10000;
// Characters of a word laid out without a break opportunity. The layout looks for the end of
// a word on every line it breaks, so a longer word costs the square of its length; an
// invisible break opportunity (U+200B) is put after every this many characters.
constexpr qsizetype kPalabra = 200;
// Format runs of a rich text read into a page (its text goes on in the format its last run
// began with), and the largest font, in points, it is shown in.
constexpr qsizetype kTramos = 10000;
constexpr int kPuntosLetra = 72;
// Combining marks shown on one character (accents, vowel signs: a real script puts a few on
// a letter). The layout shapes a letter and all its marks as one piece, in time that grows
// faster than their number; the marks past these are left out of the page.
constexpr int kMarcas = 16;
// Pictures shown; each costs milliseconds to lay out. The rest are named in the text.
constexpr int kImagenes = 100;
// The columns and rows one table cell may span: more than any real table uses, and the
// layout's time grows with the grid the spans ask for.
constexpr int kColumnasCelda = 50;
constexpr int kFilasCelda = 500;
// The largest width or height, in pixels, an element may ask for in its attributes, and the
// largest padding, spacing, border or margin: more than a message uses, and a page or a cell
// larger than that costs the layout and the painting in proportion.
constexpr int kMedida = 2000;
constexpr int kMargen = 100;
// The grid cells (rows by columns) of all the page's tables; from the table that would pass
// it on, the rest of the body is text.
constexpr qint64 kRejilla = 200000;
// Style rules by elements: the viewer tries most rules of a style sheet on every element, so
// a page of many elements and a sheet of many rules cost their product. A real message's
// sheet fits whole (a few hundred rules on a few thousand elements).
constexpr qint64 kReglasPorElementos = 3000000;
// Characters of a body's source read at all (its markup included).
constexpr qsizetype kFuente = 2 * 1024 * 1024;

// The lines that say what was done (shown in the page itself).
QString avisoTexto();
QString avisoCorte();

// Applies the bounds to the content of `raiz` (an HTML document parsed by libxml2);
// `fuenteCortada` when its source was cut at kFuente, which the closing line then says.
// Returns the elements left.
int acotar(_xmlNode* raiz, bool fuenteCortada);

// Cuts the style sheets of `raiz` after the rules that fit kReglasPorElementos with the page's
// `elementos`; the page is then shown with less of its styling.
void acotarReglas(_xmlNode* raiz, int elementos);

// A plain text cut to the characters and lines shown, with the line that says so when it was
// cut, and its overlong words given break opportunities.
QString textoAcotado(const QString& texto);

// Where the word a text ends in stands: its characters and the marks on its last one. A word
// can run on through many texts (one per inline element, "<b>x</b><i>y</i>…"), and the layout
// sees it whole, so the next text of the same line goes on counting from here.
struct Palabra {
    qsizetype largo = 0;
    int marcas = 0;
};

// The text with a break opportunity after every kPalabra characters of a word, and no more
// than kMarcas combining marks on one character; the first form goes on from `palabra` and
// leaves it where the text ends.
QString conCortes(const QString& texto, Palabra& palabra);
QString conCortes(const QString& texto);

// What a picture past the ones shown becomes: its name (its alternative text, else its file).
QString nombreImagen(const QString& alt, const QString& src);

}  // namespace CotasPagina
