#pragma once
#include <QString>
#include <QVariant>

// Prints one accounting entry of MV_ASIENTOS (on screen or on the printer) with the report
// "Asientos", "Asientos_80mm" or "AsientoCCosto" (subreport "AsientoSueldosCC"). With period 0
// (a period that is no number counts as 0) the selection names the voucher only; otherwise the
// period, the operating month and the entry number too. Texts are quoted with their apostrophes
// doubled; the month and the entry number must be whole numbers. The company name goes into
// "EMPRESA" as it stands. Errors reach the caller.
void ImprimirAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                     const QString& mesOperativo, const QString& numeroAsiento, const QVariant& periodo,
                     bool conCentroDeCosto, bool enPantalla, bool formato80mm);

// Previews every accounting entry of a voucher, one preview per entry (entry number, operating
// month and period). With a date, only the entries of that day (dd/mm/yyyy or ISO); without
// one, every entry of the voucher. Errors reach the caller.
void ImprimirAsientosComprobante(const QString& tc, const QString& idComprobante, const QString& fecha,
                                 bool conCentroDeCosto);
