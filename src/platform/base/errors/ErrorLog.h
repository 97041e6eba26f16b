#pragma once
#include <QString>

#include "errors/ErrorInfo.h"

// DUZUD.LOG, the log every reported error ends in, and the unattended scope. Kept below the
// dialog layer so that the dialog layer itself can log instead of showing a box while nobody
// is there to answer.

// The folder DUZUD.LOG and GenTmp files go to: the TMP folder when TEMP is set (trimmed),
// else the workstation's private temporary folder; always ends in "/".
QString ErrorLogFolder();

// Appends the suite's line for an error to DUZUD.LOG; `answerWord` is the operator's answer
// as the log spells it ("" when nobody answered). Nothing is written when the number is 0.
// Never throws.
void AppendErrorLogLine(const ErrorInfo& error, const QString& routine, const QString& answerWord);

// The same DUZUD.LOG line without a box, for unattended work that nobody is there to answer
// (the mail station): the answer word stays blank. Never throws.
void LogErrorOnly(const ErrorInfo& error, const QString& routine = QString());

// The text the box and the log show for an error.
QString ErrorPrompt(const ErrorInfo& error);

// While one of these lives, nobody is there to answer on its thread: the dialog layer logs every
// box asked for on that thread and answers it Abort (Cancel for a question without Abort), so no
// routine can block unattended work on a box. Other threads stay as they were.
class UnattendedWork {
public:
    UnattendedWork();
    ~UnattendedWork();
    UnattendedWork(const UnattendedWork&) = delete;
    UnattendedWork& operator=(const UnattendedWork&) = delete;
    static bool active();
};

// While one of these lives, the work that marked itself unattended is not the one running: the
// window's own events run inside it (it lets the event loop turn), and what the user starts there
// (a send, a save) is attended, its boxes shown. The unattended scopes open when it began count
// again once it ends; one opened inside it counts inside it.
class AttendedInterlude {
public:
    AttendedInterlude();
    ~AttendedInterlude();
    AttendedInterlude(const AttendedInterlude&) = delete;
    AttendedInterlude& operator=(const AttendedInterlude&) = delete;

private:
    int suspended_;
};
