#pragma once
#include <QString>

#include "errors/ErrorInfo.h"

// The numbering routines report their errors through the main connection's reporter, under
// the program's Retry/Ignore/Abort contract.
int ReportarErrorNumeracion(const ErrorInfo& error, int botones, const QString& rutina);
