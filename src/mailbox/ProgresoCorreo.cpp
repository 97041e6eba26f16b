/*
 * Each setter stores its value before emitting the signal, so a slot that calls back into the
 * getters already sees the new value.
 */
#include "mailbox/ProgresoCorreo.h"

void ProgresoCorreo::mostrarEstado(const QString& texto) {
    estado_ = texto;
    Q_EMIT estadoCambiado(texto);
}

void ProgresoCorreo::fijarRango(int minimo, int maximo) {
    minimo_ = minimo;
    maximo_ = maximo;
    Q_EMIT rangoCambiado(minimo, maximo);
}

void ProgresoCorreo::fijarValor(int valor) {
    valor_ = valor;
    Q_EMIT valorCambiado(valor);
}

void ProgresoCorreo::mostrarCuenta(const QString& cuenta) {
    cuenta_ = cuenta;
    Q_EMIT cuentaCambiada(cuenta);
}

bool ProgresoCorreo::tomarCancelacion() {
    // Reading clears the flag, so one press of cancel stops one intake.
    const bool pedida = cancelar_;
    cancelar_ = false;
    return pedida;
}
