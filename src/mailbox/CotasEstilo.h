#pragma once
#include <QSet>
#include <QString>

// The lengths and the fonts of a received page's style, bounded to what a real message uses.
// The viewer honours a length as written: a font or a line thousands of pixels tall makes every
// line of the page a giant one, and a margin or a padding of tens of thousands of pixels a giant
// page; and it looks up every font a page names among the system's fonts. Qt's layout and
// painting then take minutes for a small body.
class CotasEstilo {
public:
    // The largest font and line height shown (72 points) and the largest other length (a
    // margin, a padding, a width, an indent...), in the viewer's pixels.
    static constexpr double kLetraMaxima = 96;
    static constexpr double kMedidaMaxima = 2000;
    // Distinct fonts a page may name (each font-family, font or face value is one); later
    // ones are left out and their text shown in the font around it.
    static constexpr int kFamilias = 100;

    // The text with every length past its bound written as the bound, in its own unit (the
    // font properties: font-size, the font shorthand and line-height, whose plain number is a
    // multiple of the font, to kLetraMaxima; any other to kMedidaMaxima), and the value of a
    // font-family or font past the page's fonts left out. Everything else stays as written.
    // The text is taken as already unescaped and without comments.
    QString acotar(const QString& css);

    // Whether the page may name the fonts `valor` (a face attribute, a font-family value).
    bool familia(const QString& valor);

private:
    QSet<QString> familias_;
};
