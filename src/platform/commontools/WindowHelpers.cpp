#include "commontools/CommonTools.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QWidget>

#include "dialogs/Dialogs.h"
#include "errors/ErrorReporter.h"
#include "workstation/Clock.h"

namespace CommonTools {

void SetupForm(QWidget* window, bool) {
    if (!window) return;
    // One font for every window, whatever the desktop's default is, so that the suite's forms,
    // laid out for a small sans-serif, keep their proportions. Skins may change it later.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    font.setStyleHint(QFont::SansSerif);
    window->setFont(font);
}

void SetBusy(bool busy) {
    static bool shown = false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || busy == shown) return;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    shown = busy;
}

void PickDate(QString& dateText) {
    QDate initial = QDate::fromString(dateText.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!initial.isValid()) initial = QDate::fromString(dateText.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!initial.isValid()) initial = Clock::now().date();
    const auto chosen = Dialogs::PickDate(initial);
    dateText = chosen && chosen->isValid() ? chosen->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int ReportError(const ErrorInfo& error, int buttons, const QString& routine) {
    return ReportErrorToOperator(error, buttons, routine);
}

}  // namespace CommonTools
