#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QDate>
#include <QDateTime>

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
    EXPECT_EQ(PadCode("3"), "   3");
}

TEST(CommonTools, FixWidthLlenaColumnasDeImportesExactamenteYConservaEnterosLosImportesLargos) {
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
    EXPECT_EQ(Truncate("ab", -1), "");
    EXPECT_EQ(FixedText(QString("ABC  ") + QChar(0) + QChar(0) + " "), "ABC");
    EXPECT_EQ(FixedText("  A B"), "  A B");
    EXPECT_EQ(TextForPrint(QString("Orig.\tITALIA\r\nSUR") + QChar(7) + "  \n"), "Orig. ITALIA SUR");
    EXPECT_EQ(TextForPrint(QString::fromUtf8("Año  ñandú")), QString::fromUtf8("Año  ñandú"));
}

TEST(CommonTools, TextosNumericosEnCadaFormaEscrita) {
    struct Case {
        QString text;
        double currency;
        qint64 integer;
    };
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(ToCurrency(c.text), c.currency);
        EXPECT_EQ(ToInteger(c.text), c.integer);
    }
    EXPECT_DOUBLE_EQ(ToDouble("0,123456789"), 0.123456789);
    EXPECT_DOUBLE_EQ(ToDouble("-1.234,5"), -1234.5);
    EXPECT_DOUBLE_EQ(ToDouble("99999999999999999999"), 1e20);
    EXPECT_DOUBLE_EQ(ToDouble("x"), 0);
}

TEST(CommonTools, AuxiliaresDeQuitarReemplazarYListas) {
    struct Case {
        QString text, find, replacement, out;
    };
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
    EXPECT_EQ(RemoveText("a-b-c", "-"), "abc");

    EXPECT_EQ(CountParts("UPDATE"), 1);
    EXPECT_EQ(CountParts("  SELECT *\r\n\tFROM  T "), 4);
    EXPECT_EQ(CountParts("   "), 0);

    EXPECT_TRUE(InList("  fc ", {"NC", "FC"}));
    EXPECT_FALSE(InList("F", {"FC", "NC"}));
    EXPECT_FALSE(InList("x", {}));

    EXPECT_EQ(SqlText("O'Brien's"), "O''Brien''s");
}

TEST(CommonTools, WithBackslashTerminaEnExactamenteUnaBarra) {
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
    EXPECT_EQ(NullToText(QVariant(QMetaType(QMetaType::QString))), "");
    EXPECT_EQ(NullToText(QVariant(QMetaType(QMetaType::Double))), "");
    EXPECT_EQ(NullToText(QString("abc")), "abc");
    EXPECT_EQ(NullToText(42), "42");
    EXPECT_EQ(NullToText(1234.5), "1234,5");
    EXPECT_EQ(NullToText(0.1), "0,1");
    EXPECT_EQ(NullToText(QDate(2026, 1, 2)), "02/01/2026");
    EXPECT_EQ(NullToText(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), "02/01/2026");
    EXPECT_EQ(NullToText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "02/01/2026 03:04:05");
    // Whatever it writes, the number conversions read back.
    EXPECT_DOUBLE_EQ(ToCurrency(NullToText(-98765.4321)), -98765.4321);
}

TEST(CommonTools, ElPunteroOcupadoNoSeApila) {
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
    answers.answerDate(QDate(2026, 3, 9));
    QString date = "05/02/2026";
    PickDate(date);
    EXPECT_EQ(date, "09/03/2026");
    EXPECT_EQ(answers.last().text, "2026-02-05");  // the calendar opened on the given date

    answers.answerDate(std::nullopt);
    PickDate(date);
    EXPECT_EQ(date, "");
}

}  // namespace
