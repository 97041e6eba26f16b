#include "tasks/RecalcularImportesOT.h"

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"

void RecalcularImportesOT(const QString& sucursal, const QString& numero, const QString& letra) {
    DataAccess& cn = ConexionPrincipal();
    const QString orden = sucursal + numero + letra;

    Recordset rs;
    cn.OpenRecordset(QStringLiteral("Select * from v_mv_cptetareas where tc = "
                                    "'OT' and idcomprobante = ?"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {orden});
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

    // Read before the transaction: a box about a failed read must not wait while the
    // transaction holds the database.
    const bool agendar = Cfg(QStringLiteral("OTAgendar")).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
    // The header's amounts depend on each other: all of them or none, with the reminders.
    try {
        Transaction transaccion(cn);
        if (hayLineas) {
            const QString dondeOrden = QStringLiteral(" WHERE TC = 'OT' AND IDCOMPROBANTE = ?");
            cn.Run(QStringLiteral("UPDATE V_MV_CPTE SET comentarios = ?, IMPORTESERVICIOS = ?") + dondeOrden,
                   {comentario, suma, orden});
            cn.Run(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTE_S_IVA = "
                                  "IMPORTESERVICIOS + IMPORTEINSUMOS + "
                                  "IMPORTEOTROSCONCEPTOS") +
                       dondeOrden,
                   {orden});
            // IMPORTE adds the VAT computed here, not the one the row held before.
            cn.Run(QStringLiteral("UPDATE V_MV_CPTE SET IMPORTEIVA = IMPORTE_S_IVA * ALICIVA / 100, "
                                  "NETOGRAVADO = IMPORTE_S_IVA, "
                                  "IMPORTE = IMPORTE_S_IVA + IMPORTE_S_IVA * ALICIVA / 100") +
                       dondeOrden,
                   {orden});
        }
        if (agendar)
            cn.Run(QStringLiteral("DELETE FROM CalendarEvents WHERE TC = 'OT' AND IDCOMPROBANTE = ?"), {orden});
        transaccion.commit();
    } catch (const DbFailure& f) {
        Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, f.error()), Dialogs::OKOnly);
    }
}
