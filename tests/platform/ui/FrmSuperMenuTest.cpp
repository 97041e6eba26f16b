// The drop-down picker of the composer's toolbar, opened through its module as the composer
// opens it and driven by the pointer and by the keys of the focused control.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "fields/KeyPreview.h"
#include "fixtures/Espera.h"
#include "fixtures/ScriptedAnswerer.h"
#include "picker/FrmSuperMenu.h"
#include "picker/MdlSuperMenu.h"

namespace {

class FrmSuperMenuTest : public AnsweredTest {
public:
    void SetUp() override {
        // What an earlier test's windows left queued (an activation, a window going away) comes
        // now, not while the picker is open, where a change of active window closes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        dueno.resize(400, 300);
        campo = new QLineEdit(&dueno);
        dueno.show();
        QApplication::setActiveWindow(&dueno);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dueno));
        campo->setFocus();
    }
    void TearDown() override {
        FrmSuperMenu::posicionPuntero() = [] { return QCursor::pos(); };
        AnsweredTest::TearDown();
    }

    // Runs `paso` on the open picker once the opener waits for it.
    static void conElMenu(std::function<void(FrmSuperMenu*)> paso) {
        QTimer::singleShot(0, [paso] {
            QPointer<FrmSuperMenu> m = MdlSuperMenu::abierto();
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(m->isVisible());
            paso(m);
            if (m && m->isVisible()) m->hide();  // a test that forgot to close must not hang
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
        int dialogo = 0;  // the colour dialog: 0 not shown, 1 cancelled, 2 answered with #336699
    };
    const Caso casos[] = {
        {"Automático con el ratón", [](auto&, FrmSuperMenu* m) { soltar(m, {80, 14}); }, 0},
        {"una celda de la paleta (fila 1, columna 1: #FF6600)", [](auto&, FrmSuperMenu* m) { soltar(m, {30, 50}); },
         0x0066FF},
        {"Más Colores... y el diálogo cancelado", [](auto&, FrmSuperMenu* m) { soltar(m, {80, 130}); }, -1, 1},
        {"Más Colores... y el diálogo elige", [](auto&, FrmSuperMenu* m) { soltar(m, {80, 130}); }, 0x996633, 2},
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
         -1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        if (c.dialogo == 1) answers.answerColor(std::nullopt);
        if (c.dialogo == 2) answers.answerColor(QColor(0x33, 0x66, 0x99));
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
        EXPECT_TRUE(esperarQue([m] { return m->actual() == -1; }, 2000));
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
        EXPECT_TRUE(esperarQue([m] { return m->leyendaTabla() == "Cancelar"; }, 2000));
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

TEST_F(FrmSuperMenuTest, AbiertoEsUnMenuDelDuenioYAlCerrarNoQuedaNadaPuesto) {
    auto* boton = new QPushButton(QStringLiteral("Otro"), &dueno);
    boton->move(200, 200);
    boton->show();
    int pulsados = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsados; });
    auto* atajo = new QAction(&dueno);
    atajo->setShortcut(QKeySequence(Qt::Key_F2));
    dueno.addAction(atajo);
    int atajos = 0;
    QObject::connect(atajo, &QAction::triggered, [&] { ++atajos; });
    // The window's own key handling, as the composer's F2/ESC keys: it must not see a key
    // meant for the picker.
    KeyPreview vista(&dueno);
    int vistas = 0;
    QObject::connect(&vista, &KeyPreview::keyDown, [&](int*, Qt::KeyboardModifiers) { ++vistas; });

    struct Caso {
        const char* titulo;
        std::function<void(FrmSuperMenuTest&, FrmSuperMenu*)> pasos;
    };
    const Caso casos[] = {
        {"Escape", [](FrmSuperMenuTest& t, FrmSuperMenu*) { t.tecla(Qt::Key_Escape); }},
        {"un clic en otro control del dueño cierra sin pulsarlo",
         [boton](FrmSuperMenuTest&, FrmSuperMenu*) { QTest::mouseClick(boton, Qt::LeftButton); }},
        {"cerrar el dueño cierra solo el selector",
         [](FrmSuperMenuTest& t, FrmSuperMenu*) { EXPECT_FALSE(t.dueno.close()); }},
        {"un atajo del dueño no actúa",
         [](FrmSuperMenuTest& t, FrmSuperMenu* m) {
             t.tecla(Qt::Key_F2);
             EXPECT_TRUE(m->isVisible());
             t.tecla(Qt::Key_Escape);
         }},
        {"una segunda llamada no abre nada",
         [](FrmSuperMenuTest& t, FrmSuperMenu* m) {
             int c = 0, f = 0;
             EXPECT_FALSE(MdlSuperMenu::MenuTabla(&t.dueno, {0, 0}, c, f));
             EXPECT_EQ(MdlSuperMenu::MenuColor(&t.dueno, {0, 0}), -1);
             EXPECT_EQ(MdlSuperMenu::MenuFuente(&t.dueno, {0, 0}), "");
             EXPECT_EQ(MdlSuperMenu::MenuTamanio(&t.dueno, {0, 0}), 0);
             EXPECT_EQ(MdlSuperMenu::abierto(), m);
             EXPECT_TRUE(m->isVisible());
             t.tecla(Qt::Key_Escape);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        int columnas = 0, filas = 0;
        conElMenu([&](FrmSuperMenu* m) {
            mover(m, {70, 40});  // a size under the pointer, never taken
            c.pasos(*this, m);
            EXPECT_FALSE(m->isVisible());
        });
        EXPECT_FALSE(MdlSuperMenu::MenuTabla(&dueno, {0, 0}, columnas, filas));
        EXPECT_EQ(MdlSuperMenu::abierto(), nullptr);
    }
    EXPECT_EQ(pulsados, 0);
    EXPECT_EQ(atajos, 0);
    EXPECT_EQ(vistas, 0);
    EXPECT_TRUE(dueno.isVisible());

    // Afterwards the window's keys, clicks and shortcuts are its own again; also when the
    // owner is the control that has the focus.
    conElMenu([&](FrmSuperMenu*) { tecla(Qt::Key_Escape); });
    EXPECT_EQ(MdlSuperMenu::MenuTamanio(campo, {0, 0}), 0);
    QTest::keyClicks(campo, QStringLiteral("ab"));
    EXPECT_EQ(campo->text(), "ab");
    // The offscreen platform activates every window it shows, the picker too (a desktop does
    // not): the window is made active again for its shortcut.
    QApplication::setActiveWindow(&dueno);
    QTest::mouseClick(boton, Qt::LeftButton);
    QTest::keyClick(campo, Qt::Key_F2);
    EXPECT_EQ(pulsados, 1);
    EXPECT_EQ(atajos, 1);
    EXPECT_GT(vistas, 0);

    // An owner that goes away while its picker is open ends the wait.
    auto* efimero = new QWidget;
    efimero->resize(100, 100);
    efimero->show();
    conElMenu([efimero](FrmSuperMenu*) { delete efimero; });
    EXPECT_EQ(MdlSuperMenu::MenuColor(efimero, {0, 0}), -1);
    EXPECT_EQ(MdlSuperMenu::abierto(), nullptr);
}

TEST(FrmSuperMenu, MezclarColorRedondeaAlParYLaPaletaVaEnBgr) {
    EXPECT_EQ(FrmSuperMenu::MezclarColor(QColor(0, 120, 215), QColor(0xFC, 0xFC, 0xF9), 120), QColor(133, 190, 233));
    EXPECT_EQ(FrmSuperMenu::paleta().size(), 43);
    EXPECT_EQ(FrmSuperMenu::paleta().at(1), 0x003399);   // #993300
    EXPECT_EQ(FrmSuperMenu::paleta().at(39), 0xFFFFFF);
    EXPECT_EQ(FrmSuperMenu::paleta().at(11), FrmSuperMenu::paleta().at(15)) << "#808080 twice in row 1";
}

}  // namespace
