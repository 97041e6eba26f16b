#include "motorweb/CargaMotorWeb.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>

#include "motorweb/MotorWeb.h"
#include "workstation/ProcessState.h"

namespace CargaMotorWeb {

namespace {
struct Estado {
    bool intentado = false;
    MotorWeb* motor = nullptr;
    MotorWeb* cargado = nullptr;  // the plugin's, kept while `motor` is given up
    QString error;
    bool paginaMostrada = false;
    int fallosSeguidos = 0;  // renderers lost before any page showed, one after another
};

// Renderers lost before any page showed, one after another, after which the engine is taken as
// unable to run here: each one before it costs only its own message, shown as text.
constexpr int kFallosParaRendirse = 3;

Estado& estado() {
    static Estado e;
    static const bool registrado = (ProcessState::onReset([] {
                                        // The plugin stays loaded: a fresh process would find it
                                        // so, and its pages may still exist.
                                        e.motor = e.cargado;
                                        if (e.cargado) e.error.clear();
                                        e.paginaMostrada = false;
                                        e.fallosSeguidos = 0;
                                    }),
                                    true);
    (void)registrado;
    return e;
}

const QString kComoTexto = QStringLiteral("Los mensajes se muestran como texto: ");

QString archivoPlugin() {
    const QString propio = qEnvironmentVariable("BUZON_MOTOR_WEB");
    if (!propio.isEmpty()) return propio;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/buzon/buzon_motorweb.so"));
}

// Whoever started the program turned Chromium's sandbox off (the tests do, as root).
bool sinSandbox() {
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return true;
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .contains(QLatin1String("--no-sandbox"));
}

// A number read from a kernel setting; -1 when the setting is not there.
long ajuste(const char* ruta) {
    QFile f(QString::fromLatin1(ruta));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const long v = f.readAll().trimmed().toLong(&ok);
    return ok ? v : -1;
}

// Whether this process may make the namespaces Chromium's sandbox lives in: a child tries, so
// this process is left as it was. The child only calls the kernel and ends.
bool espaciosDeNombres() {
    if (ajuste("/proc/sys/kernel/unprivileged_userns_clone") == 0) return false;
    if (ajuste("/proc/sys/user/max_user_namespaces") == 0) return false;
    if (ajuste("/proc/sys/kernel/apparmor_restrict_unprivileged_userns") == 1) return false;
    const pid_t hijo = fork();
    if (hijo < 0) return false;
    if (hijo == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int estadoHijo = 0;
    while (waitpid(hijo, &estadoHijo, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(estadoHijo) && WEXITSTATUS(estadoHijo) == 0;
}
}  // namespace

QString impedimento() {
    static const QString motivo = [] {
        if (sinSandbox()) return QString();
        if (geteuid() == 0)
            return kComoTexto + QStringLiteral(
                                    "el visor de páginas no puede funcionar como root (administrador). "
                                    "Inicie buzon como un usuario común.");
        if (!espaciosDeNombres())
            return kComoTexto + QStringLiteral(
                                    "este sistema no permite los espacios de nombres de usuario que el "
                                    "visor de páginas necesita para aislar los mensajes. Pida al "
                                    "administrador del equipo que los habilite.");
        return QString();
    }();
    return motivo;
}

MotorWeb* motor() {
    Estado& e = estado();
    if (e.intentado) return e.motor;
    e.intentado = true;
    e.error = impedimento();
    if (!e.error.isEmpty()) return nullptr;
    const QString archivo = archivoPlugin();
    // The loader lives for the process: unloading the engine while a page exists would end it.
    auto* cargador = new QPluginLoader(QFileInfo(archivo).absoluteFilePath(), QCoreApplication::instance());
    QObject* instancia = cargador->instance();
    e.motor = instancia ? qobject_cast<MotorWeb*>(instancia) : nullptr;
    e.cargado = e.motor;
    if (!e.motor) {
        e.error = kComoTexto + QStringLiteral("no se pudo cargar el visor de páginas (%1: %2). Reinstale buzon.")
                                   .arg(QDir::toNativeSeparators(archivo), cargador->errorString());
    }
    return e.motor;
}

bool cargado() { return estado().motor != nullptr; }

QString error() { return estado().error; }

bool falloProceso() {
    Estado& e = estado();
    if (++e.fallosSeguidos < kFallosParaRendirse) return false;
    e.intentado = true;
    // The plugin stays loaded (its pages may still exist); no view is made from it again.
    e.motor = nullptr;
    e.error = kComoTexto + QStringLiteral(
                               "el visor de páginas terminó al iniciarse. Reinicie buzon; si vuelve a "
                               "ocurrir, inícielo desde una terminal para ver el motivo.");
    return true;
}

void paginaMostrada() {
    estado().paginaMostrada = true;
    estado().fallosSeguidos = 0;
}

bool algunaPaginaMostrada() { return estado().paginaMostrada; }

}  // namespace CargaMotorWeb
