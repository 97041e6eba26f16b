// The lengths of a received style sheet reach the viewer no larger than a real message uses;
// everything else is left as written.
#include <gtest/gtest.h>

#include "mailbox/CotasEstilo.h"

namespace {

TEST(CotasEstiloTest, LasMedidasGigantesSeAcotanEnSuUnidadYLoDemasQuedaComoEstaba) {
    struct Caso {
        const char* css;
        const char* esperado;
    };
    const Caso casos[] = {
        // Fonts and line heights to 96 pixels (72 points), in the unit written.
        {"font-size:30000px", "font-size:96px"},
        {"font-size: 30000pt", "font-size: 72pt"},
        {"FONT-SIZE:500em", "FONT-SIZE:6em"},
        {"font-size:90000%", "font-size:600%"},
        {"font:italic bold 30000px/40000px serif", "font:italic bold 96px/96px serif"},
        {"line-height:30000", "line-height:6"},
        {"font-size:3e4px", "font-size:96px"},
        {"font-size:1e999px", "font-size:96px"},
        // Any other length to 2000 pixels, negative ones too.
        {"margin-left:-90000px;text-indent:90000px", "margin-left:-2000px;text-indent:2000px"},
        {"p{padding:1px 30000px}", "p{padding:1px 2000px}"},
        {"width:100in", "width:20.833in"},
        // What a message uses stays as it is.
        {"p.saludo { color: red; font-size: 12px; margin: 0 0 10px; line-height: 1.5 }",
         "p.saludo { color: red; font-size: 12px; margin: 0 0 10px; line-height: 1.5 }"},
        {"font-weight:900;font-size:200%", "font-weight:900;font-size:200%"},
        {"width:100%;border:1px solid #999999", "width:100%;border:1px solid #999999"},
        // Numbers that are no lengths: names, colours, selectors, quoted text, other units.
        {".w-90000px, h1:nth-child(90000) {color:#900000}", ".w-90000px, h1:nth-child(90000) {color:#900000}"},
        {"font-family:'90000px';z-index:90000;transition:90000s",
         "font-family:'90000px';z-index:90000;transition:90000s"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CotasEstilo().acotar(QString::fromUtf8(c.css)), QString::fromUtf8(c.esperado)) << c.css;
}

TEST(CotasEstiloTest, UnaPaginaNombraHastaCienFuentesYLasDemasSeDejanFuera) {
    CotasEstilo cotas;
    for (int i = 0; i < CotasEstilo::kFamilias; ++i)
        EXPECT_TRUE(cotas.familia(QStringLiteral("Fuente %1, sans-serif").arg(i))) << i;
    // The ones named before stay, whatever the case and blanks; a new one is left out, with its
    // size, and the rest of the style stays.
    EXPECT_TRUE(cotas.familia(QStringLiteral(" fuente 7,  SANS-SERIF")));
    EXPECT_FALSE(cotas.familia(QStringLiteral("Otra")));
    EXPECT_EQ(cotas.acotar(QStringLiteral("p{font-family:'Fuente 3, x;y'; color:red}")),
              QStringLiteral("p{font-family:; color:red}"));
    EXPECT_EQ(cotas.acotar(QStringLiteral("font:12px Otra;color:red")), QStringLiteral("font:;color:red"));
    EXPECT_EQ(cotas.acotar(QStringLiteral("font-family:Fuente 3, sans-serif")),
              QStringLiteral("font-family:Fuente 3, sans-serif"));
}

}  // namespace
