/*
 * Gives the caller a wait cursor, a date dialog and the error reporter as plain functions. Only
 * the cursor keeps state between calls.
 */
#include "commontools/Interaction.h"

#include <QCursor>
#include <QDate>
#include <QGuiApplication>

#include "dialogs/Dialogs.h"
#include "dialogs/ErrorReporter.h"
#include "workstation/Clock.h"

namespace CommonTools {

void SetBusy(bool busy) {
    // Qt stacks override cursors; this flag allows one at a time, so a single SetBusy(false) ends
    // any number of SetBusy(true).
    static bool shown = false;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || busy == shown) return;
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
    shown = busy;
}

void PickDate(QString& dateText) {
    QDate initial = QDate::fromString(dateText.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Accepts "5/3/2024" too; a text that neither format reads opens the calendar on today.
    if (!initial.isValid()) initial = QDate::fromString(dateText.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!initial.isValid()) initial = Clock::now().date();
    const auto chosen = Dialogs::PickDate(initial);
    dateText = chosen && chosen->isValid() ? chosen->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int ReportError(const ErrorInfo& error, int buttons, const QString& routine) {
    return ReportErrorToOperator(error, buttons, routine);
}

}  // namespace CommonTools
