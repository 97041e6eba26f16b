#pragma once
#include <QString>

// The equipment maintenance schedule belongs to the work orders from mail, a
// later subsystem: it registers its recorder at start-up (Registro::Mantenimiento),
// and finishing a work order hands it the order's service reading (equipment code,
// end date and time, hours, flag 0, date of the last service). Without a recorder
// the reading is not passed on.
void RegistrarMantenimiento(const QString& codigo, const QString& fecha, int horas, int flag,
                            const QString& ultimoServicio);
