// A program of its own for one mail intake, which the mailbox tests kill (SIGKILL) in the
// middle: it runs the intake of an account into the test's database and says on its standard
// output what each committed batch stored ("guardado UIDL" lines, then "tanda"), then waits for
// a line on its standard input before it goes on (so the test kills it at a known point), and
// says "fin" when the intake ended. With a row count it kills itself once that many rows have
// been inserted, inside the batch's transaction, before the commit.
//
//   ingreso_correo_hijo BASE CUENTA CARPETA_ADJUNTOS FECHA_HORA_ISO [FILAS]
//
// The data folder (database, settings with the account's server) comes from BUZON_DATOS, as
// the test process that starts it has it.
#include <QCoreApplication>
#include <QDateTime>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/ProgresoCorreo.h"
#include "workstation/Clock.h"
#include "workstation/Locale.h"

namespace {

int g_filasHastaMorir = 0;

void alInsertar(void*, int operacion, const char*, const char* tabla, sqlite3_int64) {
    if (operacion != SQLITE_INSERT || qstricmp(tabla, "V_MA_EMAILMOV") != 0) return;
    if (--g_filasHastaMorir == 0) std::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "uso: %s BASE CUENTA CARPETA_ADJUNTOS FECHA_HORA_ISO [FILAS]\n", argv[0]);
        return 2;
    }
    Clock::setFixed(QDateTime::fromString(args[4], Qt::ISODate));
    Sesion& sesion = Sesion::instance();
    DataAccess& db = sesion.ConexionPrincipal();
    db.Database = args[1];
    db.User = args[1];
    db.CreateIfMissing = false;
    if (!db.Connect()) {
        std::fprintf(stderr, "no se pudo abrir la base %s\n", qPrintable(args[1]));
        return 2;
    }
    sesion.UsuarioLogeado = QStringLiteral("HIJO");
    g_filasHastaMorir = args.size() > 5 ? args[5].toInt() : 0;
    if (g_filasHastaMorir > 0) sqlite3_update_hook(db.Connection().sqliteStatements()->db(), alInsertar, nullptr);

    ProgresoCorreo progreso;
    IngresoCorreo ingreso(progreso);
    ingreso.setDirAdjuntos(args[3]);
    ingreso.setAlGuardar([](const QStringList& uidls) {
        for (const QString& uidl : uidls) std::printf("guardado %s\n", qPrintable(uidl));
        std::printf("tanda\n");
        std::fflush(stdout);
        char respuesta[16];
        if (!std::fgets(respuesta, sizeof respuesta, stdin)) std::exit(3);
    });
    QString desde, hasta;
    ingreso.LeerOutlook(args[2], desde, hasta);
    std::printf("fin\n");
    return 0;
}
