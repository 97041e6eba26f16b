/*
 * Checks that a registered window opens by its name and that a window with a notice stands in when
 * there is nothing to open. Registering stores a name, a caption and an opening callback in the
 * process-wide Registro; abrirVentana looks the name up without regard to case and runs the
 * callback. Because that registry is shared, the fixture empties it after each test.
 */
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"

namespace {

class RegistroTest : public ::testing::Test {
protected:
    void TearDown() override {
        Registro::reiniciar();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        // Closing can leave a deletion queued, so the queue is run before the QPointer is read. A
        // window already destroyed reads as null there, and deleting null does nothing.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete ventana.data();
    }
    QPointer<QWidget> ventana;
};

TEST_F(RegistroTest, UnaVentanaRegistradaAbrePorSuNombreConSuCaption) {
    int aperturas = 0;
    Registro::registrar(Registro::Ventana{"FrmPrueba", "Ventana de Prueba", [&] {
                                              ++aperturas;
                                              // The callback runs on both calls but builds the
                                              // window once, so the second call returns the same
                                              // pointer while aperturas reaches 2.
                                              if (!ventana) {
                                                  ventana = new QWidget;
                                                  ventana->setWindowTitle("Ventana de Prueba");
                                              }
                                              return ventana.data();
                                          }});
    ASSERT_NE(Registro::ventana("FRMPRUEBA"), nullptr);  // names ignore case, as the suite's do
    QWidget* w = Registro::abrirVentana("frmprueba");
    ASSERT_EQ(w, ventana.data());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), Registro::ventana("FrmPrueba")->caption);
    EXPECT_EQ(Registro::abrirVentana("FrmPrueba"), w);
    EXPECT_EQ(aperturas, 2);

    // Registering the name again replaces the entry: one window per name.
    Registro::registrar(Registro::Ventana{"FRMPRUEBA", "Otra", nullptr});
    EXPECT_EQ(Registro::ventanas(), QStringList{"FRMPRUEBA"});
    EXPECT_EQ(Registro::ventana("frmprueba")->caption, "Otra");
}

TEST_F(RegistroTest, UnaVentanaSinSubsistemaMuestraUnSustitutoQueLoDice) {
    Registro::registrar(Registro::Ventana{"FrmHistorico", "Administración de Email", nullptr});
    struct Caso {
        const char* nombre;
        QString caption;
    };
    // A null callback and an unknown name end in the same notice. Only the caption differs:
    // without an entry the name itself takes its place.
    const Caso casos[] = {
        {"FrmHistorico", "Administración de Email"},  // registered by name and caption only
        {"FrmNoExiste", "FrmNoExiste"},               // nobody registered it
    };
    for (const Caso& c : casos) {
        // The QPointer turns null when the window is destroyed, which is how the last check knows
        // that closing did not merely hide it.
        QPointer<QWidget> w = Registro::abrirVentana(c.nombre);
        ASSERT_FALSE(w.isNull()) << c.nombre;
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->objectName(), c.nombre);
        EXPECT_EQ(w->windowTitle(), c.caption);
        auto* aviso = w->findChild<QLabel*>("lblNoDisponible");
        ASSERT_NE(aviso, nullptr);
        EXPECT_EQ(aviso->text(), QStringLiteral("La ventana \"%1\" todavía no está disponible en esta versión del programa.").arg(c.caption));
        // Closing it is the end of it.
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << c.nombre;
    }
}

}  // namespace
