#pragma once
#include <QString>
#include <QtGlobal>

// What the session writes into a progress window (the message window, or the reception window
// when messages are hidden). The windows implement it; the session never shows or hides them.
class IndicadorTransferencia {
public:
    virtual ~IndicadorTransferencia() = default;
    virtual void setRango(qint64 minimo, qint64 maximo) = 0;
    virtual void setValor(qint64 valor) = 0;
    virtual void setTextoProgreso(const QString& texto) = 0;   // the reception window's progress label
    virtual void setMensajeServidor(const QString& texto) = 0;  // the message window's middle label
};
