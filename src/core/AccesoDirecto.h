#pragma once
#include <QString>
#include <QStringList>

// The desktop shortcut of the connection dialog: a freedesktop launcher (.desktop file) in the
// user's desktop folder that starts this program with a server, a database and a user already
// given on its parameter line.

// The parameter line of the shortcut: the launch line's items with only the server, the
// database and the user filled in, the texts as given.
QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario);

// The Exec value of a launcher for a program and its arguments: each one in double quotes when
// it holds a reserved character, "%" doubled, and the result escaped as a launcher string
// value, so the desktop hands the program exactly these arguments.
QString LineaExecEscritorio(const QString& programa, const QStringList& argumentos);

// The whole launcher file.
QString ContenidoAccesoDirecto(const QString& nombre, const QString& programa, const QStringList& argumentos,
                               const QString& icono);

struct ResultadoAccesoDirecto {
    enum Estado { Creado, YaExiste, Error };
    Estado estado = Error;
    QString ruta;         // the launcher's file
    QString descripcion;  // what went wrong (Error)
};

// The launcher's icon: the program's SVG at ../share/icons/hicolor/scalable/apps/buzon.svg
// beside the executable (the build tree and an installation lay it out alike), by its full
// path; the theme name "buzon" when it is not there.
QString IconoAccesoDirecto();

// Writes the launcher for this program, named after the program's title (the executable's name
// when it has none), executable (0755). An existing launcher of that name is left untouched.
ResultadoAccesoDirecto CrearAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario);
