// buzon-admin: makes the embedded database usable without the suite's own tools.
//   buzon-admin crear-base NOMBRE                  creates the database with its schema
//   buzon-admin usuario NOMBRE_BASE NOMBRE_USUARIO creates or changes an application user;
//                                                  the password comes from standard input
//                                                  (asked twice, hidden, on a terminal)
//   buzon-admin ejemplos NOMBRE_BASE               adds a few sample rows and one sample business
//                                                  document of each kind (EjemplosDocumentos)
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "app/EjemplosDocumentos.h"
#include "commontools/Credentials.h"
#include "dataaccess/DataAccess.h"
#include "workstation/Locale.h"

namespace {

// Returns 1 so that a command can end with "return falla(...)" and main passes it on as the exit
// status; 0 is success and 2 is a wrong command line.
int falla(const QString& texto) {
    std::fprintf(stderr, "buzon-admin: %s\n", texto.toLocal8Bit().constData());
    return 1;
}

// Asks the same object whose Connect failed; the fallback text keeps the message from ending blank
// when no cause was recorded.
QString errores(DataAccess& db) {
    const QString causa = db.ConnectFailure();
    return causa.isEmpty() ? QStringLiteral("error desconocido") : causa;
}

bool abrir(DataAccess& db, const QString& nombre, bool debeExistir) {
    // Connect is all that crear-base runs to make a database, so without this test a mistyped name
    // given to another command could leave a new base behind.
    if (debeExistir && !QFile::exists(DataAccess::embeddedPath(nombre))) return false;
    db.Database = nombre;
    return db.Connect();
}

// A line of standard input; without echo when it is a terminal.
QString leerClave(const char* pregunta) {
    // Input from a pipe or a file gets no prompt and has no terminal settings to change; the
    // password is then simply its first line.
    const bool terminal = isatty(STDIN_FILENO);
    termios antes{};
    if (terminal) {
        // The prompt goes to standard error, which leaves standard output for the result lines.
        std::fprintf(stderr, "%s", pregunta);
        tcgetattr(STDIN_FILENO, &antes);
        termios sinEco = antes;
        // Only the echo flag is cleared, in a copy: "antes" keeps the settings as they were, to be
        // put back after the read.
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    }
    // The stream may read ahead of the line it returns and is dropped with the call, so a second
    // call on a pipe could miss input. usuario asks twice only on a terminal.
    QTextStream in(stdin);
    const QString linea = in.readLine();
    if (terminal) {
        // The Enter typed was not echoed either, hence the line break written after the settings
        // are back.
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        std::fprintf(stderr, "\n");
    }
    return linea;
}

// Every refusal of a name says which names are taken.
const QString kNombresDeBase = QStringLiteral(
    "un nombre de base lleva letras sin acentos, dígitos, \"_\", \".\", \"-\" o espacios, y empieza con letra, dígito o \"_\"");
// The three signs named here are the ones the loop in usuario tests; change both together.
const QString kNombresDeUsuario = QStringLiteral(
    "un nombre de usuario no puede estar vacío ni llevar \";\", \"|\" o \"=\" (separan la línea de parámetros del programa); "
    "puede llevar letras (también con acentos y ñ), dígitos, espacios y otros signos");

int crearBase(const QString& nombre) {
    // embeddedPath gives an empty path for a name it does not accept, so this check comes before
    // anything is opened.
    if (DataAccess::embeddedPath(nombre).isEmpty())
        return falla(QStringLiteral("el nombre de base \"%1\" no es válido: %2").arg(nombre, kNombresDeBase));
    DataAccess db;
    // With false, a base that is already there is no error: it is opened and its path printed just
    // the same.
    if (!abrir(db, nombre, false)) return falla(errores(db));
    std::printf("%s\n", DataAccess::embeddedPath(nombre).toLocal8Bit().constData());
    return 0;
}

// All checks on the names come before the password is asked for, and the password is checked and
// encoded before the transaction starts, so a refusal leaves the table untouched.
int usuario(const QString& base, const QString& nombre) {
    DataAccess db;
    if (DataAccess::embeddedPath(base).isEmpty())
        return falla(QStringLiteral("el nombre de base \"%1\" no es válido: %2").arg(base, kNombresDeBase));
    if (!abrir(db, base, true)) return falla(QStringLiteral("no existe la base \"%1\"; créela con: buzon-admin crear-base %1").arg(base));
    if (nombre.trimmed().isEmpty()) return falla(QStringLiteral("falta el nombre del usuario: %1").arg(kNombresDeUsuario));
    // The program's parameter line cuts its values at these: a user named with one could never log in.
    for (const QChar separador : {QLatin1Char(';'), QLatin1Char('|'), QLatin1Char('=')}) {
        if (nombre.contains(separador))
            return falla(QStringLiteral("el nombre de usuario \"%1\" no es válido: %2").arg(nombre, kNombresDeUsuario));
    }
    const QString clave = leerClave("Contraseña: ");
    // On a pipe isatty is false and the second read never happens: one line is enough. Two empty
    // answers match here and are refused by the next check.
    if (isatty(STDIN_FILENO) && leerClave("Repita la contraseña: ") != clave) return falla(QStringLiteral("las contraseñas no coinciden"));
    if (clave.isEmpty()) return falla(QStringLiteral("la contraseña no puede estar vacía"));
    // Done outside the try below: a BuzonError raised while encoding ends in main's catch.
    const QString guardada = CommonTools::EncodeText(clave);
    long filas = 0;
    try {
        Transaction transaccion(db);
        // The row count tells whether the user exists: 0 leads to the INSERT. The name is trimmed
        // in both statements, so " ana " and "ana" are the same user.
        filas = db.Run(QStringLiteral("UPDATE TA_USUARIOS SET Password = ? WHERE NOMBRE = ?"), {guardada, nombre.trimmed()});
        if (filas == 0)
            db.Run(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, UNegocio) VALUES (?, 'qx000pr', ?, '   1')"),
                   {nombre.trimmed(), guardada});
        transaccion.commit();
    } catch (const DbFailure& f) {
        return falla(f.error().Description);
    }
    // "filas" still holds the UPDATE's count, as the INSERT does not assign it: 0 means created,
    // anything else changed.
    std::printf("%s usuario \"%s\"\n", filas ? "Cambiado el" : "Creado el", nombre.trimmed().toLocal8Bit().constData());
    return 0;
}

