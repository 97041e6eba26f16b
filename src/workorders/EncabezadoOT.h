#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

// A statement with its values bound in order ("?" in the text).
struct SentenciaSql {
    QString sql;
    QVariantList valores;
    bool vacia() const { return sql.isEmpty(); }
};

// The work order's id the task window holds while a new order is entered: one row shared by
// every workstation, never numbered.
inline const QString kOrdenProvisoria = QStringLiteral("999000000000X");

// What varies between the header rows of work orders; everything else is the same for all.
struct DatosEncabezadoOT {
    QString idComprobante;  // branch (4) + number (8) + letter (1)
    QString cuenta;
    QString nombre;     // the account's customer name
    QString idTecnico;  // fitted to 4 characters; blank stores Null
    bool provisoria = false;
    QDateTime ahora;       // the workstation's clock
    QDate fechaServidor;   // a real order's estimated end
};

// The INSERT of a work order's header row into V_MV_CPTE: the 48 columns the suite's other
// programs expect of an "OT" row, in their order. The placeholder row keeps the date and time
// in its dates and Null in MATRICULA; a real order keeps the date alone, the server's date as
// its estimated end and a blank MATRICULA. Branch, number and letter come from the id.
SentenciaSql EncabezadoOT(const DatosEncabezadoOT& datos);
