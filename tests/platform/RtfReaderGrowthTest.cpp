// Received rich text of any shape is read and laid out in time linear in its size, by the
// growth tests' rule (creceDeMas): the user CPU of the thread, not the wall clock, which a
// loaded machine stretches. Shapes that Qt itself lays out in more than linear time (a long
// unbroken word, many distinct fonts, giant margins) are changed by the reader first.
#include <gtest/gtest.h>
#include <algorithm>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <functional>
#include <utility>

#include "fixtures/TiempoCpu.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

// `count` pieces made by `piece`, inside an RTF document.
QString rtf(const QString& head, int count, const std::function<QString(int)>& piece, const QString& tail = QString()) {
    QString s = QStringLiteral("{\\rtf1 ") + head;
    for (int i = 0; i < count; ++i) s += piece(i);
    return s + tail + QLatin1Char('}');
}

// The CPU of one reading and layout.
qint64 cpuToShow(const QString& text) {
    QTextDocument doc;
    doc.setTextWidth(700);
    const qint64 start = cpuUsuarioHiloNs();
    RtfReader::read(text, &doc);
    doc.size();  // lays the whole document out
    return cpuUsuarioHiloNs() - start;
}

// The least CPU of three readings of each text, taken in turns: the least is the one the
// machine disturbed least, and a busy spell then weighs on both texts alike.
std::pair<qint64, qint64> cpuToShowEach(const QString& small, const QString& large) {
    qint64 bestSmall = std::numeric_limits<qint64>::max(), bestLarge = bestSmall;
    for (int i = 0; i < 3; ++i) {
        bestSmall = std::min(bestSmall, cpuToShow(small));
        bestLarge = std::min(bestLarge, cpuToShow(large));
    }
    return {bestSmall, bestLarge};
}

TEST(RtfReaderGrowthTest, CadaFormaCuestaTiempoLinealEnSuTamano) {
    const auto colorTable = [](int colors) {
        QString t = QStringLiteral("{\\colortbl;");
        for (int i = 0; i < colors; ++i)
            t += QStringLiteral("\\red%1\\green%2\\blue0;").arg(i % 256).arg(i / 256 % 256);
        return t + QLatin1Char('}');
    };
    struct Shape {
        const char* name;
        std::function<QString(int)> make;  // a document of about n pieces
    };
    const std::vector<Shape> shapes = {
        {"small groups", [](int n) { return rtf({}, n, [](int) { return QStringLiteral("{\\b x}"); }); }},
        {"alternating runs", [](int n) { return rtf({}, n, [](int) { return QStringLiteral("{\\b x}y "); }); }},
        {"deep nesting", [](int n) { return rtf(QString(n, u'{') + QStringLiteral("x"), 0, {}, QString(n, u'}')); }},
        {"nesting that changes the look",
         [](int n) {
             return rtf({}, n, [](int i) { return QString::fromLatin1(i % 2 ? "{\\b0 " : "{\\b "); }) +
                    QString(n, u'}');
         }},
        {"paragraphs", [](int n) { return rtf({}, n, [](int) { return QStringLiteral("x\\par "); }); }},
        {"table rows",
         [](int n) { return rtf({}, n, [](int) { return QStringLiteral("\\trowd x\\cell y\\cell\\row "); }); }},
        {"font table",
         [](int n) {
             return rtf(
                 QStringLiteral("{\\fonttbl"), n,
                 [](int i) { return QStringLiteral("{\\f%1\\fnil Fuente %1;}").arg(i); }, QStringLiteral("}x"));
         }},
        {"a font each",
         [](int n) {
             QString table = QStringLiteral("{\\fonttbl");
             for (int i = 0; i < n; ++i) table += QStringLiteral("{\\f%1 F%1;}").arg(i);
             return rtf(table + QLatin1Char('}'), n, [](int i) { return QStringLiteral("{\\f%1 x} ").arg(i); });
         }},
        {"colour table", [&](int n) { return rtf(colorTable(n), 1, [](int) { return QStringLiteral("{\\cf1 x}"); }); }},
        {"a colour each run",
         [&](int n) {
             return rtf(colorTable(1000), n, [](int i) { return QStringLiteral("{\\cf%1 x}").arg(i % 1000 + 1); });
         }},
        {"a size each run",
         [](int n) { return rtf({}, n, [](int i) { return QStringLiteral("{\\fs%1 x}").arg(i % 3000 + 1); }); }},
        {"giant margins",
         [](int n) {
             return rtf({}, n, [](int) { return QStringLiteral("{\\li2000000000\\fi-2000000000 x\\par}"); });
         }},
        {"one long hex word", [](int n) { return rtf({}, n, [](int) { return QStringLiteral("\\'e9"); }); }},
        {"unicode with fallbacks",
         [](int n) { return rtf(QStringLiteral("\\uc3 "), n, [](int) { return QStringLiteral("\\u8364abc"); }); }},
        {"words", [](int n) { return rtf({}, n, [](int) { return QStringLiteral("hola "); }); }},
    };
    constexpr int kSmall = 5000;
    for (const Shape& shape : shapes) {
        const QString small = shape.make(kSmall);
        const QString large = shape.make(kVecesTamano * kSmall);
        const auto [smallCpu, largeCpu] = cpuToShowEach(small, large);
        EXPECT_FALSE(creceDeMas(smallCpu, largeCpu))
            << shape.name << ": " << small.size() << " characters " << smallCpu / 1000000.0 << " ms, " << large.size()
            << " characters " << largeCpu / 1000000.0 << " ms";
    }
}

