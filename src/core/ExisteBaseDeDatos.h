#pragma once
#include <QString>

// Tries to open a database with the given login on a connection of its own, and closes it
// again: the session's connections are never touched. A blank server means an embedded
// database, which must exist already (a probe never creates one). `proveedor` naming ORACLE,
// or a server written with a leading "#", selects Oracle; any other server SQL Server.
bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
                       const QString& proveedor);
