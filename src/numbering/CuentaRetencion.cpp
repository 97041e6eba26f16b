/*
 * Looks a code up in ma_cuentas together with a fixed payment-means mark; the four public
 * functions differ only in that mark.
 */
#include "numbering/CuentaRetencion.h"

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace {

QString cuentaDeMedio(const QString& codigo, const QString& medio) {
    // An empty code returns before any query is sent.
    if (codigo.isEmpty()) return QString();
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("select * from ma_cuentas where codigo = ? and MedioDePago = ?"),
                                      rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo, medio});
    // The caller's own text comes back on a hit, not the stored column.
    return rs.Eof() ? QString() : codigo;
}

}  // namespace

QString CuentaRetencionRI(const QString& codigo) { return cuentaDeMedio(codigo, QStringLiteral("RI")); }
QString CuentaRetencionRG(const QString& codigo) { return cuentaDeMedio(codigo, QStringLiteral("RG")); }
QString CuentaRetencionRB(const QString& codigo) { return cuentaDeMedio(codigo, QStringLiteral("RB")); }
QString CuentaRetencionRO(const QString& codigo) { return cuentaDeMedio(codigo, QStringLiteral("RO")); }
