#pragma once
#include <QString>

// Reads into the session the settings needed too often or too early to be asked for on each
// use: the configuration switches, the user's business unit (TA_USUARIOS.UNegocio, "   1"
// when none) and the focus colours. Runs at every start-up once the main connection is open;
// a later run reads everything again. A step that fails keeps the value it had (Cfg shows its
// own errors). `carpetaPrograma` is accepted for the start-up's sake; nothing here uses it.
void CargarConfiguracion(const QString& carpetaPrograma = QString());
