#include "windows/SaveInTurn.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <memory>

#include "dataaccess/DbErrors.h"
#include "dataaccess/WriteTurn.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ErrorReporter.h"
#include "errors/ErrorInfo.h"
#include "windows/WriteWait.h"

namespace {

// Keeps the window's own commands out while its save waits: they would run nested inside this
// call, a second save started before the first has been written.
class WindowOnHold : public QObject {
public:
    WindowOnHold(QWidget* window, WriteWait* wait) : window_(window), wait_(wait) { qApp->installEventFilter(this); }
    ~WindowOnHold() override { qApp->removeEventFilter(this); }

    bool closeAsked() const { return closeAsked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Close:
                if (watched != window_) return false;
                closeAsked_ = true;
                event->ignore();
                return true;
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
                if (!inWindow(watched)) return false;
                if (event->type() != QEvent::ShortcutOverride) tellRefused();
                return true;
            default: return false;
        }
    }

private:
    bool inWindow(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !window_) return false;
        // The line's own "Cancelar" answers.
        if (wait_ && (widget == wait_ || wait_->isAncestorOf(widget))) return false;
        return widget == window_ || window_->isAncestorOf(widget);
    }
    void tellRefused() {
        if (told_ || !wait_) return;
        told_ = true;
        if (auto* line = wait_->findChild<QLabel*>(QStringLiteral("WriteWaitLine")))
            line->setText(line->text() + QStringLiteral(" La ventana no toma órdenes hasta que termine: espere o "
                                                        "cancele la espera."));
    }

    QPointer<QWidget> window_;
    QPointer<WriteWait> wait_;
    bool closeAsked_ = false;
    bool told_ = false;
};

// One turn of the save: null when it was written, else its failure. `closeAsked` tells that the
// person asked to close the window while the turn waited.
std::exception_ptr oneTurn(QWidget* window, DataAccess& db, const std::function<void()>& write, bool& closeAsked) {
    bool over = false;
    std::exception_ptr failure;
    QEventLoop loop;
    const auto done = [&](std::exception_ptr f) {
        over = true;
        failure = f;
        loop.quit();
    };
    // With no window at all (no line to show) the turn is this call's own, so that it can be given
    // up here too.
    std::unique_ptr<WriteTurn> alone;
    QPointer<WriteWait> wait;
    if (window) {
        wait = WriteWait::start(window, db, write, done);
    } else {
        alone = std::make_unique<WriteTurn>(db, write, done);
        alone->start();
    }
    if (over) return failure;
    // A window deleted while its save waits takes the turn along: the write never runs.
    if (wait)
        QObject::connect(wait.data(), &QObject::destroyed, &loop, [&] {
            if (over) return;
            over = true;
            failure = std::make_exception_ptr(DbFailure(
                DbError{SqlServerNumbers::LockTimeout,
                        QStringLiteral("La ventana se cerró mientras esperaba la base de datos: no se grabó nada."),
                        kDataAccessSource, QStringLiteral("BEGIN IMMEDIATE")}));
            loop.quit();
        });
    {
        WindowOnHold hold(window, wait);
        loop.exec();
        closeAsked = closeAsked || hold.closeAsked();
    }
    // The loop ended before the turn did: a quit ends every event loop of the program. The turn
    // is given up, so the write never runs behind the caller's back, and the caller is told that
    // nothing was written instead of going on as after a save.
    if (!over && wait) wait->giveUp();
    if (!over && alone) alone->giveUp();
    if (!over)
        failure = std::make_exception_ptr(TurnGivenUp(DbError{
            SqlServerNumbers::LockTimeout, QStringLiteral("Se dejó de esperar a la base de datos: no se grabó nada."),
            kDataAccessSource, QStringLiteral("BEGIN IMMEDIATE")}));
    return failure;
}

// Saves under way now: a quit ends the program only once none is.
int savesUnderWay = 0;

}  // namespace

void SaveInTurn(QWidget* window, DataAccess& db, const std::function<void()>& write) {
    // A save with no window of its own, or of a window driven unseen (the task window under
    // "Generar OT"), waits where the person looks.
    if ((!window || !window->isVisible()) && QApplication::activeWindow()) window = QApplication::activeWindow();
    ++savesUnderWay;
    const auto done = qScopeGuard([] { --savesUnderWay; });
    const QPointer<QWidget> target(window);
    bool closeAsked = false;
    for (;;) {
        const std::exception_ptr failure = oneTurn(window, db, write, closeAsked);
        if (!failure) {
            // The close the person asked for while the save waited, once the caller is done with
            // it. Not after a save that failed: what the window holds stays on screen.
            if (closeAsked && target)
                QTimer::singleShot(0, target, [target] {
                    if (target) target->close();
                });
            return;
        }
        try {
            std::rethrow_exception(failure);
        } catch (TurnGivenUp& given) {
            // Nothing of the write ran: what the window holds is still there, and the same save may
            // go again. Asked here, with no lock held, for every window that saves this way; the
            // caller's own error path then goes on without a second box.
            ErrorInfo asked = given.info();
            // Said so that it fits every caller, a window's form or the start-up's access row.
            asked.description += QStringLiteral("\n\n«Reintentar» vuelve a intentarlo; «Cancelar» lo deja sin grabar.");
            const bool again =
                ReportErrorToOperator(asked, Dialogs::RetryCancel | Dialogs::Exclamation) == Dialogs::Retry;
            if (again && (target || !window)) continue;
            given.markTold();
            throw;
        }
    }
}

int SavesUnderWay() { return savesUnderWay; }

void GiveUpWaitingWrites(QObject* context, std::function<void()> then) {
    // A window's own failure box may run a loop that takes other lines with it.
    QList<QPointer<WriteWait>> waiting;
    for (WriteWait* wait : WriteWait::waitingNow()) waiting << wait;
    for (const QPointer<WriteWait>& wait : waiting)
        if (wait) wait->giveUp();
    // Looked at from the event loop: each window's caller tells its loss in a box of its own, and
    // the program may end only once every such box has been answered (ending it inside one would
    // leave its caller with an answer nobody gave).
    auto* look = new QTimer(context);
    look->setInterval(200);
    QObject::connect(look, &QTimer::timeout, look, [look, then = std::move(then)] {
        if (savesUnderWay > 0 || !WriteWait::waitingNow().isEmpty() || Dialogs::boxOpen() ||
            QApplication::activeModalWidget())
            return;
        look->deleteLater();
        look->stop();
        then();
    });
    look->start();
}
