// Malformed messages of our own, delivered to a real IMAP server and read by the mail station:
// each is stored once and nothing that came is lost (what the parser cannot take apart is kept
// as it came), compared with what Python's email package, an independent parser, reads in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <vector>

#include "fixtures/ArchivosDePrueba.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/LecturaIndependiente.h"
#include "mailbox/TickEstacion.h"
#include "mailbox/ingreso/EstacionCorreo.h"
#include "mailin/ImapInboxReader.h"

namespace {

class IngresoMalformadoTest : public CorreoEntranteTest {
protected:
    void SetUp() override {
        CorreoEntranteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ventasConocida();
    }
    EstacionCorreo estacion{ingreso, progreso};
};

TEST_F(IngresoMalformadoTest, LoQueElLectorNoSeparaSeGuardaComoLlego) {
    const QString ilegible = IngresoCorreo::TextoIlegible(QString()).trimmed();
    struct Caso {
        const char* archivo;
        const char* enElCuerpo;  // what the stored body holds
        bool comoLlego;          // stored as its text as it came, under the unreadable line
        const char* adjunto;     // a file of the message's folder ("" none, nullptr any)
        QByteArray enElAdjunto;  // what that file holds
        // Python's words are all in the body. Not where the two parsers read the shape each
        // its own way, or where the words are in the file kept unread.
        bool palabrasComoPython = true;
    };
    const std::vector<Caso> casos = {
        // GMime takes the field (RFC 5322's obsolete syntax allows the blank); Python reads the
        // line as the part's first line of text.
        {"blanco_antes_de_dos_puntos.eml", "doscientos tornillos galvanizados", false, "", {}, false},
        {"limite_en_otra_caja.eml", "Confirmamos la entrega del martes", true, "", {}},
        // An attached message whose content is no message is saved byte for byte all the same.
        {"mensaje_adjunto_que_no_es_mensaje.eml", "Les reenvio lo que recibimos.", false, "mensaje.eml",
         "Esto no es un mensaje sino una nota suelta.\r\nSegunda linea de la nota."},
        // The meeting of a request is a file (named by the desktop's suffix for its type); the
        // text says the same as the page.
        {"convocatoria_calendario.eml", "Reunion de seguimiento el jueves", false, nullptr,
         "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\n"},
        {"tres_partes_de_texto.eml", "Primera nota\n\nSegunda nota\n\nTercera nota", false, "", {}},
        // Past 64 levels the parts are kept unread, and the body says so.
        {"partes_anidadas.eml", "más de 64 niveles", false, "partes anidadas.eml",
         "Content-Type: text/plain; charset=utf-8\r\n\r\nTexto profundo del fondo.", false},
    };
    const QString carpeta = QStringLiteral(BUZON_TEST_DATA "/mail/malformados/");
    for (size_t i = 0; i < casos.size(); ++i)
        server.deliverFile(QStringLiteral("ventas"), carpeta + QLatin1String(casos[i].archivo),
                           QDateTime(hoy, QTime(8, 0)).addSecs(60 * qint64(i)));

    QStringList estados;
    QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) { estados << t; });
    EXPECT_TRUE(tickCompleto(estacion));
    EXPECT_TRUE(estados.filter(QStringLiteral("No se pudo")).isEmpty()) << estados.join(u'\n').toStdString();
    ASSERT_EQ(filas(QStringLiteral("Tipo = 'R'")), int(casos.size()));

    QJsonArray pedido;
    QStringList carpetas;
    Recordset rs;
    db.OpenRecordset(
        QStringLiteral("SELECT Mensaje, Status, UIDL FROM V_MA_EMAILMOV WHERE Tipo = 'R' ORDER BY FechaHora"), rs);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        ASSERT_FALSE(rs.Eof());
        const QString cuerpo = rs.text(QStringLiteral("Mensaje"));
        EXPECT_TRUE(cuerpo.contains(QString::fromUtf8(c.enElCuerpo))) << cuerpo.toStdString();
        EXPECT_EQ(cuerpo.startsWith(ilegible), c.comoLlego) << cuerpo.toStdString();
        const QString suCarpeta = raiz() + QLatin1Char('/') + rs.text(QStringLiteral("UIDL"));
        if (!c.adjunto) {
            int mensajes = 0;
            const QSet<QByteArray> guardados = archivosDe(suCarpeta, mensajes);
            EXPECT_TRUE(std::any_of(guardados.begin(), guardados.end(), [&](const QByteArray& g) {
                return g.contains(c.enElAdjunto);
            })) << listado(suCarpeta);
        } else if (*c.adjunto) {
            const QByteArray guardado = leerArchivo(suCarpeta + QLatin1Char('/') + QLatin1String(c.adjunto));
            EXPECT_TRUE(guardado.contains(c.enElAdjunto)) << listado(suCarpeta) << "\n" << guardado.toStdString();
        }
        pedido.append(
            QJsonObject{{QStringLiteral("eml"), carpeta + QLatin1String(c.archivo)},
                        {QStringLiteral("cuerpo"), cuerpo},
                        {QStringLiteral("html"), rs.text(QStringLiteral("Status")) == QLatin1String("HTML")}});
        carpetas << suCarpeta;
        rs.MoveNext();
    }
    // The attached message is the part's content, whole and nothing more.
    const QString reenvio = carpetas[2] + QStringLiteral("/mensaje.eml");
    EXPECT_EQ(leerArchivo(reenvio), casos[2].enElAdjunto);
    // The unreadable ones are told in the log, once each.
    const QString log = QString::fromUtf8(logBytes());
    EXPECT_EQ(log.count(QStringLiteral("y se guardó su texto tal como llegó")), 1) << log.toStdString();

    const QJsonArray leidos = leidoPorPython(pedido);
    ASSERT_EQ(leidos.size(), pedido.size());
    for (qsizetype i = 0; i < leidos.size(); ++i) {
        SCOPED_TRACE(casos[size_t(i)].archivo);
        comparaConPython(leidos[i].toObject(), carpetas[i], casos[size_t(i)].palabrasComoPython);
    }
}

