#include <gtest/gtest.h>

#include "core/Configuracion.h"
#include "fixtures/ClosedPort.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/EstacionCorreo.h"
#include "workstation/Workstation.h"

namespace {

const QString kCaida = QStringLiteral("caida@empresa.com.ar");

class EstacionCorreoTest : public CorreoEntranteTest {
protected:
    void SetUp() override {
        CorreoEntranteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(cerrado.port(), 0);
        ImapAccountSettings caida;
        caida.account = kCaida;
        caida.server = QStringLiteral("127.0.0.1");
        caida.port = cerrado.port();  // its server is down
        caida.security = ImapAccountSettings::Security::None;
        caida.user = QStringLiteral("caida");
        caida.password = QStringLiteral("clave-caida");
        ASSERT_EQ(caida.save().number, 0);
        // Accounts become known by their rows: soporte@ has none and is never read.
        seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES "
                            "('e1', 'ventas@empresa.com.ar', 'E'), ('e2', 'caida@empresa.com.ar  ', 'E'), "
                            "('e3', '', 'E'), ('e4', NULL, NULL), ('e5', '   ', 'E')"));
    }

    int recibidos() { return filas(QStringLiteral("Tipo = 'R'")); }

    ClosedPort cerrado;
    EstacionCorreo estacion{ingreso, progreso};
};

TEST_F(EstacionCorreoTest, LaClaveDelPuestoLoHaceEstacionDeCorreo) {
    const QString clave = QStringLiteral("ACTUA_SERVIDORMAIL_") + Workstation::MachineName().trimmed();
    struct Case {
        const char* valor;  // nullptr: no key
        bool estacion;
    };
    const std::vector<Case> cases = {{nullptr, false}, {"SI", true}, {"si", true}, {" SI", false}, {"NO", false}};
    for (const Case& c : cases) {
        if (c.valor) {
            ASSERT_TRUE(GrabaDfg(clave, QString::fromLatin1(c.valor), QString(), false, kGrupoDatos, false));
        }
        EstacionCorreo otra(ingreso, progreso);
        EXPECT_EQ(otra.iniciar(), c.estacion) << (c.valor ? c.valor : "(sin clave)");
        EXPECT_EQ(otra.Timer2().isActive(), c.estacion);
        if (c.estacion) {
            EXPECT_EQ(otra.Timer2().interval(), 65535);
        }
    }
}

TEST_F(EstacionCorreoTest, CadaTickLeeTodasLasCuentasConocidasYSoloRegistraLaDelServidorCaido) {
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: uno\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 0)));
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: dos\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 5)));
    entregar("plain_text_utf8.eml", QDateTime(hoy, QTime(9, 0)), QStringLiteral("soporte"));

    EXPECT_EQ(EstacionCorreo::CuentasConocidas(), QStringList({kCaida, kVentas}));
    QStringList estados;
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) { estados << t; });
    EXPECT_TRUE(estacion.Timer2_Timer());
    QObject::disconnect(conexion);
    // The status line tells which account failed; the ones read well say nothing of the kind.
    EXPECT_EQ(estados.filter(QStringLiteral("No se pudo leer")),
              QStringList({QStringLiteral("No se pudo leer todo el correo de caida@empresa.com.ar: el detalle está en DUZUD.LOG")}));

    // No box: the scripted answerer fails the test on any. The account that failed comes
    // first and does not keep the next one from being read.
    EXPECT_EQ(recibidos(), 2);
    EXPECT_EQ(filas(QStringLiteral("Tipo = 'R' AND CuentaEmail = 'ventas@empresa.com.ar'")), 2);
    EXPECT_EQ(progreso.cuenta(), kVentas);
    const QString log = QString::fromUtf8(logBytes());
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.startsWith(QStringLiteral("06-10-2024 15:00:00 Rutina:  Mensaje Ha ocurrido el Siguiente Error (440) ")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral(" Respondió : \r\n"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("clave-caida")));

    // The next tick finds nothing new and logs the server that is still down.
    EXPECT_TRUE(estacion.Timer2_Timer());
    EXPECT_EQ(recibidos(), 2);
    EXPECT_EQ(QString::fromUtf8(logBytes()).count(QStringLiteral("\r\n")), 2);
}

TEST_F(EstacionCorreoTest, UnTickQueTocaMientrasOtroLeeSeSalta) {
    for (int i = 1; i <= 3; ++i)
        server.deliver(QStringLiteral("ventas"),
                       QStringLiteral("From: a@cliente.com.ar\r\nSubject: m%1\r\n\r\nx\r\n").arg(i).toUtf8(),
                       QDateTime(hoy, QTime(9, i)));
    // The intake lets the event loop run after showing each subject: a timer tick there. A
    // few are enough (and keep a tick that does enter from recursing without end).
    std::vector<bool> anidados;
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&] {
        if (anidados.size() >= 3) return;
        EXPECT_TRUE(estacion.enCurso());
        anidados.push_back(estacion.Timer2_Timer());
    });
    EXPECT_TRUE(estacion.Timer2_Timer());
    QObject::disconnect(conexion);

    ASSERT_EQ(anidados.size(), 3u);
    EXPECT_EQ(std::count(anidados.begin(), anidados.end(), true), 0);
    EXPECT_EQ(recibidos(), 3);
    EXPECT_FALSE(estacion.enCurso());
    EXPECT_TRUE(estacion.Timer2_Timer());
    EXPECT_EQ(recibidos(), 3);
}

}  // namespace
