#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>
#include <vector>

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "dataaccess/Transaction.h"

// The grid benches' table: `filas` movements with a name, an amount and a date, as a grid over
// a query of the suite's tables sees them.
inline void crearMovimientos(DataAccess& db, int filas) {
    db.Run(QStringLiteral("CREATE TABLE MOVS (ID INTEGER PRIMARY KEY, Nombre NVARCHAR(50) COLLATE SQLSERVER, "
                          "Importe DECIMAL(14,2), Fecha DATETIME)"));
    Transaction guard(db);
    for (int i = 1; i <= filas; ++i)
        db.Run(QStringLiteral("INSERT INTO MOVS VALUES (?, ?, ?, ?)"),
               {i, QStringLiteral("Cliente %1").arg(i), i * 1.25,
                QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(9, 30))});
    guard.commit();
}

// A second, read-only connection of the C API to the same database with the program's
// functions, for the plain side of a comparison.
inline sqlite3* abrirSoloLectura(DataAccess& db) {
    sqlite3* plano = nullptr;
    sqlite3_open_v2(DataAccess::embeddedPath(db.Database).toUtf8().constData(), &plano,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    SqlServerDialect::registerOn(plano);
    return plano;
}

// The plain side's page: every row of a prepared statement as the grid's cells (texts from
// column 1, column 0 left for the row's mark), the statement finalised.
inline std::vector<std::vector<QString>> leerCeldas(sqlite3_stmt* st) {
    std::vector<std::vector<QString>> celdas;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QString> fila(static_cast<size_t>(columnas + 1));
        for (int c = 0; c < columnas; ++c)
            fila[static_cast<size_t>(c + 1)] = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        celdas.push_back(std::move(fila));
    }
    sqlite3_finalize(st);
    return celdas;
}
