#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

#include "mailout/OutgoingMessage.h"

// What the composition window records of one send, as it holds it at that moment.
struct DatosEnvio {
    QString de{};
    QString para{};
    QString asunto{};
    QString mensaje{};              // the body as it went out, its pictures named "cid:" + their Content-IDs
    QList<InlineImage> imagenes{};  // the pictures that went out with it
    QString dirAdjuntos{};          // the attachments root, where the row keeps its pictures
    QString uidlContestado{};       // the message it answers: the stem of the row's key ("" for none)
    QString adjunto{};
    QString tc{};  // the mailed document, when a document is mailed
    QString idComprobante{};
    QString cuenta{};
    QString cuentaEmail{};  // the account the send is recorded under (CuentaEnvio::cuentaDelRegistro)
    // Who sent it and when (the session's user and the server's time at the send), and the row's
    // key when it was chosen before (a kept record's): the row carries these, whenever it is
    // written. Null: the session's user, the server's time and a key chosen when it is written.
    QString usuario{};
    QDateTime fechaHora{};
    QString uidl{};
};

class DataAccess;

// The record of sent mail in the message table V_MA_EMAILMOV.
namespace MovimientoEnvio {

// Adds the row of one send: Tipo "E", Status "OK" or the failure text (cut to the column's
// width), the server's date and time, the application user. Values are bound, so any text is
// stored as it is; the row is written by one INSERT. Every step (each column, then the
// INSERT) is under the error contract of MostrarError: Retry repeats it, Ignore goes on
// without it (a column the table lacks is left out of the row), any other answer gives up
// before the row is saved.
//
// The row is whole, as the composer's are (RegistroEnviado): a key of its own (UIDL, the
// answered UIDL or "E" and the server's date and time, then the year, minute and second), the
// body as it went out and its pictures in the row's own folder under `dirAdjuntos` (in the body
// as data: addresses without a root), so the history shows and resends it whole. Pictures of a
// row that is not saved are removed again. True when the row was saved.
bool Grabar(const DatosEnvio& datos, bool hayError, const QString& textoError, const QString& codigoActivador);

// The same row as a write of the caller's transaction (a write turn), which shows nothing: the
// key is chosen inside it, a column the table lacks is left out, and any other failure raises
// its BuzonError (the caller rolls back, then tells it).
void Escribir(const DatosEnvio& datos, bool hayError, const QString& textoError, const QString& codigoActivador);
// The same on the connection `db` (a worker thread's, for a kept record).
void Escribir(DataAccess& db, const DatosEnvio& datos, bool hayError, const QString& textoError,
              const QString& codigoActivador);

// Marks the message `uidl` answered by `usuario` (Status "HTML", ContestadoPor the trimmed
// name), whatever the account. A blank UIDL marks nothing. A failing statement raises a
// BuzonError for the send to report.
void MarcarContestado(const QString& usuario, const QString& uidl);
void MarcarContestado(DataAccess& db, const QString& usuario, const QString& uidl);

}  // namespace MovimientoEnvio
