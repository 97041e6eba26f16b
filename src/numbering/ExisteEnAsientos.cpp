/*
 * Builds one query on MV_ASIENTOS, with the lock hint and the account condition added only when
 * asked for, and turns the first matching row into the entry's text.
 */
#include "numbering/ExisteEnAsientos.h"

#include "commontools/FixedWidth.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "numbering/ColumnasTalonario.h"

bool ExisteEnAsientos(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra,
                      QString& asiento, const QString& cuenta, bool sinBloqueo) {
    if (tipo.trimmed().compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0) return false;
    QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS") + (sinBloqueo ? QStringLiteral(" with(nolock)") : QString()) +
                  QStringLiteral(" WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
    QVariantList valores{CommonTools::PadCode(tipo, 4), sucursal, numero, letra};
    // Values are bound by position, so the account joins the list last, just as its condition
    // joins the end of the text.
    if (!cuenta.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CUENTA = ?");
        valores << cuenta;
    }
    DataAccess& cn = ConexionPrincipal();
    Recordset rs;
    cn.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    // On a miss `asiento` keeps whatever the caller had in it.
    if (rs.Eof()) return false;
    asiento = ConCeros(ValorColumna(rs, QStringLiteral("Mes_Operativo")), 2) + QStringLiteral(" - ") +
              ConCeros(ValorColumna(rs, QStringLiteral("numero asiento")), 6);
    cn.CloseRecordset(rs);
    return true;
}
