#pragma once
#include "mailbox/pagina/CssTokens.h"

#include <QString>

// The CSS a page the browser engine shows keeps: only the properties, and values, mail is
// written with, as webmail keeps them: text and fonts, colours, backgrounds that scroll with the
// page, margins, padding, borders, sizes, tables, lists, the flow's display values and `position`
// static or relative. Every other declaration is dropped, whatever its order, case or vendor
// prefix: what the engine's display compositor draws apart (fixed and sticky position, opacity,
// filters, blending, masks, reflections, transforms, `will-change`), what moves (animations,
// transitions, @keyframes), scrolling boxes, custom properties and any function but colours,
// gradients and calc(). A list of what is allowed, not of what is not: a property no engine knew
// when this was written is dropped too. The compositor runs in the program's own process and
// keeps drawing a dropped page's last frame, so this acts when the page is made, before any frame.
//
// The text is judged by its tokens (CssTokens), as the engine reads it: a declaration by its
// name (escapes decoded, case ignored, vendor prefix taken off), its value by its tokens (a url
// or a function that loads a picture becomes `none`, CssSeguro; expression() drops it; a bracket
// stands only inside an allowed function; `position`, `display` and `overflow` take no keyword
// that brings a value from elsewhere, `inherit`, `revert` or `revert-layer`), a selector and a
// media query by theirs (none that loads; a selector whose tokens only a comment parts, which
// the engine drops, is dropped). What is kept is written back from those tokens in one plain form
// (`name:value;...`, `selector{...}` a line each), never copied from the source, so the engine
// reads exactly what was judged, and judging the output again changes nothing. One pass, linear
// in the text; a block nested in another (a rule inside @media inside @media) is dropped, so
// the work never follows the depth. Only for what is shown: what is sent, quoted or stored
// keeps the sender's styles.
namespace CssMostrado {

// A style attribute's declarations, those kept.
QString declaraciones(const CssTokens::Lista& css);

// A style sheet: its rules with the declarations kept (a rule left without any is dropped), and
// @media with the rules inside it; every other at-rule is dropped whole.
QString hoja(const CssTokens::Lista& css);

}  // namespace CssMostrado
