/*
 * Gathers a voucher's fiscal items in two passes. The first, when a business unit is given and its
 * row is found, takes them from that row and its per-unit keys, or blanks them when the unit has
 * no tax identifier. The second fills only what is still empty from the company-wide keys, so it
 * must run last.
 */
#include "core/DatosEmpresa.h"

#include "commontools/FixedWidth.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

void DatosEmpresa(const QString& unidadNegocio, DatosFiscales& d) {
    if (!unidadNegocio.isEmpty()) {
        Recordset rs;
        const QString codigo = CommonTools::PadCode(unidadNegocio, 4);
        if (ConexionPrincipal().FindRecord(QStringLiteral("v_ta_unidadNegocio"), codigo, QStringLiteral("codigo"), rs)) {
            d.razonSocial = rs.text(QStringLiteral("razon_social"));
            d.cuit = rs.text(QStringLiteral("Cuit"));
            if (!d.cuit.isEmpty()) {
                const QString unidad = unidadNegocio.trimmed();
                // Cfg answers one blank for a key without a row; trimming makes it empty, which
                // lets the company-wide key fill the item below.
                d.inicioActividades = Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + unidad).trimmed();
                d.ingresosBrutos = Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + unidad).trimmed();
                d.condicionIva = Cfg(QStringLiteral("CONDICIONIVA_UN_") + unidad).trimmed();
                d.domicilio = Cfg(QStringLiteral("DOMICILIO_UN_") + unidad).trimmed();
            } else {
                // A unit without its own tax identifier prints the company's identity.
                d.razonSocial.clear();
                d.inicioActividades.clear();
                d.ingresosBrutos.clear();
                d.condicionIva.clear();
                d.domicilio.clear();
            }
            // Taken with or without a tax identifier, and no company-wide key backs it up.
            d.puntoDeVenta = rs.text(QStringLiteral("PDV")).trimmed();
        }
    }
    if (d.razonSocial.isEmpty()) d.razonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (d.cuit.isEmpty()) d.cuit = Cfg(QStringLiteral("cuit"));
    if (d.condicionIva.isEmpty()) d.condicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (d.inicioActividades.isEmpty()) d.inicioActividades = Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
    if (d.ingresosBrutos.isEmpty()) d.ingresosBrutos = Cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed();
    if (d.domicilio.isEmpty()) {
        // Street "Mitre", number "120", floor "2" and flat "B" give "Mitre 120  2 B".
        d.domicilio = Cfg(QStringLiteral("CALLE")) + QStringLiteral(" ") + Cfg(QStringLiteral("NUMERO")) + QStringLiteral("  ") +
                      Cfg(QStringLiteral("PISO")) + QStringLiteral(" ") + Cfg(QStringLiteral("Departamento"));
    }
}
