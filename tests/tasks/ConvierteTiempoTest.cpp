/*
 * Checks ConvierteTiempo in both directions: hours and minutes text to minutes, and minutes back
 * to "hh:mm".
 */
#include "tasks/ConvierteTiempo.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* tiempo;
    const char* esperado;
};

TEST(ConvierteTiempoTest, AMinutos) {
    // A point is a decimal mark, but a comma ends the number: "1.5" gives 90, "1,5" gives 60.
    const Caso casos[] = {
        {"1:30", "90"},    {"01:05", "65"}, {"2", "120"}, {"1.5", "90"}, {":45", "45"},      {"2:", "120"},
        {"1:30:20", "90"}, {"", "0"},       {"abc", "0"}, {"1,5", "60"}, {" 1 : 30 ", "90"}, {"0:30.5", "30.5"},
    };
    for (const Caso& c : casos) EXPECT_EQ(ConvierteTiempo(c.tiempo, false), c.esperado) << c.tiempo;
}

TEST(ConvierteTiempoTest, AHorasYMinutos) {
    // Halves go to the even minute: 90.5 gives 01:30, 91.5 gives 01:32.
    const Caso casos[] = {
        {"90", "01:30"}, {"5", "00:05"}, {"6000", "100:00"}, {"90.5", "01:30"}, {"91.5", "01:32"},
        {"0", "00:00"},  {"", "00:00"},  {"-30", "-00:30"},  {"-90", "-01:30"},
    };
    for (const Caso& c : casos) EXPECT_EQ(ConvierteTiempo(c.tiempo, true), c.esperado) << c.tiempo;
}

}  // namespace
