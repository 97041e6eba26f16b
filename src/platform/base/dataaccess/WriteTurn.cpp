#include "dataaccess/WriteTurn.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <memory>

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Transaction.h"

WriteTurn::WriteTurn(DataAccess& db, Write write, Done done)
    : db_(db), write_(std::move(write)), done_(std::move(done)) {
    timer_.setInterval(kBetweenTriesMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tryOnce(); });
}

void WriteTurn::start() {
    deadline_ = QDeadlineTimer(std::chrono::seconds(std::max(db_.Connection().CommandTimeout, 0)));
    if (tryOnce()) return;
    timer_.start();
    if (onWait) onWait();
}

bool WriteTurn::tryOnce() {
    bool begun = false;
    try {
        // One short try: the data layer gives up at once when told nothing else may run.
        Transaction guard(db_, [] { return false; });
        begun = true;
        write_();
        try {
            guard.commit();
        } catch (const DbFailure& e) {
            // The write met a failure of its own, rolled its part back and returned: it told
            // that failure itself (a record not stored), so the turn ends without a second box
            // for the same loss. Nothing was written.
            if (e.nativeError() != SqlServerNumbers::TransactionEnded) throw;
        }
    } catch (const DbFailure& e) {
        if (!begun && e.nativeError() == SqlServerNumbers::LockTimeout) {
            if (!deadline_.hasExpired()) return false;
            // Timed out before the write began: nothing of it ran.
            finish(std::make_exception_ptr(TurnGivenUp(e.error())));
            return true;
        }
        finish(std::current_exception());
        return true;
    } catch (...) {
        finish(std::current_exception());
        return true;
    }
    finish(nullptr);
    return true;
}

void WriteTurn::giveUp() {
    if (!waiting()) return;
    finish(std::make_exception_ptr(TurnGivenUp(DbError{
        SqlServerNumbers::LockTimeout,
        QStringLiteral("Se dejó de esperar a la base de datos, ocupada por otro usuario o programa: no se grabó nada."),
        kDataAccessSource, QStringLiteral("BEGIN IMMEDIATE")})));
}

void WriteTurn::finish(std::exception_ptr failure) {
    timer_.stop();
    // `done` may destroy the turn: nothing of it is touched afterwards.
    const Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(failure);
}

namespace {

// Keeps a turn that belongs to no window alive until its end.
struct TurnAlone : QObject {
    std::unique_ptr<WriteTurn> turn;
};

}  // namespace

void WriteTurn::startAlone(DataAccess& db, Write write, Done done) {
    auto* alone = new TurnAlone;
    QPointer<QObject> self(alone);
    alone->turn =
        std::make_unique<WriteTurn>(db, std::move(write), [self, done = std::move(done)](std::exception_ptr f) {
            if (done) done(f);
            // Later: the turn is still in the middle of its own try.
            if (self) self->deleteLater();
        });
    alone->turn->start();
}
