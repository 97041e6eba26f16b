// A received body shown in the message's browser, as the preview and the message window show
// it (cleaned, bounded, laid out and painted), for each hostile body of the tests' table,
// against an ordinary body of the same size shown the same way in the same run. Prints each
// body's time and its ratio to the ordinary one. No body may take much more than a second.
// Run by hand: build/bench/vista_mensaje [rounds]
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "fixtures/CuerposHostiles.h"
#include "mailbox/NavegadorMensaje.h"
#include "mailbox/PaginaMensaje.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

double mostrar(const QString& cuerpo, const QString& carpeta) {
    return elapsedMs([&] {
        NavegadorMensaje n;
        n.setCarpeta(carpeta);
        n.resize(900, 600);
        n.setHtml(PaginaMensaje::html(PaginaMensaje::Formato::Html, cuerpo));
        QImage imagen(n.size(), QImage::Format_ARGB32);
        n.render(&imagen);
    });
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 3);
    QTemporaryDir carpeta;
    const QString dir = carpeta.path() + QLatin1Char('/');
    std::printf("%-30s %10s %10s %8s\n", "cuerpo", "ms", "corriente", "cociente");
    for (const CuerposHostiles::Cuerpo& c : CuerposHostiles::todos()) {
        const QString corriente = CuerposHostiles::corriente(c.html.size());
        std::vector<double> hostil, referencia;
        for (int r = 0; r < rondas; ++r) {
            hostil.push_back(mostrar(c.html, dir));
            referencia.push_back(mostrar(corriente, dir));
        }
        const double h = median(hostil), ref = median(referencia);
        std::printf("%-30s %10.1f %10.1f %8.2f\n", c.nombre, h, ref, h / ref);
        std::fflush(stdout);
    }
    return 0;
}
