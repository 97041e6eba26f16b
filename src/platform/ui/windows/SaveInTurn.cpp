#include "windows/SaveInTurn.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>

#include "dataaccess/DbErrors.h"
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

}  // namespace

void SaveInTurn(QWidget* window, DataAccess& db, const std::function<void()>& write) {
    // A save with no window of its own, or of a window driven unseen (the task window under
    // "Generar OT"), waits where the person looks.
    if ((!window || !window->isVisible()) && QApplication::activeWindow()) window = QApplication::activeWindow();
    bool over = false;
    std::exception_ptr failure;
    QEventLoop loop;
    QPointer<WriteWait> wait = WriteWait::start(window, db, write, [&](std::exception_ptr f) {
        over = true;
        failure = f;
        loop.quit();
    });
    if (!over) {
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
        QPointer<QWidget> target(window);
        bool closeAsked = false;
        {
            WindowOnHold hold(window, wait);
            loop.exec();
            closeAsked = hold.closeAsked();
        }
        // The close the person asked for while the save waited, once the caller is done with it.
        if (closeAsked && target)
            QTimer::singleShot(0, target, [target] {
                if (target) target->close();
            });
    }
    if (failure) std::rethrow_exception(failure);
}
