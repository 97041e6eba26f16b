#pragma once
#include <QString>
#include <QStringView>

// The mode the browser engine lays a page out in, chosen by the <!DOCTYPE> that opens it as the
// HTML standard's parser chooses it: no doctype, or an old one, selects quirks (text in tables
// does not inherit the body's font size, weight and line height; a percentage height reads the
// window), XHTML 1.0 and HTML 4.01 Transitional limited quirks, any other standards. libxml2
// reads a doctype wherever it stands and the cleaner drops it, so the mode is read from the
// source here and the page maker writes it back in one plain form of its own: a message made
// for standards mode is shown, sent and quoted in that mode, and one written for quirks (most
// older mail) keeps its look.
namespace ModoDocumento {

enum class Modo { Peculiar, CasiEstandar, Estandar };

// The mode `fuente` selects: its doctype, if it comes before anything but blanks and comments.
Modo deFuente(QStringView fuente);

// The doctype the page maker writes at the head of a page of that mode, with its line break
// ("" for quirks): read again it selects the same mode.
QString declaracion(Modo modo);

// The doctype that heads a page the page maker wrote ("" when it has none).
QString declaracionDe(QStringView pagina);

}  // namespace ModoDocumento
