#pragma once
#include <QString>

// Writes the access-log row of a completed start-up into Control_Acceso: workstation, user,
// program, the program's caption in the user's menu (TA_TAREAS, TA_MENU) and the workstation's
// time to the minute. An empty `programa` means this program. An empty UsuarioLogeado takes the
// main connection's login user first. The row is written as a one-statement script, whose
// failure shows its own box; nothing else is reported.
void RegistrarIngreso(const QString& programa = QString());
