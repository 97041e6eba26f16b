/*
 * Fills the print buffer with one work order, then has ImprimirComprobante print from it, so the
 * order of the two calls is fixed. A refused fill ends here, before anything reaches the report
 * engine.
 */
#include "printing/comprobantes/ImprimirOT.h"

#include "dialogs/Dialogs.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "printing/comprobantes/ImprimirComprobante.h"
#include "printing/comprobantes/SalidaReportes.h"

void ImprimirOT(const QString& idTarea, const QString& numero, const QString& sucursal, const QString& letra,
                const QString& idComplemento) {
    const QString tarea = idTarea.trimmed(), nro = numero.trimmed(), suc = sucursal.trimmed(), let = letra.trimmed(),
                  comp = idComplemento.trimmed();
    QString tc = QStringLiteral("OT");
    const ResultadoGeneracion r = GeneraAuxiliarComprobantes(tc, suc, nro, let, comp, 0, QString(), QString(), QString(),
                                                             QString(), QString(), QString(), tarea, false);
    if (!r.aceptada) {
        Dialogs::MsgBox(r.motivo, Dialogs::Exclamation | Dialogs::OKOnly, QStringLiteral("Imprimir OT"));
        return;
    }
    qint16 destino = salidaReportes().Destination();
    QStringList orden{QString()};
    QString seleccion;
    bool esContable = false;
    // The three parts joined form the voucher id: "0001" + "00001234" + "X" gives "000100001234X".
    // Other code cuts it by position (letter at index 12), so branch and number must still be 4
    // and 8 characters wide after trimming.
    ImprimirComprobante(QStringLiteral("OT"), suc + nro + let, comp, QStringLiteral("OT"), orden, seleccion, {QString()}, destino,
                        false, QString(), QString(), esContable, false);
}
