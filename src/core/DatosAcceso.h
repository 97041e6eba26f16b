#pragma once
#include <QString>

// What the start-up hands the connection dialog and takes back from it. The login tries show
// the dialog registered at program start (Registro::DialogoAcceso); none counts as cancelled.
struct DatosAcceso {
    QString usuario;
    QString clave;
    QString baseDatos;
    QString servidor;
};
