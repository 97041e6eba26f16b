#pragma once
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "commontools/Credentials.h"
#include "composer/FrmEnviarAlternativo.h"
#include "composer/FrmEnviarAlternativoEstado.h"
#include "composer/RegistrarComposer.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorLog.h"
#include "fixtures/ArchivosDePrueba.h"
#include "fixtures/Espera.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/RespuestaMotor.h"
#include "fixtures/SmtpSesionTest.h"
#include "mail_send/EsperaEnvio.h"
#include "mailbox/FrmHistoricoEstado.h"

// The mail windows' fixture: a fresh process (tests/fixtures/ProcesoNuevo.h) with a fresh data
// folder, and the composer registered.
class ComposerTest : public SmtpSesionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(archivos.isValid());
        ReiniciarProceso(entorno, archivos);
        SmtpSesionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistrarComposer();
    }
    void TearDown() override {
        descargar();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        ReiniciarProceso();
        SmtpSesionTest::TearDown();
    }

    // The company's account as the settings window writes it: the preset, 127.0.0.1 as the
    // host of "Otro", the port, the password encoded.
    void configurarCuenta(quint16 puerto, const QString& clave = kClaveSmtp, const QString& preset = QStringLiteral("Otro")) {
        guardar(QStringLiteral("eMail_Server"), preset);
        guardar(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        guardar(QStringLiteral("eMail_puerto"), puerto ? QString::number(puerto) : QString());
        guardar(QStringLiteral("eMail_Usuario"), kUsuarioSmtp);
        guardar(QStringLiteral("eMail_Password"), CommonTools::EncodeText(clave));
        guardar(QStringLiteral("eMail_Nombre"), QStringLiteral("Taller Pérez"));
    }
    // An office whose SMTP login is no address: `ventas` takes the login "ventas", and the
    // settings' "De" names the address its mail comes from. Skips the test (fails it under CI)
    // when the server cannot start: the caller checks IsSkipped() and HasFatalFailure().
    void oficinaVentas(SmtpServer& ventas) {
        BUZON_REQUIRE_SERVER(ventas.start(QStringLiteral("ventas"), kClaveSmtp), ventas);
        entorno.set("BUZON_CA_FILE", ventas.caFile().toUtf8());
        configurarCuenta(ventas.starttlsPort());
        guardar(QStringLiteral("eMail_Usuario"), QStringLiteral("ventas"));
        guardar(QStringLiteral("eMail_De"), QStringLiteral("ventas@taller.com.ar"));
    }
    void guardar(const QString& clave, const QString& valor, const QString& aux = QString()) {
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), {clave.toUpper()});
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES (?, 'DATOS', ?, ?)"),
               {clave.toUpper(), valor, aux.isEmpty() ? QVariant() : QVariant(aux)});
    }

    // The composer as a caller opens it, through the registry.
    static FrmEnviarAlternativo* abrir(const Registro::PedidoRedaccion& pedido) {
        EXPECT_TRUE(Registro::redactor().abrir);
        QWidget* w = Registro::redactor().abrir(pedido);
        EXPECT_NE(w, nullptr);
        return qobject_cast<FrmEnviarAlternativo*>(w);
    }
    // A reply or a resend opens the composer once the page it quotes is made, off the window's
    // thread: the click returns first. Does `accion` (the click) and waits until the composer
    // was opened; `paso` runs on it right after it shows (inside its own loop when it is
    // modal, which then runs until the window closes). False when it never opened.
    static bool alAbrirRedaccion(const std::function<void()>& accion,
                                 const std::function<void(FrmEnviarAlternativo*)>& paso = {}) {
        bool abierta = false;
        bool hecho = !paso;
        Registro::registrar(Registro::Redactor{[&](const Registro::PedidoRedaccion& pedido) {
            abierta = true;
            if (paso)
                QTimer::singleShot(0, [&] {
                    paso(FrmEnviarAlternativo::instance());
                    hecho = true;
                });
            return AbrirRedaccion(pedido);
        }});
        accion();
        const bool abrio = esperarQue([&] { return abierta && hecho; }, kEsperaMotorMs);
        Registro::registrar(Registro::Redactor{AbrirRedaccion});
        return abrio;
    }
    static Registro::PedidoRedaccion nuevo() {
        Registro::PedidoRedaccion p;
        p.modo = Registro::PedidoRedaccion::Nuevo;
        p.cuentaLista = QStringLiteral("Todas");
        return p;
    }
    static void descargar() {
        FrmEnviarAlternativo::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget>
    static T* control(QWidget* w, const char* nombre) {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // Replaces a field's text as a person does: select all, type over it.
    static void escribir(QWidget* w, const char* nombre, const QString& texto) {
        QWidget* box = control(w, nombre);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, texto);
    }
    // F2 pressed where the person is typing; returns once the sends it started are over.
    static void enviarConF2(QWidget* w, const char* campo = "TxtFields_2") {
        QTest::keyClick(control(w, campo), Qt::Key_F2);
        esperarEnvioDeLaVentana();
    }
    // The one mail the server received from the window's send by F2, the confirmation taken.
    ParsedMessage enviarYLeer(QWidget* w) {
        answers.answer(Dialogs::OK);
        enviarConF2(w);
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        EXPECT_EQ(mails.size(), 1);
        return mails.isEmpty() ? ParsedMessage{} : leer(mails[0]);
    }
    static void esperarEnvioDeLaVentana() {
        EXPECT_TRUE(esperarEnvio(FrmEnviarAlternativo::cargada() ? FrmEnviarAlternativo::instance() : nullptr));
    }

    // DUZUD.LOG of this test alone, in its own folder; its text.
    void logPropio() {
        entorno.set("TEMP", "1");
        entorno.set("TMP", archivos.path().toUtf8());
    }
    static QString logDuzud() {
        QFile f(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    int enviadas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E'")).toInt(); }
};
