#pragma once
#include <QString>

class DataAccess;

// A savepoint inside the connection's open transaction: a statement that fails is undone alone
// and the rest of the transaction stays. Rolls back to the savepoint when it goes out of scope
// unreleased (an exception). Raises a DbFailure when the database refuses the savepoint.
class PuntoDeGuardado {
public:
    explicit PuntoDeGuardado(DataAccess& db);
    ~PuntoDeGuardado();
    PuntoDeGuardado(const PuntoDeGuardado&) = delete;
    PuntoDeGuardado& operator=(const PuntoDeGuardado&) = delete;

    // Keeps what was written since the savepoint (it stays subject to the transaction).
    void liberar();

private:
    DataAccess& db_;
    QString nombre_;
    bool abierto_ = true;
};
