/*
 * Hands the error to the main connection's reporter and returns its answer.
 */
#include "numbering/ErroresNumeracion.h"

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

int ReportarErrorNumeracion(const ErrorInfo& error, int botones, const QString& rutina) {
    return ConexionPrincipal().ReportError(error, botones, rutina);
}
