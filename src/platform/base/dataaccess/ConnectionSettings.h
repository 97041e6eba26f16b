#pragma once
#include <QString>

#include "dataaccess/DataAccess.h"

// What a worker thread needs of a connection to open one of its own on the same database: a
// connection belongs to the thread that opened it, so work off the window's thread (the mail
// intake, the kept writes) copies these and connects there.
struct ConnectionSettings {
    QString provider, server, database, user, password;
    int commandTimeout = 0;

    static ConnectionSettings of(DataAccess& db) {
        return {db.Provider, db.Server, db.Database, db.User, db.Password, db.Connection().CommandTimeout};
    }
    void applyTo(DataAccess& db) const {
        db.Provider = provider;
        db.Server = server;
        db.Database = database;
        db.User = user;
        db.Password = password;
        db.CreateIfMissing = false;
        // Before opening: SQLite's busy wait is set from it when the connection opens.
        db.Connection().CommandTimeout = commandTimeout;
    }
};