// The changes that keep the layout linear, and what they leave alone.
TEST(RtfReaderGrowthTest, LasFormasQueQtMaquetaMalSeAcotanYLoDemasQuedaIgual) {
    // A long word gets an invisible break every 200 characters; its plain text stays whole,
    // and a round trip through the writer adds no more breaks.
    const QString word(1000, u'a');
    QTextDocument doc;
    RtfReader::read(rtf({}, 1, [&](int) { return word; }), &doc);
    const QString shown = doc.toPlainText();
    EXPECT_EQ(shown.count(QChar(0x200B)), 4);
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)), word);
    EXPECT_EQ(RtfReader::plainText(rtf({}, 1, [&](int) { return word; })), word);
    QTextDocument back;
    RtfReader::read(RtfWriter::write(&doc), &back);
    EXPECT_EQ(back.toPlainText(), shown);
    // Words of ordinary length, a surrogate pair and a combining mark at the break stay as they are.
    const QString ordinary = QStringLiteral("Una línea con palabras normales y un enlace http://ejemplo.com/a/b?c=d");
    EXPECT_EQ(RtfReader::plainText(ordinary), ordinary);
    QTextDocument pair;
    RtfReader::read(rtf({}, 1, [](int) { return QString(199, u'a') + QStringLiteral("\\u-10179?\\u-8704?\\u769?z"); }),
                    &pair);
    EXPECT_TRUE(pair.toPlainText().contains(QStringLiteral("a\U0001F600\u0301")));

    // Groups that change nothing, however deep, give back the look of the group around them.
    QTextDocument nested;
    RtfReader::read(QStringLiteral("{\\rtf1 {{{\\b {{{x}}}}}y}{\\i {{{\\b0 z}}}w}}"), &nested);
    QStringList looks;
    for (auto it = nested.begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        looks << it.fragment().text() + (f.fontWeight() >= QFont::Bold ? "B" : "") + (f.fontItalic() ? "I" : "");
    }
    EXPECT_EQ(looks, QStringList({"xB", "y", "zwI"}));

    // Sizes and margins beyond Word's own limits are taken at those limits.
    QTextDocument giant;
    RtfReader::read(QStringLiteral("{\\rtf1\\li99999999\\fi-99999999\\fs99999 x\\par}"), &giant);
    EXPECT_DOUBLE_EQ(giant.begin().begin().fragment().charFormat().fontPointSize(), 1638.0);
    EXPECT_DOUBLE_EQ(giant.begin().blockFormat().leftMargin(), 31680 / 15.0);
    EXPECT_DOUBLE_EQ(giant.begin().blockFormat().textIndent(), -31680 / 15.0);

    // The first hundred fonts a document asks for are shown as asked; later ones in the
    // default font and size, keeping their style.
    QTextDocument sizes;
    RtfReader::read(rtf(QStringLiteral("{\\fonttbl{\\f0 Arial;}{\\f1 Tahoma;}}"), 150,
                        [](int i) { return QStringLiteral("{\\f1\\b\\fs%1 x\\par}").arg(i + 10); }),
                    &sizes);
    QTextBlock b = sizes.begin();
    for (int i = 0; i < 100; ++i) b = b.next();
    const QTextCharFormat last = b.previous().begin().fragment().charFormat();
    EXPECT_DOUBLE_EQ(last.fontPointSize(), 109 / 2.0);
    EXPECT_EQ(last.fontFamilies().toStringList().value(0), QStringLiteral("Tahoma"));
    const QTextCharFormat beyond = b.begin().fragment().charFormat();
    EXPECT_DOUBLE_EQ(beyond.fontPointSize(), 12.0);
    EXPECT_EQ(beyond.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_GE(beyond.fontWeight(), QFont::Bold);
}

}  // namespace

