/*
 * Checks that styled text survives being written as RTF and read back, and that RTF from
 * elsewhere, or badly formed, is read to a known result. Documents are compared through describe,
 * which flattens a QTextDocument into one string per paragraph, so that a mismatch prints as
 * readable text; look builds the character formats fed to the writer. The first test goes from
 * document to RTF, back to a document and to RTF again. The others hand literal RTF to the reader,
 * or pass plain text through the writer and compare what the reader gives back.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

// What a person sees of a document: per paragraph its alignment and its runs with their look.
QStringList describe(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Qt reports an alignment that was not set as AlignLeft, so a paragraph with none and one
        // set to the left compare equal. An empty paragraph has no fragments and is described by
        // this part alone.
        QString line = QStringLiteral("[align %1]").arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            // Text with no foreground brush is shown as "auto", not as black, so a colour that was
            // lost or added on the way shows up even where both would look the same on screen.
            line += QStringLiteral(" <%1|%2%3%4%5|%6pt|%7|%8>")
                        .arg(f.text())
                        .arg(c.fontWeight() >= QFont::DemiBold ? "B" : "")
                        .arg(c.fontItalic() ? "I" : "")
                        .arg(c.fontUnderline() ? "U" : "")
                        .arg(c.fontStrikeOut() ? "S" : "")
                        .arg(c.fontPointSize())
                        .arg(c.foreground().style() == Qt::NoBrush ? QStringLiteral("auto") : c.foreground().color().name())
                        .arg(c.fontFamilies().toStringList().value(0));
        }
        out << line;
    }
    return out;
}

// An invalid colour, the default, sets no foreground at all, which describe shows as "auto".
QTextCharFormat look(double points, bool bold = false, bool italic = false, bool underline = false,
                     const QColor& color = QColor(), const QString& family = QStringLiteral("DejaVu Sans")) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(points);
    if (bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    if (color.isValid()) f.setForeground(color);
    return f;
}

TEST(RtfRoundTripTest, LaFirmaConservaSuAspectoAlPasarPorEscritorYLector) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Saludos cordiales,"), look(14, true, false, false, QColor("#c00000")));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("José Pérez "), look(10, false, true));
    c.insertText(QStringLiteral("— Gerencia de Atención"), look(10, false, false, true, QColor("#1f4e79"), QStringLiteral("DejaVu Serif")));
    // A fresh block format is given because insertBlock() without one would carry the centred
    // alignment over to this paragraph.
    c.insertBlock(QTextBlockFormat());
    // One line for the different ways of writing a character: letters that Windows-1252 has, the
    // euro sign (its byte 0x80), RTF's own braces and backslashes, Chinese characters outside that
    // code page, and an emoji that takes two UTF-16 units.
    c.insertText(QStringLiteral("Año 2024: ñandú, ¿cómo? ¡sí! € 100 {llaves} \\barra\\ 中文 🙂"), look(9));
    c.insertBlock(QTextBlockFormat());  // an empty paragraph at the end survives too

    const QString rtf = RtfWriter::write(&doc);
    ASSERT_TRUE(RtfReader::isRtf(rtf));
    // Windows-1252 letters as \'xx, the rest as \uN, braces and backslashes escaped.
    EXPECT_TRUE(rtf.contains(QStringLiteral("Jos\\'e9 P\\'e9rez")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'80 100")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u20013?\\u25991?")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\{llaves\\} \\\\barra\\\\")));
    for (const QChar ch : rtf) ASSERT_LT(ch.unicode(), 0x80) << "RTF must be 7-bit text";

    QTextDocument back;
    EXPECT_TRUE(RtfReader::read(rtf, &back));
    EXPECT_EQ(describe(back), describe(doc));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    // A second trip changes nothing.
    EXPECT_EQ(RtfWriter::write(&back), rtf);
}

TEST(RtfRoundTripTest, LeeLoQueEscribioLaCajaDeWindows) {
    // As the Windows rich-text box saves a signature, with a picture, a link field, an object
    // and a \u with its fallback.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang11274{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset0{\\*\\panose 020b0604020202020204}Tahoma;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\lang11274\\b\\f0\\fs20 Atenci\\'f3n al cliente\\cf0\\b0\\par\r\n"
        "\\pard\\qc\\cf2\\i\\f1\\fs28 Tel\\'e9fono\\i0 {\\pict\\wmetafile8\\picw100\\pich100 0100090000}\\par\r\n"
        "{\\field{\\*\\fldinst{HYPERLINK \"http://x.example/\"}}{\\fldrslt{\\ul\\cf1 www.ejemplo.com}}}"
        "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0105}}\\u8364\\'80 fin\\par\r\n}");
    QTextDocument doc;
    ASSERT_TRUE(RtfReader::read(rtf, &doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Atención al cliente\nTeléfono\nwww.ejemplo.com€ fin"));
    ASSERT_EQ(doc.blockCount(), 3);

    const QTextBlock first = doc.begin();
    const QTextCharFormat bold = first.begin().fragment().charFormat();
    EXPECT_EQ(first.begin().fragment().text(), QStringLiteral("Atención al cliente"));
    EXPECT_GE(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.foreground().color(), QColor(0, 0, 255));
    // \fs counts half points: \fs20 is 10 points here, and \fs28 is 14 in the second paragraph.
    EXPECT_DOUBLE_EQ(bold.fontPointSize(), 10.0);
    EXPECT_EQ(bold.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));

    const QTextBlock second = first.next();
    EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat italic = second.begin().fragment().charFormat();
    EXPECT_TRUE(italic.fontItalic());
    // The colour table opens with an empty entry, number 0, so \cf1 is the blue and \cf2 the red.
    EXPECT_EQ(italic.foreground().color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(italic.fontPointSize(), 14.0);
    // The \panose group sits inside the font's entry, and its digits must not become part of the
    // name.
    EXPECT_EQ(italic.fontFamilies().toStringList().value(0), QStringLiteral("Tahoma"));

    EXPECT_TRUE(second.next().begin().fragment().charFormat().fontUnderline());
}

TEST(RtfRoundTripTest, TextoPlanoDeEntradasRaras) {
    struct Case {
        const char* name;
        QString input;
        QString plain;
    };
    const std::vector<Case> cases = {
        {"not rtf stays as it is", QStringLiteral("Hola\nmundo {sin rtf}"), QStringLiteral("Hola\nmundo {sin rtf}")},
        {"unbalanced braces", QStringLiteral("{\\rtf1 uno}} dos}{{tres"), QStringLiteral("uno dostres")},
        {"cut inside an escape", QStringLiteral("{\\rtf1 caf\\'e"), QStringLiteral("caf")},
        {"cut after a backslash", QStringLiteral("{\\rtf1 fin\\"), QStringLiteral("fin")},
        {"unknown starred destination", QStringLiteral("{\\rtf1 a{\\*\\desconocido oculto}b}"), QStringLiteral("ab")},
        {"uc2 skips two fallbacks", QStringLiteral("{\\rtf1\\uc2 \\u241xx\\u-3?? ok}"), QStringLiteral("ñ\uFFFD ok")},
        {"bin data is skipped", QStringLiteral("{\\rtf1 a\\bin3 }{xb}"), QStringLiteral("ab")},
        {"line and tab", QStringLiteral("{\\rtf1 a\\line b\\tab c}"), QStringLiteral("a\nb\tc")},
        {"table cells and rows", QStringLiteral("{\\rtf1\\trowd uno\\cell dos\\cell\\row fin}"), QStringLiteral("uno\tdos\t\nfin")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RtfReader::plainText(c.input), c.plain) << c.name;
    }
}

TEST(RtfRoundTripTest, ElTextoPlanoSeVuelveRtfQueSeReleeIgual) {
    const QString text = QStringLiteral("Línea uno\n\nLínea tres con \\ y {}");
    EXPECT_EQ(RtfReader::plainText(RtfWriter::fromPlainText(text)), text);
    // QString compares null and empty as equal, so this asks for no text, not for a null string.
    EXPECT_EQ(RtfReader::plainText(RtfWriter::fromPlainText(QString())), QString());
}

}  // namespace
