#include "tasks/RegistrarMantenimiento.h"

namespace {
RegistrarMantenimientoFn& registrado() {
    static RegistrarMantenimientoFn fn;
    return fn;
}
}  // namespace

void EstablecerRegistrarMantenimiento(RegistrarMantenimientoFn fn) {
    registrado() = std::move(fn);
}

void RegistrarMantenimiento(const QString& codigo, const QString& fecha, int horas, int flag,
                            const QString& ultimoServicio) {
    if (registrado()) registrado()(codigo, fecha, horas, flag, ultimoServicio);
}
