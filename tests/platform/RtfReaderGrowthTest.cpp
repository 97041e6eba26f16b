// Received rich text of any shape is read, and written out as a page, in time linear in its
// size, by the growth tests' rule (creceDeMas): the user CPU of the thread, not the wall clock,
// which a loaded machine stretches. The text is read as written, whatever its shape.
#include <gtest/gtest.h>
#include <algorithm>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <functional>
#include <utility>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "errors/ErrorInfo.h"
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

// The CPU of one reading and of the page made of it (each run writes its font's name).
qint64 cpuToShow(const QString& text) {
    QTextDocument doc;
    const qint64 start = cpuUsuarioHiloNs();
    RtfReader::read(text, &doc);
    doc.toHtml();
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
        {"a new colour each run",
         [&](int n) {
             return rtf(colorTable(n), n, [](int i) { return QStringLiteral("{\\cf%1\\cb%1 x}").arg(i + 1); });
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
        // A font whose name is as long as the rest, used by every run.
        {"a long font name used by every run",
         [](int n) {
             return rtf(QStringLiteral("{\\fonttbl{\\f1 %1;}}").arg(QString(6 * n, u'F')), n,
                        [](int i) { return QString::fromLatin1(i % 2 ? "{\\f1 x}" : "{\\f1\\b x}"); });
         }},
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

// Every caller gets the text as written: no break nor mark added or left out.
TEST(RtfReaderGrowthTest, ElTextoQuedaComoSeEscribio) {
    const QString enlace = QStringLiteral("https://ejemplo.com/") + QString(280, u'a');
    const QString acentuada = QStringLiteral("a") + QString(40, QChar(0x0301));
    for (const QString& texto :
         {enlace, QString(1000, QChar(0x00A0)), acentuada, QStringLiteral("a\U0001F600\u0301z \u043e\u05d0a\u30a2")}) {
        QString cuerpo;
        for (const QChar c : texto)
            cuerpo += c.unicode() < 128 ? QString(c) : QStringLiteral("\\u%1?").arg(c.unicode());
        const QString escrito = rtf({}, 1, [&](int) { return cuerpo; });
        QTextDocument doc;
        RtfReader::read(escrito, &doc);
        // The raw text: the plain text gives a no-break space as a blank.
        EXPECT_EQ(doc.toRawText(), texto);
        QTextDocument back;
        RtfReader::read(RtfWriter::write(&doc), &back);
        EXPECT_EQ(back.toRawText(), texto);
    }
    const QString ordinary = QStringLiteral("Una línea con palabras normales y un enlace http://ejemplo.com/a/b?c=d");
    EXPECT_EQ(RtfReader::plainText(ordinary), ordinary);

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

    // A font's name longer than any real one is kept cut, once, for all its runs.
    QTextDocument named;
    RtfReader::read(rtf(QStringLiteral("{\\fonttbl{\\f1 %1;}}").arg(QString(100000, u'F')), 3,
                        [](int) { return QStringLiteral("{\\f1 x}"); }),
                    &named);
    EXPECT_EQ(named.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
              QStringList{QString(256, u'F')});
}

// A text that needs more memory than the program has leaves the document empty and says so,
// and the program goes on: read in a child process held to little memory, a text whose
// groups, each changing the look, the reader keeps apart.
TEST(RtfReaderGrowthTest, SinMemoriaAvisaYElProgramaSigue) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit lets it";
#endif
    const QString body =
        rtf(QStringLiteral("x"), 4000000, [](int i) { return QString::fromLatin1(i % 2 ? "{\\b " : "{\\b0 "); });
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%ld", &pages) != 1) pages = 0;
            fclose(f);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 256 * 1024 * 1024;
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_AS, &r);
        QTextDocument doc;
        try {
            RtfReader::read(body, &doc);
            _exit(1);
        } catch (const BuzonError& e) {
            const bool said = e.info().number == RtfReader::kOutOfMemory &&
                              e.info().description == QStringLiteral("No se pudo leer el texto: falta memoria.");
            _exit(said && doc.isEmpty() ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it read the whole text in that memory; 2: no message or text left";
}

}  // namespace
