#pragma once
#include <QString>
#include <optional>

// Checks an application user and password against TA_USUARIOS on the main connection.
// Only the user's row of this program's systems counts ("TARVEN" for the TARVEN program,
// "qx000pr" or "ZEDA" for the others); the stored password is decoded and compared ignoring
// case. When the name exists `usuario` becomes the session's UsuarioLogeado, untrimmed, even
// if the password then fails. Errors of the query (a closed connection...) reach the caller.
bool ValidarUsuario(QString& usuario, QString& clave);

// The stored password of the user with that name (decoded), whatever system the user's row
// belongs to; none when there is no such user. Errors of the query reach the caller.
std::optional<QString> ClaveGuardada(const QString& usuario);
