#pragma once
#include <QDeadlineTimer>
#include <QTimer>
#include <exception>
#include <functional>

#include "dataaccess/DbErrors.h"

class DataAccess;

// A turn that ended before its write began: its wait was given up, timed out, or ended from
// outside (a quit). Nothing of the write ran, so the same write may simply be tried again.
class TurnGivenUp : public DbFailure {
public:
    using DbFailure::DbFailure;
};

// A write of the window's thread that waits its turn for the database's write lock without
// holding the thread. While another connection (another workstation, the mail intake) holds the
// lock, a Transaction would wait for it under the connection's time-out, 90 s of a window that
// neither paints nor answers. A turn takes the lock in short tries instead, as the intake's
// Transaction(db, meanwhile) does, but runs each try from the event loop: between tries the
// window paints and answers, and nothing of it runs nested inside the write.
//
// start() makes the first try at once: with the lock free, `write` runs inside a transaction
// that holds it and `done` is called before start() returns. Otherwise `onWait` is told, and
// the tries go on from the event loop until the lock is taken (then the write runs and `done`
// is called), CommandTimeout seconds have passed or giveUp() is called: both end in `done` with
// a TurnGivenUp numbered LockTimeout, told in Spanish, and nothing written. A failure of the write
// itself rolls it back whole and reaches `done` as it was raised. Destroyed before its end, a
// turn writes nothing and calls nobody.
class WriteTurn {
public:
    using Write = std::function<void()>;
    // The failure, null when the write was committed. It may destroy the turn.
    using Done = std::function<void(std::exception_ptr failure)>;

    WriteTurn(DataAccess& db, Write write, Done done);
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

    void start();
    // A write nobody waits on (an error-log row, an audit row): a turn that keeps itself until
    // its end, at once when the lock is free, else from the event loop once it is let go.
    static void startAlone(DataAccess& db, Write write, Done done = nullptr);
    void giveUp();
    // Between tries: another connection holds the lock.
    bool waiting() const { return timer_.isActive(); }

    // Told once, when the first try finds the lock taken.
    std::function<void()> onWait;

    // Between two tries, the thread is left to its event loop this long (each try itself blocks
    // it at most the data layer's short try).
    static constexpr int kBetweenTriesMs = 200;

private:
    // One try: false when the lock is still taken and the turn goes on waiting.
    bool tryOnce();
    void finish(std::exception_ptr failure);

    DataAccess& db_;
    Write write_;
    Done done_;
    QTimer timer_;
    QDeadlineTimer deadline_;
};
