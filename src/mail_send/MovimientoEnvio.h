#pragma once
#include <QString>

// What the composition window records of one send, as it holds it at that moment.
struct DatosEnvio {
    QString de;
    QString para;
    QString asunto;
    QString mensaje;
    QString adjunto;
    QString tc;             // the mailed document, when a document is mailed
    QString idComprobante;
    QString cuenta;
    QString cuentaEmail;  // the account the send is recorded under (CuentaEnvio::cuentaDelRegistro)
};

// The record of sent mail in the message table V_MA_EMAILMOV.
namespace MovimientoEnvio {

// Adds the row of one send: Tipo "E", Status "OK" or the failure text (cut to the column's
// width), the server's date and time, the application user. Values are bound, so any text is
// stored as it is; the row is written by one INSERT. Every step (each column, then the
// INSERT) is under the error contract of MostrarError: Retry repeats it, Ignore goes on
// without it (a column the table lacks is left out of the row), any other answer gives up
// before the row is saved.
void Grabar(const DatosEnvio& datos, bool hayError, const QString& textoError, const QString& codigoActivador);

// Marks the message `uidl` answered by `usuario` (Status "HTML", ContestadoPor the trimmed
// name), whatever the account. A blank UIDL marks nothing. A failing statement raises a
// BuzonError for the send to report.
void MarcarContestado(const QString& usuario, const QString& uidl);

}  // namespace MovimientoEnvio
