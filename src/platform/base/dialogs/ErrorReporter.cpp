#include "dialogs/ErrorReporter.h"

namespace {

// The word the log keeps for the operator's answer; OK (and anything unknown) leaves none.
QString answerWord(int answer) {
    switch (answer) {
    case Dialogs::Retry: return QStringLiteral("Reintentar");
    case Dialogs::Ignore: return QStringLiteral("Ignorar");
    case Dialogs::Abort: return QStringLiteral("Abortar");
    case Dialogs::Cancel: return QStringLiteral("Cancelar");
    case Dialogs::Yes: return QStringLiteral("Sí");
    case Dialogs::No: return QStringLiteral("No");
    default: return QString();
    }
}

}  // namespace

int ReportErrorToOperator(const ErrorInfo& error, int buttons, const QString& routine) {
    // Shown and logged where it was answered; its caller's error path leaves as after Cancel.
    if (error.told) return Dialogs::Cancel;
    if (UnattendedWork::active()) {
        LogErrorOnly(error, routine);
        return error.number == 0 ? 0 : Dialogs::Abort;  // leave the routine, the work goes on
    }
    if (error.number == 0) {
        AppendErrorLogLine(error, routine, QString());  // makes the file, writes nothing
        return 0;
    }
    // A log that cannot be written must not keep the operator from seeing the box.
    int answer = 0;
    try {
        const QString title = error.source + (routine.isEmpty() ? QString() : QStringLiteral(" - ") + routine) +
                              QStringLiteral(" Aviso al operador!!! - 2 ");
        answer = Dialogs::MsgBox(ErrorPrompt(error), buttons, title);
    } catch (...) {
        answer = 0;
    }
    AppendErrorLogLine(error, routine, answerWord(answer));
    return answer;
}
