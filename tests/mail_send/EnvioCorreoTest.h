#pragma once
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "commontools/Credentials.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SmtpSesionTest.h"
#include "lookup/LookupWindow.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"

// The mail windows' fixture: a fresh process (tests/fixtures/ProcesoNuevo.h) and the lookups on
// the main database, as the start-up leaves them.
class EnvioCorreoTest : public SmtpSesionTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SmtpSesionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LookupWindow::instance().setConnection(&sesion.ConexionPrincipal());
    }
    void TearDown() override {
        sondeo_.stop();
        if (servidor_) servidor_->releaseData();
        descargar();
        ReiniciarProceso();
        SmtpSesionTest::TearDown();
    }

    // The company's account in the configuration store, as the settings window writes it:
    // the preset "Otro" on 127.0.0.1, the password encoded.
    void configurarCuenta(quint16 puerto, const QString& clave = kClaveSmtp) {
        GrabaDfg(QStringLiteral("eMail_Server"), QStringLiteral("Otro"));
        GrabaDfg(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        GrabaDfg(QStringLiteral("eMail_puerto"), QString::number(puerto));
        GrabaDfg(QStringLiteral("eMail_Usuario"), kUsuarioSmtp);
        GrabaDfg(QStringLiteral("eMail_Password"), CommonTools::EncodeText(clave));
        GrabaDfg(QStringLiteral("eMail_Nombre"), QStringLiteral("Taller Pérez"));
    }

    // Unloads the composition window and lets its destruction happen now.
    static void descargar() {
        FrmEnviar::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A slow server: it holds the messages from now on. Once one waits for the server's answer
    // (its sender is in the middle of the send), `durante` runs from the event loop of the
    // test's thread, then the server answers. esperoElServidor() tells whether that happened.
    void alEsperarElServidor(std::function<void()> durante) {
        servidor_->holdData();
        esperoElServidor_ = false;
        QObject::disconnect(&sondeo_, nullptr, nullptr, nullptr);
        QObject::connect(&sondeo_, &QTimer::timeout, [this, durante = std::move(durante)] {
            if (!servidor_->dataHeld()) return;
            sondeo_.stop();
            esperoElServidor_ = true;
            durante();
            servidor_->releaseData();
        });
        sondeo_.start(5);
    }
    bool esperoElServidor() const { return esperoElServidor_; }

    // The raw value of a header of a received message (unfolded).
    static QByteArray cabecera(const QByteArray& crudo, const QByteArray& nombre) {
        const QByteArray cabeza = crudo.left(crudo.indexOf("\r\n\r\n")).replace("\r\n ", " ").replace("\r\n\t", " ");
        for (const QByteArray& linea : cabeza.split('\n')) {
            if (linea.toLower().startsWith(nombre.toLower() + ":")) return linea.mid(nombre.size() + 1).trimmed();
        }
        return {};
    }

    QTimer sondeo_;
    bool esperoElServidor_ = false;
};
