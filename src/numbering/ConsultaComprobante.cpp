/*
 * Moves a voucher pad on to its next number, either by writing the row at once or, with
 * modoScript, by handing back SQL in script for the caller. The steps run in order and share pad,
 * l and registrar. The first validates and opens the V_TA_CPTE row; the second uses it if it
 * exists; the third turns to TA_COMPROBANTES only when it does not. The last adds the control
 * INSERT when a script branch has set registrar.
 */
#include "numbering/ConsultaComprobante.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Booleanos.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "numbering/ColumnasTalonario.h"
#include "numbering/ErroresNumeracion.h"
#include "numbering/TalonarioActual.h"
#include "numbering/TcNumeracion.h"
#include "numbering/ValidaNumeracionComprobante.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Compared as numbers, so leading zeros do not matter: "0001" and "1" are the same branch.
bool mismaSucursal(Recordset& rs, const QString& l, const QString& sucursal) {
    return CommonTools::ToDouble(sucursal) ==
           CommonTools::ToDouble(CommonTools::NullToText(rs.value(l + QStringLiteral("_SUC_DEFAULT"))));
}

// Changes the fields only; the caller must still call Update on the recordset to store them.
void avanzarFila(Recordset& rs, const QString& l, qint64 proximo) {
    rs.Fields(l + QStringLiteral("_ULTIMO_NRO")).setValue(proximo);
    rs.Fields(QStringLiteral("FechaHora_Modificacion")).setValue(FormatoFechaHora(FechaServidor()));
}

}  // namespace

void ConsultaComprobante(const QString& tipo, const QString& sistema, const QString& sucursal, const QString& proximo,
                         QString& letra, bool modoScript, QString& script, bool noAvanzar) {
    DataAccess& cn = ConexionPrincipal();
    QString numeracion;
    QString codigo;
    QString l;
    Recordset pad;
    bool registrar = false;
    const qint64 siguiente = static_cast<qint64>(CommonTools::ToCurrency(proximo));

    const StepRunner runner(QStringLiteral("ConsultaComprobante"), ReportarErrorNumeracion);
    runner.run({
        [&] {
            numeracion = TcNumeracion(tipo);
            codigo = CommonTools::PadCode(numeracion.trimmed(), 4);
            QString mensaje;
            ValidaNumeracionComprobante(numeracion, sucursal, proximo, letra, mensaje, QString());
            // A blank letter works on the X columns; one without columns raises here, before the
            // pad is opened.
            l = LetraDeColumna(letra);
            cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ? AND TALONARIO = ?"),
                             pad, Ado::adOpenDynamic, Ado::adLockOptimistic, {codigo, TalonarioActual()});
        },
        [&] {
            // No row here leaves pad at its end, which is what sends the next step to
            // TA_COMPROBANTES.
            if (pad.Eof()) return;
            // A number from a branch other than the pad's default leaves the pad alone, and
            // registrar stays false, so nothing is registered either.
            if (!mismaSucursal(pad, l, sucursal)) return;
            const QVariant ultimo = pad.value(l + QStringLiteral("_ULTIMO_NRO"));
            // True when the pad was never used or is behind: with 125 stored, 126 advances it (126
            // <= 126), while 125 does not (126 <= 125 fails).
            const bool avanzar = ultimo.isNull() || CommonTools::ToCurrency(ultimo.toString()) + 1 <= siguiente;
            if (!modoScript) {
                if (avanzar) avanzarFila(pad, l, siguiente);
                pad.Update();
                return;
            }
            // With noAvanzar, or a pad already at this number, the UPDATE is left out but the
            // number is still registered by the last step.
            if (avanzar && !noAvanzar) {
                // The pad only moves forward, also when another save moved it meanwhile.
                const QString columna = l + QStringLiteral("_ULTIMO_NRO");
                // Assigned, not appended: the UPDATE replaces whatever script held. Its WHERE
                // repeats the test made above, because the row may change between this read and
                // the moment the script runs.
                script = QStringLiteral(" UPDATE V_TA_CPTE SET ") + columna + QStringLiteral(" = ") +
                         QString::number(siguiente) + QStringLiteral(" WHERE CODIGO = ") + cn.SqlValue(codigo) +
                         QStringLiteral(" AND TALONARIO=") + QString::number(TalonarioActual()) +
                         QStringLiteral(" AND (") + columna + QStringLiteral(" IS NULL OR ") + columna +
                         QStringLiteral(" < ") + QString::number(siguiente) + QStringLiteral(")");
            }
            registrar = true;
        },
        [&] {
            // A row found in V_TA_CPTE settles the matter, even when its branch did not match.
            if (!pad.Eof()) return;
            cn.CloseRecordset(pad);
            cn.OpenRecordset(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ? AND SISTEMA = ? AND "
                                            "TALONARIO = ?"),
                             pad, Ado::adOpenDynamic, Ado::adLockOptimistic,
                             {codigo, sistema.trimmed(), TalonarioActual()});
            if (pad.Eof()) {
                Recordset tipos;
                // Asks for the code under any pad, to tell a voucher type that is not configured
                // at all from one that merely has no row for this pad.
                cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ?"), tipos,
                                 Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo});
                if (tipos.Eof()) {
                    Dialogs::MsgBox(QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el "
                                                   "comprobante configurado"),
                                    Dialogs::Critical, QStringLiteral("ATENCION"));
                } else if (EsVerdadero(CommonTools::NullToText(tipos.value(QStringLiteral("EXTERNO"))), true) &&
                           !tipos.value(QStringLiteral("EXTERNO")).isNull()) {
                    // An external voucher type with no pad row leaves the caller nothing to run; a
                    // null EXTERNO does not count as external.
                    script.clear();
                }
                return;
            }
            if (!mismaSucursal(pad, l, sucursal)) return;
            if (!modoScript) {
                avanzarFila(pad, l, siguiente);
                pad.Update();
                return;
            }
            // The pad that issued the number is this row of TA_COMPROBANTES: that is the one to advance.
            const QString columna = l + QStringLiteral("_ULTIMO_NRO");
            script = QStringLiteral(" UPDATE TA_COMPROBANTES SET ") + columna + QStringLiteral(" = ") +
                     QString::number(siguiente) + QStringLiteral(" WHERE CODIGO = ") + cn.SqlValue(codigo) +
                     QStringLiteral(" AND SISTEMA = ") + cn.SqlValue(sistema.trimmed()) +
                     QStringLiteral(" AND TALONARIO = ") + QString::number(TalonarioActual());
            registrar = true;
        },
        [&] {
            // Only the script branches set registrar, so writing the pad directly adds no control
            // row.
            if (!registrar) return;
            // Registers the number before the next one: with proximo 126 and branch 1 the row
            // holds NUMERO '00000125' and SUCURSAL '0001'. It is appended, so it runs after the
            // UPDATE when there is one.
            script += kCrLf + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") +
                      cn.SqlValue(codigo) + QStringLiteral(",") +
                      cn.SqlValue(ConCeros(CommonTools::ToDouble(sucursal), 4)) + QStringLiteral(",") +
                      cn.SqlValue(ConCeros(static_cast<double>(siguiente - 1), 8)) + QStringLiteral(",") +
                      cn.SqlValue(l) + QStringLiteral(")") + kCrLf;
        },
    });
    cn.CloseRecordset(pad);
}
