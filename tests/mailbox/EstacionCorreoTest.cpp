#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <memory>
#include <vector>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "fixtures/ClosedPort.h"
#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/SmallDisk.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/TickEstacion.h"
#include "mailbox/ingreso/EstacionCorreo.h"
#include "workstation/Workstation.h"

namespace {

const QString kCaida = QStringLiteral("caida@empresa.com.ar");
const QString kEsperando = QStringLiteral("Esperando que otro usuario termine de grabar en la base de datos...");

// The mailbox window as the station runs in it; closing it must not end the test program.
struct Ventana {
    Ventana() {
        Costuras::instance().alDescargarBuzon = [] {};
        FrmHistoricoEstado::instance().reiniciar();
    }
    ~Ventana() {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        Costuras::instance().alDescargarBuzon = nullptr;
    }
};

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
    // The account whose server is down, forgotten: the tick reads ventas@ alone.
    void soloVentas() { seed(QStringLiteral("DELETE FROM V_MA_EMAILMOV WHERE UIDL = 'e2'")); }
    // What the station showed on its status line during a tick.
    QStringList tick() {
        QStringList estados;
        auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) { estados << t; });
        EXPECT_TRUE(tickCompleto(estacion));
        QObject::disconnect(conexion);
        return estados;
    }

    ClosedPort cerrado;
    EstacionCorreo estacion{ingreso, progreso};
};

// A new database has no row of any account: the station reads the account of its own mail
// settings from its first tick, while the account box keeps listing the accounts of the rows.
using EstacionNuevaTest = CorreoEntranteTest;
TEST_F(EstacionNuevaTest, ElPrimerTickDeUnaBaseNuevaLeeLaCuentaDeLaConfiguracion) {
    ASSERT_TRUE(GrabaDfg(QStringLiteral("eMail_Usuario"), kSoporte));
    entregar("plain_text_utf8.eml", QDateTime(hoy, QTime(9, 0)), QStringLiteral("soporte"));
    ASSERT_EQ(filas(), 0);
    EXPECT_EQ(EstacionCorreo::CuentasConocidas(), QStringList());
    EXPECT_EQ(EstacionCorreo::CuentasDelTick(), QStringList({kSoporte}));

    EstacionCorreo estacion{ingreso, progreso};
    EXPECT_TRUE(tickCompleto(estacion));
    EXPECT_EQ(filas(QStringLiteral("Tipo = 'R' AND CuentaEmail = 'soporte@empresa.com.ar'")), 1);
    EXPECT_EQ(progreso.estado(), QString());
    // Now known by its row, it is read once a tick, not twice.
    EXPECT_EQ(EstacionCorreo::CuentasDelTick(), QStringList({kSoporte}));
}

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
    EXPECT_TRUE(tickCompleto(estacion));
    QObject::disconnect(conexion);
    // The status line tells which account failed; the ones read well say nothing of the kind.
    const QStringList fallidas = estados.filter(QStringLiteral("No se pudo leer"));
    ASSERT_EQ(fallidas.size(), 1) << estados.join(u'\n').toStdString();
    EXPECT_TRUE(fallidas.first().startsWith(QStringLiteral("No se pudo leer todo el correo de caida@empresa.com.ar: No se pudo conectar")))
        << fallidas.first().toStdString();
    EXPECT_TRUE(fallidas.first().endsWith(QStringLiteral(". El detalle está en ") + logPath())) << fallidas.first().toStdString();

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
    EXPECT_TRUE(tickCompleto(estacion));
    EXPECT_EQ(recibidos(), 2);
    EXPECT_EQ(QString::fromUtf8(logBytes()).count(QStringLiteral("\r\n")), 2);
}

