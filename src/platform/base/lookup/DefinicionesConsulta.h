#pragma once
#include <QString>

// The lookup window's local definitions file "consultas.kvr": fixed records of 1,202 bytes
// (title 100, table 100, columns 500, filter 500, CR LF), Windows-1252, fields left-aligned
// and filled with blanks. Other programs of the suite read the same file, so the layout and
// the code page are kept exactly.
struct DefinicionConsulta {
    QString Titulo;
    QString NombreTabla;
    QString Campos;  // "|COL1|COL2|"
    QString Filtro;
};

namespace DefinicionesConsulta {
constexpr int kLargoRegistro = 1202;

// The definitions file of this workstation: "consultas.kvr" in the data folder (found ignoring case).
QString archivo();
// Appends one definition after the last whole record. False when the file cannot be written.
bool agregar(const QString& ruta, const DefinicionConsulta& definicion);
// Reads record n (from 1); false past the end.
bool leer(const QString& ruta, int numero, DefinicionConsulta& definicion);
}  // namespace DefinicionesConsulta

// Writes the eleven default definitions into the file (the start-up calls it when the file is
// missing). Raises a BuzonError when the file cannot be written.
void CrearConsultasPorDefecto(const QString& ruta = DefinicionesConsulta::archivo());
