#include "printing/buffers/ReemplazaAcentosRtf.h"

#include <gtest/gtest.h>

TEST(ReemplazaAcentosRtf, ConvierteLosCuatroEscapesEnLetrasYLaUAcentuadaEnU) {
    const struct {
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"Acci\\f3n", "Acción"},
        {"\\E1rbol y caf\\E9", "árbol y café"},           // capital escapes count too
        {"d\\eda", "día"},
        {"Acci\\'f3n", "Acci\\'f3n"},                       // the RTF form with apostrophe stays
        {"men\xc3\xba y \xc3\x9altimo", "menu y ultimo"},    // ú and Ú become a plain u
        {"\\fa", "\\fa"},                                   // no step for the escape of ú
        {"", ""},
    };
    for (const auto& c : casos) {
        QString texto = QString::fromUtf8(c.entrada);
        const QString resultado = ReemplazaAcentosRtf(texto);
        EXPECT_EQ(resultado, QString::fromUtf8(c.esperado)) << c.entrada;
        EXPECT_EQ(texto, resultado) << "the caller's text holds the result too";
    }
}