// An earlier version recorded sends under the company's SMTP login ("ventas", no address): those
// rows are the company address's, whose inbox is read once. An account without incoming-mail
// settings is not polled: logged once, not every tick, and the status line says which and why
// until its settings are written.
TEST_F(EstacionCorreoTest, UnLoginGuardadoSeLeeComoSuDireccionYUnaCuentaSinConfigurarNoSeSondea) {
    soloVentas();
    const QString login = QStringLiteral("ventas_") + name;
    const QString nueva = QStringLiteral("nueva-") + name + QStringLiteral("@empresa.com.ar");
    ASSERT_TRUE(GrabaDfg(QStringLiteral("email_usuario"), login));
    ASSERT_TRUE(GrabaDfg(QStringLiteral("eMail_De"), kVentas));
    seed(QStringLiteral(
             "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES ('e6', '%1', 'E'), ('e7', '%2', 'E')")
             .arg(login, nueva));
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: uno\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 0)));
    QStringList cuentas = EstacionCorreo::CuentasConocidas();
    cuentas.sort();
    EXPECT_EQ(cuentas, QStringList({nueva, kVentas}));

    const QString aviso = EstacionCorreo::AvisoSinCorreoEntrante(nueva);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QStringList estados = tick();
        EXPECT_EQ(filas(QStringLiteral("Tipo = 'R' AND CuentaEmail = 'ventas@empresa.com.ar'")), 1);
        EXPECT_EQ(recibidos(), 1);
        EXPECT_EQ(progreso.estado(), aviso) << estados.join(u'\n').toStdString();
        const QString log = QString::fromUtf8(logBytes());
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(
            QStringLiteral("(440) La cuenta %1 no tiene configurado su servidor de correo entrante.").arg(nueva)))
            << log.toStdString();
    }
    EXPECT_TRUE(
        aviso.startsWith(QStringLiteral("No se lee el correo de ") + nueva + QStringLiteral(": no tiene configurado")));

    // Set up now: read from the next tick on, and nothing more to tell.
    ASSERT_EQ(server.account(nueva, QStringLiteral("soporte")).save().number, 0);
    entregar("plain_text_utf8.eml", QDateTime(hoy, QTime(9, 0)), QStringLiteral("soporte"));
    const QStringList estados = tick();
    EXPECT_EQ(filas(QStringLiteral("Tipo = 'R' AND CuentaEmail = '%1'").arg(nueva)), 1);
    EXPECT_TRUE(estados.filter(QStringLiteral("No se")).isEmpty()) << estados.join(u'\n').toStdString();
    // The subject it read stays no longer than the intake: the line ends empty.
    EXPECT_TRUE(estados.contains(QStringLiteral("Consulta por el pedido Nº 1234 – año 2024")))
        << estados.join(u'\n').toStdString();
    EXPECT_EQ(progreso.estado(), QString());
}

TEST_F(EstacionCorreoTest, UnTickQueTocaMientrasOtroLeeSeSalta) {
    for (int i = 1; i <= 3; ++i)
        server.deliver(QStringLiteral("ventas"),
                       QStringLiteral("From: a@cliente.com.ar\r\nSubject: m%1\r\n\r\nx\r\n").arg(i).toUtf8(),
                       QDateTime(hoy, QTime(9, i)));
    // The window's loop runs while the intake reads: a timer tick comes due there, as each
    // subject shows. A few are enough (and keep a tick that does enter from recursing without end).
    std::vector<bool> anidados;
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&] {
        if (anidados.size() >= 3) return;
        EXPECT_TRUE(estacion.enCurso());
        anidados.push_back(estacion.Timer2_Timer());
    });
    EXPECT_TRUE(tickCompleto(estacion));
    QObject::disconnect(conexion);

    ASSERT_EQ(anidados.size(), 3u);
    EXPECT_EQ(std::count(anidados.begin(), anidados.end(), true), 0);
    EXPECT_EQ(recibidos(), 3);
    EXPECT_FALSE(estacion.enCurso());
    EXPECT_TRUE(tickCompleto(estacion));
    EXPECT_EQ(recibidos(), 3);
}

// Every program of this user appends to the same DUZUD.LOG (an event-mode send, a second
// workstation program): a line another process writes during the intake says nothing of it.
TEST_F(EstacionCorreoTest, LaEstacionJuzgaSuIngresoPorSuResultadoAunqueOtroProgramaEscribaEnElLog) {
    soloVentas();
    for (int i = 1; i <= 2; ++i)
        server.deliver(QStringLiteral("ventas"), QStringLiteral("From: a@cliente.com.ar\r\nSubject: m%1\r\n\r\nx\r\n").arg(i).toUtf8(),
                       QDateTime(hoy, QTime(9, i)));
    int escrituras = 0;
    auto conexion = QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) {
        if (t != QLatin1String("m1")) return;
        QProcess otro;
        otro.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf 'linea de otro programa\\r\\n' >> \"$1\""),
                                                QStringLiteral("sh"), logPath()});
        EXPECT_TRUE(otro.waitForFinished(30000));
        EXPECT_EQ(otro.exitCode(), 0);
        ++escrituras;
    });
    const QStringList estados = tick();
    QObject::disconnect(conexion);
    EXPECT_EQ(escrituras, 1);
    EXPECT_EQ(recibidos(), 2);
    EXPECT_EQ(logBytes(), QByteArray("linea de otro programa\r\n"));
    EXPECT_TRUE(estados.filter(QStringLiteral("No se pudo leer")).isEmpty()) << estados.join(u'\n').toStdString();
    // Once the intake is over the line no longer holds the last subject read.
    EXPECT_EQ(progreso.estado(), QString());
}

