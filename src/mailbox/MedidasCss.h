#pragma once
#include <QString>

// The lengths of a received style sheet, bounded to what a real message uses. The viewer
// honours a length as written: a font or a line thousands of pixels tall makes every line of
// the page a giant one, and a margin or a padding of tens of thousands of pixels a giant page,
// and Qt's layout and painting then take minutes for a small body.
namespace MedidasCss {

// The largest font and line height shown (72 points) and the largest other length (a margin,
// a padding, a width, an indent...), in the viewer's pixels.
constexpr double kLetraMaxima = 96;
constexpr double kMedidaMaxima = 2000;

// The text with every length past its bound written as the bound, in its own unit: the font
// properties (font-size, the font shorthand, line-height, whose plain number is a multiple of
// the font) to kLetraMaxima, any other to kMedidaMaxima. Everything else stays as written. The
// text is taken as already unescaped and without comments.
QString acotadas(const QString& css);

}  // namespace MedidasCss
