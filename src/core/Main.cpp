#include "core/Main.h"

#include <QApplication>
#include <cstdio>

#include "core/Configuracion.h"
#include "core/IniciarAplicacion.h"
#include "core/LineaParametros.h"
#include "core/Sesion.h"
#include "core/VentanasPrograma.h"

namespace {
ModoEventoFn& modoEvento() {
    static ModoEventoFn f;
    return f;
}
}  // namespace

void registrarModoEvento(ModoEventoFn fn) { modoEvento() = std::move(fn); }

QString VentanaInicial() {
    const bool sinCuenta = Cfg(QStringLiteral("EMAIL_USUARIO")).trimmed().isEmpty() && Cfg(QStringLiteral("email_de")).trimmed().isEmpty();
    return sinCuenta ? QStringLiteral("FrmConfig") : QStringLiteral("FrmHistorico");
}

int Main(QApplication& app) {
    if (IniciarAplicacion() == ResultadoInicio::Terminar) return 1;
    const QString adicional = Sesion::instance().ParametroAdicional;
    const QString idEvento = ExtraerValorParametro(adicional, QStringLiteral("IdEvento:"), QStringLiteral("|"));
    const QString adjunto = ExtraerValorParametro(adicional, QStringLiteral("Adjunto:"), QStringLiteral("|"));
    if (!idEvento.isEmpty()) {
        if (modoEvento()) return modoEvento()(idEvento, adjunto);
        std::fprintf(stderr, "buzon: el envío de eventos no está disponible en esta versión\n");
        return 2;
    }
    VentanasPrograma::mostrar(VentanaInicial());
    return app.exec();
}
