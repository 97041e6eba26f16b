#pragma once
#include <QString>
#include <optional>

class DataAccess;

// Each user's column choice of the data grid, kept in TA_CONFIG_FORM under the program's name
// and parameter line (its password blanked) and the login user. Failures are ignored: the
// choice is a convenience, and a grid without it shows every column.
namespace ColumnasGuardadas {

// FORMULARIO: the executable's name and the parameter line without its password, cut to 100.
QString Formulario(const QString& ejecutable, const QString& lineaParametros);

// The stored choice ("|" turned back into ","), or nothing when there is none or the read fails.
std::optional<QString> Leer(DataAccess& db, const QString& formulario, const QString& usuario);

// Replaces the stored choice with `camposSel` ("," stored as "|", blanks removed).
void Grabar(DataAccess& db, const QString& formulario, const QString& usuario, const QString& camposSel);

}  // namespace ColumnasGuardadas
