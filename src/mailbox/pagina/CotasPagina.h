#pragma once
#include <QString>

struct _xmlNode;

// What the message pane reads of a received body, and what any page the browser engine is given
// may cost it. Bounds for showing: what is sent, quoted or stored is the stored body, whole.
//
// The pane reads a body's text and markup to kFuente characters and its inline pictures to
// kEnLinea (the cleaner's work, libxml2's parse and one walk of the tree, grows linearly with
// both); past them the body is shown cut, with a line that says so. The page made holds no more
// than kFuente characters of text and markup either, so read again it is not cut further. The parser reads at most
// kProfundidad levels of elements, and a page nested deeper is shown cut there too.
//
// The engine decodes a picture whole at its full size, four bytes a pixel, whatever its file
// size: a picture costs its pixels, every size it decodes to counted (a GIF's screen and each
// frame). They are read from its header when the page is made (PixelesImagen), and a picture past
// kPixelesImagen, or past what is left of kPixelesPagina for the whole page, or whose header
// cannot be read, is left out like a remote one. So is a file of the message's folder past the
// first kArchivosPagina a page names: each is a request, answered on the window's thread.
namespace CotasPagina {

// Characters of a body's text and markup the pane reads (its inline pictures not counted).
constexpr qsizetype kFuente = 2 * 1024 * 1024;
// Characters of inline pictures (the data of data: sources) the pane reads: past any body a mail
// server's usual 25 MB limit lets through (the HTML part is encoded once more, in base64).
constexpr qsizetype kEnLinea = 20 * 1024 * 1024;
// Elements nested in one another that libxml2's HTML parser reads (its own bound); what
// follows a deeper one is left out, with the same line.
constexpr int kProfundidad = 256;
// Pixels of one picture: a 48 MP phone photograph (8000 x 6000) and a 61 MP camera's (9504 x
// 6336) stay; no photograph sent by mail is larger, and one such picture decoded is 256 MB.
constexpr qint64 kPixelesImagen = 64LL * 1024 * 1024;
// Pixels of every picture of one page together (each named once): two of the largest
// photographs, 400 MB decoded, which keeps the engine's processes under 1 GB.
constexpr qint64 kPixelesPagina = 100LL * 1000 * 1000;
// Distinct files of the message's folder one page names. The engine's browser side answers each
// request on the window's thread, 0.3-0.7 ms apiece measured here: a body naming the 10,000
// pictures of its folder held that thread 7 s a pane. A newsletter names some tens.
constexpr int kArchivosPagina = 256;

// The line that says a body is shown cut (shown in the page itself).
QString avisoCorte();

// Why the pane leaves out a picture of the message's own (a file of its folder or an inline
// picture): its format, its own pixels, the page's pixels, the page's count of files.
enum class Omision { Formato, Grande, Pagina, Cantidad };
// The short text shown in the place of a picture left out; `formato` names the format the pane
// does not show ("SVG", "AVIF"), when known.
QString avisoImagen(Omision motivo, const QString& formato = QString());
// Puts `aviso` as plain text (never read as markup) before `imagen`, an element of a page
// parsed by libxml2.
void avisarImagen(_xmlNode* imagen, const QString& aviso);

// Where a read of `fuente` to `largo` characters ends: never inside a surrogate pair.
qsizetype corte(const QString& fuente, qsizetype largo);

// Adds the line of avisoCorte at the end of the body of `raiz` (an HTML document parsed by
// libxml2), or of the page when it has none.
void avisarCorte(_xmlNode* raiz);

// A plain text as the pane reads it: whole, or its first kFuente characters and the line that
// says so.
QString textoAcotado(const QString& texto);

}  // namespace CotasPagina
