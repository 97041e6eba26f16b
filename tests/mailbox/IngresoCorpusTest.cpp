// The station's intake over public MIME test messages (the ones Python's email package ships,
// from Debian's libpython3.11-testsuite) and a few of our own, delivered to a real IMAP server:
// every message stored once, and what it holds compared with what Python's email package, an
// independent parser run as a program of its own, reads in it.
#include <glib.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>

#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/LecturaIndependiente.h"
#include "mailbox/TickEstacion.h"
#include "mailbox/ingreso/EstacionCorreo.h"

namespace {

const QString kCorpus = QStringLiteral("/usr/lib/python3.11/test/test_email/data");

// What GLib and GMime complained of while the intake ran (they print and go on, so only a
// handler of the log sees it). Any thread may write: the intake runs on one of its own.
struct QuejasGlib {
    QMutex mutex;
    QStringList textos;
};
QuejasGlib& quejas() {
    static QuejasGlib q;
    return q;
}
void anotarQueja(const gchar* dominio, GLogLevelFlags nivel, const gchar* texto, gpointer) {
    if (!(nivel & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))) return;
    const QMutexLocker cerrojo(&quejas().mutex);
    quejas().textos << QStringLiteral("%1: %2").arg(QString::fromUtf8(dominio ? dominio : ""),
                                                    QString::fromUtf8(texto));
}

// Two messages of the corpus whose structure the two parsers read differently, each reading
// being one the standards allow: there the words are not compared (the rows and files are).
const QHash<QString, const char*> kLeidosDeOtraForma = {
    // A multipart/alternative declares its parent's boundary: GMime reads the two forms inside
    // it (and shows the page), Python reads them as parts of the outer multipart (and shows both).
    {QStringLiteral("msg_15.txt"), "the same boundary nests an alternative inside itself"},
    // A text part holds its parents' boundary lines: both parsers end the part there, and GMime
    // then reads the next two lines of text as the following part's (invalid) header fields.
    {QStringLiteral("msg_38.txt"), "boundary lines inside a text part"},
};

using IngresoCorpusTest = CorreoEntranteTest;

TEST_F(IngresoCorpusTest, CadaMensajeSeGuardaUnaVezConCadaParteAlAlcance) {
    QStringList archivos;
    const QDir corpus(kCorpus);
    for (const QString& n : corpus.entryList({QStringLiteral("msg_*.txt")}, QDir::Files, QDir::Name))
        archivos << corpus.filePath(n);
    ASSERT_GE(archivos.size(), 47) << "Faltan los mensajes de prueba de Python en " << kCorpus.toStdString()
                                   << ": instale libpython3.11-testsuite (scripts/install-deps).";
    const QDir propios(QStringLiteral(BUZON_TEST_DATA "/mail/partes"));
    for (const QString& n : propios.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        archivos << propios.filePath(n);
    archivos << QStringLiteral(BUZON_TEST_DATA "/mail/broken_no_headers.eml");

    ventasConocida();
    // Each message is told by its server date.
    QMap<QDateTime, QString> porFecha;
    for (qsizetype i = 0; i < archivos.size(); ++i) {
        const QDateTime recibido = QDateTime(hoy, QTime(8, 0)).addSecs(60 * i);
        server.deliverFile(QStringLiteral("ventas"), archivos[i], recibido);
        porFecha.insert(recibido, archivos[i]);
    }

    EstacionCorreo estacion{ingreso, progreso};
    QStringList estados;
    QObject::connect(&progreso, &ProgresoCorreo::estadoCambiado, [&](const QString& t) { estados << t; });
    const GLogFunc anterior = g_log_set_default_handler(anotarQueja, nullptr);
    EXPECT_TRUE(tickCompleto(estacion));
    g_log_set_default_handler(anterior, nullptr);
    EXPECT_TRUE(quejas().textos.isEmpty()) << quejas().textos.join(u'\n').toStdString();
    EXPECT_TRUE(estados.filter(QStringLiteral("No se pudo")).isEmpty()) << estados.join(u'\n').toStdString();

    // One row each, dated as the server received it.
    ASSERT_EQ(filas(QStringLiteral("Tipo = 'R'")), archivos.size());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT UIDL) FROM V_MA_EMAILMOV WHERE Tipo = 'R'")).toInt(),
              archivos.size());
    QJsonArray pedido;
    QStringList carpetas;
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT FechaHora, Mensaje, Status, UIDL FROM V_MA_EMAILMOV WHERE Tipo = 'R' "
                                    "ORDER BY FechaHora"),
                     rs);
    for (auto e = porFecha.constBegin(); e != porFecha.constEnd() && !rs.Eof(); ++e, rs.MoveNext()) {
        EXPECT_EQ(rs.value(QStringLiteral("FechaHora")).toDateTime(), e.key()) << e.value().toStdString();
        pedido.append(
            QJsonObject{{QStringLiteral("eml"), e.value()},
                        {QStringLiteral("cuerpo"), rs.text(QStringLiteral("Mensaje"))},
                        {QStringLiteral("html"), rs.text(QStringLiteral("Status")) == QLatin1String("HTML")}});
        carpetas << raiz() + QLatin1Char('/') + rs.text(QStringLiteral("UIDL"));
    }
    ASSERT_EQ(pedido.size(), archivos.size());

    const QJsonArray leidos = leidoPorPython(pedido);
    ASSERT_EQ(leidos.size(), pedido.size());
    for (qsizetype i = 0; i < leidos.size(); ++i) {
        const QString archivo = pedido[i].toObject().value(QStringLiteral("eml")).toString();
        SCOPED_TRACE(archivo.toStdString());
        comparaConPython(leidos[i].toObject(), carpetas[i],
                         !kLeidosDeOtraForma.contains(QFileInfo(archivo).fileName()));
    }

    // Nothing was left to be fetched again: the next tick stores nothing more.
    EXPECT_TRUE(tickCompleto(estacion));
    EXPECT_EQ(filas(QStringLiteral("Tipo = 'R'")), archivos.size());
}

}  // namespace
