/*
 * Looks up the registered recorder at each call and forwards the equipment's service reading to it
 * unchanged.
 */
#include "tasks/RegistrarMantenimiento.h"

#include "core/Registro.h"

void RegistrarMantenimiento(const QString& codigo, const QString& fecha, int horas, int flag,
                            const QString& ultimoServicio) {
    if (const auto& registrar = Registro::mantenimiento().registrar) registrar(codigo, fecha, horas, flag, ultimoServicio);
}
