#include "numbering/ErroresNumeracion.h"

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"

int ReportarErrorNumeracion(const ErrorInfo& error, int botones, const QString& rutina) {
    return ConexionPrincipal().ReportError(error, botones, rutina);
}

void EjecutarEnPrincipal(const QString& sql, const QVariantList& valores) {
    DataAccess& cn = ConexionPrincipal();
    DbErrors& errores = cn.Connection().Errors();
    errores.Clear();
    if (cn.Execute(sql, valores)) return;
    ErrorInfo error{ErrorNumbers::DatabaseError, QStringLiteral("Error de base de datos"), QStringLiteral("DataAccess")};
    if (errores.Count() > 0) error.description = errores.Item(0).Description;
    errores.Clear();
    throw BuzonError(error);
}
