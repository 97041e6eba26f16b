#pragma once
#include <QFrame>
#include <QList>
#include <exception>
#include <functional>
#include <memory>

class DataAccess;
class QLabel;
class QPushButton;
class WriteTurn;

// A window's write that waits its turn for the database's write lock (dataaccess/WriteTurn)
// with a line at the foot of the window: it says the write waits for another user or program,
// and its "Cancelar" gives the wait up. The window paints and answers meanwhile; the line goes
// when the write is over. Every window's write that may meet another workstation's goes
// through here, never through a wait of its own.
class WriteWait : public QFrame {
    Q_OBJECT
public:
    // Starts `write` on `db` for `window` (null: a send with no window, which waits without a
    // line, makes no widget and gives null). With the lock free it runs at once and `done` is called before this
    // returns, which then gives null; else it gives the line, which a caller may keep to know the write still waits (a
    // QPointer: the line deletes itself once `done` has run). `done` gets the failure, null when the write was kept; a
    // wait given up or timed out is a DbFailure numbered LockTimeout. The line belongs to `window`: a window closed
    // meanwhile takes the turn with it, and nothing is written.
    static WriteWait* start(QWidget* window, DataAccess& db, std::function<void()> write,
                            std::function<void(std::exception_ptr failure)> done);
    ~WriteWait() override;

    // The person gave up: `done` gets the LockTimeout failure.
    void giveUp();

    // Every line whose write waits now, in every window, oldest first: what a quit asks about
    // (each is named by its window's title) and gives up.
    static QList<WriteWait*> waitingNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WriteWait(QWidget* window);
    void showWaiting();
    void place();

    std::unique_ptr<WriteTurn> turn_;
    QLabel* line_;
    QPushButton* cancel_;
};
