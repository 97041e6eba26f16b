/*
 * Checks the progress caption built by TextoProgreso and the bar that DibujarProgreso paints into
 * a label. The drawing tests read the label's pixmap back and compare single pixels, so they
 * depend on the label's fixed size and palette.
 */
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "core_ui/DibujarProgreso.h"
#include "errors/ErrorInfo.h"
#include "fixtures/ScriptedAnswerer.h"

namespace {

using DibujarProgresoTest = AnsweredTest;

TEST_F(DibujarProgresoTest, ElTituloMuestraElPorcentajeRedondeado) {
    EXPECT_EQ(TextoProgreso("Copiando", 45.6), "Copiando 46%");
    EXPECT_EQ(TextoProgreso("Copiando", 100), "Copiando 100%");
    EXPECT_EQ(TextoProgreso("Copiando", 0), "Copiando %");   // zero gives no digits
    EXPECT_EQ(TextoProgreso("Copiando", 0.4), "Copiando %");
    // A half rounds up: 2.5 gives 3, where rounding to the even neighbour would give 2.
    EXPECT_EQ(TextoProgreso("Copiando", 2.5), "Copiando 3%");
}

TEST_F(DibujarProgresoTest, LaBarraCubreSuParteDelAnchoEnSuColor) {
    QLabel cuadro;
    cuadro.resize(200, 20);
    // Fixed colours keep the pixel checks independent of the desktop theme; the inverse colour
    // expected below also relies on black text over white.
    QPalette p = cuadro.palette();
    p.setColor(cuadro.backgroundRole(), Qt::white);
    p.setColor(cuadro.foregroundRole(), Qt::black);
    cuadro.setPalette(p);

    DibujarProgreso(&cuadro, 45.6, QColor(0, 0, 255), "");
    QImage img = cuadro.pixmap().toImage();
    ASSERT_EQ(img.size(), QSize(200, 20));
    EXPECT_EQ(QColor(img.pixel(2, 1)), QColor(0, 0, 255));    // bar over white: its colour
    // The bar should end at 200 * 0.456 = 91.2, so x = 89 lies inside it and x = 92 outside, with
    // a small margin around the edge.
    EXPECT_EQ(QColor(img.pixel(89, 1)), QColor(0, 0, 255));   // ends at 45.6 % of 200
    EXPECT_EQ(QColor(img.pixel(92, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(199, 19)), QColor(Qt::white));

    // Black caption pixels under the bar show in the inverse colour.
    DibujarProgreso(&cuadro, QVariant("100"), QColor(0, 0, 255), "XXXXXXXX");
    img = cuadro.pixmap().toImage();
    bool inverso = false;
    // Where the glyphs fall depends on the font, so the whole image is searched for one pixel of
    // yellow (255, 255, 0), the inverse of the blue bar.
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) inverso = inverso || QColor(img.pixel(x, y)) == QColor(255, 255, 0);
    }
    EXPECT_TRUE(inverso);

    // At zero not even the first column may be painted.
    DibujarProgreso(&cuadro, 0, QColor(0, 0, 255), "");
    EXPECT_EQ(QColor(cuadro.pixmap().toImage().pixel(0, 0)), QColor(Qt::white));

    // Text holding a number, such as "100" above, is accepted; text without one and an empty
    // QVariant both throw.
    EXPECT_THROW(DibujarProgreso(&cuadro, QVariant("mucho"), QColor(0, 0, 255), ""), BuzonError);
    EXPECT_THROW(DibujarProgreso(&cuadro, QVariant(), QColor(0, 0, 255), ""), BuzonError);
}

}  // namespace
