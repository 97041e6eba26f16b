/*
 * Turns a document into RTF in one pass over its blocks and fragments. The body is built first,
 * because each run registers its font and colours in shared tables while its control words are
 * produced; only then are the tables written out and the body appended. The numbers in the body
 * are positions in those tables, so entries may be appended but not reordered or removed. Plain
 * text takes the same path through a temporary document.
 */
#include "richtext/RtfWriter.h"

#include <QColor>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "workstation/Windows1252.h"

namespace {

// The factor takes a unit as 1/96 inch, with 1440 twips to the inch: a margin of 40 gives 600.
int toTwips(double units) { return qRound(units * 15.0); }

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Bare, these three would start a control word or open or close a group.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\t') {
            // The space ends the control word and is not text; without it "\tab" and a following
            // "x" would read as "\tabx".
            out += QLatin1String("\\tab ");
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += QLatin1String("\\line ");
        } else if (u == 0x00A0) {
            out += QLatin1String("\\~");
        } else if (u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator) {
            // Images and paragraph marks are not characters of a run.
        } else if (u < 0x20) {
            // Other control characters have no place in a run.
        } else if (u < 0x80) {
            out += c;
        } else if (const QString one(c); Windows1252::canEncode(one)) {
            // canEncode has passed, so there is a byte to take. The escape needs exactly two hex
            // digits, hence the zero padding: é becomes \'e9.
            const auto byte = static_cast<unsigned char>(Windows1252::encode(one).at(0));
            out += QStringLiteral("\\'%1").arg(byte, 2, 16, QLatin1Char('0'));
        } else {
            // One \u per UTF-16 unit (surrogate pairs as two), as signed 16-bit numbers.
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
        }
    }
    return out;
}

class Writer {
public:
    explicit Writer(const QTextDocument* doc) : doc_(doc) {
        defaultFamily_ = doc->defaultFont().family();
        // A font sized in pixels reports -1 points, so 12 stands in.
        defaultSize_ = doc->defaultFont().pointSizeF() > 0 ? doc->defaultFont().pointSizeF() : 12.0;
        // Registered before any run, so the default font is entry 0, the one \deff0 names.
        fontIndex(defaultFamily_);
    }

    QString run() {
        QString body;
        for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
            body += paragraphStart(block.blockFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || fragment.charFormat().isImageFormat()) continue;
                const QString text = escaped(fragment.text());
                if (text.isEmpty()) continue;
                // The group confines the properties to this run, so runProperties writes only what
                // is switched on and nothing has to be switched off. The space ends the last
                // control word.
                body += QLatin1Char('{') + runProperties(fragment.charFormat()) + QLatin1Char(' ') + text + QLatin1Char('}');
            }
            // Every paragraph ends with its mark, the last one too, as the Windows box writes it.
            body += QLatin1String("\\par\n");
        }
        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
        for (int i = 0; i < fonts_.size(); ++i) {
            out += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(escaped(fonts_.at(i)));
        }
        // The lone ";" is the empty entry 0, which makes the first stored colour number 1.
        out += QLatin1String("}\n{\\colortbl ;");
        for (const QColor& c : colors_) {
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        }
        out += QLatin1String("}\n");
        out += body;
        out += QLatin1Char('}');
        return out;
    }

private:
    QString paragraphStart(const QTextBlockFormat& f) const {
        // \pard clears what the previous paragraph set; that is why zero margins and left
        // alignment can be left out below.
        QString p = QStringLiteral("\\pard");
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) p += QLatin1String("\\qc");
        else if (a & Qt::AlignRight) p += QLatin1String("\\qr");
        else if (a & Qt::AlignJustify) p += QLatin1String("\\qj");
        if (f.leftMargin() != 0) p += QStringLiteral("\\li%1").arg(toTwips(f.leftMargin()));
        if (f.rightMargin() != 0) p += QStringLiteral("\\ri%1").arg(toTwips(f.rightMargin()));
        if (f.textIndent() != 0) p += QStringLiteral("\\fi%1").arg(toTwips(f.textIndent()));
        if (f.topMargin() != 0) p += QStringLiteral("\\sb%1").arg(toTwips(f.topMargin()));
        if (f.bottomMargin() != 0) p += QStringLiteral("\\sa%1").arg(toTwips(f.bottomMargin()));
        return p + QLatin1Char(' ');
    }

    QString runProperties(const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = !families.isEmpty() && !families.first().isEmpty() ? families.first() : defaultFamily_;
        const double size = f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize_;
        // \fs counts half-points, so 10.5 pt is written as \fs21.
        QString p = QStringLiteral("\\f%1\\fs%2").arg(fontIndex(family)).arg(qRound(size * 2));
        // \b is only on or off: weights from DemiBold up count as bold, lighter ones as normal.
        if (f.fontWeight() >= QFont::DemiBold) p += QLatin1String("\\b");
        if (f.fontItalic()) p += QLatin1String("\\i");
        if (f.fontUnderline()) p += QLatin1String("\\ul");
        if (f.fontStrikeOut()) p += QLatin1String("\\strike");
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) p += QLatin1String("\\super");
        if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) p += QLatin1String("\\sub");
        // Without a brush no colour is written, and the reader's automatic one applies.
        if (f.foreground().style() != Qt::NoBrush) p += QStringLiteral("\\cf%1").arg(colorIndex(f.foreground().color()));
        if (f.background().style() != Qt::NoBrush) p += QStringLiteral("\\highlight%1").arg(colorIndex(f.background().color()));
        return p;
    }

    int fontIndex(const QString& family) {
        int i = static_cast<int>(fonts_.indexOf(family));
        if (i < 0) {
            fonts_.append(family);
            i = static_cast<int>(fonts_.size()) - 1;
        }
        return i;
    }

    // Index 0 of the table is the automatic colour; ours start at 1.
    int colorIndex(const QColor& color) {
        const QColor c = color.toRgb();
        for (int i = 0; i < colors_.size(); ++i) {
            // rgb() ignores alpha, so colours that differ only in transparency share an entry.
            if (colors_.at(i).rgb() == c.rgb()) return i + 1;
        }
        colors_.append(c);
        // The size after appending is already the new colour's number, counted from 1.
        return static_cast<int>(colors_.size());
    }

    // Not owned; it must outlive the writer.
    const QTextDocument* doc_;
    QString defaultFamily_;
    double defaultSize_ = 12.0;
    QStringList fonts_;
    QList<QColor> colors_;
};

}  // namespace

namespace RtfWriter {

QString write(const QTextDocument* document) {
    if (!document) return QString();
    return Writer(document).run();
}

QString fromPlainText(const QString& text) {
    QTextDocument doc;
    // Each line break starts a new block, so "a\nb" comes out as two \par paragraphs.
    doc.setPlainText(text);
    return write(&doc);
}

}  // namespace RtfWriter
