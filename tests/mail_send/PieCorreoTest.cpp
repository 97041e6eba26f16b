// The mail footer page: where it is written (the TMP folder when TEMP is set, else the program's
// temporary folder) and its ten lines, read back as the file's bytes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedAnswerer.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/FrmEnviar.h"
#include "workstation/Workstation.h"

namespace {

class PieCorreoTest : public SesionDatabaseTest {
protected:
    ScopedEnvironment env;
    QTemporaryDir tmp;
};

TEST_F(PieCorreoTest, LaPaginaDelPieVaALaCarpetaDeTmpConElNombreDeLaEmpresa) {
    const struct {
        const char* caso;
        const char* temp;  // null: unset
        const char* tmpVar;
        const char* nombre;  // null: no key
        bool enTmp;          // written under TMP (else in the program's temporary folder)
        QByteArray negrita;  // line 6 as written
    } casos[] = {
        {"TEMP y TMP", "x", "TMP", "Compañía D'Alessandro", true, QByteArray("<B>Compa\xf1\xed" "a D'Alessandro</B><BR>")},
        {"TMP sin TEMP", nullptr, "TMP", "Taller", false, "<B>Taller</B><BR>"},
        {"TEMP con TMP en blanco", "x", "   ", "Taller", false, "<B>Taller</B><BR>"},
        {"sin NOMBRE", nullptr, "", nullptr, false, "<B> </B><BR>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.temp) env.set("TEMP", c.temp);
        else env.unset("TEMP");
        const QString carpetaTmp = tmp.filePath(QStringLiteral("tmp"));
        env.set("TMP", QByteArray(c.tmpVar) == "TMP" ? carpetaTmp.toUtf8() : QByteArray(c.tmpVar));
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'"));
        if (c.nombre)
            db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('NOMBRE', 'DATOS', ?)"),
                   {QString::fromUtf8(c.nombre)});

        const QString ruta = FrmEnviar::GeneraArchivoPie();
        ASSERT_FALSE(ruta.isEmpty());
        EXPECT_TRUE(ruta.endsWith(QStringLiteral("/PiePag.htm"))) << ruta.toStdString();
        const QString carpeta = QFileInfo(ruta).absolutePath() + QLatin1Char('/');
        if (c.enTmp) {
            EXPECT_TRUE(carpeta.startsWith(carpetaTmp + QLatin1Char('/'))) << ruta.toStdString();
        } else {
            EXPECT_EQ(carpeta, Workstation::TempFolder());
        }
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n" + c.negrita + "\r\n<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n");
    }
    EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
}

}  // namespace
