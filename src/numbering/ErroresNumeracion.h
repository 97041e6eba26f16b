#pragma once
#include <QString>
#include <QVariantList>

#include "errors/ErrorInfo.h"

// The numbering routines report their errors through the main connection's reporter, under
// the program's Retry/Ignore/Abort contract.
int ReportarErrorNumeracion(const ErrorInfo& error, int botones, const QString& rutina);

// Runs one statement with bound values on the main connection; a failure is raised as a
// BuzonError with the database's text (and taken off the connection's error list), so the
// routine's error contract sees it.
void EjecutarEnPrincipal(const QString& sql, const QVariantList& valores);
