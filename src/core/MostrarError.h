#pragma once
#include <QString>

#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "dialogs/StepRunner.h"

// The core module's error reporter: shows the error to the operator (Abort, Retry, Ignore
// unless `botones` says otherwise), logs it in DUZUD.LOG and returns the answer; 0 and no box
// when the error number is 0. Never throws.
int MostrarError(const ErrorInfo& objetoError, int botones = Dialogs::ErrorButtons, const QString& rutina = QString());

// MostrarError as the reporter of a StepRunner.
ErrorReporterFn mostrarErrorReporter();
