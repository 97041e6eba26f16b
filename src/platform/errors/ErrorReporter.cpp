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

}  // namespace

QString ErrorLogFolder() {
    return CommonTools::WithBackslash(Workstation::TemporaryFolder());
}

int ReportErrorToOperator(const ErrorInfo& error, int buttons, const QString& routine) {
    // The reporter is what every other failure ends in: nothing of its own may escape, and a
    // log that cannot be written must not keep the operator from seeing the box.
    int answer = 0;
    try {
        QFile log;
        try {
            log.setFileName(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
            // Opened before the box so the file exists even when no line is written.
            log.open(QIODevice::WriteOnly | QIODevice::Append);
        } catch (...) {
        }

        const QString prompt = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number) +
                               QStringLiteral(") ") + error.description.trimmed();
        const QString routinePart = routine.isEmpty() ? QString() : QStringLiteral(" - ") + routine;
        const QString title = error.source + routinePart + QStringLiteral(" Aviso al operador!!! - 2 ");

        if (error.number != 0) {
            try {
                answer = Dialogs::MsgBox(prompt, buttons, title);
            } catch (...) {
                answer = 0;
            }
            if (log.isOpen()) {
                const QString line = Clock::now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) +
                                     QStringLiteral(" Rutina: ") + routinePart.mid(1) + QStringLiteral(" Mensaje ") +
                                     prompt + QStringLiteral(" Respondió : ") + answerWord(answer) +
                                     QStringLiteral("\r\n");
                log.write(line.toUtf8());
            }
        }
        log.close();
    } catch (...) {
    }
    return answer;
}
