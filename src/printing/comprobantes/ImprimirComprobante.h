#pragma once
#include <QString>
#include <QStringList>

// Prints one voucher whose print buffer the caller has just filled: accounting vouchers print
// their accounting entries instead; the others get their selection and report files by type,
// the company, VAT and payment formulas, the destination (-1: the type's configured default;
// on return the code used) and printer of their printer settings, and their copies, each with
// its copy word (or, with `reporte` naming a report, that one report once). A default
// destination "Selectivo", "Controlador Fiscal:" (unless this program is the deferred-printing
// program of Cfg "PROGRAMA_IMPRESION_DIFERIDA") or an order-ticket printer prints no report.
// An order note printed copy by copy is printed again on each kitchen printer with its items.
//
// Errors go to MostrarError ("ImprimirComprobante"): Retry repeats the failing step, Ignore
// goes on; whatever the way out, the request ends with the report engine's reset.
void ImprimirComprobante(const QString& tc, const QString& idComprobante, const QString& idComplemento,
                         const QString& codigoReporte, QStringList& ordenamiento, QString& seleccion,
                         const QStringList& formulasAdicionales, qint16& destino, bool todosLosComprobantes,
                         const QString& fecha, const QString& reporte, bool& esContable, bool unaCopia);

// The copy word of copy n (from 1): ORIGINAL, DUPLICADO, then TRIPLICADO.
QString PalabraCopia(int copia);
