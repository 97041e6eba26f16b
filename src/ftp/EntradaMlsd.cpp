/*
 * Reads one line of a server's directory listing into an entry, or into nothing when the line has
 * no space, names the folder itself or its parent, or carries a name that esNombreSimple refuses.
 */
#include "ftp/EntradaMlsd.h"

#include <QTimeZone>

namespace {

// MLSD times are UTC, "YYYYMMDDHHMMSS" with optional fractions.
QDateTime horaMlsd(const QByteArray& valor) {
    // The first 14 characters leave out any fraction of a second; text that does not parse gives a
    // null time.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(valor.left(14)), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid()) return {};
    // Labels the digits as UTC without moving them; only then can toLocalTime shift them to local
    // time.
    t.setTimeSpec(Qt::UTC);
    return t.toLocalTime();
}

}  // namespace

bool EntradaMlsd::esNombreSimple(const QString& nombre) {
    if (nombre.isEmpty() || nombre == QStringLiteral(".") || nombre == QStringLiteral("..")) return false;
    for (const QChar c : nombre)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

std::optional<EntradaMlsd> EntradaMlsd::leer(const QByteArray& lineaEntera) {
    QByteArray linea = lineaEntera;
    while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
    // The first space ends the facts, so the name keeps its own spaces: "type=file;size=12;perm=r;
    // a b.txt" gives "a b.txt", 12 bytes, read-only.
    const qsizetype espacio = linea.indexOf(' ');
    if (espacio < 0) return std::nullopt;
    QByteArray nombre = linea.mid(espacio + 1);
    const qsizetype nul = nombre.indexOf('\0');
    if (nul >= 0) nombre.truncate(nul);
    EntradaMlsd e;
    e.nombre = QString::fromUtf8(nombre);
    QByteArray tipo;
    QByteArray permisos;
    // Tells a missing "perm" from an empty one: without the fact the entry stays writable, while
    // "perm=" makes it read-only.
    bool hayPermisos = false;
    for (const QByteArray& hecho : linea.left(espacio).split(';')) {
        const qsizetype igual = hecho.indexOf('=');
        if (igual < 0) continue;
        const QByteArray clave = hecho.left(igual).toLower();
        const QByteArray valor = hecho.mid(igual + 1);
        if (clave == "type") tipo = valor.toLower();
        else if (clave == "size") e.tamano = valor.toLongLong();
        else if (clave == "modify") e.modificado = horaMlsd(valor);
        else if (clave == "create") e.creado = horaMlsd(valor);
        else if (clave == "perm") {
            permisos = valor.toLower();
            hayPermisos = true;
        }
    }
    if (tipo == "cdir" || tipo == "pdir" || !esNombreSimple(e.nombre)) return std::nullopt;
    // Whatever is not "dir", a missing type included, counts as a file.
    e.directorio = tipo == "dir";
    // Writable: a file that may be written or appended to, a directory where files may be made.
    if (hayPermisos)
        e.soloLectura = e.directorio ? !permisos.contains('c') : !(permisos.contains('w') || permisos.contains('a'));
    return e;
}
