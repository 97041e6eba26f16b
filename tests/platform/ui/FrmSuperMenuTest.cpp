// The drop-down picker of the composer's toolbar, opened through its module as the composer
// opens it and driven by the pointer and by the keys of the focused control.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "fixtures/ScriptedAnswerer.h"
#include "picker/FrmSuperMenu.h"
#include "picker/MdlSuperMenu.h"

namespace {

class FrmSuperMenuTest : public AnsweredTest {
public:
    void SetUp() override {
        dueno.resize(400, 300);
        campo = new QLineEdit(&dueno);
        dueno.show();
        QApplication::setActiveWindow(&dueno);
        campo->setFocus();
    }
    void TearDown() override {
        FrmSuperMenu::posicionPuntero() = [] { return QCursor::pos(); };
        AnsweredTest::TearDown();
    }

    // Runs `paso` on the open picker once the opener waits for it.
    static void conElMenu(std::function<void(FrmSuperMenu*)> paso) {
        QTimer::singleShot(0, [paso] {
            FrmSuperMenu* m = MdlSuperMenu::abierto();
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(m->isVisible());
            paso(m);
            if (m->isVisible()) m->hide();  // a test that forgot to close must not hang
        });
    }
    static void raton(FrmSuperMenu* m, QEvent::Type tipo, QPoint p, Qt::MouseButton boton = Qt::NoButton,
                      Qt::MouseButtons botones = Qt::NoButton) {
        QMouseEvent e(tipo, QPointF(p), QPointF(m->mapToGlobal(p)), boton, botones, Qt::NoModifier);
        QApplication::sendEvent(m, &e);
    }
    static void mover(FrmSuperMenu* m, QPoint p, Qt::MouseButtons botones = Qt::NoButton) {
        raton(m, QEvent::MouseMove, p, Qt::NoButton, botones);
    }
    static void soltar(FrmSuperMenu* m, QPoint p, Qt::MouseButton boton = Qt::LeftButton) {
        raton(m, QEvent::MouseButtonRelease, p, boton, Qt::NoButton);
    }
    void tecla(Qt::Key k) { QTest::keyClick(campo, k); }

