#include "errors/ErrorLog.h"

#include <QFile>
#include <utility>

#include "workstation/Clock.h"
#include "workstation/Workstation.h"

namespace {
// Per thread: unattended work that runs on a thread of its own (the mail station's intake) answers
// its own reports, while the window's thread, where the user works meanwhile, stays attended.
thread_local int g_unattended = 0;
}

UnattendedWork::UnattendedWork() { ++g_unattended; }
UnattendedWork::~UnattendedWork() { --g_unattended; }
bool UnattendedWork::active() { return g_unattended > 0; }

AttendedInterlude::AttendedInterlude() : suspended_(std::exchange(g_unattended, 0)) {}
AttendedInterlude::~AttendedInterlude() { g_unattended = suspended_; }

QString ErrorLogFolder() {
    QString folder = Workstation::TemporaryFolder();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString ErrorPrompt(const ErrorInfo& error) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number) + QStringLiteral(") ") +
           error.description.trimmed();
}

void AppendErrorLogLine(const ErrorInfo& error, const QString& routine, const QString& answerWord) {
    // The log is what every other failure ends in: nothing of its own may escape. The file is
    // opened even when no line is written, so it exists after the first report.
    try {
        QFile log(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || error.number == 0) return;
        const QString line = Clock::now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                             (routine.isEmpty() ? QString() : QStringLiteral("- ") + routine) + QStringLiteral(" Mensaje ") +
                             ErrorPrompt(error) + QStringLiteral(" Respondió : ") + answerWord + QStringLiteral("\r\n");
        log.write(line.toUtf8());
    } catch (...) {
    }
}

void LogErrorOnly(const ErrorInfo& error, const QString& routine) { AppendErrorLogLine(error, routine, QString()); }
