#pragma once
#include <QObject>
#include <QString>

// What the mail intake shows while it runs, and the mailbox window's cancel flag. The window
// connects the signals to its status label, progress bar and account box, and its "Cancelar"
// button to cancelar(). The last values are kept as well, so a window that opens during an
// intake can show where it stands.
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
    // while no intake runs stops the next one at its start.
    bool cancelacionPedida() const { return cancelar_; }
    // True (and the flag cleared) when a cancel was pending.
    bool tomarCancelacion();

public Q_SLOTS:
    void cancelar() { cancelar_ = true; }
    void limpiarCancelacion() { cancelar_ = false; }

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
    bool cancelar_ = false;
};
