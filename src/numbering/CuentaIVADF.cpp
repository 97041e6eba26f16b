/*
 * One step opens the account row and a second reads it, both run by a StepRunner with the shared
 * error reporter. They share the local recordset, so their order matters, and it is closed after
 * the run. A column prefix chosen from `cobranza` lets the same lines serve collections and
 * payments.
 */
#include "numbering/CuentaIVADF.h"

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/StepRunner.h"
#include "numbering/ErroresNumeracion.h"

namespace {

QString valorCampo(Recordset& rs, const QString& nombre) { return CommonTools::NullToText(rs.value(nombre)).trimmed(); }

// A column holding only spaces counts as blank, because valorCampo trims before the test.
QString campoOGeneral(Recordset& rs, const QString& nombre, const QString& general) {
    const QString valor = valorCampo(rs, nombre);
    return valor.isEmpty() ? valorCampo(rs, general) : valor;
}

}  // namespace

void CuentaIVADF(QString& retencionIva, QString& retencionIngresosBrutos, QString& retencionGanancias,
                 QString& descuento, bool cobranza) {
    DataAccess& cn = ConexionPrincipal();
    Recordset rs;
    // With "CB_" the IVA column read below is CB_RETIVA, with "PG_" it is PG_RETIVA.
    const QString p = cobranza ? QStringLiteral("CB_") : QStringLiteral("PG_");
    const StepRunner runner(QStringLiteral("CuentaIVADF"), ReportarErrorNumeracion);
    runner.run({
        [&] { cn.OpenRecordset(QStringLiteral("SELECT * FROM TA_CUENTASIVA with(nolock) ORDER BY ID"), rs); },
        [&] {
            // A recordset the previous step left unopened counts as having no row.
            if (!rs.isOpen() || rs.Eof()) {
                retencionIva.clear();
                retencionIngresosBrutos.clear();
                retencionGanancias.clear();
                descuento = Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
                return;
            }
            retencionIva = campoOGeneral(rs, p + QStringLiteral("RETIVA"), QStringLiteral("CFI_RETPERC"));
            retencionGanancias = campoOGeneral(rs, p + QStringLiteral("RETGAN"), QStringLiteral("CFI_RETIGAN"));
            retencionIngresosBrutos = campoOGeneral(rs, p + QStringLiteral("RETIB"), QStringLiteral("CFI_RETIBTOS"));
            descuento = valorCampo(rs, p + QStringLiteral("DESCUENTO"));
            // The discount has no general column in the table, so a blank goes straight to the
            // configuration.
            if (descuento.isEmpty()) {
                descuento = Cfg(cobranza ? QStringLiteral("CuentaDesCuentosOtorgados")
                                         : QStringLiteral("CuentaDesCuentosObtenidos"));
            }
        },
    });
    cn.CloseRecordset(rs);
}
