#pragma once
#include <QString>

#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorLog.h"

// The one error reporter behind MostrarError and the components' ReportError: shows the
// error box (when the number is not 0), appends the line to DUZUD.LOG in the temporary
// folder and returns the operator's answer (0 when no box was shown). Inside unattended work
// the line is logged and Abort answered without a box. An error already told (ErrorInfo::told)
// is answered Cancel, with no box and no second line. Never throws.
int ReportErrorToOperator(const ErrorInfo& error, int buttons = Dialogs::ErrorButtons,
                          const QString& routine = QString());
