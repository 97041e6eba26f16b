// The mail station reads mail with nobody at it, off the window's thread, while the window keeps
// answering: what the user does meanwhile is the user's. A send started by F2 while the station's
// intake waits for another program's write shows its failure and keeps the message; the intake's
// own failures, in the same tick, are still logged without a box.
#include <gtest/gtest.h>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include "ComposerTest.h"
#include "errors/ErrorLog.h"
#include "fixtures/ClosedPort.h"
#include "fixtures/DovecotServer.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "mailbox/TickEstacion.h"
#include "mailbox/ingreso/EstacionCorreo.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/ProgresoCorreo.h"

namespace {

const QString kVentas = QStringLiteral("ventas@empresa.com.ar");
const QString kCaida = QStringLiteral("caida@empresa.com.ar");
const QString kEsperando = QStringLiteral("Esperando que otro usuario termine de grabar en la base de datos...");

class EnvioDuranteIngresoTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        logPropio();
        imap.addUser(QStringLiteral("ventas"), QStringLiteral("clave-ventas"));
        BUZON_REQUIRE_SERVER(imap.start(), imap);
        ASSERT_EQ(imap.account(kVentas, QStringLiteral("ventas")).save().number, 0);
        // The second account's server is down: the intake's own failure, after the user's send.
        ImapAccountSettings caida = imap.account(kCaida, QStringLiteral("ventas"));
        caida.port = cerrado.port();
        ASSERT_EQ(caida.save().number, 0);
        db.Run(
            QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES ('e1', ?, 'E'), ('e2', ?, 'E')"),
            {kVentas, kCaida});
        ingreso.setDirAdjuntos(archivos.path() + QStringLiteral("/adjuntos"));
    }

    static QString log() { return logDuzud(); }
    // The seeded rows that make the accounts known are sends too: only this one's counts.
    int presupuestosEnviados() {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND Asunto = 'Presupuesto'"))
            .toInt();
    }
    // A new message to the customer, as the user writes it.
    static FrmEnviarAlternativo* presupuesto() {
        FrmEnviarAlternativo* w = abrir(nuevo());
        if (!w) return nullptr;
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        escribir(w, "TxtFields_2", QStringLiteral("Presupuesto"));
        return w;
    }
    int recibidosEnLaBase() {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'R'")).toInt();
    }

    ClosedPort cerrado;
    DovecotServer imap{archivos.path() + QStringLiteral("/imap")};
    ProgresoCorreo progreso;
    IngresoCorreo ingreso{progreso};
    EstacionCorreo estacion{ingreso, progreso};
};

TEST_F(EnvioDuranteIngresoTest, UnEnvioConF2MientrasLaEstacionLeeMuestraSuFallaYConservaElMensaje) {
    configurarCuenta(cerrado.port());  // the SMTP server is down
    imap.deliver(
        QStringLiteral("ventas"),
        QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: pedido\r\nMessage-ID: <p@cliente.com.ar>\r\n\r\nx\r\n"),
        QDateTime(kAhora.date(), QTime(9, 0)));

    // Another program holds the database's write lock: the intake waits for it while the
    // window's events run.
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());

    bool atendio = false;
    std::vector<ScriptedAnswerer::Shown> cajas;
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) {
        if (t != kEsperando || atendio) return;
        QTimer::singleShot(0, [&] {
            atendio = true;
            EXPECT_TRUE(estacion.enCurso());
            FrmEnviarAlternativo* w = presupuesto();
            ASSERT_NE(w, nullptr);
            answers.answer(Dialogs::OK);
            enviarConF2(w);
            cajas = answers.shown();
            // The message is as the user left it, ready to send again.
            EXPECT_TRUE(FrmEnviarAlternativo::cargada());
            EXPECT_EQ(control<QLineEdit>(w, "TxtFields_2")->text(), QStringLiteral("Presupuesto"));
            EXPECT_EQ(presupuestosEnviados(), 0);
            EXPECT_TRUE(otro.soltar());
        });
    });
    EXPECT_TRUE(tickCompleto(estacion));
    QObject::disconnect(conexion);

    ASSERT_TRUE(atendio);
    ASSERT_EQ(cajas.size(), 1u) << "the send's failure is shown to the user";
    EXPECT_TRUE(cajas[0].text.startsWith(
        QStringLiteral("Nombre del Servidor incorrecto o número de puerto incorrecto ( ERROR : -2147220973)")))
        << cajas[0].text.toStdString();
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_EQ(presupuestosEnviados(), 0);
    EXPECT_EQ(recibidosEnLaBase(), 1);

    // The intake's own failure, after the user's send in the same tick: logged, no box.
    EXPECT_EQ(answers.shown().size(), 1u);
    const QString registro = log();
    const QStringList delIngreso =
        registro.split(QStringLiteral("\r\n")).filter(QStringLiteral("(440) No se pudo conectar"));
    ASSERT_EQ(delIngreso.size(), 1) << registro.toStdString();
    EXPECT_TRUE(delIngreso[0].endsWith(QStringLiteral(" Respondió : "))) << registro.toStdString();
}

// The send's failure box is left open by the user: the station's intake goes on beside it. The
// other program lets the database go once the box is open, and the intake stores the message,
// reads the next account and ends while the box still waits for its answer.
TEST_F(EnvioDuranteIngresoTest, UnCuadroQueElUsuarioDejaAbiertoNoDetieneElIngreso) {
    configurarCuenta(cerrado.port());  // the SMTP server is down
    for (int i = 1; i <= 2; ++i)
        imap.deliver(
            QStringLiteral("ventas"),
            QStringLiteral(
                "From: a@cliente.com.ar\r\nSubject: pedido %1\r\nMessage-ID: <p%1@cliente.com.ar>\r\n\r\nx\r\n")
                .arg(i)
                .toUtf8(),
            QDateTime(kAhora.date(), QTime(9, i)));
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());

    bool atendio = false;
    bool leiaAlAbrirse = false;
    int guardadosConElCuadroAbierto = -1;
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) {
        if (t != kEsperando || atendio) return;
        QTimer::singleShot(0, [&] {
            atendio = true;
            FrmEnviarAlternativo* w = presupuesto();
            ASSERT_NE(w, nullptr);
            bool abierto = false;
            answers.holdNextBox([&] {
                if (!abierto) {
                    abierto = true;
                    leiaAlAbrirse = estacion.enCurso();
                    EXPECT_TRUE(otro.soltar());
                }
                if (estacion.enCurso()) return false;
                guardadosConElCuadroAbierto = recibidosEnLaBase();
                return true;
            });
            answers.answer(Dialogs::OK);
            enviarConF2(w);
        });
    });
    EXPECT_TRUE(tickCompleto(estacion));
    QObject::disconnect(conexion);

    ASSERT_TRUE(atendio);
    EXPECT_TRUE(leiaAlAbrirse);
    EXPECT_EQ(guardadosConElCuadroAbierto, 2) << "the intake stored its messages while the box stood open";
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.startsWith(QStringLiteral("Nombre del Servidor incorrecto")))
        << answers.shown()[0].text.toStdString();
    EXPECT_EQ(presupuestosEnviados(), 0);
    EXPECT_EQ(recibidosEnLaBase(), 2);
}

}  // namespace
