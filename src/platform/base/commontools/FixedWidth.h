#pragma once
#include <QString>

// Texts fitted to fixed widths: codes, amount columns, fixed records and print buffers.
namespace CommonTools {

// Digits only (after trimming): right-aligned in blanks to `width` ("1" -> "   1"); a longer
// code is not cut. Any other text (also "") comes back trimmed.
QString PadCode(const QString& text, int width = 4);
// For amount columns: the trimmed text right-aligned in blanks to exactly `width` characters.
// A longer text comes back whole: an amount never loses digits to fit a column.
QString FixWidth(const QString& text, int width);
QString Truncate(const QString& text, int maximum);   // the first `maximum` characters
QString FixedText(const QString& text);             // without trailing blanks and NULs
// For the print buffers: tabs and line ends become one blank, other control characters go,
// trailing blanks go.
QString TextForPrint(const QString& text);

}  // namespace CommonTools
