// The rich-text box's own format.
#include <gtest/gtest.h>

#include "richtext/RichTextBox.h"

namespace {

TEST(RichTextBoxTest, ElCuadroDeTextoEnriquecidoGuardaYLeeRtf) {
    RichTextBox caja;
    caja.setTextRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hola {\\b mundo} \\'e1\\par segunda}"));
    EXPECT_EQ(caja.Text(), QStringLiteral("Hola mundo á\nsegunda"));
    RichTextBox copia;
    copia.setTextRTF(caja.TextRTF());
    EXPECT_EQ(copia.Text(), caja.Text());
    copia.setText(QStringLiteral("{\\rtf1 no es rtf si lo pongo como texto}"));
    EXPECT_EQ(copia.Text(), QStringLiteral("{\\rtf1 no es rtf si lo pongo como texto}"));
}

}  // namespace
