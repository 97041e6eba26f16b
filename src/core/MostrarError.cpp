/*
 * Passes errors on to ReportErrorToOperator, either by a direct call or through a callable to hand
 * to a StepRunner.
 */
#include "core/MostrarError.h"

#include "dialogs/ErrorReporter.h"

int MostrarError(const ErrorInfo& objetoError, int botones, const QString& rutina) {
    return ReportErrorToOperator(objetoError, botones, rutina);
}

ErrorReporterFn mostrarErrorReporter() {
    return [](const ErrorInfo& error, int buttons, const QString& routine) {
        return MostrarError(error, buttons, routine);
    };
}
