// A received body shown as the mailbox shows it (cleaned off the window's thread, written as the
// page file in the message's folder, shown by the browser engine's pane) for each hostile shape of the tests'
// table at one size and each of their fixed bodies, beside a page that says "Hola" shown the
// same way in the same process. Per body: the CPU time of the window's thread until the page
// is shown (which a busy machine does not stretch), the wall time until it is shown ("aviso":
// the notice replaced it), the wall time until "Hola" shows when chosen right after the body
// (the body's page still being laid out), each beside "Hola"'s own figure as a ratio; then the
// peak memory of the program (its VmHWM) and of the engine's processes (the sum of the VmHWM of
// the program's descendants, the QtWebEngineProcess children). Each body runs in a process of
// its own, so one body's memory is not another's, and one that runs away is stopped after two
// minutes.
// Run by hand, on a release build: build-rel/bench/vista_mensaje [megabytes, default 2]
// [part of a shape's name]
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fixtures/CuerposHostiles.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/TiempoCpu.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "workstation/Locale.h"
#include "workstation/ProcStatus.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

// Asks `n` to show the body as the mailbox does: its page made off the window's thread and
// written into `carpeta` under a name of its own.
void pedir(NavegadorMensaje& n, const QString& carpeta, const QString& status, const QString& cuerpo) {
    static int paginas = 0;
    n.setCarpeta(carpeta);
    n.mostrarCuerpo(PaginaMensaje::formatoVentana(status, cuerpo, QStringLiteral("R")), cuerpo,
                    carpeta + QStringLiteral("CRM_%1.html").arg(++paginas));
}

struct Medida {
    double cpuMs = 0;      // the window's thread, until shown
    double muestraMs = 0;  // wall clock, until shown
    bool aviso = false;    // the notice was shown instead
};

// Shows the body in `n` and waits until it is shown.
Medida mostrar(NavegadorMensaje& n, const QString& carpeta, const QString& status, const QString& cuerpo) {
    Medida m;
    QElapsedTimer reloj;
    reloj.start();
    const qint64 antes = tiempoCpuHiloNs();
    pedir(n, carpeta, status, cuerpo);
    m.aviso = !esperarPagina(&n);
    m.cpuMs = (tiempoCpuHiloNs() - antes) / 1e6;
    m.muestraMs = reloj.nsecsElapsed() / 1e6;
    return m;
}

// The wall time until "Hola" shows when chosen right after `cuerpo`.
double otroTrasCuerpo(NavegadorMensaje& n, const QString& carpeta, const QString& status, const QString& cuerpo) {
    pedir(n, carpeta, status, cuerpo);
    const Medida hola = mostrar(n, carpeta, QStringLiteral("HTML"), QStringLiteral("Hola"));
    return hola.aviso ? -1 : hola.muestraMs;
}

struct Caso {
    QString nombre;
    QString status;
    std::function<QString()> cuerpo;
};

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    // The engine offscreen, as the tests run it: no GPU, and as root (CI) without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const double megas = argc > 1 ? std::atof(argv[1]) : 2.0;
    const QString filtro = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    const qsizetype bytes = static_cast<qsizetype>(megas * 1024 * 1024);
    std::vector<Caso> casos;
    for (const CuerposHostiles::Forma& f : CuerposHostiles::formas())
        casos.push_back(
            {QString::fromUtf8(f.nombre), QString::fromUtf8(f.status), [f, bytes] { return f.cuerpo(bytes); }});
    for (const CuerposHostiles::Cuerpo& c : CuerposHostiles::todos())
        casos.push_back({QString::fromUtf8(c.nombre), QStringLiteral("HTML"), [c] { return c.html; }});

    std::printf("%-36s %6s %8s %8s %6s %9s %9s %6s %8s %6s %8s %8s\n", "cuerpo", "status", "CPU ms", "Hola", "/Hola",
                "muestra", "Hola", "/Hola", "otro ms", "/Hola", "prog MB", "motor MB");
    for (const Caso& caso : casos) {
        if (!filtro.isEmpty() && !caso.nombre.contains(filtro)) continue;
        std::fflush(stdout);
        const pid_t hijo = fork();
        if (hijo == 0) {
            alarm(120);
            int argcHijo = 1;
            QApplication app(argcHijo, argv);
            ProgramLocale::apply();
            QTemporaryDir temporal;
            const QString carpeta = temporal.path() + QLatin1Char('/');
            QImage foto(12, 12, QImage::Format_RGB32);
            foto.fill(Qt::gray);
            foto.save(carpeta + QStringLiteral("foto.png"));
            QFile enorme(carpeta + QStringLiteral("enorme.png"));
            if (enorme.open(QIODevice::WriteOnly)) enorme.write(CuerposHostiles::pngEnorme());
            enorme.close();
            const QString cuerpo = caso.cuerpo();
            NavegadorMensaje n;
            n.resize(900, 600);
            n.show();
            const QString hola = QStringLiteral("Hola");
            const QString html = QStringLiteral("HTML");
            // The engine loaded and its processes started, as for the user's first message.
            mostrar(n, carpeta, html, hola);
            std::vector<double> cpuHola, muestraHola, otroHola;
            for (int r = 0; r < 3; ++r) {
                const Medida m = mostrar(n, carpeta, html, hola);
                cpuHola.push_back(m.cpuMs);
                muestraHola.push_back(m.muestraMs);
                otroHola.push_back(otroTrasCuerpo(n, carpeta, html, hola));
            }
            const Medida m = mostrar(n, carpeta, caso.status, cuerpo);
            const long motor = MemoriaMotor::picoMb();
            const long programa = ProcStatus::field(QStringLiteral("self"), "VmHWM") / 1024;
            const double otro = otroTrasCuerpo(n, carpeta, caso.status, cuerpo);
            const double hCpu = median(cpuHola), hMuestra = median(muestraHola), hOtro = median(otroHola);
            std::printf("%-36s %6s %8.1f %8.1f %6.1f %9.1f%s %8.1f %6.1f %8.1f %6.1f %8ld %8ld\n",
                        caso.nombre.toUtf8().constData(), caso.status.toUtf8().constData(), m.cpuMs, hCpu,
                        m.cpuMs / hCpu, m.muestraMs, m.aviso ? "!" : " ", hMuestra, m.muestraMs / hMuestra, otro,
                        otro / hOtro, programa, motor);
            std::fflush(stdout);
            temporal.remove();
            std::_Exit(0);
        }
        int estado = 0;
        waitpid(hijo, &estado, 0);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
            std::printf("%-36s (detenido: más de 2 minutos o falló)\n", caso.nombre.toUtf8().constData());
    }
    std::printf("!: el aviso se mostró en lugar de la página (más de %d s)\n", NavegadorMensaje::kPlazoMs / 1000);
    return 0;
}
