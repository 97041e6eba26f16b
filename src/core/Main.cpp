/*
 * Runs the start-up, then takes one of two paths: an event id in the session's additional
 * parameter goes to the registered sender, whose result becomes the exit status; otherwise the
 * registered first window opens and the event loop runs.
 */
#include "core/Main.h"

#include <QApplication>
#include <cstdio>

#include "core/IniciarAplicacion.h"
#include "core/LineaParametros.h"
#include "core/Registro.h"
#include "core/Sesion.h"

int Main(QApplication& app) {
    if (IniciarAplicacion() == ResultadoInicio::Terminar) return 1;
    const QString adicional = Sesion::instance().ParametroAdicional;
    // "IdEvento:12|" gives "12"; an id without its closing "|" gives an empty text and so falls
    // through to the window path.
    const QString idEvento = ExtraerValorParametro(adicional, QStringLiteral("IdEvento:"), QStringLiteral("|"));
    const QString adjunto = ExtraerValorParametro(adicional, QStringLiteral("Adjunto:"), QStringLiteral("|"));
    if (!idEvento.isEmpty()) {
        if (const auto& enviar = Registro::modoEvento().enviar) return enviar(idEvento, adjunto);
        std::fprintf(stderr, "buzon: el envío de eventos no está disponible en esta versión\n");
        return 2;
    }
    const auto& elegir = Registro::primeraVentana().elegir;
    if (!elegir) {
        std::fprintf(stderr, "buzon: esta versión no tiene ventana inicial\n");
        return 2;
    }
    Registro::abrirVentana(elegir());
    return app.exec();
}
