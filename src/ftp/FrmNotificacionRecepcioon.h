#pragma once
#include <QDialog>

#include "ftp/IndicadorTransferencia.h"
#include "windows/VentanaUnica.h"

class QLabel;
class BarraProgreso;

// The reception window: follows a transfer while the session hides its messages; an upload
// also writes the megabytes done into LblProgreso. Created on first write, hidden until a
// caller shows it.
class FrmNotificacionRecepcioon : public QDialog,
                                  public IndicadorTransferencia,
                                  public VentanaUnica<FrmNotificacionRecepcioon> {
    Q_OBJECT
    friend class VentanaUnica<FrmNotificacionRecepcioon>;

public:
    void setRango(qint64 minimo, qint64 maximo) override;
    void setValor(qint64 valor) override;
    void setTextoProgreso(const QString& texto) override;
    void setMensajeServidor(const QString&) override {}
    // Loads the user's skin into `formulario` (the window's own copy of the core's step).
    void CargarSkin(QWidget* formulario);

    QLabel* LblTitulo;
    QLabel* LblInfo;
    QLabel* LblProgreso;
    BarraProgreso* pb;

private:
    FrmNotificacionRecepcioon();
};