namespace {

TEST(RtfReaderGrowthTest, UnVisorLeeHastaSusCotasYSabeQueDejoTextoFuera) {
    struct Caso {
        const char* name;
        QString text;
        RtfReader::Bounds bounds;
        bool cut;
        QString plain;  // what was read
    };
    const QString paragraphs = rtf({}, 5, [](int i) { return QStringLiteral("p%1\\par ").arg(i); });
    const std::vector<Caso> casos = {
        {"within its bounds", paragraphs, {100, 100, 100, 72}, false, QStringLiteral("p0\np1\np2\np3\np4")},
        {"characters", paragraphs, {5, -1, -1, -1, 0}, true, QStringLiteral("p0\np1\np")},
        {"paragraphs", paragraphs, {-1, 3, -1, -1}, true, QStringLiteral("p0\np1\np2")},
        // A change of writing system counts as more characters; one writing system does not.
        {"writing systems",
         rtf({}, 1, [](int) { return QStringLiteral("\\u1086?a\\u1086?a"); }),
         {15, -1, -1, -1, 8},
         true,
         QStringLiteral("\u043ea\u043e")},
        {"one writing system",
         rtf({}, 1, [](int) { return QStringLiteral("\\u1086?\\u1087? \\u1086?\\u1087?"); }),
         {5, -1, -1, -1, 8},
         false,
         QStringLiteral("\u043e\u043f \u043e\u043f")},
        // Past the format changes allowed, the text goes on in the last run's format.
        {"format changes",
         rtf({}, 4, [](int i) { return QString::fromLatin1(i % 2 ? "\\b0 y" : "\\b x"); }),
         {-1, -1, 2, -1},
         false,
         QStringLiteral("xyxy")},
    };
    for (const Caso& c : casos) {
        QTextDocument doc;
        bool cut = !c.cut;
        EXPECT_TRUE(RtfReader::read(c.text, &doc, c.bounds, &cut)) << c.name;
        EXPECT_EQ(cut, c.cut) << c.name;
        EXPECT_EQ(doc.toPlainText(), c.plain) << c.name;
    }

    QTextDocument runs;
    bool cut = false;
    RtfReader::read(rtf({}, 6, [](int i) { return QString::fromLatin1(i % 2 ? "\\b0 y" : "\\b x"); }), &runs,
                    {-1, -1, 2, -1}, &cut);
    int fragments = 0;
    for (auto it = runs.begin().begin(); !it.atEnd(); ++it) ++fragments;
    EXPECT_EQ(fragments, 3) << "two changes of format, then the third run to the end";

    // No font is larger than the bound; the document's own smaller sizes stay.
    QTextDocument sizes;
    RtfReader::read(QStringLiteral("{\\rtf1\\fs3276 grande\\par\\fs20 chica}"), &sizes, {-1, -1, -1, 72}, &cut);
    EXPECT_DOUBLE_EQ(sizes.begin().begin().fragment().charFormat().fontPointSize(), 72.0);
    EXPECT_DOUBLE_EQ(sizes.lastBlock().begin().fragment().charFormat().fontPointSize(), 10.0);
}

}  // namespace
