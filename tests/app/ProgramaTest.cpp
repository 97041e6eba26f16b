// The real programs, as a person starts them: buzon-admin makes the database and the user,
// buzon starts offscreen with the suite's parameter line and logs in.
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "app/ProgramaReal.h"
#include "fixtures/ScopedEnvironment.h"
#include "dataaccess/DataAccess.h"

// A namespace of its own: the folder's other files name the template of ProgramaTest.h.
namespace {
namespace arranque {

class ProgramaTest : public ProgramaRealTest {
protected:
    // Rows of a table of the program's database, read through a connection of our own.
    int rows(const QString& table) {
        qputenv("BUZON_DATOS", dir.filePath("datos").toUtf8());
        DataAccess db;
        db.Database = "demo";
        if (!db.Connect()) return -1;
        Recordset rs;
        db.OpenRecordset("SELECT COUNT(*) FROM " + table, rs);
        return rs.Fields(0).Value().toInt();
    }

};

TEST_F(ProgramaTest, AdminCreaLaBaseYElProgramaIngresa) {
    const QByteArray datosOriginales = qgetenv("BUZON_DATOS");
    ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
    ASSERT_EQ(admin({"usuario", "demo", "ana"}, "Clave-de-prueba\n"), 0) << salida.constData();
    ASSERT_EQ(admin({"ejemplos", "demo"}), 0) << salida.constData();
    EXPECT_NE(admin({"usuario", "no-existe", "ana"}, "x\n"), 0);
    EXPECT_NE(admin({"crear-base", "../fuera"}), 0);

    QProcess buzon;
    env.insert("BUZON_CLAVE", "Clave-de-prueba");
    buzon.setProcessEnvironment(env);
    buzon.start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {"@Server=;@DbName=demo;@Usuario=ana;"});
    ASSERT_TRUE(buzon.waitForStarted());
    // Logged in: the access row is written; the program then stays open on its first window.
    QDeadlineTimer deadline(20000);
    int access = 0;
    while (!deadline.hasExpired() && buzon.state() == QProcess::Running && (access = rows("Control_Acceso")) < 1) QThread::msleep(100);
    const bool running = buzon.state() == QProcess::Running;
    buzon.terminate();
    buzon.waitForFinished(5000);
    qputenv("BUZON_DATOS", datosOriginales);
    EXPECT_EQ(access, 1) << buzon.readAllStandardError().constData();
    EXPECT_TRUE(running);
}

TEST_F(ProgramaTest, AdminRechazaLosNombresQueNoPuedenIngresarYDiceCualesSirven) {
    ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
    // A user name with a separator of the parameter line could never log in.
    for (const char* nombre : {"ana;x", "ana|x", "a=b", "  "}) {
        EXPECT_NE(admin({"usuario", "demo", nombre}, "Clave-de-prueba\n"), 0) << nombre;
        EXPECT_TRUE(salida.contains("un nombre de usuario no puede estar vacío ni llevar")) << salida.constData();
    }
    for (const QStringList& orden : {QStringList{"crear-base", "../fuera"}, QStringList{"usuario", "a/b", "ana"},
                                     QStringList{"ejemplos", "a;b"}}) {
        EXPECT_NE(admin(orden, "x\n"), 0) << orden.join(' ').toStdString();
        EXPECT_TRUE(salida.contains("un nombre de base lleva")) << salida.constData();
    }
    // Spanish letters in a user's name are fine.
    EXPECT_EQ(admin({"usuario", "demo", "Muñoz Peña"}, "Clave-de-prueba\n"), 0) << salida.constData();
}

TEST_F(ProgramaTest, EjemplosRechazadosNoDejanNinguno) {
    ScopedEnvironment entorno;
    entorno.set("BUZON_DATOS", dir.filePath("datos").toUtf8());
    ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
    {
        DataAccess db;
        db.Database = "demo";
        ASSERT_TRUE(db.Connect());
        // The second sample row is refused.
        db.Run("CREATE TRIGGER roto BEFORE INSERT ON V_TA_UnidadNegocio BEGIN SELECT RAISE(ABORT, 'roto'); END");
    }
    EXPECT_NE(admin({"ejemplos", "demo"}), 0);
    EXPECT_TRUE(salida.contains("roto")) << salida.constData();
    EXPECT_EQ(rows("TA_CONFIGURACION WHERE CLAVE = 'EMPRESA'"), 0);
}

TEST_F(ProgramaTest, UnNombreDeBaseErroneoTerminaElPrograma) {
    // Offscreen nobody can answer a box: the reason goes to the standard error and the box to
    // DUZUD.LOG, and the program ends instead of waiting.
    QProcess buzon;
    buzon.setProcessEnvironment(env);
    buzon.start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {"@Server=;@DbName=no_existe;@Usuario=ana;@Password=y;"});
    ASSERT_TRUE(buzon.waitForFinished(20000));
    EXPECT_NE(buzon.exitCode(), 0);
    EXPECT_TRUE(buzon.readAllStandardError().contains("buzon: ")) << "the reason reaches the standard error";
    QDirIterator logs(dir.path(), {"DUZUD.LOG"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(logs.hasNext());
    QFile log(logs.next());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("El programa no puede iniciarse")) << "the box went to the log";
}

TEST_F(ProgramaTest, AyudaYVersionSalenPorLaSalidaEstandarSinPantalla) {
    QProcessEnvironment sinPantalla = env;
    sinPantalla.remove("QT_QPA_PLATFORM");
    sinPantalla.remove("DISPLAY");
    sinPantalla.remove("WAYLAND_DISPLAY");
    const std::vector<std::pair<QString, QByteArray>> casos = {
        {"--help", "^Uso: buzon \"@Server="}, {"--version", "^buzon \\d+\\.\\d+\n$"}};
    for (const auto& [opcion, esperado] : casos) {
        QProcess buzon;
        buzon.setProcessEnvironment(sinPantalla);
        buzon.start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {opcion});
        ASSERT_TRUE(buzon.waitForFinished(20000)) << opcion.toStdString();
        EXPECT_EQ(buzon.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(buzon.exitCode(), 0) << opcion.toStdString();
        const QByteArray salida = buzon.readAllStandardOutput();
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(esperado)).match(QString::fromUtf8(salida)).hasMatch()) << salida.constData();
    }
}

}  // namespace arranque
}  // namespace
