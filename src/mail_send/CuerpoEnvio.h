#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "mailout/OutgoingMessage.h"

// The pieces of the message the composition window sends: the comment, the HTML body with its
// footer, the attachment list and the pictures of the page.
namespace CuerpoEnvio {

inline const QString kArriba = QStringLiteral("Arriba");
inline const QString kAbajo = QStringLiteral("Abajo");

// The typed comment as HTML: &, < and > as entities, every blank "&nbsp;", every line end
// (CR LF, or LF alone) "<br />".
QString ComentarioHtml(const QString& comentario);

// The HTML body: a typed message (`envioManual`) goes through TextoAHtml and is joined to the
// comment with CR LF; an HTML message is used as it is, joined with "<br /><br />". The comment
// goes before the message when `posicion` is "Arriba", after it otherwise. Then three "<BR />"
// and the footer.
QString Componer(bool envioManual, const QString& posicion, const QString& comentarioHtml, const QString& mensaje);

// The body that went out as the sent row keeps it, a whole HTML document: one that does not
// begin with "<HTML>" (a typed message, a comment above the page) is put inside "<HTML><BODY>"
// ... "</BODY></HTML>", so that the history reads the row as HTML and shows and resends it as it
// went out.
QString Documento(const QString& cuerpo);

// The footer of every message: a full-width grey table whose only cell holds a centred white
// bold link to the product's site.
QString Pie();
QString SitioProducto();

// The recipient box as the message goes out and is recorded: a list ending in ";" loses it
// (and the blanks around the list); any other text is kept as it was typed.
QString Destinatarios(const QString& para);

// The files of the attachment box: the pieces between ";", trimmed; empty pieces are skipped.
QStringList Adjuntos(const QString& texto);

// The picture at `direccion` (an address as the page resolves it), the `indice`-th of the page,
// as a related part: only local files ("file:///", any case) with a name; the Content-ID is the
// name followed by the index, in 7-bit characters (ContentId). A name with a bad escape raises a
// BuzonError (GetStringFile).
std::optional<InlineImage> ImagenEnLinea(const QString& direccion, int indice);

// A Content-ID made of `nombre`: a header carries 7-bit text only, so each byte of its UTF-8
// outside letters, digits, ".", "_" and "-" is written "=" and two hex digits ("ñ.png" is
// "=C3=B1.png"); the body names the part by the same text.
QString ContentId(const QString& nombre);

// A picture written into the page as a base64 data: address of an image type, the `indice`-th
// of the page, as a related part holding its bytes; nothing for any other address.
std::optional<InlineImage> ImagenDeDatos(const QString& direccion, int indice);

// The body with every src attribute whose value is exactly `fuente` pointing at "cid:" +
// `contentId` instead, so that the received message shows the related part.
QString ReferenciarImagen(const QString& html, const QString& fuente, const QString& contentId);
// The sources of the body's pictures (its src attributes, as written), in document order: the
// pictures a stored page brings to a send.
QStringList FuentesDeImagenes(const QString& html);
// A source as written in the markup, its character references read (the address it names).
QString FuenteLeida(const QString& fuente);

// The body declaring one charset, UTF-8, the one its part's header gives: every charset a
// <meta> of the page names (a page saved in Windows-1252 says so) reads "utf-8".
QString DeclararUtf8(const QString& html);

// The same for every source of `contentIds` (source -> Content-ID), in one pass over the body
// whatever the number of pictures.
QString ReferenciarImagenes(const QString& html, const QHash<QString, QString>& contentIds);
// Every src attribute whose value is a key of `nuevas` given its value instead, in one pass.
QString ReemplazarFuentes(const QString& html, const QHash<QString, QString>& nuevas);

}  // namespace CuerpoEnvio
