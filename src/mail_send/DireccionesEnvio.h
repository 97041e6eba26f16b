#pragma once
#include <QString>
#include <optional>

// The addresses a new message is filled with, read on the session's main connection. Errors
// reach the caller.

// The address of the application user's row of TA_USUARIOS ("email_usuario", Null as ""); none
// when the user has no row.
std::optional<QString> DireccionDelUsuario(const QString& usuario);

// The address of an additional account of MA_CUENTASADIC, found by its code as given (a blank
// code is no account, never "the first one"); "" when there is none.
QString DireccionDeCuenta(const QString& cuenta);
