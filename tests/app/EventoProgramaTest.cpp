// The real program started by another program of the suite with a mail event on its parameter
// line: it sends the event's mail with the attachment to the SMTP server, records it and ends
// by itself with status 0; an event that does not exist ends it the same way, sending nothing.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "commontools/Credentials.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SmtpServer.h"
#include "mailin/MimeParser.h"
#include "app/ProgramaReal.h"

namespace {

const QString kUsuarioSmtp = QStringLiteral("avisos@taller.com.ar");
const QString kClaveSmtp = QStringLiteral("Clave-SMTP-7");

class EventoProgramaTest : public ProgramaRealTest {
protected:
    // Works on the program's database with the session of this process, as the settings
    // window would: the configuration store and the tables, then closes it again.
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
    QVariant consulta(const QString& sql) {
        QVariant valor;
        enLaBase([&](DataAccess& db) {
            Recordset rs;
            db.OpenRecordset(sql, rs);
            if (!rs.Eof()) valor = rs.Fields(0).Value();
        });
        return valor;
    }
    int buzon(const QString& adicional, QByteArray* errores) {
        QProcess p;
        QProcessEnvironment e = env;
        e.insert("BUZON_CLAVE", "Clave-de-prueba");
        e.insert("BUZON_CA_FILE", servidor.caFile());
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(BUZON_BIN_DIR "/buzon"),
                {"@Server=;@DbName=demo;@Usuario=ana;@ParametroAdicional=" + adicional + ";"});
        // The program ends by itself: no window is waiting for anyone.
        const bool termino = p.waitForFinished(60000);
        *errores = p.readAllStandardError();
        if (!termino) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "the program did not end by itself";
            return -1;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    }

    SmtpServer servidor;
};

TEST_F(EventoProgramaTest, ElProgramaEnviaElEventoConSuAdjuntoYTermina) {
    BUZON_REQUIRE_SERVER(servidor.start(kUsuarioSmtp, kClaveSmtp), servidor);
    ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
    ASSERT_EQ(admin({"usuario", "demo", "ana"}, "Clave-de-prueba\n"), 0) << salida.constData();
    qint64 id = 0;
    enLaBase([&](DataAccess& db) {
        GrabaDfg(QStringLiteral("eMail_Server"), QStringLiteral("Otro"));
        GrabaDfg(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        GrabaDfg(QStringLiteral("eMail_puerto"), QString::number(servidor.starttlsPort()));
        GrabaDfg(QStringLiteral("eMail_Usuario"), kUsuarioSmtp);
        GrabaDfg(QStringLiteral("eMail_Password"), CommonTools::EncodeText(kClaveSmtp));
        GrabaDfg(QStringLiteral("eMail_Nombre"), QStringLiteral("Avisos del Taller"));
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento, De, Para, Asunto, Mensaje) VALUES (?, ?, ?, ?, ?)"),
               {"Factura emitida", kUsuarioSmtp, "cliente@example.com", "Su factura F0001-00000045",
                "Adjuntamos su factura."});
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT MAX(id) FROM V_MA_EMAIL"), rs);
        id = rs.Fields(0).Value().toLongLong();
    });
    const QString adjunto = dir.filePath(QStringLiteral("F0001-00000045.pdf"));
    QFile archivo(adjunto);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\xE7') + "\n%%EOF\n";
    archivo.write(bytes);
    archivo.close();

    QByteArray errores;
    EXPECT_EQ(buzon(QStringLiteral("IdEvento:%1|Adjunto:%2|").arg(id).arg(adjunto), &errores), 0) << errores.constData();

    const QList<ReceivedMail> mails = servidor.takeReceived();
    ASSERT_EQ(mails.size(), 1) << errores.constData();
    EXPECT_EQ(mails[0].rcptTos, QStringList{"cliente@example.com"});
    const ParsedMessage m = MimeParser::parse(mails[0].content);
    EXPECT_EQ(m.subject, "Su factura F0001-00000045");
    EXPECT_EQ(m.senderName, "Avisos del Taller");
    EXPECT_EQ(m.senderAddress, kUsuarioSmtp);
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].fileName(), "F0001-00000045.pdf");
    EXPECT_EQ(m.attachments[0].data(), bytes);
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 1);
    EXPECT_EQ(consulta(QStringLiteral("SELECT Status || '|' || Tipo || '|' || Usuario || '|' || Adjunto FROM V_MA_EMAILMOV")).toString(),
              "OK|E|ana|" + adjunto);

    // An event that does not exist: the program ends at once, without sending.
    EXPECT_EQ(buzon(QStringLiteral("IdEvento:%1|").arg(id + 1), &errores), 0) << errores.constData();
    EXPECT_TRUE(servidor.takeReceived().isEmpty());
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 1);
}

}  // namespace
