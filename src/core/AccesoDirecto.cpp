/*
 * Builds the text of a desktop launcher and writes it to the user's desktop folder.
 * CrearAccesoDirecto drives the rest: it gets the parameter line, settles the file's name, then
 * writes the text from ContenidoAccesoDirecto. An Exec argument passes two layers, the quoting of
 * argumentoExec and then the string escapes of valorCadena; a reader undoes them in reverse, so
 * their order must hold. Failures found along the way come back in the result, with a description.
 */
#include "core/AccesoDirecto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include "core/LineaParametros.h"
#include "core/Programa.h"
#include "errors/ErrorInfo.h"

namespace {

// Characters that make the desktop's launcher parser split or interpret an argument.
bool tieneReservados(const QString& arg) {
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (QChar c : arg) {
        if (reservados.contains(c)) return true;
    }
    return false;
}

// The percent sign is doubled first because a single one starts a field code in an Exec line. An
// empty argument falls through to the quotes and becomes "", or it would vanish between the
// separating spaces. So 50% gives 50%% without quotes, and a$b gives "a\$b" with them.
QString argumentoExec(const QString& arg) {
    QString a = arg;
    a.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!a.isEmpty() && !tieneReservados(a)) return a;
    QString entre;
    for (QChar c : a) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) entre += QLatin1Char('\\');
        entre += c;
    }
    return QLatin1Char('"') + entre + QLatin1Char('"');
}

// The escapes of a launcher string value, applied after the Exec quoting.
QString valorCadena(const QString& valor) {
    QString v;
    // Working character by character keeps the added backslashes from being escaped again. One
    // backslash in an argument is two after argumentoExec and four here.
    for (QChar c : valor) {
        switch (c.unicode()) {
        case '\\': v += QStringLiteral("\\\\"); break;
        case '\n': v += QStringLiteral("\\n"); break;
        case '\r': v += QStringLiteral("\\r"); break;
        case '\t': v += QStringLiteral("\\t"); break;
        default: v += c;
        }
    }
    return v;
}

QString tituloPrograma() {
    const QString titulo = QGuiApplication::applicationDisplayName().trimmed();
    return titulo.isEmpty() ? NombreEjecutable() : titulo;
}

}  // namespace

QString IconoAccesoDirecto() {
    // From /opt/x/bin this looks in /opt/x/share; cleanPath then takes the ".." out of the path
    // that goes into the launcher.
    const QString ruta = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("../share/icons/hicolor/scalable/apps/buzon.svg"));
    return QFile::exists(ruta) ? QDir::cleanPath(ruta) : QStringLiteral("buzon");
}

QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario) {
    return ArmarLineaParametros(servidor, baseDatos, usuario, QString(), QString(), QString(), QString());
}

QString LineaExecEscritorio(const QString& programa, const QStringList& argumentos) {
    QStringList partes{argumentoExec(programa)};
    for (const QString& a : argumentos) partes << argumentoExec(a);
    // The joining spaces stay outside the quotes, so they separate arguments, while a space inside
    // an argument is covered by its own.
    return valorCadena(partes.join(QLatin1Char(' ')));
}

QString ContenidoAccesoDirecto(const QString& nombre, const QString& programa, const QStringList& argumentos,
                               const QString& icono) {
    // One arg call with three values fills the places in a single pass. Chained calls would take a
    // "%1" inside the name, or in the Exec text, for a place still to fill.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n")
        .arg(valorCadena(nombre), LineaExecEscritorio(programa, argumentos), valorCadena(icono));
}

ResultadoAccesoDirecto CrearAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario) {
    // The state starts as Error, so the early returns need to set just the description.
    ResultadoAccesoDirecto r;
    QString argumentos;
    try {
        argumentos = ArgumentosAccesoDirecto(servidor, baseDatos, usuario);
    } catch (const BuzonError& e) {  // a value the parameter line cannot carry
        r.descripcion = e.info().description;
        return r;
    }
    const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (escritorio.isEmpty() || !QDir().mkpath(escritorio)) {
        r.descripcion = QStringLiteral("No se encontró la carpeta del escritorio.");
        return r;
    }
    const QString nombre = tituloPrograma();
    QString archivo = nombre;
    // A slash would be read as a folder separator. A title A/B gives the file A-B.desktop, while
    // the launcher's Name keeps A/B.
    archivo.replace(QLatin1Char('/'), QLatin1Char('-'));
    r.ruta = QDir(escritorio).filePath(archivo + QStringLiteral(".desktop"));
    if (QFile::exists(r.ruta)) {
        r.estado = ResultadoAccesoDirecto::YaExiste;
        return r;
    }

    QFile file(r.ruta);
    // NewOnly: a launcher that appeared meanwhile is never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // The open also fails for other reasons, such as a folder without write permission;
        // looking again tells the two cases apart.
        if (QFile::exists(r.ruta)) {
            r.estado = ResultadoAccesoDirecto::YaExiste;
        } else {
            r.descripcion = file.errorString();
        }
        return r;
    }
    // The whole parameter line travels as one argument, so its spaces do not split it.
    const QByteArray contenido = ContenidoAccesoDirecto(nombre, QCoreApplication::applicationFilePath(),
                                                        {argumentos},
                                                        IconoAccesoDirecto())
                                     .toUtf8();
    // The flush brings a full disk to light here, while the result can still be reported.
    const bool escrito = file.write(contenido) == contenido.size() && file.flush();
    file.close();
    // Desktops start only launchers marked executable.
    const bool permisos = file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!escrito || !permisos) {
        r.descripcion = file.errorString();
        QFile::remove(r.ruta);  // half a launcher would make the next try say it already exists
        return r;
    }
    r.estado = ResultadoAccesoDirecto::Creado;
    return r;
}
