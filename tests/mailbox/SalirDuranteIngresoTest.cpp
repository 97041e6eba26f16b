// The mail station reads through a server that stopped answering, or that answers a byte every
// few seconds, at any stage of the conversation. "Salir" ends the program, and "Cancelar" the
// intake, within two seconds; nothing is stored half. A window or a box the user opened while the
// close waited is not ended without asking.
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/Costuras.h"
#include "fixtures/Espera.h"
#include "fixtures/SlowImapProxy.h"
#include "fixtures/TiempoCpu.h"
#include "mail_send/FrmEnviar.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmHistoricoEstado.h"

namespace {

// Two seconds, stretched as far as a loaded machine (and the sanitizers) may stretch the
// thread's turns; the server's silence lasts a minute, its trickle for ever.
constexpr qint64 kTopeMs = static_cast<qint64>(2000 * kLentitud);
constexpr int kMensajesDelServidor = 3;
constexpr qsizetype kBytesAdjunto = 20000;

class SalirDuranteIngresoTest : public CorreoEntranteTest {
protected:
    void SetUp() override {
        CorreoEntranteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ventasConocida();
        for (int i = 1; i <= kMensajesDelServidor; ++i)
            server.deliver(QStringLiteral("ventas"),
                           conAdjunto(QStringLiteral("m%1").arg(i), "nota.txt", kBytesAdjunto),
                           QDateTime(hoy, QTime(9, i)));
        FrmHistoricoEstado::instance().reiniciar();
        Costuras::instance().alDescargarBuzon = [this] { ++finesDelPrograma; };
    }
    void TearDown() override {
        cerrarVentanas();
        Costuras::instance().alDescargarBuzon = nullptr;
        CorreoEntranteTest::TearDown();
    }