int ejemplos(const QString& base) {
    DataAccess db;
    if (DataAccess::embeddedPath(base).isEmpty())
        return falla(QStringLiteral("el nombre de base \"%1\" no es válido: %2").arg(base, kNombresDeBase));
    if (!abrir(db, base, true)) return falla(QStringLiteral("no existe la base \"%1\"").arg(base));
    // Each statement inserts only when its key is missing, so a second run neither duplicates
    // these rows nor overwrites values changed since. The unit code is padded to four characters,
    // as in the row usuario inserts.
    const char* filas[] = {
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) SELECT 'EMPRESA', 'Empresa de demostración', 'DATOS' "
        "WHERE NOT EXISTS (SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'EMPRESA')",
        "INSERT INTO V_TA_UnidadNegocio (Codigo, Descripcion) SELECT '   1', 'Casa central' "
        "WHERE NOT EXISTS (SELECT 1 FROM V_TA_UnidadNegocio WHERE Codigo = '   1')",
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) SELECT 'C0001', 'Cliente de demostración' "
        "WHERE NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = 'C0001')",
    };
    try {
        Transaction transaccion(db);
        for (const char* sql : filas) db.Run(QString::fromUtf8(sql));
        // Runs inside the same transaction: the rows and the documents are committed together, or
        // commit() is not reached.
        AgregarEjemplosDocumentos(db);
        transaccion.commit();
    } catch (const DbFailure& f) {
        return falla(f.error().Description);
    }
    std::printf("Filas de ejemplo en \"%s\"\n", base.toLocal8Bit().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    const QStringList a = app.arguments();
    try {
        // The program's own name counts as the first argument, so "crear-base demo" gives a size
        // of 3. A name with blanks must be quoted in the shell, or the count no longer matches and
        // the usage is shown.
        if (a.size() == 3 && a[1] == QLatin1String("crear-base")) return crearBase(a[2]);
        if (a.size() == 4 && a[1] == QLatin1String("usuario")) return usuario(a[2], a[3]);
        if (a.size() == 3 && a[1] == QLatin1String("ejemplos")) return ejemplos(a[2]);
    } catch (const BuzonError& e) {  // the key file refused, a failed statement
        return falla(e.info().description);
    }
    std::fprintf(stderr,
                 "Uso:\n  buzon-admin crear-base NOMBRE\n  buzon-admin usuario NOMBRE_BASE NOMBRE_USUARIO   (la contraseña se lee de la entrada)\n"
                 "  buzon-admin ejemplos NOMBRE_BASE\n");
    return 2;
}
