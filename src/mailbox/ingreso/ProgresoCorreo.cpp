#include "mailbox/ingreso/ProgresoCorreo.h"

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

bool ProgresoCorreo::cancelacionPedida() const { return cancelar_->load() || (detenido_ && detenido_->load()); }

bool ProgresoCorreo::tomarCancelacion() {
    const bool pedida = cancelar_->exchange(false);
    return pedida || (detenido_ && detenido_->load());
}

void ProgresoCorreo::reflejarEn(ProgresoCorreo& ventana, std::shared_ptr<const std::atomic<bool>> detenido) {
    cancelar_ = ventana.cancelar_;
    detenido_ = std::move(detenido);
    // Connected with the window's progress as context: emitted on this thread, each value is
    // queued to the window's thread and delivered there in the order it was shown.
    ProgresoCorreo* v = &ventana;
    connect(this, &ProgresoCorreo::estadoCambiado, v, [v](const QString& t) { v->mostrarEstado(t); });
    connect(this, &ProgresoCorreo::rangoCambiado, v, [v](int a, int b) { v->fijarRango(a, b); });
    connect(this, &ProgresoCorreo::valorCambiado, v, [v](int n) { v->fijarValor(n); });
    connect(this, &ProgresoCorreo::cuentaCambiada, v, [v](const QString& c) { v->mostrarCuenta(c); });
}
