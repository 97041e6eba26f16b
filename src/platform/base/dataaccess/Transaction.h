#pragma once
#include <functional>

class DataAccess;

// The one way to make several writes atomic: BEGIN on construction (as a writer: see
// DbConnection::BeginTrans), ROLLBACK when it goes out
// of scope uncommitted (an exception, an early return), COMMIT only by commit(). Guards nest:
// an inner guard joins the outer transaction, and an inner rollback rolls the whole of it
// back: from then on the connection refuses every statement until the outermost guard ends,
// and each commit raises, so nothing is reported as saved and nothing is written on its own.
// Both construction and commit() raise a DbFailure when the database refuses.
class Transaction {
public:
    explicit Transaction(DataAccess& db);
    // Holds the write lock from the start; while another connection holds it, `meanwhile` runs
    // between tries (see DbConnection::BeginWriteTrans). Raises a DbFailure numbered
    // LockTimeout when the lock stayed taken or `meanwhile` gave up.
    Transaction(DataAccess& db, const std::function<bool()>& meanwhile);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    DataAccess& db_;
    bool open_ = true;
};
