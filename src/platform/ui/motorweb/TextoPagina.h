#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a page, for a window that cannot show the page itself (the browser engine cannot
// run): tags dropped, the content of style sheets, scripts and the title left out, the common
// entities read, a line break where a block ends. One pass over the markup, so any page, of any
// shape, costs time linear in its size.
namespace TextoPagina {

QString deHtml(const QString& html);
// A page file's bytes as a browser reads them: by the byte-order mark, else by the character
// set a <meta> of the page declares, else UTF-8 when they read as UTF-8, else Windows-1252 (the
// two a page is written in here). Words in the page's text never declare anything.
QString decodificar(const QByteArray& bytes);
// The text of the page file; "" when it cannot be read.
QString deArchivo(const QString& ruta);
// The source of every picture (<img src>) of the page, as the markup writes it (entities read),
// in page order; pictures without one are left out. One pass, as `deHtml`.
QStringList imagenes(const QString& html);

}  // namespace TextoPagina
