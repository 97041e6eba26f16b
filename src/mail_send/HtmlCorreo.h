#pragma once
#include <QString>

// Small HTML helpers the sending windows share.

// Wraps a plain-text body into a minimal HTML document: "<HTML><BODY>" + text + "</BODY></HTML>".
// Every line end becomes "<BR>" (a CR LF pair "<BR>" and its LF, so the source keeps its lines;
// a lone LF, as Linux text boxes give, is a line end too). The characters &, < and > are
// written as entities, so that typed text never turns into markup. `cuerpo` receives the
// converted text (without the document's wrapping).
QString TextoAHtml(QString& cuerpo);

// Typed text as the mail's HTML, shown as it was typed: one block whose blanks and tabs are kept
// (white-space:pre-wrap: an order's columns stay aligned), its lines written by the rich-text
// box's own writer (CompactHtml: every line end a "<br>", &, < and > as references), so that
// typed text never turns into markup. The one writer of every typed text a message carries (the
// answer box, a text body, a text quote); "" for an empty text.
QString TextoComoHtml(const QString& texto);

// The HTML form "#RRGGBB" of a Windows colour number given as text (red in the lowest byte):
// 255 gives #FF0000, 65280 #00FF00, 16711680 #0000FF. Only the lowest three bytes count; a
// text that is no number reads 0.
QString ColorAHtml(const QString& color);
