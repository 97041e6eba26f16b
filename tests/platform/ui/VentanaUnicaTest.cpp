#include <QApplication>
#include <QHideEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "windows/VentanaUnica.h"

namespace {

void eliminarPendientes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window kept while hidden, as the connection dialog is; its button unloads it from its own
// handler.
class VentanaPrueba : public QWidget, public VentanaUnica<VentanaPrueba> {
    friend class VentanaUnica<VentanaPrueba>;
    VentanaPrueba() {
        ++creadas;
        salir = new QPushButton(QStringLiteral("Salir"), this);
        QObject::connect(salir, &QPushButton::clicked, [] { descargar(); });
    }

public:
    QPushButton* salir;
    static inline int creadas = 0;
};

// Released whenever it hides, as the settings windows are, so each opening reads its data again.
class VentanaLiberada : public QWidget, public VentanaUnica<VentanaLiberada> {
    friend class VentanaUnica<VentanaLiberada>;
    VentanaLiberada() = default;

protected:
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (!event->spontaneous()) liberar(this);
    }
};

// A window whose load fails.
class VentanaQueFalla : public QWidget, public VentanaUnica<VentanaQueFalla> {
    friend class VentanaUnica<VentanaQueFalla>;
    VentanaQueFalla() { throw std::runtime_error("sin datos"); }
};

class VentanaUnicaTest : public ::testing::Test {
protected:
    void TearDown() override {
        VentanaPrueba::descargar();
        VentanaLiberada::descargar();
        eliminarPendientes();
    }
};

TEST_F(VentanaUnicaTest, InstanciaDosVecesDaUnaVentanaYDescargarLaLibera) {
    EXPECT_FALSE(VentanaPrueba::cargada());
    const int antes = VentanaPrueba::creadas;
    VentanaPrueba* w = VentanaPrueba::instance();
    EXPECT_EQ(VentanaPrueba::instance(), w);
    EXPECT_EQ(VentanaPrueba::mostrar(), w);
    EXPECT_EQ(VentanaPrueba::creadas, antes + 1);
    EXPECT_TRUE(VentanaPrueba::cargada());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    // Its own button unloads it: hidden and forgotten at once, destroyed once the handler is done.
    QPointer<QWidget> vieja(w);
    QTest::mouseClick(w->salir, Qt::LeftButton);
    ASSERT_FALSE(vieja.isNull());
    EXPECT_FALSE(vieja->isVisible());
    EXPECT_FALSE(VentanaPrueba::cargada());
    eliminarPendientes();
    EXPECT_TRUE(vieja.isNull());
    VentanaPrueba::descargar();  // nothing loaded: nothing to do

    // The next use loads a new one; one deleted by someone else is no longer loaded either.
    w = VentanaPrueba::instance();
    EXPECT_EQ(VentanaPrueba::creadas, antes + 2);
    delete w;
    EXPECT_FALSE(VentanaPrueba::cargada());
    VentanaPrueba::instance();
    EXPECT_EQ(VentanaPrueba::creadas, antes + 3);
}

TEST_F(VentanaUnicaTest, UnaVentanaLiberadaAlOcultarseSeCreaDeNuevoEnLaProximaApertura) {
    QPointer<QWidget> primera(VentanaLiberada::mostrar());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(primera.data()));
    primera->close();
    EXPECT_FALSE(VentanaLiberada::cargada());
    eliminarPendientes();
    EXPECT_TRUE(primera.isNull());

    // A hidden window that is no longer the instance leaves the new one alone.
    QPointer<QWidget> segunda(VentanaLiberada::instance());
    VentanaLiberada::descargar();
    VentanaLiberada* tercera = VentanaLiberada::mostrar();
    ASSERT_FALSE(segunda.isNull());
    segunda->show();
    segunda->hide();
    EXPECT_TRUE(VentanaLiberada::cargada());
    EXPECT_EQ(VentanaLiberada::instance(), tercera);
    eliminarPendientes();
    EXPECT_TRUE(segunda.isNull());
    EXPECT_TRUE(tercera->isVisible());
}

TEST_F(VentanaUnicaTest, UnaCargaQueFallaNoDejaVentana) {
    EXPECT_THROW(VentanaQueFalla::instance(), std::runtime_error);
    EXPECT_FALSE(VentanaQueFalla::cargada());
}

}  // namespace