// A disk that fills during the intake: the message whose attachment did not fit is not stored
// (it would never be read again), the log and the status line say why and where; once there is
// room, the next tick stores it whole. Attachments of a folder of our own are ours alone.
TEST_F(EstacionCorreoTest, UnDiscoLlenoDejaElMensajeEnElServidorYLaLineaDeEstadoDiceQueNoHayEspacio) {
    soloVentas();
    SmallDisk disco(64 * 1024);
    BUZON_REQUIRE_SERVER(disco.mounted(), disco);
    ingreso.setDirAdjuntos(disco.path());
    server.deliver(QStringLiteral("ventas"), conAdjunto(QStringLiteral("chico"), "nota.txt", 1000), QDateTime(hoy, QTime(9, 1)));
    server.deliver(QStringLiteral("ventas"), conAdjunto(QStringLiteral("grande"), "planos.pdf", 200 * 1024), QDateTime(hoy, QTime(9, 2)));
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: sin adjuntos\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 3)));

    QStringList estados = tick();
    EXPECT_EQ(filas(QStringLiteral("Asunto IN ('chico', 'sin adjuntos')")), 2);
    EXPECT_EQ(filas(QStringLiteral("Asunto = 'grande'")), 0);
    const QString log = QString::fromUtf8(logBytes());
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
    const QRegularExpression motivo(QStringLiteral("No se pudo guardar el adjunto \"planos.pdf\" en la carpeta %1/[^ ]+: no queda "
                                                   "espacio en el disco\\. El mensaje \"grande\" queda en el servidor y se leerá en el "
                                                   "próximo ingreso\\.")
                                        .arg(QRegularExpression::escape(disco.path())));
    EXPECT_TRUE(motivo.match(log).hasMatch()) << log.toStdString();
    EXPECT_FALSE(estados.filter(motivo).isEmpty()) << estados.join(u'\n').toStdString();
    EXPECT_TRUE(progreso.estado().startsWith(QStringLiteral("No se pudo leer todo el correo de ventas@empresa.com.ar: No se pudo "
                                                            "guardar el adjunto \"planos.pdf\"")))
        << progreso.estado().toStdString();
    // Nothing of it left to take the room; the stored one's file is the user's alone.
    const QString chico = disco.path() + QLatin1Char('/') + scalar(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE Asunto = 'chico'")).toString();
    EXPECT_EQ(QDir(disco.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList({QFileInfo(chico).fileName()}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chico).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(chico + QStringLiteral("/nota.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(disco.resize(1024 * 1024));
    estados = tick();
    EXPECT_EQ(recibidos(), 3);
    EXPECT_TRUE(estados.filter(QStringLiteral("No se pudo")).isEmpty()) << estados.join(u'\n').toStdString();
    const QString grande = disco.path() + QLatin1Char('/') + scalar(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE Asunto = 'grande'")).toString();
    EXPECT_EQ(QFileInfo(grande + QStringLiteral("/planos.pdf")).size(), 200 * 1024);
    EXPECT_EQ(QString::fromUtf8(logBytes()).count(QStringLiteral("\r\n")), 1);
}

// Another program holds the database's write lock (a workstation in the middle of a long save,
// here the sqlite3 shell). The station's window keeps answering while the intake waits: the
// wait shows on its status line, "Cancelar" works, and whatever is not stored waits on the server.
TEST_F(EstacionCorreoTest, MientrasOtroProgramaTieneLaBaseLaVentanaDeLaEstacionSigueAtendiendo) {
    soloVentas();
    for (int i = 1; i <= 2; ++i)
        server.deliver(QStringLiteral("ventas"), QStringLiteral("From: a@cliente.com.ar\r\nSubject: m%1\r\n\r\nx\r\n").arg(i).toUtf8(),
                       QDateTime(hoy, QTime(9, i)));
    const Ventana ventana;
    FrmHistorico* w = FrmHistorico::instance();

    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());

    struct Caso {
        const char* nombre;
        int tiempoEspera;   // the connection's CommandTimeout
        bool cancelar;      // "Cancelar" pressed while it waits; otherwise the other program commits
        int guardados;
        bool esperaVista;
    };
    const Caso casos[] = {
        {"Cancelar mientras espera", 90, true, 0, true},
        {"sin tiempo de espera: queda para el próximo tick", 0, false, 0, false},
        {"el otro programa termina mientras espera", 90, false, 2, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ConexionPrincipal().Connection().CommandTimeout = c.tiempoEspera;
        QStringList enLaVentana;
        bool atendio = false;
        auto conexion = QObject::connect(&w->progreso(), &ProgresoCorreo::estadoCambiado, [&](const QString& t) {
            if (t != kEsperando || atendio) return;
            // Runs only if the window's event loop turns while the intake waits.
            QTimer::singleShot(0, [&] {
                atendio = true;
                enLaVentana << w->LblStatus->text();
                EXPECT_TRUE(w->estacion().enCurso());
                if (c.cancelar) w->CmdCancelar->click();
                else
                    EXPECT_TRUE(otro.soltar());
            });
        });
        EXPECT_TRUE(tickCompleto(w->estacion()));
        QObject::disconnect(conexion);
        EXPECT_EQ(atendio, c.esperaVista);
        if (c.esperaVista) {
            EXPECT_EQ(enLaVentana, QStringList({kEsperando}));
        }
        EXPECT_EQ(recibidos(), c.guardados);
        const QString log = QString::fromUtf8(logBytes());
        if (c.tiempoEspera == 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("(1222) La base de datos está ocupada"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("locked"))) << log.toStdString();
            EXPECT_TRUE(w->LblStatus->text().startsWith(QStringLiteral("No se pudo leer todo el correo de ventas@empresa.com.ar: "
                                                                       "(1222) La base de datos está ocupada")))
                << w->LblStatus->text().toStdString();
            QFile::remove(logPath());
        } else {
            EXPECT_EQ(log, QString()) << "a cancel or a wait is no failure";
        }
        if (c.cancelar) {
            EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Cancelado"));
        }
    }
}

// Closing the mailbox while the station reads, the tick started by the station's timer or called
// directly, as the first subject shows or while the intake waits for another program's write:
// the intake stops at its next safe point and only then does the window go (it is still loaded
// when the intake says it was cancelled). Nothing was stored half, and a new intake afterwards
// stores every message once, each with its file.
TEST_F(EstacionCorreoTest, CerrarElBuzonDuranteUnIngresoLoTerminaAntesDeIrseYLuegoCadaMensajeSeGuardaUnaVez) {
    soloVentas();
    constexpr int kMensajes = 6;
    for (int i = 1; i <= kMensajes; ++i)
        server.deliver(QStringLiteral("ventas"), conAdjunto(QStringLiteral("m%1").arg(i), "nota.txt", 20000),
                       QDateTime(hoy, QTime(9, i)));
    env.set("BUZON_ESTACION_INTERVALO_MS", "20");
    const QString claveEstacion = QStringLiteral("ACTUA_SERVIDORMAIL_") + Workstation::MachineName().trimmed();
    struct Caso {
        const char* nombre;
        bool temporizador;  // started by the station's timer; otherwise called as a test calls it
        QString momento;    // the status line at which the user closes the window
    };
    const Caso casos[] = {
        {"temporizador, al primer asunto", true, QStringLiteral("m1")},
        {"llamado directo, al primer asunto", false, QStringLiteral("m1")},
        {"temporizador, esperando la base", true, kEsperando},
        {"llamado directo, esperando la base", false, kEsperando},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed(QStringLiteral("DELETE FROM V_MA_EMAILMOV WHERE Tipo = 'R'"));
        ASSERT_TRUE(QDir(raiz()).removeRecursively());
        ASSERT_TRUE(GrabaDfg(claveEstacion, c.temporizador ? QStringLiteral("SI") : QStringLiteral("NO"), QString(),
                             false, kGrupoDatos, false));
        auto otro = std::make_unique<OtroProgramaEnLaBase>(DataAccess::embeddedPath(name));
        {
            const Ventana ventana;
            QPointer<FrmHistorico> w = FrmHistorico::instance();
            w->ingreso().setDirAdjuntos(raiz());
            ASSERT_EQ(w->estacion().Timer2().isActive(), c.temporizador);
            // Taken once the window has loaded (its load writes), before its loop turns, and held
            // until the window is gone: the intake is still running when the window is closed.
            ASSERT_TRUE(otro->tomar());
            bool cerrada = false;
            bool leiaAlCerrar = false;
            bool cargadaTrasCerrar = false;
            bool cargadaAlCancelar = false;
            QObject::connect(&w->progreso(), &ProgresoCorreo::estadoCambiado, w, [&](const QString& t) {
                if (t == QLatin1String("Cancelado")) cargadaAlCancelar = FrmHistorico::cargada();
                if (t != c.momento || cerrada) return;
                cerrada = true;
                // The user's click, from the window's loop.
                QTimer::singleShot(0, w, [&] {
                    leiaAlCerrar = w->estacion().enCurso();
                    w->close();
                    cargadaTrasCerrar = FrmHistorico::cargada();
                });
            });
            if (!c.temporizador) {
                EXPECT_TRUE(w->estacion().Timer2_Timer());
            }
            EXPECT_TRUE(esperarQue([&] { return w.isNull(); }, 60000));
            EXPECT_TRUE(cerrada);
            EXPECT_TRUE(leiaAlCerrar);
            EXPECT_TRUE(cargadaTrasCerrar) << "the window waits for its intake";
            EXPECT_TRUE(cargadaAlCancelar) << "the intake ended before the window went";
        }
        EXPECT_EQ(recibidos(), 0) << "nothing was stored while the other program held the database";
        otro.reset();

        // Started again: every message once, each with its whole file.
        leer(kVentas);
        EXPECT_EQ(recibidos(), kMensajes);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT UIDL) FROM V_MA_EMAILMOV WHERE Tipo = 'R'")).toInt(),
                  kMensajes);
        const QStringList carpetas = QDir(raiz()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(carpetas.size(), kMensajes);
        for (const QString& carpeta : carpetas) {
            const QString nota = raiz() + QLatin1Char('/') + carpeta + QStringLiteral("/nota.txt");
            EXPECT_EQ(QFileInfo(nota).size(), 20000) << nota.toStdString();
        }
    }
}

// The operator's own read ("Recibir") runs off the window's thread as the station's does, but
// attended: its error boxes are shown on the window's thread and their answers reach it (Retry
// tries again, Abort leaves the account); once it is over the list shows what it stored.
TEST_F(EstacionCorreoTest, LaLecturaDelOperadorMuestraSusCuadrosEnLaVentanaYLuegoCargaLaLista) {
    soloVentas();
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: uno\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 0)));
    const Ventana ventana;
    FrmHistorico* w = FrmHistorico::instance();
    w->ingreso().setDirAdjuntos(raiz());
    struct Caso {
        QString cuenta;
        std::vector<int> respuestas;
        int guardados;
    };
    const Caso casos[] = {
        {kCaida, {Dialogs::Retry, Dialogs::Abort}, 0},
        {kVentas, {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta.toStdString());
        const size_t antes = answers.shown().size();
        for (int r : c.respuestas) answers.answer(r);
        w->CmbCuentas->setEditText(c.cuenta);
        w->cmdConnect->click();
        EXPECT_TRUE(w->ingresoEnCurso());
        EXPECT_TRUE(esperarQue([&] { return !w->ingresoEnCurso(); }, 60000));
        ASSERT_EQ(answers.shown().size(), antes + c.respuestas.size());
        for (size_t i = antes; i < answers.shown().size(); ++i)
            EXPECT_TRUE(answers.shown()[i].text.contains(QStringLiteral("(440) No se pudo conectar")))
                << answers.shown()[i].text.toStdString();
        EXPECT_EQ(recibidos(), c.guardados);
        EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Finalizado.")) << "the list was loaded after the read";
    }
    const QString log = QString::fromUtf8(logBytes());
    EXPECT_EQ(log.count(QStringLiteral(" Respondió : Reintentar\r\n")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(" Respondió : Abortar\r\n")), 1) << log.toStdString();
}

}  // namespace