    QWidget dueno;
    QLineEdit* campo = nullptr;
};

TEST_F(FrmSuperMenuTest, ColoresConRatonYTeclado) {
    struct Caso {
        const char* titulo;
        std::function<void(FrmSuperMenuTest&, FrmSuperMenu*)> pasos;
        long color;
    };
    const Caso casos[] = {
        {"Automático con el ratón", [](auto&, FrmSuperMenu* m) { soltar(m, {80, 14}); }, 0},
        {"una celda de la paleta (fila 1, columna 1: #FF6600)", [](auto&, FrmSuperMenu* m) { soltar(m, {30, 50}); },
         0x0066FF},
        {"Más Colores... y el diálogo cancelado", [](auto&, FrmSuperMenu* m) { soltar(m, {80, 130}); }, -1},
        {"el botón derecho no elige; fuera de todo item tampoco; luego Escape",
         [](FrmSuperMenuTest& t, FrmSuperMenu* m) {
             soltar(m, {80, 14}, Qt::RightButton);
             soltar(m, {166, 146});
             EXPECT_TRUE(m->isVisible());
             t.tecla(Qt::Key_Escape);
         },
         -1},
        {"Enter sin item actual no cierra; Abajo y Enter elige la primera celda",
         [](FrmSuperMenuTest& t, FrmSuperMenu* m) {
             t.tecla(Qt::Key_Return);
             EXPECT_TRUE(m->isVisible());
             t.tecla(Qt::Key_Down);
             t.tecla(Qt::Key_Return);
         },
         0},
        {"desde Más Colores... se llega a la muestra sin resaltado, y luego a la primera celda",
         [](FrmSuperMenuTest& t, FrmSuperMenu* m) {
             mover(m, {80, 130});
             EXPECT_EQ(m->actual(), 41);
             t.tecla(Qt::Key_Down);
             EXPECT_EQ(m->actual(), 42);
             for (int i = 0; i <= 42; ++i) EXPECT_FALSE(m->resaltado(i)) << i;
             t.tecla(Qt::Key_Down);
             EXPECT_EQ(m->actual(), 0);
             EXPECT_TRUE(m->resaltado(0));
             t.tecla(Qt::Key_Up);
             t.tecla(Qt::Key_Return);  // Enter on the sample square
         },
         0},
        {"otra tecla se traga y no cierra", [](FrmSuperMenuTest& t, FrmSuperMenu* m) {
             t.tecla(Qt::Key_A);
             EXPECT_TRUE(m->isVisible());
             EXPECT_TRUE(t.campo->text().isEmpty());
             t.tecla(Qt::Key_Up);  // the sample square: Enter gives 0
             t.tecla(Qt::Key_Up);  // "Más Colores..."
             t.tecla(Qt::Key_Return);
         },
         -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        conElMenu([&](FrmSuperMenu* m) { c.pasos(*this, m); });
        EXPECT_EQ(MdlSuperMenu::MenuColor(&dueno, {10, 10}), c.color);
        EXPECT_EQ(MdlSuperMenu::abierto(), nullptr);
    }
}

TEST_F(FrmSuperMenuTest, FuentesYTamaniosConTeclado) {
    conElMenu([&](FrmSuperMenu* m) {
        EXPECT_EQ(m->size(), QSize(217, 198));
        tecla(Qt::Key_Up);
        EXPECT_EQ(m->actual(), 6);
        tecla(Qt::Key_Return);
    });
    EXPECT_EQ(MdlSuperMenu::MenuTamanio(&dueno, {0, 0}), 7);

    conElMenu([&](FrmSuperMenu*) { tecla(Qt::Key_Return); });
    EXPECT_EQ(MdlSuperMenu::MenuTamanio(&dueno, {0, 0}), 0) << "Enter without a current item: no size";

    conElMenu([&](FrmSuperMenu* m) {
        EXPECT_EQ(m->textos().value(7), "Times New Roman");
        soltar(m, {100, 30 * 7 + 10});
    });
    EXPECT_EQ(MdlSuperMenu::MenuFuente(&dueno, {0, 0}), "Times New Roman");

    conElMenu([&](FrmSuperMenu* m) {
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Escape);
        EXPECT_FALSE(m->isVisible());
    });
    EXPECT_EQ(MdlSuperMenu::MenuFuente(&dueno, {0, 0}), "") << "a dismissed picker gives no choice";
}

TEST_F(FrmSuperMenuTest, ElPunteroFueraBorraElResaltadoAlVencerElTemporizador) {
    conElMenu([&](FrmSuperMenu* m) {
        mover(m, {100, 40});
        EXPECT_EQ(m->actual(), 1);
        FrmSuperMenu::posicionPuntero() = [m] { return m->mapToGlobal(QPoint(-5, -5)); };
        EXPECT_TRUE(QTest::qWaitFor([m] { return m->actual() == -1; }, 2000));
        EXPECT_FALSE(m->resaltado(1));
        tecla(Qt::Key_Down);
        EXPECT_EQ(m->actual(), 0) << "Down starts again at the first item";
        tecla(Qt::Key_Return);
    });
    EXPECT_EQ(MdlSuperMenu::MenuFuente(&dueno, {0, 0}), "Arial");
}

TEST_F(FrmSuperMenuTest, LaTablaCrecePorCeldasYSoloUnaEleccionLaDa) {
    int columnas = 0, filas = 0;
    conElMenu([&](FrmSuperMenu* m) {
        EXPECT_EQ(m->size(), QSize(154, 140));
        mover(m, {70, 40});
        EXPECT_EQ(m->leyendaTabla(), "3 por 2 Tabla");
        soltar(m, {70, 40});
    });
    EXPECT_TRUE(MdlSuperMenu::MenuTabla(&dueno, {0, 0}, columnas, filas));
    EXPECT_EQ(columnas, 3);
    EXPECT_EQ(filas, 2);

    // Dragging with the button held past the right edge and into the bottom strip.
    conElMenu([&](FrmSuperMenu* m) {
        mover(m, {200, 100}, Qt::LeftButton);
        EXPECT_EQ(m->width(), 214);  // 200/30 → 7 cells of 30, plus 4
        mover(m, {100, 135}, Qt::LeftButton);
        EXPECT_EQ(m->height(), 170);  // 135/30 → 4 rows of 30, plus 50
        // The caption strip after the timer: nothing chosen; a click there closes with 0 by 0.
        FrmSuperMenu::posicionPuntero() = [m] { return m->mapToGlobal(QPoint(50, m->height() - 5)); };
        mover(m, {50, m->height() - 5});
        EXPECT_TRUE(QTest::qWaitFor([m] { return m->leyendaTabla() == "Cancelar"; }, 2000));
        raton(m, QEvent::MouseButtonPress, {50, m->height() - 5}, Qt::LeftButton, Qt::LeftButton);
    });
    columnas = filas = 0;
    EXPECT_FALSE(MdlSuperMenu::MenuTabla(&dueno, {0, 0}, columnas, filas));
    EXPECT_EQ(columnas, 0);

    // A hovered size dismissed with Escape is no table.
    conElMenu([&](FrmSuperMenu* m) {
        mover(m, {70, 40});
        tecla(Qt::Key_Escape);
    });
    EXPECT_FALSE(MdlSuperMenu::MenuTabla(&dueno, {0, 0}, columnas, filas));
}

TEST(FrmSuperMenu, MezclarColorRedondeaAlParYLaPaletaVaEnBgr) {
    EXPECT_EQ(FrmSuperMenu::MezclarColor(QColor(0, 120, 215), QColor(0xFC, 0xFC, 0xF9), 120), QColor(133, 190, 233));
    EXPECT_EQ(FrmSuperMenu::paleta().size(), 43);
    EXPECT_EQ(FrmSuperMenu::paleta().at(1), 0x003399);   // #993300
    EXPECT_EQ(FrmSuperMenu::paleta().at(39), 0xFFFFFF);
    EXPECT_EQ(FrmSuperMenu::paleta().at(11), FrmSuperMenu::paleta().at(15)) << "#808080 twice in row 1";
}

}  // namespace
