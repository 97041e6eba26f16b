// A received body shown as the message window shows it (cleaned, bounded, laid out, first
// screen painted, then the whole page laid out) and as the preview shows a plain-text or RTF
// body, for each hostile shape of the tests' table at one size, beside a page that says "Hola"
// shown the same way in the same run. Prints the CPU time of each (the thread's, which a busy
// machine does not stretch), that of "Hola" shown first in the process (fonts and caches
// loaded, as a user's first message is shown) and shown again, the shape's ratio to each, and
// the peak memory. Each shape runs in a
// process of its own, so one shape's memory is not another's, and one that runs away is
// stopped after a minute.
// Run by hand: build-rel/bench/vista_mensaje [megabytes, default 2] [part of a shape's name]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fixtures/CuerposHostiles.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/TiempoCpu.h"
#include "mailbox/CotasPagina.h"
#include "mailbox/NavegadorMensaje.h"
#include "mailbox/PaginaMensaje.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

struct Cpu {
    double ventana = 0;  // message window: first screen and whole page
    double previa = 0;   // preview (the same page for HTML; the text box for text and RTF)
};

double cpuMs(const std::function<void()>& trabajo) {
    const qint64 antes = tiempoCpuHiloNs();
    trabajo();
    return (tiempoCpuHiloNs() - antes) / 1e6;
}

void pintar(QWidget* w) {
    QImage imagen(w->size(), QImage::Format_ARGB32);
    w->render(&imagen);
}

Cpu mostrar(const QString& status, const QString& cuerpo, const QString& carpeta) {
    Cpu r;
    r.ventana = cpuMs([&] {
        NavegadorMensaje n;
        n.setCarpeta(carpeta);
        n.resize(900, 600);
        n.show();
        n.mostrarHtml(PaginaMensaje::html(PaginaMensaje::formatoVentana(status, cuerpo), cuerpo));
        esperarPagina(&n);
    });
    const PaginaMensaje::Formato f = PaginaMensaje::formatoPrevia(status, cuerpo);
    if (f == PaginaMensaje::Formato::Html) {
        r.previa = r.ventana;
        return r;
    }
    r.previa = cpuMs([&] {
        QTextEdit t;
        t.setReadOnly(true);
        t.resize(900, 600);
        if (f == PaginaMensaje::Formato::Rtf)
            PaginaMensaje::leerRtf(cuerpo, t.document());
        else
            t.setPlainText(CotasPagina::textoAcotado(cuerpo));
        pintar(&t);
        (void)t.document()->size();
    });
    return r;
}

// Runs `trabajo` in a child process; its output goes to stdout, the peak memory (MB) is given.
long enHijo(const std::function<void()>& trabajo) {
    std::fflush(stdout);
    const pid_t hijo = fork();
    if (hijo == 0) {
        alarm(60);
        trabajo();
        std::fflush(stdout);
        std::_Exit(0);
    }
    int estado = 0;
    rusage uso{};
    wait4(hijo, &estado, 0, &uso);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) std::printf("  (detenido: más de 60 s o falló)\n");
    return uso.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    const double megas = argc > 1 ? std::atof(argv[1]) : 2.0;
    const QString filtro = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    const qsizetype bytes = static_cast<qsizetype>(megas * 1024 * 1024);
    std::printf("%-28s %6s %10s %10s %10s %8s %8s %8s\n", "forma", "status", "ventana ms", "previa ms", "Hola ms",
                "/Hola", "/Hola 2", "pico MB");
    for (const CuerposHostiles::Forma& forma : CuerposHostiles::formas()) {
        if (!filtro.isEmpty() && !QString::fromUtf8(forma.nombre).contains(filtro)) continue;
        const long pico = enHijo([&] {
            int argcHijo = 1;
            QApplication app(argcHijo, argv);
            ProgramLocale::apply();
            QTemporaryDir carpeta;
            const QString dir = carpeta.path() + QLatin1Char('/');
            QImage foto(12, 12, QImage::Format_RGB32);
            foto.fill(Qt::gray);
            foto.save(dir + QStringLiteral("foto.png"));
            const QString cuerpo = forma.cuerpo(bytes);
            const QString status = QString::fromUtf8(forma.status);
            const double primera = mostrar(QStringLiteral("HTML"), QStringLiteral("Hola"), dir).ventana;
            std::vector<double> hola, ventana, previa;
            for (int r = 0; r < 3; ++r)
                hola.push_back(mostrar(QStringLiteral("HTML"), QStringLiteral("Hola"), dir).ventana);
            const Cpu c = mostrar(status, cuerpo, dir);
            const double h = median(hola);
            const double peor = std::max(c.ventana, c.previa);
            std::printf("%-28s %6s %10.1f %10.1f %10.1f %8.1f %8.1f", forma.nombre, forma.status, c.ventana, c.previa,
                        primera, peor / primera, peor / h);
        });
        std::printf(" %8ld\n", pico);
    }
    return 0;
}