// dovecot lists a message whose headers it has read before but cannot open now: the others
// are stored, and the log tells it once, not at every tick; once it can be read it is stored.
TEST_F(IngresoMalformadoTest, UnMensajeQueElServidorListaPeroNoDevuelveSeRegistraUnaVez) {
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: uno\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 0)));
    server.deliver(QStringLiteral("ventas"),
                   QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: trabado\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 1)));
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: tres\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 2)));
    {
        // A listing makes dovecot keep the headers it read.
        ImapInboxReader lector(ImapAccountSettings::load(kVentas));
        QList<MailItem> items;
        ASSERT_EQ(lector.list(QDateTime(), QDateTime(), items).number, 0);
        ASSERT_EQ(items.size(), 3);
    }
    // Its file, found in new/ or cur/ whatever dovecot did with it, can no longer be read.
    QStringList trabados;
    for (const char* sub : {"new", "cur"}) {
        const QDir d(dir.path() + QStringLiteral("/imap/mail/ventas/") + QLatin1String(sub));
        for (const QString& n : d.entryList(QDir::Files))
            if (leerArchivo(d.filePath(n)).contains("Subject: trabado")) trabados << d.filePath(n);
    }
    ASSERT_EQ(trabados.size(), 1);
    ASSERT_EQ(::chmod(QFile::encodeName(trabados[0]).constData(), 0), 0);

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tickCompleto(estacion));
        EXPECT_EQ(filas(QStringLiteral("Tipo = 'R'")), 2);
        EXPECT_EQ(filas(QStringLiteral("Tipo = 'R' AND Asunto = 'trabado'")), 0);
        EXPECT_TRUE(progreso.estado().contains(QStringLiteral("\"trabado\""))) << progreso.estado().toStdString();
        const QString log = QString::fromUtf8(logBytes());
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("El servidor lista el mensaje \"trabado\""))) << log.toStdString();
    }

    ASSERT_EQ(::chmod(QFile::encodeName(trabados[0]).constData(), 0644), 0);
    EXPECT_TRUE(tickCompleto(estacion));
    EXPECT_EQ(filas(QStringLiteral("Tipo = 'R' AND Asunto = 'trabado'")), 1);
}

}  // namespace
