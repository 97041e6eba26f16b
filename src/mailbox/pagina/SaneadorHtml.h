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
// - style sheets and style attributes are read once as the engine reads them (CssTokens: comments,
//   strings, escapes), lose url(), @import, expression() and bindings (CssSeguro), and are
//   written back from their tokens, never from the source text;
// - it is written in UTF-8, every character as itself (never as an entity, which HTML does not
//   read inside <style>), headed by the doctype of the mode the source selects (ModoDocumento),
//   so a page made for standards mode is laid out in it and one without a doctype in quirks;
// - nothing is changed for the display: the page keeps the sender's text, layout and styling
//   and gains no character of its own. The cleaning is linear in the body, whole: what is sent,
//   quoted or stored is never cut for showing (only a body nested past libxml2's depth,
//   CotasPagina::kProfundidad, is read to there, behind a line that says so).
//
// The page the browser engine is given (paraMotor) is the cleaner's output too, made in the same
// walk: nothing rewrites it afterwards. There every picture's source is judged as the engine
// will read it (ReferenciasPagina): only files that exist in the message's folder, each by one
// name however it is spelled ("./foto.png", "a/../foto.png"), a cid: naming its part's file, and
// inline data pictures, all within the pixel bounds read from their headers (PixelesImagen);
// style sheets and style attributes keep only the CSS mail is written with (CssMostrado), the
// text they generate bounded (CssSeguro::generaDeMas), so nothing moves or makes the display
// compositor draw surfaces apart, and an element the engine's own style sheet places, scrolls or
// moves is renamed to one that stays (elementoMostrado); its CSS is a fixed
// point (the page made again from itself holds the same sheets and style attributes); and
// the pane reads the body to CotasPagina's bounds, its inline pictures not counted against its
// text, and its page holds no more text and markup than the pane reads, so that the page read or
// made again from itself is never cut differently. Inline SVG and MathML are dropped whole, their presentation
// attributes with them.
namespace SaneadorHtml {

// The body cleaned as above, as HTML (UTF-8 text): whole, for what is sent, quoted or stored.
QString sanear(const QString& html);

// How much of the body the engine's page holds: all of it (the composer's editor, whose page is
// sent), or what the pane reads (CotasPagina::kFuente of text and markup, kEnLinea of inline
// pictures), behind a line that says so when cut.
enum class Lectura { Entera, Acotada };
// The body cleaned as the page the browser engine is given, the pictures of `carpeta` (the
// message's folder, with its trailing "/"; "" for none) its only files.
QString paraMotor(const QString& html, const QString& carpeta, Lectura lectura);
// The text of a style sheet or style attribute without anything that could fetch or run.
QString sanearCss(const QString& css);
// The element the engine's page holds for an element named `nombre` (in lower case): itself, or,
// for one the engine's own style sheet places, scrolls or moves (a `dialog` shown as a block is
// placed absolutely there, a `textarea` and a `select` list are scrolling boxes, an indeterminate
// `progress` moves, a `marquee` scrolls), an element the engine draws in the flow and still, its
// text kept. What is sent, quoted or stored keeps the element.
QString elementoMostrado(const QString& nombre);
// Whether a body without a declared format reads as HTML (it carries HTML tags).
bool pareceHtml(const QString& texto);
// Plain text as a page, whole: escaped, its line breaks and blanks kept.
QString textoComoHtml(const QString& texto);

}  // namespace SaneadorHtml
