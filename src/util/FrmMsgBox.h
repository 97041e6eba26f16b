#pragma once
#include <QDialog>
#include <QTimer>

#include "windows/VentanaUnica.h"

class QLabel;
class QPushButton;

// A notice for the operator with one "&Aceptar" button, centred on the screen. With Espera
// greater than 0 it hides itself that many seconds after it became active; the wait runs on a
// timer, so nothing blocks meanwhile and a window closed before the time is simply gone.
class FrmMsgBox : public QDialog, public VentanaUnica<FrmMsgBox> {
    Q_OBJECT
    friend class VentanaUnica<FrmMsgBox>;

public:
    QString Titulo;
    QString Mensaje;
    qint16 Espera = 0;

    // Shows the current Titulo and Mensaje at once (the caller changed them while shown).
    void ActualizarLeyenda();
    // Fills the fields and shows the notice without waiting.
    static FrmMsgBox* Mostrar(const QString& titulo, const QString& mensaje, int espera);
    bool esperando() const { return espera_.isActive(); }  // the timed hiding is on its way

    QLabel* LblMensaje;
    QPushButton* CmdAceptar;
    QLabel* Image1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    FrmMsgBox();
    void CmdAceptar_Click();
    void iniciarEspera();
    QTimer espera_;
};
