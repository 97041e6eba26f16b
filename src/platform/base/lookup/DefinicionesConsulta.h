#pragma once
#include <QList>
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
// Every whole record, in file order; empty when the file is missing.
QList<DefinicionConsulta> todas(const QString& ruta);
}  // namespace DefinicionesConsulta

// Writes the eleven default definitions into the file (the start-up calls it when the file is
// missing). Raises a BuzonError when the file cannot be written.
void CrearConsultasPorDefecto(const QString& ruta = DefinicionesConsulta::archivo());

// Appends the definition of a cattle-lot table ("V_MV_TROPA", "V_MV_TROPA_STOCK", any case) and
// stores its column widths; any other name writes nothing. A failure ends it silently.
void DefinicionesConsultaTropa(const QString& tabla, const QString& ruta = DefinicionesConsulta::archivo());

// Sets the column widths of one lookup name in "CONSULTASLEN.kvr" of `carpeta` (the data folder
// when empty): one line per name ("name","widths" CR LF, Windows-1252), the name's line last.
// Reports nothing; a step that fails leaves the file as it was.
void GrabarAnchosConsulta(const QString& nombre, const QString& anchos, const QString& carpeta = QString());
