/*
 * Holds the program's top-level flow. The start-up runs first, because it fills the session from
 * which the additional parameter is then read. An event id hands control to the registered sender
 * and skips the event loop; without one, the registered first window opens and the loop runs. The
 * exit status is 1 when the start-up ends the program, 2 when the needed handler is not
 * registered, and otherwise what the sender or the loop returns.
 */
#include "core_ui/Main.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "core_ui/IniciarAplicacion.h"
#include "core/LineaParametros.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "core/Sesion.h"

// Works on the raw arguments, so no QApplication is needed. The first match wins: "--help
// --version" prints only the usage.
std::optional<int> OpcionesInformativas(int argc, char** argv, const char* version) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("buzon %s\n", version);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Uso: buzon \"@Server=SERVIDOR;@DbName=BASE;@Usuario=USUARIO;@Password=CLAVE;\"\n"
                "\n"
                "Los argumentos forman la línea de parámetros de la suite (se unen con blancos).\n"
                "  @Server=            vacío: la base embebida @DbName de la carpeta de datos;\n"
                "                      un nombre: SQL Server por ODBC; #NOMBRE: Oracle por ODBC\n"
                "  @DbName=            la base de datos\n"
                "  @Usuario=           el usuario de la aplicación\n"
                "  @Password=          su contraseña (o en la variable BUZON_CLAVE); sin ella se\n"
                "                      abre el diálogo de acceso\n"
                "  @ParametroAdicional=IdEvento:N|Adjunto:ARCHIVO|\n"
                "                      envía el evento de correo N sin abrir ventanas\n"
                "\n"
                "Carpeta de datos: $BUZON_DATOS, o ~/.local/share/buzon.\n"
                "  --help     muestra esta ayuda\n"
                "  --version  muestra la versión\n");
            return 0;
        }
    }
    return std::nullopt;
}

bool HayPantalla(const QString& plataforma) {
    // An empty platform name counts as having no screen.
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal") && !plataforma.isEmpty();
}

int Main(QApplication& app) {
    if (IniciarAplicacion() == ResultadoInicio::Terminar) return 1;
    const QString adicional = Sesion::instance().ParametroAdicional;
    const QString idEvento = ExtraerValorParametro(adicional, QStringLiteral("IdEvento:"), QStringLiteral("|"));
    const QString adjunto = ExtraerValorParametro(adicional, QStringLiteral("Adjunto:"), QStringLiteral("|"));
    if (!idEvento.isEmpty()) {
        // The event loop is not reached on this path, so the sender's work must be complete when
        // `enviar` returns.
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
