// The real program on the mail station: started with the station switch on against a real IMAP
// server with two accounts, it opens into the mailbox and stores each account's mail once, tick
// after tick, after being killed in the middle of an intake and started again, and with two
// stations polling the same accounts at once.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <signal.h>

#include "app/ProgramaReal.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/DovecotServer.h"
#include "fixtures/ScopedEnvironment.h"
#include "workstation/Workstation.h"

namespace {

const QString kVentas = QStringLiteral("ventas@empresa.com.ar");
const QString kSoporte = QStringLiteral("soporte@empresa.com.ar");

QByteArray mensaje(const QString& asunto, bool conAdjunto = false) {
    QByteArray m = "From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: " + asunto.toUtf8() +
                   "\r\nMessage-ID: <" + asunto.toUtf8().toHex() + "@cliente.com.ar>\r\n";
    if (!conAdjunto) return m + "\r\nTexto.\r\n";
    return m + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
               "--b\r\nContent-Type: text/html\r\n\r\n<p>Adjunto el pedido.</p>\r\n"
               "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"pedido.pdf\"\r\n\r\n"
               "%PDF-1.4\r\n--b--\r\n";
}

class EstacionProgramaTest : public ProgramaRealTest {
protected:
    void SetUp() override {
        ProgramaRealTest::SetUp();
        ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
        ASSERT_EQ(admin({"usuario", "demo", "ana"}, "Clave-de-prueba\n"), 0) << salida.constData();
        server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-ventas"));
        server.addUser(QStringLiteral("soporte"), QStringLiteral("clave-soporte"));
        BUZON_REQUIRE_SERVER(server.start(), server);
        ASSERT_TRUE(QDir().mkpath(adjuntos()));
        enLaBase([&](DataAccess& db) {
            // The settings the program reads: a sending account (so it opens into the mailbox),
            // this workstation as the mail station, the attachments root; the accounts become
            // known by a row each, and their inbox settings go to the data folder.
            ASSERT_TRUE(GrabaDfg(QStringLiteral("EMAIL_USUARIO"), kVentas));
            ASSERT_TRUE(GrabaDfg(QStringLiteral("ACTUA_SERVIDORMAIL_") + Workstation::MachineName().trimmed(), QStringLiteral("SI")));
            ASSERT_TRUE(GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), adjuntos()));
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES ('', ?, 'E'), ('', ?, 'E')"),
                   {kVentas, kSoporte});
            ASSERT_EQ(server.account(kVentas, QStringLiteral("ventas")).save().number, 0);
            ASSERT_EQ(server.account(kSoporte, QStringLiteral("soporte")).save().number, 0);
        });
        env.insert("BUZON_CLAVE", "Clave-de-prueba");
        env.insert("BUZON_ESTACION_INTERVALO_MS", "200");
    }
    void TearDown() override {
        for (auto& p : procesos) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    QString adjuntos() const { return dir.filePath(QStringLiteral("adjuntos")); }

    void enLaBase(const std::function<void(DataAccess&)>& trabajo) {
        ScopedEnvironment local;
        local.set("BUZON_DATOS", dir.filePath("datos").toUtf8());
        local.unset("BUZON_CLAVE_ARCHIVO");
        Sesion& sesion = Sesion::instance();
        sesion.reiniciar();
        DataAccess& db = sesion.ConexionPrincipal();
        db.Database = QStringLiteral("demo");
        db.User = QStringLiteral("demo");
        ASSERT_TRUE(db.Connect());
        trabajo(db);
        sesion.reiniciar();
    }
    // Received rows, and how many distinct keys they hold.
    std::pair<int, int> recibidos() {
        std::pair<int, int> n{-1, -1};
        enLaBase([&](DataAccess& db) {
            Recordset rs;
            db.OpenRecordset(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT UIDL) FROM V_MA_EMAILMOV WHERE Tipo = 'R'"), rs);
            n = {rs.Fields(0).Value().toInt(), rs.Fields(1).Value().toInt()};
        });
        return n;
    }
    // Waits until `listo` holds for the received count, or 60 s.
    int esperar(const std::function<bool(int)>& listo, int intervaloMs = 50) {
        QDeadlineTimer plazo(60000);
        int n = recibidos().first;
        while (!listo(n) && !plazo.hasExpired()) {
            QThread::msleep(intervaloMs);
            n = recibidos().first;
        }
        return n;
    }
    QProcess* iniciar() {
        procesos.push_back(std::make_unique<QProcess>());
        QProcess* p = procesos.back().get();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {"@Server=;@DbName=demo;@Usuario=ana;"});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    void entregar(const QString& usuario, int cantidad, const QString& prefijo) {
        const QDateTime ahora = QDateTime::currentDateTime();
        for (int i = 0; i < cantidad; ++i)
            server.deliver(usuario, mensaje(QStringLiteral("%1 %2").arg(prefijo).arg(i)), ahora);
    }

    DovecotServer server{dir.filePath(QStringLiteral("imap"))};
    std::vector<std::unique_ptr<QProcess>> procesos;
};

