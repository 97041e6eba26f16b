#pragma once
#include <QString>
#include <QStringList>

// The record selection, sort and report files of a voucher by its type, for the voucher
// printing: each type reads its own table (the sales, stock or purchase vouchers, or the print
// buffer) and has its report key.
struct SeleccionComprobante {
    // In.
    QString tc;
    QString idComprobante;
    QString idComplemento;
    QString codigoReporte;
    bool todosLosComprobantes = false;
    bool esStock = false;
    QString destinoDefault;
    // In and out: the caller's condition and sort fields, extended or replaced.
    QString seleccion;
    QStringList ordenamiento;
    // Out: the report (it starts as the report code) and the files of copies 1 to 4.
    QString archivoReporte;
    QStringList reportesCopia;
    // Out: true when a PEC order must go to the printer whatever the caller asked.
    bool forzarImpresora = false;
};

// Builds the selection and looks the reports up (through salidaReportes()). Values go into the
// formula as quoted texts with their apostrophes doubled; the complement must be a whole number.
// Raises a BuzonError for a complement that is none, or an "OT2" report name too short to
// change.
void ArmarSeleccionComprobante(SeleccionComprobante& s);

// A text as a quoted literal of a selection formula: apostrophes doubled.
QString LiteralFormula(const QString& texto);
// The complement as it goes bare into a formula: a whole number, or a BuzonError.
QString ComplementoFormula(const QString& idComplemento);
