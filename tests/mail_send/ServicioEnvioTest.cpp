// The send service on its own, as a caller without a window uses it: the result it returns
// and signals for each way a send ends, what it records, and a second send while one waits.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "EnvioCorreoTest.h"
#include "dialogs/Dialogs.h"
#include "mail_send/CuentaEnvio.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/ServicioEnvio.h"
#include "mailout/SmtpErrors.h"

namespace {

class ServicioEnvioTest : public EnvioCorreoTest {
protected:
    static MensajeEnvio mensaje() {
        MensajeEnvio m;
        m.para = QStringLiteral("cliente@example.com;");
        m.asunto = QStringLiteral("Turno confirmado");
        m.mensaje = QStringLiteral("<p>Lo esperamos el lunes.</p>");
        m.comentario = QStringLiteral("Saludos");
        return m;
    }
    QVariant fila(const QString& columna) { return scalar("SELECT " + columna + " FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1"); }
};

TEST_F(ServicioEnvioTest, ElResultadoYElRegistroDicenComoTerminoCadaEnvio) {
    struct Caso {
        const char* nombre;
        const char* clave;     // of the account; nullptr: the server's
        bool adjuntoFaltante;  // the attachment names a file that does not exist
        std::vector<int> respuestas;
        bool enviado;
        bool abandonado;
        int numero;
    };
    const Caso casos[] = {
        {"sent", nullptr, false, {}, true, false, 0},
        {"refused, the operator goes on",
         "otra-clave",
         false,
         {Dialogs::OK, Dialogs::Ignore, Dialogs::OK},
         false,
         false,
         SmtpErrors::LoginDenied},
        {"refused, the operator gives up",
         "otra-clave",
         false,
         {Dialogs::OK, Dialogs::Abort},
         false,
         true,
         SmtpErrors::LoginDenied},
        // Retry talks to the server again, from the event loop as the first try did.
        {"refused twice, retried in between",
         "otra-clave",
         false,
         {Dialogs::OK, Dialogs::Retry, Dialogs::OK, Dialogs::Abort},
         false,
         true,
         SmtpErrors::LoginDenied},
        {"an attachment missing, given up before sending",
         nullptr,
         true,
         {Dialogs::OK, Dialogs::Abort},
         false,
         true,
         SmtpErrors::FileNotFound},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("DELETE FROM TA_CONFIGURACION; DELETE FROM V_MA_EMAILMOV;");
        answers.reset();
        configurarCuenta(servidor_->starttlsPort(), c.clave ? QString::fromUtf8(c.clave) : kClaveSmtp);
        FrmEnviarEstado& st = FrmEnviarEstado::instance();
        st.CuentaEnvio = CuentaEnvio::Cargar(QStringLiteral("ana"));
        MensajeEnvio m = mensaje();
        if (c.adjuntoFaltante) m.adjuntos = archivos.filePath(QStringLiteral("no-existe.pdf"));
        for (const int r : c.respuestas) answers.answer(r);

        servidor_->takeAuthAttempts();
        ServicioEnvio servicio;
        QSignalSpy fin(&servicio, &ServicioEnvio::terminado);
        QSignalSpy avance(&servicio, &ServicioEnvio::avanceCambiado);
        QSignalSpy estado(&servicio, &ServicioEnvio::estadoCambiado);
        ASSERT_TRUE(servicio.iniciar(st, m));
        if (servicio.enCurso()) {
            ASSERT_TRUE(fin.wait(60000));
        }
        ASSERT_EQ(fin.size(), 1);
        const ResultadoEnvio r = fin.at(0).at(0).value<ResultadoEnvio>();

        EXPECT_TRUE(r.intentado);
        EXPECT_EQ(r.enviado, c.enviado);
        EXPECT_EQ(st.seEnvio, c.enviado);
        EXPECT_EQ(r.abandonado, c.abandonado);
        EXPECT_EQ(r.numero, c.numero);
        EXPECT_EQ(answers.shown().size(), c.respuestas.size());
        EXPECT_EQ(recibidos().size(), c.enviado ? 1 : 0);
        // One login a try of the transmission; none when a step before it was given up.
        const auto reintentos = std::count(c.respuestas.begin(), c.respuestas.end(), static_cast<int>(Dialogs::Retry));
        EXPECT_EQ(servidor_->takeAuthAttempts().size(), c.adjuntoFaltante ? 0 : reintentos + 1);
        // Every way it ends is recorded: the failure by its text, which the result gives too.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 1);
        EXPECT_EQ(fila("Para").toString(), "cliente@example.com");
        EXPECT_EQ(fila("Status").toString(), c.enviado ? QStringLiteral("OK") : r.texto);
        // The body as it went out (or was to), comment and footer included, as an HTML document.
        EXPECT_EQ(fila("Mensaje").toString(), CuerpoEnvio::Documento(r.htmlEnviado));
        EXPECT_TRUE(r.htmlEnviado.contains(m.mensaje) && r.htmlEnviado.contains(CuerpoEnvio::Pie()));
        if (c.enviado) {
            EXPECT_TRUE(r.texto.isEmpty());
            EXPECT_EQ(estado.last().at(0).toString(), "Mensaje enviado!");
        } else {
            EXPECT_FALSE(r.texto.isEmpty());
        }
        if (!c.abandonado) {
            EXPECT_EQ(avance.last().at(0).toInt(), 100);
        }
    }
}

TEST_F(ServicioEnvioTest, UnSegundoEnvioMientrasElPrimeroEsperaAlServidorNoHaceNada) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    st.CuentaEnvio = CuentaEnvio::Cargar(QStringLiteral("ana"));
    ServicioEnvio servicio;
    QSignalSpy fin(&servicio, &ServicioEnvio::terminado);
    bool segundo = true;
    alEsperarElServidor([&] {
        EXPECT_TRUE(servicio.enCurso());
        segundo = servicio.iniciar(st, mensaje());
    });

