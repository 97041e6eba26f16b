#pragma once
#include <QString>
#include <QVariant>

// The statistics database (command time-out, addresses of the remote central database) and
// the remote connections of the replication.

// The server name the connections use: after the first "/", before the first ":".
QString NombreServidor(const QString& servidor);

// The statistics database's name, which is also its login user and password: the settings
// file's key "BaseMetricas" of section "BaseDeDatos", "ESTADISTICAS" when missing.
QString NombreBaseMetricas();

// Opens ConexionMetricas on the main connection's server and sets TiempoEsperaComandos (90
// unless the statistics configuration's "TimeOut" gives another positive number). Never raises.
void ConectarBaseMetricas();

// Opens ConexionRemota on a point of sale (a server given) or on the configured remote central
// database (no server), recording the outcome of a point of sale in V_TA_TPV.
bool ConectarBaseRemota(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
                        const QString& codigoTPV, const QVariant& puerto, bool actualizarTPV = false);
