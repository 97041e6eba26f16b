#pragma once
#include <QString>

// What a received message may put on the screen. A mail body is outside input: shown as it
// came it could run scripts, fetch remote images or style sheets (which tell the sender the
// mail was read, and from where), frame other pages or reload itself elsewhere. The body goes
// through libxml2's HTML parser and is written back with only what displays text and the
// message's own pictures:
// - scripts, frames, objects, forms' targets, <meta>, <link>, <base> and comments are dropped;
// - every on* attribute is dropped; links keep http, https, mailto and relative targets (any
//   other scheme, file: and javascript: included, loses its target);
// - pictures and backgrounds keep only cid:, inline data images and names relative to the
//   message without a way out of its folder (which the viewer resolves inside it); remote
//   ones and any other path are dropped, and a picture left without a source loses its size;
// - every link and source is checked, and written, as the viewer will read it: without the
//   control characters and blanks a browser ignores;
// - style sheets and style attributes lose url(), @import, expression() and bindings;
// - nothing is changed for the display: the page keeps the sender's text, layout and styling
//   and gains no character of its own; only a source past CotasPagina's bounds is read to
//   there, behind a line that says so.
namespace SaneadorHtml {

// The body cleaned as above, as HTML (UTF-8 text).
QString sanear(const QString& html);
// The text of a style sheet or style attribute without anything that could fetch or run.
QString sanearCss(const QString& css);
// Whether a body without a declared format reads as HTML (it carries HTML tags).
bool pareceHtml(const QString& texto);
// Plain text as a page: escaped, its line breaks and blanks kept (read to CotasPagina::kFuente).
QString textoComoHtml(const QString& texto);

}  // namespace SaneadorHtml
