#pragma once
#include <QString>

// The printer settings of a voucher type and letter (TA_CONFIG_IMP_CPTE): the row of the user
// key first, else the row for every user (USUARIO Null). A blank `usuario` becomes this
// workstation's key (computer name "|" Windows user name). Without a row the printer is "" and
// the copies 0, and `lineas` and `destino` keep what the caller passed. Type, letter and user go
// in as bound values. Errors go to MostrarError ("ObtieneImpresoraComprobante"): Retry, Ignore,
// or leave with what was read so far.
void ObtieneImpresoraComprobante(const QString& tipo, const QString& letra, QString& impresora, qint16& copias,
                                 qint16& lineas, QString& destino, QString& usuario);

// A printer text "name|port" split into its trimmed parts; a bare name (no "|") is the name,
// and names a CUPS queue; a blank text gives two empty parts.
struct ImpresoraYPuerto {
    QString nombre;
    QString puerto;
};
ImpresoraYPuerto SepararImpresora(const QString& impresora);
