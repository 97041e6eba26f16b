// The desktop launcher that "Crear Acceso Directo" writes, started the way the desktop starts
// it (GLib's desktop-entry launcher), reaches the login of the database it names.
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

#undef signals  // glib's headers use the word
#include <gio/gdesktopappinfo.h>

#include "app/ProgramaReal.h"
#include "core/AccesoDirecto.h"
#include "fixtures/ScopedEnvironment.h"

namespace {

using AccesoDirectoProgramaTest = ProgramaRealTest;

void anotarPid(GDesktopAppInfo*, GPid pid, gpointer destino) { *static_cast<GPid*>(destino) = pid; }

QByteArray registroDeErrores(const QString& carpeta) {
    QDirIterator logs(carpeta, {"DUZUD.LOG"}, QDir::Files, QDirIterator::Subdirectories);
    if (!logs.hasNext()) return {};
    QFile log(logs.next());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Whether the process holds the file open (the database it connected to).
bool tieneAbierto(GPid pid, const QString& archivo) {
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (fds.hasNext()) {
        if (QFileInfo(fds.next()).symLinkTarget().endsWith(QLatin1Char('/') + archivo)) return true;
    }
    return false;
}

TEST_F(AccesoDirectoProgramaTest, ElAccesoDeUnaBaseEmbebidaAbreElIngresoDeEsaBase) {
    ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
    ASSERT_EQ(admin({"usuario", "demo", "ana"}, "Clave-de-prueba\n"), 0) << salida.constData();

    // The launcher the dialog writes for the embedded "demo" (no server), for the real program.
    const QString lanzador = dir.filePath("buzon.desktop");
    {
        QFile f(lanzador);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ContenidoAccesoDirecto("Buzón", QStringLiteral(BUZON_BIN_DIR "/buzon"), {ArgumentosAccesoDirecto("", "demo", "ana")},
                                       IconoAccesoDirecto())
                    .toUtf8());
    }

    // The desktop starts it with the session's environment.
    ScopedEnvironment entorno;
    for (const char* nombre : {"BUZON_DATOS", "QT_QPA_PLATFORM", "TMPDIR"}) entorno.set(nombre, env.value(nombre).toUtf8());
    entorno.unset("BUZON_CLAVE");
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(lanzador).constData());
    ASSERT_NE(info, nullptr) << "the desktop does not take the launcher";
    GPid pid = 0;
    GError* error = nullptr;
    const gboolean lanzado = g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
        anotarPid, &pid, &error);
    g_object_unref(info);
    ASSERT_TRUE(lanzado) << (error ? error->message : "");
    ASSERT_GT(pid, 0);

    // No password on the launcher: the program opens "demo" and waits on the login dialog for
    // the password, without a box calling a password wrong that nobody typed.
    QDeadlineTimer plazo(20000);
    bool conectado = false;
    int estado = 0;
    bool termino = false;
    while (!plazo.hasExpired()) {
        if (waitpid(pid, &estado, WNOHANG) == pid) {
            termino = true;
            break;
        }
        if (tieneAbierto(pid, QStringLiteral("demo.db"))) {
            conectado = true;
            break;
        }
        QThread::msleep(50);
    }
    if (!termino) {
        QThread::msleep(300);  // still there a moment later: waiting on the login
        termino = waitpid(pid, &estado, WNOHANG) == pid;
        if (!termino) {
            kill(pid, SIGTERM);
            waitpid(pid, &estado, 0);
        }
    }
    EXPECT_TRUE(conectado) << registroDeErrores(dir.path()).constData();
    EXPECT_FALSE(registroDeErrores(dir.path()).contains("incorrect")) << registroDeErrores(dir.path()).constData();
    EXPECT_FALSE(termino) << "the program ended instead of asking for the login";
}

}  // namespace
