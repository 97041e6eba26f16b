// The task window's stopwatch on a test clock, and its notification-area icon through a fake.
#include <QAction>
#include <QToolBar>

#include "TableroTest.h"
#include "workorders/Cronometro.h"
#include "workorders/IconoBandeja.h"

namespace {

TEST(CronometroTest, CuentaElTiempoDelRelojSinLasPausas) {
    // segundos matters only for '+'; the other actions happen at the current instant and carry 0.
    struct Paso {
        char accion;  // P play, S stop, Z pause, + seconds go by with a tick each
        int segundos;
    };
    // alParar is the text Stop() returns, and pantallaAntesDeParar the one given by the last
    // Tick(). They differ when the stopwatch is stopped while paused.
    struct Caso {
        const char* titulo;
        std::vector<Paso> pasos;
        QString alParar;
        QString pantallaAntesDeParar;
    };
    // A paused tick may return empty text, which makes the display blink, yet Stop() still gives
    // the 2 seconds counted. In the third case 2 seconds run, 5 pass paused and 1 more runs after
    // the second Pausa(), which resumes: 3 in total. Hours go on past 24 and do not turn into
    // days.
    const std::vector<Caso> casos = {
        {"tres segundos", {{'P', 0}, {'+', 3}}, "00:00:03", "00:00:03"},
        {"parado durante el parpadeo de la pausa", {{'P', 0}, {'+', 2}, {'Z', 0}, {'+', 1}}, "00:00:02", ""},
        {"la pausa no cuenta", {{'P', 0}, {'+', 2}, {'Z', 0}, {'+', 5}, {'Z', 0}, {'+', 1}}, "00:00:03", "00:00:03"},
        {"más de un día", {{'P', 0}, {'+', 25 * 3600}}, "25:00:00", "25:00:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The clock starts at 1000 ms and not at zero, so a stopwatch that showed the raw reading
        // instead of the time since Play() would fail.
        qint64 ahora = 1000;
        Cronometro cr([&] { return ahora; });
        QString pantalla;
        for (const Paso& p : c.pasos) {
            if (p.accion == 'P') cr.Play();
            if (p.accion == 'Z') cr.Pausa();
            if (p.accion == '+') {
                // A busy window may see one tick for many seconds: the clock decides.
                ahora += 1000LL * p.segundos;
                pantalla = cr.Tick();
            }
        }
        EXPECT_EQ(pantalla, c.pantallaAntesDeParar);
        EXPECT_EQ(cr.Stop(), c.alParar);
        EXPECT_FALSE(cr.activo());
    }
}

// Stands in for the notification area by only recording whether the icon is set and with which
// tooltip.
class FalsaBandeja : public IconoBandeja {
public:
    void poner(const QIcon&, const QString& t) override {
        puesta = true;
        tooltip = t;
    }
    void quitar() override { puesta = false; }
    bool puesto() const override { return puesta; }
    bool puesta = false;
    QString tooltip;
};

class CronometroVentanaTest : public TableroTest {
protected:
    void TearDown() override {
        // The factory is shared, and a test may have put in a lambda that refers to its own local
        // variables, so it is restored before anything else can call it.
        IconoBandeja::fabrica() = original;
        TableroTest::TearDown();
    }
    IconoBandeja::Fabrica original = IconoBandeja::fabrica();
};

TEST_F(CronometroVentanaTest, PlayYStopLlevanElTiempoAlCampoYHabilitanGuardar) {
    qint64 ahora = 0;
    FrmTimerTareas* t = FrmTimerTareas::instance();
    // The window's stopwatch is replaced before Play so that time moves only when the test changes
    // ahora, in milliseconds.
    t->cronometro() = Cronometro([&] { return ahora; });
    const auto accion = [&](QToolBar* barra, const char* nombre) {
        return barra->findChild<QAction*>(QString::fromLatin1(nombre));
    };
    accion(t->TbarTimer, "Play")->trigger();
    EXPECT_FALSE(accion(t->TBar, "TBar_Guardar")->isEnabled());
    EXPECT_FALSE(accion(t->TbarTimer, "Play")->isEnabled());
    ahora += 3000;
    // The timer's handler is called directly, which spares the test a real wait.
    t->Timer1_Timer();
    EXPECT_EQ(t->lblTimer->text(), QStringLiteral("00:00:03"));
    accion(t->TbarTimer, "Stop")->trigger();
    EXPECT_EQ(t->texto(FrmTimerTareas::TiempoEstimado), QStringLiteral("00:00:03"));
    // Stop hands the time to the field and then clears the display, so the two must differ here.
    EXPECT_EQ(t->lblTimer->text(), QStringLiteral("00:00:00"));
    EXPECT_TRUE(accion(t->TBar, "TBar_Guardar")->isEnabled());
    EXPECT_FALSE(accion(t->TbarTimer, "Pausa")->isEnabled());
}

TEST_F(CronometroVentanaTest, MinimizadaVaALaBandejaDeDondeSeRestauraOSeCierra) {
    FalsaBandeja* icono = nullptr;
    IconoBandeja::fabrica() = [&] {
        auto b = std::make_unique<FalsaBandeja>();
        // The window takes ownership of the icon; the test keeps a plain pointer to read its state
        // and fire its callbacks.
        icono = b.get();
        return b;
    };
    FrmTimerTareas* t = FrmTimerTareas::instance();
    t->show();
    t->setWindowState(Qt::WindowMinimized);
    ASSERT_NE(icono, nullptr);
    EXPECT_TRUE(icono->puesta);
    EXPECT_EQ(icono->tooltip, FrmTimerTareas::kCaption);
    EXPECT_FALSE(t->isVisible());
    EXPECT_TRUE(FrmTimerTareas::cargada());

    // Cancelling the exit question must leave the window loaded and its icon in place.
    answers.answer(Dialogs::Cancel);
    icono->alSalir();
    EXPECT_EQ(answers.last().text, QStringLiteral("¿ Salir ?"));
    EXPECT_TRUE(FrmTimerTareas::cargada());
    EXPECT_TRUE(icono->puesta);

    icono->alRestaurar();
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(icono->puesta);

    t->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(icono->puesta);
    answers.answer(Dialogs::OK);
    icono->alSalir();
    // The window is destroyed through a deferred delete, so those events are delivered by hand
    // before checking that it is gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmTimerTareas::cargada());
}

}  // namespace
