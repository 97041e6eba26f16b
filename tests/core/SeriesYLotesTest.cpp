#include <gtest/gtest.h>

#include "core/SeriesYLotes.h"

namespace {

TEST(SeriesYLotes, SplitSiempreTerminaConUnElementoVacio) {
    struct Case {
        QString in;
        QStringList out;
    };
    const std::vector<Case> cases = {
        {"A|B|C", {"A", "B", "C", ""}},
        {"", {""}},
        {"   ", {""}},
        {"|A|B", {"A", "B", ""}},           // one leading bar dropped
        {" A | B |", {"A", "B", ""}},       // parts trimmed; a trailing bar adds nothing
        {"A||B", {"A", "", "B", ""}},       // two bars in a row: an empty element between
        {"||A", {"", "A", ""}},             // only one leading bar is dropped
        {"solo", {"solo", ""}},
    };
    for (const auto& c : cases) {
        QStringList out{"resto", "anterior"};
        Cuenta_Series_Y_Lotes(c.in, out);
        EXPECT_EQ(out, c.out) << c.in.toStdString();
    }
}

TEST(SeriesYLotes, LotesConCantidadMayorQueCero) {
    struct Case {
        QString lots;
        QString quantities;
        QString result;
        QString cleanedLots;
    };
    const QString filler(QChar(0xFF));
    const std::vector<Case> cases = {
        {"L1|L2|L3", "1|0|2", "L1 L3 ", "L1|L2|L3"},
        {"L1|L2|L3", "", "", "L1|L2|L3"},            // no quantities: nothing qualifies
        {"L1|L2|L3", "1|1", "L1 L2 ", "L1|L2|L3"},   // a lot without a quantity element is skipped
        {"L1|L2", "0,5|-1", "L1 ", "L1|L2"},         // decimal comma; negative is not above 0
        {"L1|L2", "1.5| ", "L1 ", "L1|L2"},
        {"L1" + filler + filler + "|L2" + filler, "3|4", "L1 L2 ", "L1|L2"},  // filler removed
        {"", "1|2", "", ""},                         // more quantities than lots: no blank lot
        {"L1||L3", "1|1|1", "L1 L3 ", "L1||L3"},
    };
    for (const auto& c : cases) {
        QString lots = c.lots;
        EXPECT_EQ(Cuenta_Series_Lotes(lots, c.quantities), c.result) << c.lots.toStdString() << " / " << c.quantities.toStdString();
        EXPECT_EQ(lots, c.cleanedLots);
    }
}

}  // namespace
