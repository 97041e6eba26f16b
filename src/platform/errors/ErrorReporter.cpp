#include "errors/ErrorReporter.h"

#include <QFile>

#include "commontools/CommonTools.h"
#include "dialogs/Dialogs.h"
#include "workstation/Clock.h"
#include "workstation/Workstation.h"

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

QString promptFor(const ErrorInfo& error) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number) + QStringLiteral(") ") +
           error.description.trimmed();
}

QString routinePart(const QString& routine) {
    return routine.isEmpty() ? QString() : QStringLiteral(" - ") + routine;
}

// Opened before any box so the file exists even when no line is written.
void openLog(QFile& log) {
    try {
        log.setFileName(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
        log.open(QIODevice::WriteOnly | QIODevice::Append);
    } catch (...) {
    }
}

void writeLine(QFile& log, const ErrorInfo& error, const QString& routine, int answer) {
    if (!log.isOpen()) return;
    const QString line = Clock::now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                         routinePart(routine).mid(1) + QStringLiteral(" Mensaje ") + promptFor(error) +
                         QStringLiteral(" Respondió : ") + answerWord(answer) + QStringLiteral("\r\n");
    log.write(line.toUtf8());
}

}  // namespace

QString ErrorLogFolder() {
    return CommonTools::WithBackslash(Workstation::TemporaryFolder());
}

namespace {
int g_unattended = 0;
}

UnattendedWork::UnattendedWork() { ++g_unattended; }
UnattendedWork::~UnattendedWork() { --g_unattended; }
bool UnattendedWork::active() { return g_unattended > 0; }

int ReportErrorToOperator(const ErrorInfo& error, int buttons, const QString& routine) {
    if (UnattendedWork::active()) {
        LogErrorOnly(error, routine);
        return error.number == 0 ? 0 : 3;  // Abort: leave the routine, the work goes on
    }
    // The reporter is what every other failure ends in: nothing of its own may escape, and a
    // log that cannot be written must not keep the operator from seeing the box.
    int answer = 0;
    try {
        QFile log;
        openLog(log);
        if (error.number != 0) {
            const QString title = error.source + routinePart(routine) + QStringLiteral(" Aviso al operador!!! - 2 ");
            try {
                answer = Dialogs::MsgBox(promptFor(error), buttons, title);
            } catch (...) {
                answer = 0;
            }
            writeLine(log, error, routine, answer);
        }
        log.close();
    } catch (...) {
    }
    return answer;
}

void LogErrorOnly(const ErrorInfo& error, const QString& routine) {
    try {
        QFile log;
        openLog(log);
        if (error.number != 0) writeLine(log, error, routine, 0);
        log.close();
    } catch (...) {
    }
}
