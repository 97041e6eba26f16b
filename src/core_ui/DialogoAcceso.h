#pragma once
#include <optional>

#include "core_ui/IniciarAplicacion.h"

// The connection dialog as the login tries show it: frmAcceso filled with the start-up's values
// (database, server, user, password; the first platform selected), shown modal. The typed user
// and password (also in the session), database and server; nothing when cancelled.
// Registered at program start as the login tries' dialog (Registro::DialogoAcceso).
std::optional<DatosAcceso> MostrarDialogoAcceso(const DatosAcceso& datos);
