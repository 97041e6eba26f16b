#pragma once
#include <QString>
#include <QVariant>

// What printing an accounting entry asks of the report engine: the report and sub-report, the
// record selection, the two named formulas and the destination.
struct PedidoImpresionAsiento {
    QString reporte;     // "Asientos", "Asientos_80mm" or "AsientoCCosto"
    QString subreporte;  // "AsientoSueldosCC" with the cost-centre form, else empty
    QString seleccion;   // over {MV_ASIENTOS.*}
    QString formulaEmpresa;  // EMPRESA = '...'
    QString formulaMoneda;   // ENQUEMONEDA = '1'
    bool pantalla = true;    // preview on screen; false: the printer
};

// The request to print the entry of voucher tc/sucursal/numero/letra: with a period (not 0,
// and not empty, which counts as 0) also by period, operating month and entry number, which
// must be whole numbers (a BuzonError otherwise). The company name ("NOMBRE") is quoted inside
// its formula, so an apostrophe in it cannot end the text.
PedidoImpresionAsiento ImprimirAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra, const QString& mesOperativo, const QString& numeroAsiento,
                                       const QVariant& periodo, bool centroCosto, bool vistaPrevia, bool formato80mm);
