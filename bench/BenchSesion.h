#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

// What a bench that opens the program's database runs in: windows offscreen and a data folder
// of its own, so a run never touches the user's databases. Made before the QApplication.
struct EntornoBench {
    EntornoBench() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("BUZON_DATOS", datos.path().toUtf8());
    }
    QTemporaryDir datos;
};

// The rounds asked for as the first argument, else `porDefecto`.
inline int rondasPedidas(int argc, char** argv, int porDefecto) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : porDefecto;
}

// The program's main connection opened on a new embedded database of that name; nullptr, after
// saying so, when it cannot be opened.
inline DataAccess* abrirBaseBench(const QString& nombre) {
    DataAccess& db = Sesion::instance().ConexionPrincipal();
    db.Database = nombre;
    db.User = QStringLiteral("bench");
    if (!db.Connect()) {
        std::fprintf(stderr, "no se pudo abrir la base\n");
        return nullptr;
    }
    return &db;
}

// Copies the write-ahead log into the database, untimed, before a timed side that writes.
// SQLite does it by itself on the commit that takes the log past 1,000 pages, so without this
// the side that commits second pays for the pages of both.
inline void vaciarLog(DataAccess& db) { db.Run(QStringLiteral("PRAGMA wal_checkpoint(RESTART)")); }
