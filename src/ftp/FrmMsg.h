#pragma once
#include <QDialog>

#include "ftp/IndicadorTransferencia.h"
#include "windows/VentanaUnica.h"

class QLabel;
class BarraProgreso;

// The FTP session's message window: its bar follows a transfer while the session's messages
// are not hidden, and its middle label gets the server's error answers. Created on first
// write, hidden until a caller shows it.
class FrmMsg : public QDialog, public IndicadorTransferencia, public VentanaUnica<FrmMsg> {
    Q_OBJECT
    friend class VentanaUnica<FrmMsg>;

public:
    void setRango(qint64 minimo, qint64 maximo) override;
    void setValor(qint64 valor) override;
    void setTextoProgreso(const QString&) override {}
    void setMensajeServidor(const QString& texto) override;

    QLabel* lbllinea1;
    QLabel* Label1;
    BarraProgreso* pb;

private:
    FrmMsg();
};
