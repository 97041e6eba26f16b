/*
 * Builds the access-log row as an SQL script and runs it. FilaIngreso looks up the task in the
 * user's menu and composes the statement; EscribirIngreso and RegistrarIngreso both run such a
 * script and differ in how a failure surfaces. The user comes from the shared session, which
 * FilaIngreso may fill in itself, so building the row can change state that outlives the call.
 */
#include "core/AccessLog.h"

#include "core/Fechas.h"
#include "core/Programa.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dialogs/StepRunner.h"
#include "workstation/Clock.h"
#include "workstation/Workstation.h"

namespace {

// The login the suite's own support staff uses on every database.
const QString kSupervisor = QStringLiteral("SUPERVISOR KELVORA MC");
// The suite's main menu program logs its users itself.
const QString kMenuPrincipal = QStringLiteral("QX000PR");

}  // namespace

QStringList FilaIngreso(const QString& programaDado) {
    Sesion& s = Sesion::instance();
    DataAccess& db = ConexionPrincipal();
    const QString ejecutable = NombreEjecutable();
    QString programa = programaDado.isEmpty() ? ejecutable : programaDado;
    // Stays empty when the lookup finds no row and the login is neither of the two special ones;
    // the row then carries an empty Tarea.
    QString tarea;
    const StepRunner runner(QStringLiteral("RegistrarIngreso"), [](const ErrorInfo&, int, const QString&) { return Dialogs::Ignore; });
    // The order of the steps matters: the query of the second binds the user that the first makes
    // sure of.
    runner.run({
        [&] {
            if (s.UsuarioLogeado.isEmpty()) s.UsuarioLogeado = db.User;
        },
        [&] {
            // The LIKE pattern accepts the program's name anywhere inside Proceso, and the first
            // row found decides the task.
            Recordset rs;
            db.OpenRecordset(QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre "
                                            " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                                            " WHERE (TA_TAREAS.USUARIO = ?) AND (TA_MENU.Proceso LIKE ?)"),
                             rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                             {s.UsuarioLogeado, QStringLiteral("%") + programa + QStringLiteral("%")});
            if (!rs.Eof()) {
                tarea = rs.text(QStringLiteral("Nombre"));
            } else if (db.User.compare(db.Database, Qt::CaseInsensitive) == 0 || db.User.compare(kSupervisor, Qt::CaseInsensitive) == 0) {
                // A login named like the database, or the support login, gets the executable's
                // name here, even when the caller gave another program.
                tarea = ejecutable;
            }
        },
    });
    // Comes after the first steps, so the session's user is filled in for the main menu too. The
    // test looks at the running executable, whatever program was passed in.
    if (ejecutable.compare(kMenuPrincipal, Qt::CaseInsensitive) == 0) return {};

    QStringList script{QString()};
    runner.run({
        [&] {
            // Copies: the session's user keeps its apostrophes, which the row's texts lose.
            AgregarCampoValor(QStringLiteral("Maquina"), Workstation::MachineName().trimmed().toUpper(), QStringLiteral("'"), true);
            AgregarCampoValor(QStringLiteral("Usuario"), s.UsuarioLogeado.trimmed().toUpper(), QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("Formulario"), programa.trimmed().toUpper(), QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), QStringLiteral("'"), false);
            AgregarCampoFecha(QStringLiteral("Ingreso"), FechaAlMinuto(Clock::now()), false);
            // Unlike Usuario, this column is neither trimmed nor upper-cased here: a user "ana"
            // gives ANA there and ana here.
            AgregarCampoValor(QStringLiteral("NombreUsuario"), QString(s.UsuarioLogeado), QStringLiteral("'"), false);
            QString where;
            ArmarSqlGrabacion(CamposGrabacion(), script, QStringLiteral("Control_Acceso"), false, where);
        },
    });
    return script;
}

void EscribirIngreso(const QStringList& fila) {
    bool huboError = false;
    int errorNativo = 0;
    QString ejecutado, mensaje;
    GActualizarDatoScript(fila, huboError, errorNativo, false, false, ejecutado, mensaje, false);
    // The exception lets the caller's transaction learn of the refusal, and it carries the
    // statement's text along with the native error number.
    if (huboError)
        throw DbFailure(DbError{errorNativo, mensaje.trimmed(), kDataAccessSource, fila.join(QLatin1Char('\r'))});
}

// Returns normally even when the script reports an error, so a start-up is not stopped by a row
// that could not be written.
void RegistrarIngreso(const QString& programa) {
    bool huboError = false;
    int errorNativo = 0;
    QString ejecutado, mensaje;
    GActualizarDatoScript(FilaIngreso(programa), huboError, errorNativo, false, false, ejecutado, mensaje, true);
}
