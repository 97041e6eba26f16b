#pragma once
#include <QString>

// The process-wide writer of one temporary text file (a message body made into a page, an
// empty file for the mail intake). One current file per process; only GenTmp touches it.
//
// The modes, by the numbers the suite's callers pass (a plain number still works):
namespace GenTmpModo {
enum Modo : int {
    // Create the file and write `linea` when it is not blank. `extension` (with or without its
    // dot) comes back dotted. With `ruta` empty the file gets a new name in the private
    // temporary folder, made of the time ("143005.htm"; "143005_1.htm" when that name is
    // taken); otherwise it is exactly `ruta` (emptied when it exists).
    Crear = 1,
    Escribir = 2,  // write `linea` (ended by CR LF in a .xls file, by CR CR LF in any other)
    Abrir = 3,     // close the file and open it with the desktop's program
    Borrar = 4,    // close the file and delete it
    Cerrar = 5,    // close the file
};
}  // namespace GenTmpModo

// Every mode that completes leaves the current path in `ruta`; one that gives up (an error
// the operator did not ignore, or nothing open to write to) leaves `ruta` as it was.
// Errors are reported through MostrarError with the routine "GenTmp".
void GenTmp(int modo, const QString& linea, QString& extension, QString& ruta);
