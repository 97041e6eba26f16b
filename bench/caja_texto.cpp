// Texts of every hostile shape of the layout (tests/fixtures/FormasDeTexto.h) shown in the
// suite's rich-text box, beside an ordinary message of the same size shown the same way in
// the same run: per shape, the CPU time of the window's thread to set the text, lay it out and
// paint it at its head and at its end, the ordinary text's, and their ratio. A second table
// does the same with each shape at the largest size the box still lays out for editing (where
// the box's budget is closest to being spent). With "antes", a third column shows what a
// plain Qt text box (the box as it was: every text laid out whole) spends on the same text.
// Run by hand, on a release build: build/bench/caja_texto [megabytes, default 2] [antes]
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fixtures/FormasDeTexto.h"

#include "BenchSesion.h"

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    const double megas = argc > 1 ? std::atof(argv[1]) : 2.0;
    const bool antes = argc > 2 && std::strcmp(argv[2], "antes") == 0;
    const auto bytes = static_cast<qsizetype>(megas * 1024 * 1024);

    std::printf("%.1f MB in the box (CPU ms of the window's thread)\n", megas);
    std::printf("%-26s %10s %10s %8s%s\n", "shape", "box", "ordinary", "ratio", antes ? "   Qt's box as it was" : "");
    const auto enCaja = [](const QString& t, bool rtf) { return cpuEnCaja(t, rtf) / 1e6; };
    const auto enCajaDeQt = [](const QString& t, bool rtf) { return cpuEnCajaDeQt(t, rtf) / 1e6; };
    enCaja(textoComun(4096), false);  // fonts and caches loaded before anything is measured
    const double comun = enCaja(textoComun(bytes), false);
    for (const FormaDeTexto& forma : formasDeTexto()) {
        const double ms = enCaja(forma.hacer(bytes), forma.rtf);
        std::printf("%-26s %10.1f %10.1f %8.2f", forma.nombre, ms, comun, ms / std::max(comun, 1.0));
        if (antes) std::printf(" %12.1f", enCajaDeQt(forma.hacer(bytes), forma.rtf));
        std::printf("\n");
        std::fflush(stdout);
    }

    std::printf("\nAt the largest size the box lays out for editing\n");
    std::printf("%-26s %10s %10s %10s %8s\n", "shape", "chars", "box", "ordinary", "ratio");
    for (const FormaDeTexto& forma : formasDeTexto()) {
        const qsizetype n = bordeDelPresupuesto(forma, bytes);
        const QString texto = forma.hacer(n);
        const double ms = enCaja(texto, forma.rtf);
        const double ref = enCaja(textoComun(texto.size()), false);
        std::printf("%-26s %10lld %10.1f %10.1f %8.2f\n", forma.nombre, static_cast<long long>(texto.size()), ms, ref,
                    ms / std::max(ref, 1.0));
        std::fflush(stdout);
    }
    return 0;
}
