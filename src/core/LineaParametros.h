#pragma once
#include <QString>
#include <optional>

// The parameter line the suite's programs hand one another, and the launch line this program
// writes for its siblings. The line is a list of items separated by ";"; an item's key is the
// last word before its first "=", matched exactly but ignoring case, first occurrence; a value
// runs to the next ";" with every "=" removed and blanks trimmed. A value holding ";", "=" or a
// control character cannot be carried: the writers refuse it rather than let it add or change
// a key of the program started.
struct ParametrosLinea {
    QString ParametroAdicional;
    QString Server;
    QString DbName;
    QString Usuario;
    QString UsuarioLogeado;  // @UsuarioLogeado, else the trimmed @Usuario
    bool hayPassword = false;
    QString Password;        // as written on the line
    QString Caja = QStringLiteral("1");
};

// The marker item the suite's launch lines carry between two ";" (no key: parsers skip it).
inline const QString kItemMarcaLanzamiento = QStringLiteral("@QX00");
// The marker ClaveUsuario takes when the password must be read from TA_USUARIOS.
inline const QString kClaveDesdeTabla = QStringLiteral("* *");

// The value of one key, or nothing when the key is absent. A value without its ";" is empty:
// every writer ends every value with ";", so a missing one means a cut line.
std::optional<QString> ValorClaveLinea(const QString& linea, const QString& clave);

ParametrosLinea ParsearLineaParametros(const QString& linea);

// Why `valor` cannot be carried in the line ("" when it can).
QString ValorNoTransportable(const QString& valor);

// The item of `texto` (items ended by `fin`) that starts with `prefijo`, ignoring case:
// "IdEvento:12|" → "12". An item without its `fin` gives "".
QString ExtraerValorParametro(const QString& texto, const QString& prefijo, const QString& fin);

// The parameter line in the order and form the suite's writers use; every value ends with ";".
// Raises a BuzonError (naming the key, never the value) when a value cannot be carried.
QString ArmarLineaParametros(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
                             const QString& parametroAdicional, const QString& usuarioLogeado, const QString& caja);

// The launch line for a sibling program. It never carries the user's password: it carries the
// hand-over marker (the database name as password), which a sibling honours only where its
// workstation allows the hand-over.
QString ArmarLineaLanzamiento(const QString& servidor, const QString& baseDatos, const QString& usuario,
                              const QString& parametroAdicional, const QString& caja);

// Whether this workstation honours the hand-over marker ("@Password" equal to "@DbName"): the
// settings file's key "TraspasoSesion" of section "Seguridad" set to "SI". Off by default,
// since the marker lets a caller in without knowing the password.
bool TraspasoSesionPermitido();

// Starts a sibling program with the launch line (never through a shell). `idProceso` receives
// its process id, 0 when nothing started ("Opcion no Implementada!" is shown then).
void MenuExes(const QString& programa, QString& parametroAdicional, qint64& idProceso);
