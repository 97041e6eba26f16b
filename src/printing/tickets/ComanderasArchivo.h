#pragma once
#include <QString>

#include "printing/tickets/ComanderasRegistro.h"

// The lookup of this workstation's ticket printer in "Comanderas.cfg" (data folder, name
// found ignoring case). The file is only read here; a missing one is created empty, as the
// suite's own random-access open did, so the settings program finds it in place.
namespace ComanderasArchivo {

QString ruta();

// The record the last lookup read: after a successful one, the matching record.
RegistroComandera& ComanderaActual();

// Sets `existe` to true when a record of this computer and user ("EQUIPO|USUARIO", ignoring
// case) names a printer and, when `impresora` is not empty, that printer (ignoring case);
// the first such record in file order wins and stays in ComanderaActual(). Never sets
// `existe` to false, shows nothing and raises nothing: an unreadable file has no records.
void ExisteComandera(bool& existe, const QString& impresora);

}  // namespace ComanderasArchivo
