/*
 * Works out a voucher's next line number with one aggregate query, turning a failed read into a 0
 * result.
 */
#include "tasks/ProximaSecuencia.h"

#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"

float ProximaSecuencia(const QString& tc, const QString& idcomprobante, const QString& tabla) {
    // A table name cannot be a bound parameter: it is joined into the statement, so it is checked
    // first.
    if (!isSafeSqlName(tabla)) return 0;
    DataAccess& cn = ConexionPrincipal();
    try {
        Recordset rs;
        cn.OpenRecordset(QStringLiteral("select max(secuencia) as ultima from ") + tabla +
                             QStringLiteral(" (nolock) where tc = ? and idcomprobante = ?"),
                         rs, 0, 1, {tc, idcomprobante});
        // Over no lines, max() still gives one row, holding null, hence NullToText; a largest of 7
        // gives 8.
        const float proxima = rs.Eof() ? 1.0F
                                       : static_cast<float>(CommonTools::ToCurrency(
                                             CommonTools::NullToText(rs.value(QStringLiteral("ultima"))))) +
                                             1.0F;
        cn.CloseRecordset(rs);
        return proxima;
    } catch (const BuzonError&) {
        cn.Connection().Errors().Clear();
        return 0;
    }
}