    ASSERT_TRUE(servicio.iniciar(st, mensaje()));
    EXPECT_TRUE(servicio.enCurso()) << "started, the send goes on from the caller's event loop";
    EXPECT_TRUE(fin.isEmpty());
    ASSERT_TRUE(fin.wait(60000));
    const ResultadoEnvio primero = fin.at(0).at(0).value<ResultadoEnvio>();

    EXPECT_TRUE(esperoElServidor());
    EXPECT_FALSE(segundo);
    EXPECT_EQ(fin.size(), 1);
    EXPECT_TRUE(primero.enviado);
    EXPECT_FALSE(servicio.enCurso());
    EXPECT_EQ(recibidos().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 1);
    EXPECT_TRUE(answers.shown().empty());
}

// The body is made off the window's thread: started, the send has returned to the caller while
// it is made. A quit then cuts it before the server: nothing goes out and nothing is recorded,
// and the quit says so; the body's work ends with the service, never after it.
TEST_F(ServicioEnvioTest, CortadoMientrasSeHaceElCuerpoNoSaleNiSeRegistra) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    st.CuentaEnvio = CuentaEnvio::Cargar(QStringLiteral("ana"));
    MensajeEnvio m = mensaje();
    m.mensaje = QStringLiteral("<p>%1</p>").arg(QString(4 * 1024 * 1024, QLatin1Char('x')));
    {
        ServicioEnvio servicio;
        QSignalSpy fin(&servicio, &ServicioEnvio::terminado);
        ASSERT_TRUE(servicio.iniciar(st, m));
        ASSERT_TRUE(servicio.enCurso());
        EXPECT_EQ(
            servicio.cortar(),
            QStringLiteral("«Turno confirmado» a cliente@example.com: no se envió (se salió del programa antes de "
                           "que el servidor lo recibiera)."));
        EXPECT_FALSE(servicio.enCurso());
        QTest::qWait(300);
        EXPECT_TRUE(fin.isEmpty());
    }
    EXPECT_TRUE(recibidos().empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 0);
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
