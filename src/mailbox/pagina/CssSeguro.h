#pragma once
#include "mailbox/pagina/CssTokens.h"

#include <QString>
#include <QStringView>

#include <cstddef>

// What in CSS makes a viewer load or run something, found in its tokens (CssTokens), as the
// engine reads them: @import, url( ), image(), image-set(), cross-fade(), element(), src() and
// expression() (a function whose name ends so, `-webkit-image-set(` too, or such a name with
// its bracket apart), and the bindings (-moz-binding, behavior, javascript:, vbscript:), in any
// name or string. A word no engine loads by, in a string or a name, is taken out all the same:
// the mail is read by other programs too, whose readers are plainer.
namespace CssSeguro {

// Whether token `i` of `l` is, or begins, such a load.
bool carga(const CssTokens::Lista& l, std::size_t i);

// Whether any of the tokens [desde, hasta) is one.
bool cargaAlgo(const CssTokens::Lista& l, std::size_t desde, std::size_t hasta);
inline bool cargaAlgo(const CssTokens::Lista& l) { return cargaAlgo(l, 0, l.size()); }

// `l` without them: every @import (to its ";" or its block) left out as a blank, every url
// token and load function (to its ")") as `none`, a name that holds a binding or stands before
// a load's bracket as `x`, a string that holds one as ''.
CssTokens::Lista sinCargas(const CssTokens::Lista& l);

// Characters of one value of a property that puts text of the sheet's own on the page.
constexpr qsizetype kTextoGenerado = 64;

// Whether `propiedad` (its name in lower case, without a vendor prefix) puts text of the
// sheet's own on the page: a rule's text is repeated in every element the rule matches (a
// 64 KB `::before` string over 2,000 elements took the engine to 825 MB).
bool generaTexto(QStringView propiedad);
// Whether a value of such a property, as written, makes too much of it: longer than
// kTextoGenerado, holding counters() (which grows with the depth) or var() (which takes none
// of these bounds where it is written, and may be built of others). Such a value is shown as
// `none`: what is sent keeps what the sender wrote.
bool generaDeMas(QStringView valorEscrito);

}  // namespace CssSeguro
