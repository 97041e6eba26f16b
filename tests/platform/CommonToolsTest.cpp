/*
 * Exercises the shared helpers for codes, fixed-width text, number and date conversion, lists,
 * folder paths, the busy cursor and the date picker. Most tests run a table of inputs against
 * expected texts. Numbers are checked both ways, since what NullToText writes must be readable by
 * ToCurrency. Two pieces of state reach beyond a test, the default locale and the application's
 * cursor, and the tests that change them put them back.
 */
#include <cmath>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <limits>
#include <vector>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "fixtures/ScriptedAnswerer.h"

using namespace CommonTools;

namespace {

struct TextCase {
    QString in;
    QString out;
};

TEST(CommonTools, PadCodeAlineaSoloCodigosDeDigitosYNuncaCorta) {
    const std::vector<std::pair<TextCase, int>> cases = {
        {{"1", "   1"}, 4},
        {{" 12 ", "  12"}, 4},
        {{"0001", "0001"}, 4},
        {{"12345", "12345"}, 4},  // a longer code keeps its digits
        {{"  A1 ", "A1"}, 4},     // not digits only: trimmed, unpadded
        {{"-1", "-1"}, 4},
        {{"", ""}, 4},
        {{"   ", ""}, 4},
        {{"7", "      7"}, 7},
        {{"\u0661", "\u0661"}, 4},  // digits of other scripts are not code digits
    };
    for (const auto& [c, width] : cases) {
        EXPECT_EQ(PadCode(c.in, width), c.out) << c.in.toStdString();
    }
    // The width defaults to four.
    EXPECT_EQ(PadCode("3"), "   3");
}

TEST(CommonTools, FixWidthLlenaColumnasDeImportesExactamenteYConservaEnterosLosImportesLargos) {
    // Text is trimmed first and then filled from the left, so the cents line up: " 3,00 " has four
    // characters and gets three blanks to reach 7. An empty text still yields a full column of
    // blanks.
    const std::vector<std::pair<TextCase, int>> cases = {
        {{"12,50", "  12,50"}, 7},
        {{"1234,50", "1234,50"}, 7},
        {{" 3,00 ", "   3,00"}, 7},
        {{"12345,50", "12345,50"}, 7},  // wider than the column: no digit lost
        {{"", "         "}, 9},
    };
    for (const auto& [c, width] : cases) {
        EXPECT_EQ(FixWidth(c.in, width), c.out) << c.in.toStdString();
    }
}

TEST(CommonTools, TruncateFixedTextYTextForPrint) {
    EXPECT_EQ(Truncate("abcdef", 3), "abc");
    EXPECT_EQ(Truncate("ab", 3), "ab");  // not filled
    // A negative length gives an empty text, unlike QString::left, which returns the whole string
    // for it.
    EXPECT_EQ(Truncate("ab", -1), "");
    // Blanks and null characters are cut from the end even when mixed; leading blanks, below, are
    // content and stay.
    EXPECT_EQ(FixedText(QString("ABC  ") + QChar(0) + QChar(0) + " "), "ABC");
    EXPECT_EQ(FixedText("  A B"), "  A B");
    // The tab and the CR LF pair become one blank each, the control character vanishes and the end
    // is trimmed. The next check shows that double blanks inside the text are not collapsed.
    EXPECT_EQ(TextForPrint(QString("Orig.\tITALIA\r\nSUR") + QChar(7) + "  \n"), "Orig. ITALIA SUR");
    EXPECT_EQ(TextForPrint(QString::fromUtf8("Año  ñandú")), QString::fromUtf8("Año  ñandú"));
}

TEST(CommonTools, TextosNumericosEnCadaFormaEscrita) {
    struct Case {
        QString text;
        double currency;
        qint64 integer;
    };
    // With both separators present, the last one marks the decimals, as in 1,234.56; a point that
    // repeats groups digits. Text that is not entirely a number gives 0, not its leading part:
    // "12a" is 0, not 12. Currency keeps four decimals, judged on the written digits, so 1,00005
    // becomes 1.0001 without depending on how a double stores it.
    const std::vector<Case> cases = {
        {"1.234,56", 1234.56, 1235},
        {"1234,56", 1234.56, 1235},
        {"1234.56", 1234.56, 1235},  // a single point is the decimal point
        {"1,234.56", 1234.56, 1235},
        {"1.234.567", 1234567, 1234567},
        {"  -12,5 ", -12.5, -13},   // halves away from zero
        {"+3", 3, 3},
        {",5", 0.5, 1},
        {"7,", 7, 7},
        {"1,00005", 1.0001, 1},     // four decimals, rounded on the written digits
        {"2,00004", 2.0, 2},
        {"-", 0, 0},
        {"", 0, 0},
        {"   ", 0, 0},
        {"abc", 0, 0},
        {"12a", 0, 0},
        {"1,2,3.4,5", 0, 0},
        {"1e5", 0, 0},
        {"$ 10", 0, 0},
        {"99999999999999999999", 0, 0},  // beyond the currency range
        {"-0,00005", -0.0001, 0},
        {"0,00004", 0, 0},
        {"12345678901234,56785", 12345678901234.5679, 12345678901235},
        {"123456789012345,5", 123456789012345.5, 123456789012346},
        {"00000000000000000001,5", 1.5, 2},
        {"1.5.", 15, 15},  // two points group digits
        {"+-1", 0, 0},
        {"1-", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(ToCurrency(c.text), c.currency);
        EXPECT_EQ(ToInteger(c.text), c.integer);
    }
    // The plain conversion does not cut to four decimals, and below it accepts the twenty nines
    // that the currency one turns into 0.
    EXPECT_DOUBLE_EQ(ToDouble("0,123456789"), 0.123456789);
    EXPECT_DOUBLE_EQ(ToDouble("-1.234,5"), -1234.5);
    EXPECT_DOUBLE_EQ(ToDouble("99999999999999999999"), 1e20);
    EXPECT_DOUBLE_EQ(ToDouble("x"), 0);
}

TEST(CommonTools, AuxiliaresDeQuitarReemplazarYListas) {
    struct Case {
        QString text, find, replacement, out;
    };
    // Inserted text is not searched again, so replacing "a" with "aa" in "aaa" ends at six
    // letters. An empty search text leaves the input as it is, where a naive loop could match for
    // good.
    const std::vector<Case> cases = {
        {QString("L1") + QChar(255) + "|L2" + QChar(255), QString(QChar(255)), "", "L1|L2"},
        {"a,b,,c", ",", ";", "a;b;;c"},
        {"Hola hola", "hola", "X", "Hola X"},  // case counts
        {"abc", "", "X", "abc"},
        {"aaa", "a", "aa", "aaaaaa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveText(c.text, c.find, c.replacement), c.out);
        EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement), c.out);
    }
    // Without a replacement the found text is removed.
    EXPECT_EQ(RemoveText("a-b-c", "-"), "abc");

    EXPECT_EQ(CountParts("UPDATE"), 1);
    // A run of blanks, tabs and line breaks separates once, which leaves SELECT, *, FROM and T:
    // four parts.
    EXPECT_EQ(CountParts("  SELECT *\r\n\tFROM  T "), 4);
    EXPECT_EQ(CountParts("   "), 0);

    // Blanks around the text and its case are ignored, but the whole entry must match: "F" does
    // not find "FC".
    EXPECT_TRUE(InList("  fc ", {"NC", "FC"}));
    EXPECT_FALSE(InList("F", {"FC", "NC"}));
    EXPECT_FALSE(InList("x", {}));

    // Each apostrophe is doubled, so the text can stand between quotes in an SQL statement.
    EXPECT_EQ(SqlText("O'Brien's"), "O''Brien''s");
}

TEST(CommonTools, WithBackslashTerminaEnExactamenteUnaBarra) {
    // Despite the name, the result uses forward slashes: backslashes are turned round and a run of
    // closing ones shrinks to one. An empty folder stays empty, because adding a slash would turn
    // it into the root.
    const std::vector<TextCase> cases = {
        {"/datos/mails", "/datos/mails/"},
        {"/datos/mails/", "/datos/mails/"},
        {"/datos/mails///", "/datos/mails/"},
        {"Mails\\Adjuntos\\", "Mails/Adjuntos/"},
        {"Mails\\Adjuntos", "Mails/Adjuntos/"},
        {"/", "/"},
        {"", ""},    // never the root folder
        {"  ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithBackslash(c.in), c.out) << c.in.toStdString();
    }
    EXPECT_EQ(WithBackslash(WithBackslash("/a") + "UIDL"), "/a/UIDL/");
}

TEST(CommonTools, NullToTextEscribeLosValoresComoLosMuestraElPrograma) {
    EXPECT_EQ(NullToText(QVariant()), "");
    // A variant can carry a type and still be null; a missing number has to print as nothing, not
    // as 0.
    EXPECT_EQ(NullToText(QVariant(QMetaType(QMetaType::QString))), "");
    EXPECT_EQ(NullToText(QVariant(QMetaType(QMetaType::Double))), "");
    EXPECT_EQ(NullToText(QString("abc")), "abc");
    EXPECT_EQ(NullToText(42), "42");
    EXPECT_EQ(NullToText(1234.5), "1234,5");
    EXPECT_EQ(NullToText(0.1), "0,1");
    EXPECT_EQ(NullToText(QDate(2026, 1, 2)), "02/01/2026");
    // A time of exactly midnight is left out, so a date stored as a date and time prints like a
    // plain date.
    EXPECT_EQ(NullToText(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), "02/01/2026");
    EXPECT_EQ(NullToText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "02/01/2026 03:04:05");
    // Whatever it writes, the number conversions read back.
    EXPECT_DOUBLE_EQ(ToCurrency(NullToText(-98765.4321)), -98765.4321);
    // Dates and times are written as Qt writes them with the same format, at the ends of the
    // years written by hand and beyond them.
    for (const QDate& d : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(1899, 12, 30), QDate(2026, 10, 9),
                           QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()}) {
        EXPECT_EQ(NullToText(d), d.toString(QStringLiteral("dd/MM/yyyy"))) << d.year();
        // 23:59:59.999 checks that milliseconds are dropped and do not round up into the next day.
        for (const QTime& t : {QTime(0, 0), QTime(23, 59, 59, 999), QTime(9, 5, 7)}) {
            const QDateTime dt(d, t);
            EXPECT_EQ(NullToText(dt), dt.toString(t == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                                   : QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                << d.year() << " " << t.hour();
        }
    }
}

TEST(CommonTools, UnDoubleSeEscribeComoLoEscribeElIdiomaDelPrograma) {
    // Amounts are written without the locale's own formatter where that gives the same text:
    // it must be the same for amounts, halves of cents, tiny, huge, negative and odd values,
    // under the program's locale and under one that groups digits or writes another sign.
    std::vector<double> valores = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1234.5, -98765.4321, 1e-15, 9.999e14, 1e15,
                                   -1e15, 123456789012345.6, 1e20, 8.0863067236109623e+24, 1e-16, 5e-324,
                                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                   // about four decimals and 2^36, where amounts are written from their whole number
                                   1e-4, -1e-4, 1.5e-4, 0.00015, 1.00005, -2.0001, 0.9999, 68719476735.9999,
                                   68719476736.5, -68719476735.25, 12345678901.0001, std::nextafter(0.1, 1.0)};
    // Adds some 80,000 values: multiples of 1.5125, negative cents, thirds with long decimal
    // tails, and cubes that grow to about 8.8e15, past the 1e15 boundary listed above.
    for (int i = 1; i < 20000; ++i) {
        valores.push_back(i * 1.5125 * (i % 7 + 1));
        valores.push_back(-i * 0.01);
        valores.push_back(i / 3.0);
        valores.push_back(static_cast<double>(i) * i * i * 1.1e3);
    }
    // Kept so that the program's locale can be restored at the end of the test.
    const QLocale programa;
    QLocale agrupa(QLocale::Spanish, QLocale::Argentina);
    // The default options write group separators, so this locale groups thousands.
    agrupa.setNumberOptions(QLocale::DefaultNumberOptions);
    for (const QLocale& idioma : {programa, agrupa, QLocale::c(), QLocale(QLocale::German, QLocale::Switzerland)}) {
        // Has to come before the writer is built, since the writer reads the locale once, and
        // QLocale() below picks up the same default.
        QLocale::setDefault(idioma);
        int distintos = 0;
        // A page's writer reads the locale once and writes the same texts and amounts.
        const NumberWriter escritor;
        for (double d : valores) {
            const QString esperado = QLocale().toString(d, 'f', QLocale::FloatingPointShortest);
            // The counter is shared with the check further down and limits the output to four
            // failures per locale; later differences are counted but not printed.
            if (NullToText(d) != esperado && ++distintos < 5)
                ADD_FAILURE() << idioma.name().toStdString() << " " << d << ": " << NullToText(d).toStdString() << " / "
                              << esperado.toStdString();
            char16_t texto[NumberWriter::kMaxText];
            const int n = escritor.shortest(d, texto);
            // A negative length means the writer does not handle this value itself, and the
            // general function writes it instead.
            const QString escrito = n < 0 ? NullToText(d) : QString(reinterpret_cast<const QChar*>(texto), n);
            const double importe = escritor.currency(d), leido = ToCurrency(esperado);
            // The writer's amount must equal what reading the written text back would give. NaN
            // differs from itself, so two NaN are accepted as a match explicitly.
            if ((escrito != esperado || !(importe == leido || (std::isnan(importe) && std::isnan(leido)))) && ++distintos < 5)
                ADD_FAILURE() << idioma.name().toStdString() << " " << d << ": " << escrito.toStdString() << " " << importe;
        }
    }
    // The default locale belongs to the whole process; left as it was in the last round, it would
    // change the texts expected by later tests.
    QLocale::setDefault(programa);
    EXPECT_EQ(NullToText(1234.5), "1234,5");
}

TEST(CommonTools, ElPunteroOcupadoNoSeApila) {
    // Qt stacks override cursors and needs one restore for each. Two calls undone by a single
    // SetBusy(false) show that the second one did not push another.
    SetBusy(true);
    SetBusy(true);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    SetBusy(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetBusy(false);  // nothing to take away: no harm to a cursor someone else set
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

class PickDateTest : public AnsweredTest {};

TEST_F(PickDateTest, DaLaFechaElegidaOVaciaAlCancelar) {
    // The answer is queued first because the picker asks for it during the call.
    answers.answerDate(QDate(2026, 3, 9));
    QString date = "05/02/2026";
    PickDate(date);
    EXPECT_EQ(date, "09/03/2026");
    // 05/02/2026 is read day first, so the calendar opens on 5 February, not 2 May.
    EXPECT_EQ(answers.last().text, "2026-02-05");  // the calendar opened on the given date

    answers.answerDate(std::nullopt);
    // The string still holds 09/03/2026 here. Cancelling empties it, so a caller that wants to
    // keep the old date must save it before the call.
    PickDate(date);
    EXPECT_EQ(date, "");
}

}  // namespace