    static void cerrarVentanas() {
        if (FrmEnviar::cargada()) delete FrmEnviar::instance();
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
    }
    void leerPor(quint16 puerto) {
        ImapAccountSettings cuenta = server.account(kVentas, QStringLiteral("ventas"));
        cuenta.port = puerto;
        ASSERT_EQ(cuenta.save().number, 0);
    }
    // The mailbox, its station reading until the server holds it (once more than `retenidas`);
    // null when it did not come to that.
    FrmHistorico* abrirLeyendo(const SlowImapProxy& proxy, int retenidas = 0) {
        FrmHistorico* w = FrmHistorico::instance();
        w->ingreso().setDirAdjuntos(raiz());
        if (!w->estacion().Timer2_Timer()) return nullptr;
        const bool retenida = esperarQue([&] { return proxy.held() > retenidas; }, 30000);
        return retenida && w->ingresoEnCurso() ? w : nullptr;
    }
    int recibidos() { return filas(QStringLiteral("Tipo = 'R'")); }
    int carpetasDeAdjuntos() const { return QDir(raiz()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

    int finesDelPrograma = 0;
};

TEST_F(SalirDuranteIngresoTest, SalirYCancelarActuanEnDosSegundosEnCualquierEsperaDelServidorSinGuardarNadaAMedias) {
    using Etapa = SlowImapProxy::Stage;
    using Modo = SlowImapProxy::Mode;
    struct Caso {
        const char* nombre;
        Etapa etapa;
        Modo modo;
        int despues;  // bytes of the held answer that arrive at once: a message whole, the next one in part
        bool salir;   // "Salir"; otherwise "Cancelar"
    };
    const Caso casos[] = {
        {"nunca saluda, Salir", Etapa::Greeting, Modo::Silent, 0, true},
        {"gotea al entrar, Salir", Etapa::Login, Modo::Trickle, 0, true},
        {"gotea al listar, Salir", Etapa::Listing, Modo::Trickle, 0, true},
        {"gotea a mitad de la traída, Salir", Etapa::Fetching, Modo::Trickle, 40000, true},
        {"calla a mitad de la traída, Cancelar", Etapa::Fetching, Modo::Silent, 40000, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SlowImapProxy proxy;
        BUZON_REQUIRE_SERVER(proxy.start(server.port(), c.etapa, c.modo, 3, c.despues), proxy);
        leerPor(proxy.port());
        finesDelPrograma = 0;
        QPointer<FrmHistorico> w = abrirLeyendo(proxy);
        ASSERT_TRUE(w) << "the server never held the intake";

        QElapsedTimer reloj;
        reloj.start();
        if (c.salir) {
            w->CmdMenu_Click(7);
            EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Saliendo: se detiene la lectura del correo..."));
            EXPECT_TRUE(esperarQue([&] { return finesDelPrograma > 0; }, 120000));
        } else {
            w->CmdCancelar->click();
            EXPECT_TRUE(esperarQue([&] { return !w->ingresoEnCurso(); }, 120000));
        }
        const qint64 ms = reloj.elapsed();
        EXPECT_LE(ms, kTopeMs) << ms << " ms";
        if (c.salir) {
            EXPECT_EQ(finesDelPrograma, 1);
            EXPECT_FALSE(FrmHistorico::cargada());
        } else {
            EXPECT_EQ(finesDelPrograma, 0) << "a cancel leaves the mailbox open";
            EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Cancelado"));
        }
        EXPECT_EQ(recibidos(), 0) << "the batch in hand stays on the server whole";
        EXPECT_EQ(carpetasDeAdjuntos(), 0);
        EXPECT_EQ(logBytes(), QByteArray()) << "a stop is no failure";
        cerrarVentanas();
    }

    // Read again from the server itself: every message once, each with its whole file.
    leerPor(server.port());
    leer(kVentas);
    EXPECT_EQ(recibidos(), kMensajesDelServidor);
    const QStringList carpetas = QDir(raiz()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(carpetas.size(), kMensajesDelServidor);
    for (const QString& carpeta : carpetas)
        EXPECT_EQ(QFileInfo(raiz() + QLatin1Char('/') + carpeta + QStringLiteral("/nota.txt")).size(), kBytesAdjunto);
}

// What the user opens while "Salir" waits for the intake is the user's: a window opened since is
// not ended without asking (and stays when the answer is No), and a box still open when the
// intake ends is not ended under its caller: the close comes once it is answered. A window open
// before "Salir" goes with the program, as with any close.
TEST_F(SalirDuranteIngresoTest, LoQueElUsuarioAbreMientrasLaSalidaEsperaNoSeCierraSinPreguntar) {
    SlowImapProxy proxy;
    BUZON_REQUIRE_SERVER(proxy.start(server.port(), SlowImapProxy::Stage::Greeting, SlowImapProxy::Mode::Silent),
                         proxy);
    leerPor(proxy.port());
    enum class Abre { VentanaAntes, VentanaDespues, Cuadro };
    struct Caso {
        const char* nombre;
        Abre abre;
        int respuesta;  // to the question, when one is asked
        bool termina;
    };
    const Caso casos[] = {
        {"una ventana abierta antes de salir", Abre::VentanaAntes, 0, true},
        {"una ventana abierta después, No", Abre::VentanaDespues, Dialogs::No, false},
        {"una ventana abierta después, Sí", Abre::VentanaDespues, Dialogs::Yes, true},
        {"un cuadro abierto al terminar el ingreso", Abre::Cuadro, 0, true},
    };
    int retenidas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        finesDelPrograma = 0;
        QPointer<FrmHistorico> w = abrirLeyendo(proxy, retenidas++);
        ASSERT_TRUE(w) << "the server never held the intake";
        const size_t antes = answers.shown().size();
        // "Manual" on the mailbox's older toolbar: the composition window, not modal.
        if (c.abre == Abre::VentanaAntes) w->Toolbar1_ButtonClick(5);
        w->CmdMenu_Click(7);
        if (c.abre == Abre::VentanaDespues) {
            w->Toolbar1_ButtonClick(5);
            answers.answer(c.respuesta);
        }
        if (c.abre == Abre::Cuadro) {
            // "Re-Enviar" with no message chosen says so; the box stays open until the intake has
            // ended, and the program does not end under it.
            answers.holdNextBox([&] { return !w->ingresoEnCurso(); });
            answers.answer(Dialogs::OK);
            w->CmdMenu_Click(6);
            EXPECT_EQ(finesDelPrograma, 0) << "ended while the box was open";
        }
        // The question, when there is one, comes as the intake ends; the end of the program then.
        EXPECT_TRUE(esperarQue([&] { return !w || !w->ingresoEnCurso(); }, 60000));
        if (c.termina) {
            EXPECT_TRUE(esperarQue([&] { return finesDelPrograma > 0; }, 60000));
            EXPECT_FALSE(FrmHistorico::cargada());
        } else {
            ASSERT_TRUE(FrmHistorico::cargada());
            EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Salida cancelada: el programa sigue abierto."));
            EXPECT_TRUE(FrmEnviar::cargada() && FrmEnviar::instance()->isVisible());
        }
        const bool pregunto = c.abre == Abre::VentanaDespues;
        ASSERT_EQ(answers.shown().size(), antes + (pregunto || c.abre == Abre::Cuadro ? 1 : 0));
        if (pregunto) {
            EXPECT_TRUE(answers.shown().back().text.endsWith(QStringLiteral("¿Sale del programa?")))
                << answers.shown().back().text.toStdString();
        }
        EXPECT_EQ(finesDelPrograma, c.termina ? 1 : 0);
        cerrarVentanas();
    }
    EXPECT_EQ(logBytes(), QByteArray());
}

}  // namespace
