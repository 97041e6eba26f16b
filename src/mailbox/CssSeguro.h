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

}  // namespace CssSeguro
