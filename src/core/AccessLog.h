#pragma once
#include <QString>
#include <QStringList>

// Writes the access-log row of a completed start-up into Control_Acceso: workstation, user,
// program, the program's caption in the user's menu (TA_TAREAS, TA_MENU) and the workstation's
// time to the minute. An empty `programa` means this program. An empty UsuarioLogeado takes the
// main connection's login user first. The row is written as a one-statement script, whose
// failure shows its own box; nothing else is reported.
void RegistrarIngreso(const QString& programa = QString());

// RegistrarIngreso in two halves, for a start-up that writes in its turn for the database: the
// row's statement (read and built before any write; empty for the suite's main menu, which logs
// its users itself), and its write inside the caller's transaction, which shows nothing: a
// refusal is raised as a DbFailure with the error lists' text.
QStringList FilaIngreso(const QString& programa = QString());
void EscribirIngreso(const QStringList& fila);
