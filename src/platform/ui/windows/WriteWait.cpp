#include "windows/WriteWait.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "dataaccess/WriteTurn.h"

namespace {

// The lines waiting now: in from the first try that finds the lock taken, out when their turn ends.
QList<WriteWait*>& waitingLines() {
    static QList<WriteWait*> lines;
    return lines;
}

}  // namespace

WriteWait* WriteWait::start(QWidget* window, DataAccess& db, std::function<void()> write,
                            std::function<void(std::exception_ptr)> done) {
    if (!window) {
        // A send with no window (the unattended send, which makes no widget at all).
        WriteTurn::startAlone(db, std::move(write), std::move(done));
        return nullptr;
    }
    auto* wait = new WriteWait(window);
    QPointer<WriteWait> self(wait);
    wait->turn_ =
        std::make_unique<WriteTurn>(db, std::move(write), [self, done = std::move(done)](std::exception_ptr f) {
            waitingLines().removeOne(self.data());
            if (self) self->hide();
            done(f);
            // Later: the turn is still in the middle of its own try.
            if (self) self->deleteLater();
        });
    wait->turn_->onWait = [self] {
        if (!self) return;
        waitingLines().append(self.data());
        self->showWaiting();
    };
    wait->turn_->start();
    return self && self->turn_->waiting() ? self.data() : nullptr;
}

WriteWait::WriteWait(QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("WriteWait"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    line_ = new QLabel(
        QStringLiteral("Esperando para grabar: otro usuario o programa está grabando en la base de datos..."), this);
    line_->setObjectName(QStringLiteral("WriteWaitLine"));
    line_->setTextFormat(Qt::PlainText);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("WriteWaitCancel"));
    cancel_->setAutoDefault(false);
    layout->addWidget(line_, 1);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &WriteWait::giveUp);
    hide();
    if (window) window->installEventFilter(this);
}

WriteWait::~WriteWait() { waitingLines().removeOne(this); }

QList<WriteWait*> WriteWait::waitingNow() { return waitingLines(); }

void WriteWait::giveUp() {
    if (turn_) turn_->giveUp();
}

void WriteWait::showWaiting() {
    if (!parentWidget()) return;
    place();
    show();
    raise();
}

// Across the foot of the window, over whatever lies there while the write waits.
void WriteWait::place() {
    QWidget* window = parentWidget();
    const int height = sizeHint().height();
    setGeometry(0, window->height() - height, window->width(), height);
}

bool WriteWait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QFrame::eventFilter(watched, event);
}
