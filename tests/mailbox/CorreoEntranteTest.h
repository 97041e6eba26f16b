#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/ErrorReporter.h"
#include "fixtures/DovecotServer.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/ProgresoCorreo.h"

// A message from a customer with one attachment, `nombre`, of `bytes` bytes.
inline QByteArray conAdjunto(const QString& asunto, const QByteArray& nombre, qsizetype bytes) {
    QByteArray m =
        "From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: " + asunto.toUtf8() +
        "\r\nMessage-ID: <" + asunto.toUtf8().toHex() +
        "@cliente.com.ar>\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nAdjunto.\r\n"
        "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
        nombre + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray base64 = QByteArray(bytes, 'p').toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 76) m += base64.mid(i, 76) + "\r\n";
    return m + "--b--\r\n";
}

// A fresh database with the session's main connection on it, a real IMAP server with the
// accounts ventas@ and soporte@ (their settings saved as the program reads them), an
// attachments root of its own, and the clock fixed at 10/06/2024 15:00 (the server's date
// too). DUZUD.LOG starts empty.
class CorreoEntranteTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        env.unset("TEMP");
        Clock::setFixed(ahora);
        sesion.UsuarioLogeado = QStringLiteral("OPERADOR");
        QFile::remove(logPath());
        server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-ventas"));
        server.addUser(QStringLiteral("soporte"), QStringLiteral("clave-soporte"));
        BUZON_REQUIRE_SERVER(server.start(), server);
        ASSERT_EQ(server.account(kVentas, QStringLiteral("ventas")).save().number, 0);
        ASSERT_EQ(server.account(kSoporte, QStringLiteral("soporte")).save().number, 0);
        ingreso.setDirAdjuntos(raiz());
    }

    QString raiz() const { return dir.path() + QStringLiteral("/adjuntos"); }

    void entregar(const char* archivo, const QDateTime& recibido, const QString& usuario = QStringLiteral("ventas")) {
        server.deliverFile(usuario, QStringLiteral(BUZON_TEST_DATA "/mail/") + QLatin1String(archivo), recibido);
    }

    // ventas@ known to the mail station, by a row of its own (a sent message).
    void ventasConocida() {
        seed(QStringLiteral(
            "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES ('e1', 'ventas@empresa.com.ar', 'E')"));
    }

    void leer(const QString& cuenta) {
        QString desde, hasta;
        ingreso.LeerOutlook(cuenta, desde, hasta);
    }

    int filas(const QString& condicion = QStringLiteral("1=1")) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE ") + condicion).toInt();
    }

    static QString logPath() { return ErrorLogFolder() + QStringLiteral("DUZUD.LOG"); }
    static QByteArray logBytes() {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const QString kVentas = QStringLiteral("ventas@empresa.com.ar");
    const QString kSoporte = QStringLiteral("soporte@empresa.com.ar");
    const QDate hoy{2024, 6, 10};
    const QDateTime ahora{hoy, QTime(15, 0)};

    ScopedEnvironment env;
    QTemporaryDir dir;
    DovecotServer server{dir.path() + QStringLiteral("/imap")};
    ProgresoCorreo progreso;
    IngresoCorreo ingreso{progreso};
};
