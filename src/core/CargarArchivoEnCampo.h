#pragma once
#include <QString>

class Field;

// Loads a file's bytes into a binary column of an editable recordset: in one piece, or in
// chunks for columns that take large values in pieces. A missing or empty file gives an
// empty value (one piece) or nothing (chunks); neither ever raises.
void CargarArchivoEnCampo(Field& campo, const QString& ruta);
void CargarArchivoEnCampoPorBloques(Field& campo, const QString& ruta);
