#pragma once
#include <QString>

// Checks an application user and password against TA_USUARIOS on the main connection.
// Only the user's row of this program's systems counts ("TARVEN" for the TARVEN program,
// "qx000pr" or "ZEDA" for the others); the stored password is decoded and compared ignoring
// case. When the name exists `usuario` becomes the session's UsuarioLogeado, untrimmed, even
// if the password then fails. Errors of the query (a closed connection...) reach the caller.
bool ValidarUsuario(QString& usuario, QString& clave);
