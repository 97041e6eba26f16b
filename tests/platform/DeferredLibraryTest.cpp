// A library loaded at the first call of one of its functions: the call reaches the library's own
// function, and a library or function that is not installed ends the program with its name on
// the standard error, as a library missing at start-up did.
#include <gtest/gtest.h>

#include <cmath>

#include "workstation/DeferredLibrary.h"

TEST(DeferredLibraryTest, LaFuncionEsLaDeLaBibliotecaYFaltandoElProgramaTerminaDiciendoQueFalta) {
    using Coseno = double (*)(double);
    EXPECT_EQ(reinterpret_cast<Coseno>(DeferredLibrary::symbol("libm.so.6", "cos")), static_cast<Coseno>(&std::cos));

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DeferredLibrary::symbol("libbuzon-no-instalada.so.1", "f"),
                 "No se pudo cargar la biblioteca libbuzon-no-instalada.so.1");
    EXPECT_DEATH(DeferredLibrary::symbol("libm.so.6", "buzon_no_existe"),
                 "La biblioteca libm.so.6 no tiene buzon_no_existe");
}
