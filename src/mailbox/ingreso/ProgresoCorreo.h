#pragma once
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

// What the mail intake shows while it runs, and the mailbox window's cancel flag. The window
// connects the signals to its status label, progress bar and account box, and its "Cancelar"
// button to cancelar(). The last values are kept as well, so a window that opens during an
// intake can show where it stands.
//
// An intake that runs off the window's thread reports to a progress of its own, made there and
// reflected into the window's (reflejarEn): its values reach the window's progress queued, in
// order, on the window's thread, and the two share the cancel flag.
class ProgresoCorreo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void mostrarEstado(const QString& texto);
    void fijarRango(int minimo, int maximo);
    void fijarValor(int valor);
    void mostrarCuenta(const QString& cuenta);

    QString estado() const { return estado_; }
    int minimo() const { return minimo_; }
    int maximo() const { return maximo_; }
    int valor() const { return valor_; }
    QString cuenta() const { return cuenta_; }

    // The flag stays set until an intake acts on it (or "Cargar" clears it): a cancel pressed
    // while no intake runs stops the next one at its start. A stop (see reflejarEn) reads as a
    // cancel that never clears.
    bool cancelacionPedida() const;
    // True (and the flag cleared) when a cancel was pending.
    bool tomarCancelacion();

    // Makes this the progress of an intake on another thread (call it on that thread, before the
    // intake starts): what it shows reaches `ventana` on ventana's thread, "Cancelar" on `ventana`
    // cancels here too, and once `detenido` is true every cancel test here says so.
    void reflejarEn(ProgresoCorreo& ventana, std::shared_ptr<const std::atomic<bool>> detenido);

public Q_SLOTS:
    void cancelar() { cancelar_->store(true); }
    void limpiarCancelacion() { cancelar_->store(false); }

Q_SIGNALS:
    void estadoCambiado(const QString& texto);
    void rangoCambiado(int minimo, int maximo);
    void valorCambiado(int valor);
    void cuentaCambiada(const QString& cuenta);

private:
    QString estado_;
    int minimo_ = 0;
    int maximo_ = 0;
    int valor_ = 0;
    QString cuenta_;
    std::shared_ptr<std::atomic<bool>> cancelar_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<const std::atomic<bool>> detenido_;
};