TEST_F(EstacionProgramaTest, GuardaElCorreoDeAmbasCuentasUnaSolaVezTickTrasTick) {
    const QDateTime ahora = QDateTime::currentDateTime();
    server.deliver(QStringLiteral("ventas"), mensaje(QStringLiteral("pedido con adjunto"), true), ahora);
    entregar(QStringLiteral("ventas"), 2, QStringLiteral("ventas"));
    entregar(QStringLiteral("soporte"), 2, QStringLiteral("soporte"));
    QProcess* buzon = iniciar();
    EXPECT_EQ(esperar([](int n) { return n >= 5; }), 5) << buzon->readAll().constData();
    // A message that arrives later is stored by a later tick, and nothing twice.
    entregar(QStringLiteral("ventas"), 1, QStringLiteral("tarde"));
    EXPECT_EQ(esperar([](int n) { return n >= 6; }), 6);
    const auto [filas, claves] = recibidos();
    EXPECT_EQ(filas, 6);
    EXPECT_EQ(claves, 6);
    EXPECT_EQ(QDir(adjuntos()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
    EXPECT_EQ(buzon->state(), QProcess::Running) << buzon->readAll().constData();
}

TEST_F(EstacionProgramaTest, MuertoAMitadDeUnIngresoYVueltoAIniciarGuardaElRestoUnaVez) {
    constexpr int kTotal = 600;
    entregar(QStringLiteral("ventas"), kTotal / 2, QStringLiteral("ventas"));
    entregar(QStringLiteral("soporte"), kTotal / 2, QStringLiteral("soporte"));
    QProcess* primero = iniciar();
    // Killed as soon as a first batch is committed, while the rest is being read.
    const int alMorir = esperar([](int n) { return n > 0; }, 5);
    ::kill(static_cast<pid_t>(primero->processId()), SIGKILL);
    primero->waitForFinished(5000);
    const int tras = recibidos().first;
    EXPECT_GT(tras, 0);
    EXPECT_GE(tras, alMorir);
    if (tras == kTotal) std::fprintf(stderr, "note: the first intake finished before it was killed\n");

    iniciar();
    EXPECT_EQ(esperar([](int n) { return n >= kTotal; }), kTotal);
    const auto [filas, claves] = recibidos();
    EXPECT_EQ(filas, kTotal);
    EXPECT_EQ(claves, kTotal);
}

TEST_F(EstacionProgramaTest, DosEstacionesALaVezGuardanCadaMensajeUnaVez) {
    constexpr int kTotal = 400;
    entregar(QStringLiteral("ventas"), kTotal / 2, QStringLiteral("ventas"));
    entregar(QStringLiteral("soporte"), kTotal / 2, QStringLiteral("soporte"));
    QProcess* uno = iniciar();
    QProcess* otro = iniciar();
    EXPECT_EQ(esperar([](int n) { return n >= kTotal; }), kTotal);
    // A few more ticks of both find nothing new.
    entregar(QStringLiteral("soporte"), 1, QStringLiteral("tarde"));
    EXPECT_EQ(esperar([](int n) { return n >= kTotal + 1; }), kTotal + 1);
    const auto [filas, claves] = recibidos();
    EXPECT_EQ(filas, kTotal + 1);
    EXPECT_EQ(claves, kTotal + 1);
    EXPECT_EQ(uno->state(), QProcess::Running) << uno->readAll().constData();
    EXPECT_EQ(otro->state(), QProcess::Running) << otro->readAll().constData();
}

}  // namespace
