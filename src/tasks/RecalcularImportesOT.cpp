#include "tasks/RecalcularImportesOT.h"

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"

namespace {

// Runs one statement; a rejection is told to the operator and the caller goes
// on.
void ejecutarYAvisar(DataAccess& cn, const QString& sql, const QVariantList& valores) {
    DbErrors& errores = cn.Connection().Errors();
    errores.Clear();
    cn.Execute(sql, valores);
    if (errores.empty()) return;
    const QString descripcion = errores.Item(0).Description;
    errores.Clear();
    Dialogs::MsgBox(descripcion, Dialogs::OKOnly);
}

}  // namespace

void RecalcularImportesOT(const QString& sucursal, const QString& numero, const QString& letra) {
    DataAccess& cn = ConexionPrincipal();
    const QString orden = sucursal + numero + letra;

    Recordset rs;
    cn.OpenRecordset(QStringLiteral("Select * from v_mv_cptetareas where tc = "
                                    "'OT' and idcomprobante = ?"),
                     rs, 0, 1, {orden});
    const bool hayLineas = !rs.Eof();
    double suma = 0;
    QString comentario;
    for (; !rs.Eof(); rs.MoveNext()) {
        // A line without an amount or a description counts as 0 and an empty text:
        // one incomplete line must not leave the whole header stale.
        suma += rs.value(QStringLiteral("valorHora_S_Iva")).toDouble();
        comentario = CommonTools::NullToText(rs.value(QStringLiteral("Descripcion")));
    }
    cn.CloseRecordset(rs);

    if (hayLineas) {
        const QString dondeOrden = QStringLiteral(" WHERE TC = 'OT' AND IDCOMPROBANTE = ?");
        ejecutarYAvisar(cn, QStringLiteral("UPDATE V_MV_CPTE SET comentarios = ?, IMPORTESERVICIOS = ?") + dondeOrden,
                        {comentario, suma, orden});
        ejecutarYAvisar(cn,
                        QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE_S_IVA = "
                                       "IMPORTESERVICIOS + IMPORTEINSUMOS + "
                                       "IMPORTEOTROSCONCEPTOS") +
                            dondeOrden,
                        {orden});
        // IMPORTE adds the VAT computed here, not the one the row held before.
        ejecutarYAvisar(cn,
                        QStringLiteral("UPDATE V_MV_CPTE SET IMPORTEIVA = IMPORTE_S_IVA * ALICIVA / 100, "
                                       "NETOGRAVADO = IMPORTE_S_IVA, "
                                       "IMPORTE = IMPORTE_S_IVA + IMPORTE_S_IVA * ALICIVA / 100") +
                            dondeOrden,
                        {orden});
    }

    if (Cfg(QStringLiteral("OTAgendar")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0)
        cn.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE TC = 'OT' AND IDCOMPROBANTE = ?"), {orden});
}
