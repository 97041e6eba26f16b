#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The saved connections of the connection dialog, file "BASES.TXT" of the data folder: one
// connection per line, five comma-separated fields without quoting (name, database, login
// user, login password as stored by CommonTools::EncodeText, server[:port]). Lines end in
// CR LF; the file is shared with the suite's Windows programs, so its form does not change.

struct ConexionRegistrada {
    QString nombre;     // "VENTAS / SRV01": how the dialog lists it
    QString baseDatos;
    QString usuario;    // the database login of this connection
    QString clave;      // its password, decoded
    QString servidor;   // may carry ":" and a port
};

// The file's path (found ignoring case in the data folder).
QString RutaBasesRegistradas();

// Every entry of the file, in order (none when the file is missing). Entries whose name is
// blank are kept; callers that list them skip them. Raises a BuzonError when the file exists
// but cannot be read.
std::vector<ConexionRegistrada> LeerBasesRegistradas();

// The first entry whose trimmed name equals `nombre` trimmed, letter case counting.
std::optional<ConexionRegistrada> BuscarBaseRegistrada(const QString& nombre);

// The name under which a database of a server is saved: the database upper-cased, " / ", the
// server upper-cased without its ":port".
QString NombreBaseRegistrada(const QString& baseDatos, const QString& servidor);

// False when a value cannot be written as a field of the file (a comma or a line end would
// split it).
bool ValorRegistrable(const QString& valor);
// The message for values that are not (no value in it: one of them is a password).
QString MensajeValorNoRegistrable();

// Appends one saved connection. Each value is written trimmed, `clave` encoded. A file whose
// last line has no line end gets a single carriage return before the new line. Raises a
// BuzonError when a value cannot be written (see ValorRegistrable) or the file cannot be
// written; nothing is written then.
void AgregarBaseRegistrada(QString nombre, QString baseDatos, QString usuario, QString clave, QString servidor);
