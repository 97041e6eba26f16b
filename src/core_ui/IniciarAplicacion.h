#pragma once
#include <QString>

#include "core/DatosAcceso.h"

enum class ResultadoInicio { Listo, Terminar };

// Brings the process to a usable state: reads the parameter line (the process's arguments
// when `lineaParametros` is empty), connects the main and statistics databases, loads the
// configuration, checks the user (with up to three tries in the connection dialog) and writes
// the access-log row. With the main connection already open only the later steps run again.
// Terminar: the program must end (no connection, the dialog cancelled, three refusals).
ResultadoInicio IniciarAplicacion(bool usarLineaPorDefecto = false, const QString& lineaParametros = QString(),
                                  QString* cadenaConexion = nullptr, int modoConexion = 3);

// The process's parameter line: its arguments after the program, joined by blanks.
QString LineaDeComandos();
