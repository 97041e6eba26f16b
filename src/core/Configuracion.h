#pragma once
#include <QString>
#include <QVariant>

// The configuration store: every setting of the program that lives in the database is one
// text value of TA_CONFIGURACION under a key and a group. Keys are stored trimmed and in
// capitals and read in any letter case. The group "DATOS" (the company-wide settings) finds a
// key in any group; a row of group "DATOS" wins over the others. Key, group and values are
// always bound, never pasted into the statement.

inline const QString kGrupoDatos = QStringLiteral("DATOS");

// The value of a key on the main connection: "" when the connection is closed (valorAux then
// untouched), " " (one blank) when the key has no row (valorAux ""), otherwise VALOR with Null
// read as "" (valorAux receives ValorAux). "THEME" reads "1" when blank. Errors go to
// MostrarError (routine "Cfg"); a failure the operator does not ignore reads "".
QString Cfg(const QString& clave, QString* valorAux = nullptr, const QString& grupo = kGrupoDatos);

// The auxiliary value of a key in any group, of the row whose VALOR is `valor` when that is not
// empty; " " when there is none.
QString CfgAux(const QString& clave, const QString& valor = QString());

// Adds or updates the row of a key (or deletes it with `borrar`). An update rewrites the
// row's group with `grupo`, so a "DATOS" write moves a key stored only under another group into
// "DATOS". An empty `valorAux` keeps the stored one. `recortar` trims the value and the
// auxiliary value. Returns true when the row was saved; with the main connection closed nothing
// happens and nothing is shown; any other failure goes to MostrarError (routine "GrabaDfg"),
// except inside a caller's transaction, where it is raised for the caller to tell.
bool GrabaDfg(const QString& clave, const QVariant& valor, const QString& valorAux = QString(),
              bool politicaNegocio = false, const QString& grupo = kGrupoDatos, bool recortar = true,
              bool borrar = false);

// Cfg and GrabaDfg on the statistics database's own TA_CONFIGURACION (no group filter).
QString CfgKV(const QString& clave, QString* valorAux = nullptr);
bool GrabaCfgKV(const QString& clave, const QVariant& valor, const QString& valorAux = QString(),
                bool politicaNegocio = false, const QString& grupo = kGrupoDatos, bool recortar = true);
