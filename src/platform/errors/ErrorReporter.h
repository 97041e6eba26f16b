#pragma once
#include "errors/ErrorInfo.h"
#include <QString>

// The one error reporter behind MostrarError and the components' ReportError: shows the
// error box (when the number is not 0), appends the line to DUZUD.LOG in the temporary
// folder and returns the operator's answer (0 when no box was shown). Never throws.
int ReportErrorToOperator(const ErrorInfo& error, int buttons = 18, const QString& routine = QString());

// The same DUZUD.LOG line without a box, for unattended work that nobody is there to answer
// (the mail station): the answer word stays blank. Nothing is written when the number is 0.
// Never throws.
void LogErrorOnly(const ErrorInfo& error, const QString& routine = QString());

// While one of these lives, nobody is there to answer: every report is logged with
// LogErrorOnly and answered Abort, so routines that report through the one reporter (the
// configuration store, the scripts...) never block unattended work on a box.
class UnattendedWork {
public:
    UnattendedWork();
    ~UnattendedWork();
    UnattendedWork(const UnattendedWork&) = delete;
    UnattendedWork& operator=(const UnattendedWork&) = delete;
    static bool active();
};

// The folder DUZUD.LOG and GenTmp files go to: the TMP folder when TEMP is set (trimmed),
// else the workstation's private temporary folder; always ends in "/".
QString ErrorLogFolder();
