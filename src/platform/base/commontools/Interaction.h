#pragma once
#include <QString>

#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"

// What the suite's utility component shows the operator: the busy pointer, the date picker
// and its error reporter (the contract of MostrarError).
namespace CommonTools {

void SetBusy(bool busy);  // the busy pointer on or off; repeated calls do not stack
// Shows a calendar; `dateText` (dd/mm/yyyy) receives the chosen date, or "" when cancelled.
void PickDate(QString& dateText);

int ReportError(const ErrorInfo& error, int buttons = Dialogs::ErrorButtons, const QString& routine = QString());

}  // namespace CommonTools
