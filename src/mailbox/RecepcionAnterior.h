#pragma once
#include <QString>
#include <QVariant>

class DataAccess;
class FrmHistorico;

// The mailbox's routines from its earlier ways of receiving and showing mail: readers of a mail
// server's reply line, the key of a stored message file, a direct writer of a message row, a
// refresh that starts the countdown, a reader of mail date headers, the account linked to a
// sender and a small start page with its header. Nothing in the program calls them now; they
// are kept whole and callable.
namespace RecepcionAnterior {

// The numbers of a reply line such as "+OK 3 1200": the second-to-last and the last blank-
// separated part, each read as a number (its leading numeric text) and rounded, halves to even.
// A line of one part has no second-to-last: that raises a BuzonError (9, subscript).
long ValorPenultimo(const QString& linea);
long ValorUltimo(const QString& linea);
// Whether `numero` differs from the kept number (which nothing sets: 0).
void CompararEstado(long numero, bool& distinto);
// The path of the stored file of message `n` under the mail-files folder; sets UIDLActual to
// the largest id of the message table (or 1 + n on an empty table) and the window's Guardar.
QString GenerarUIDL(long n);
// Adds a received row (not its body) when the message table has a row already; the account is
// the mailbox's CfgUsuario, the user the connection's login. Errors go to the error reporter.
void RegistrarMensaje(const QString& UIDL, const QString& De, const QString& Para, const QString& Asunto,
                      const QVariant& FechaHora, const QString& NombreDe, const QString& CC, const QString& Tipo,
                      const QString& Cuenta, const QString& Adjunto);
// Whether the message table has a row.
bool HayMensajes(DataAccess& cn);
// A date header ("Mon, 05 Apr 2024 10:20:30 -0300", with or without a zone name) as
// day/month/year time; an empty header gives now.
QString FechaCorrecta(const QString& Fecha);
// The account (CuentaRel) of the first contact with this address; "" when none.
QString VerificaCtaAsociadad(const QString& Correo);
// The header of the suite's small pages, in one line.
QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames);
// Writes the reception start page into the file, its picture chosen by `Cual` (PE, GV, GC).
void writeHTMLInicio(const QString& strNombreArchivo, const QString& Cual);
// The list reloaded when the table has rows; then the bar full, "Finalizado." and the
// countdown started (RecepcionAnteriorVentana.cpp: the rest of these need no window).
void RefrescarMensajes(FrmHistorico& w);

}  // namespace RecepcionAnterior
