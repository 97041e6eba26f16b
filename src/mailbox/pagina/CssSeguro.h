#pragma once
#include <QString>

// What in a style sheet makes a viewer load or run something, found by reading the text by
// hand in one pass: an expression can give up on a long or odd text (and then replaces
// nothing), a reading by hand cannot. The text is taken as already unescaped.
namespace CssSeguro {

// The text with every @import (to its ";") left out, every url(), image(), image-set(),
// cross-fade(), element(), src() and expression() (to its ")") as "none", and every binding
// (-moz-binding, behavior, javascript:, vbscript:) as "x"; "<" becomes a blank, so the text
// can stand inside a <style> element.
QString sinCargas(const QString& css);

// Whether the text still holds any of the above.
bool cargaAlgo(const QString& css);

// Characters of one value of a property that puts text of the sheet's own on the page.
constexpr qsizetype kTextoGenerado = 64;

// The text with the page's generated text bounded, so the engine's work stays linear in the
// body: a rule's text is repeated in every element the rule matches (a 64 KB `::before` string
// over 2,000 elements took the engine to 825 MB). A value of content, quotes, list-style(-type),
// text-emphasis(-style), grid-template(-areas) or hyphenate-character longer than
// kTextoGenerado, holding counters() (which grows with the depth) or var() becomes "none"; so
// does a custom property (`--x`) whose value holds a quoted text longer than kTextoGenerado:
// `:root{--x:"<64 KB>"} p::before{content:var(--x)}` is bounded as the direct form is, and so is
// a custom property built of others. @counter-style (whose pad and symbols repeat in every
// marker) becomes an at-rule no engine knows, dropped whole. Bounds made for showing: the text
// of a page that is sent keeps what the sender wrote.
QString textoGeneradoAcotado(const QString& css);

}  // namespace CssSeguro
