#pragma once
#include <QString>

// The fiscal identity printed in a voucher's company header.
struct DatosFiscales {
    QString razonSocial;
    QString cuit;
    QString inicioActividades;
    QString ingresosBrutos;
    QString condicionIva;
    QString puntoDeVenta;   // only the business unit gives it; otherwise left as the caller set it
    QString domicilio;
};

// Fills `datos` for a business unit: from the unit's row of V_TA_UnidadNegocio and its
// per-unit keys when the unit has its own tax identifier, and every item still empty from the
// company-wide keys. Errors reach the caller.
void DatosEmpresa(const QString& unidadNegocio, DatosFiscales& datos);
