#include "tasks/ProximaSecuencia.h"

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "errors/ErrorInfo.h"

float ProximaSecuencia(const QString& tc, const QString& idcomprobante, const QString& tabla) {
    if (!isSafeSqlName(tabla)) return 0;
    DataAccess& cn = ConexionPrincipal();
    try {
        return static_cast<float>(
            cn.NextId(tabla, QStringLiteral("secuencia"), QStringLiteral("tc = ? and idcomprobante = ?"), {tc, idcomprobante}));
    } catch (const BuzonError&) {
        cn.Connection().Errors().Clear();
        return 0;
    }
}
