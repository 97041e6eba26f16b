#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <set>

#include "dataaccess/BatchInserter.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Savepoint.h"
#include "fixtures/OdbcSqlite.h"
#include "fixtures/ServerProcess.h"
#include "fixtures/TestDatabase.h"

namespace {

// A table that refuses the number 13 by a trigger and the text "mala" by a CHECK.
const char* kTablas =
    "CREATE TABLE T_LOTE (N INTEGER NOT NULL, TXT NVARCHAR(20) CHECK (TXT <> 'mala'));\n"
    "CREATE TRIGGER TR_LOTE BEFORE INSERT ON T_LOTE WHEN NEW.N = 13 BEGIN SELECT RAISE(ABORT, 'trece no'); END;\n";

enum class Via { SQLite, Odbc };

// The same writes through SQLite's own interface and through ODBC (unixodbc and the SQLite
// ODBC driver), where the statements go through Qt SQL.
class EscrituraPorLotes : public DatabaseTest, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (GetParam() == Via::SQLite) {
            char* error = nullptr;
            ASSERT_EQ(sqlite3_exec(handle(), kTablas, nullptr, nullptr, &error), SQLITE_OK) << error;
            return;
        }
        odbc.emplace();
        if (!odbc->problema().isEmpty()) {
            if (ServerProcess::runningUnderCi()) FAIL() << odbc->problema().toStdString();
            GTEST_SKIP() << odbc->problema().toStdString();
        }
        remota.Server = QStringLiteral("SERVIDOR");
        remota.Database = odbc->crearBase(QStringLiteral("lotes"), QString::fromLatin1(kTablas));
        ASSERT_TRUE(remota.Connect()) << remota.Connection().Errors().Item(0).Description.toStdString();
        ASSERT_EQ(remota.Connection().sqliteStatements(), nullptr);
    }
    void TearDown() override {
        remota.Disconnect();
        DatabaseTest::TearDown();
    }
    sqlite3* handle() { return db.Connection().sqliteStatements()->db(); }
    DataAccess& base() { return GetParam() == Via::SQLite ? db : remota; }
    void insertar(int n) { base().Run(QStringLiteral("INSERT INTO T_LOTE (N, TXT) VALUES (?, 'x')"), {n}); }
    std::vector<int> numeros() {
        Recordset rs;
        base().OpenRecordset(QStringLiteral("SELECT N FROM T_LOTE ORDER BY rowid"), rs);
        std::vector<int> n;
        for (; !rs.Eof(); rs.MoveNext()) n.push_back(rs.Fields(0).Value().toInt());
        return n;
    }

    std::optional<OdbcSqlite> odbc;
    DataAccess remota;
};

TEST_P(EscrituraPorLotes, ElLoteEscribeCadaFilaAceptadaYSoloPierdeLaRechazada) {
    // On SQLite's own interface the limit comes from the connection: lowered, a few rows cross it.
    if (GetParam() == Via::SQLite) sqlite3_limit(handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 20);
    const std::size_t porSentencia = GetParam() == Via::SQLite ? 10 : 499;  // two values a row
    std::vector<int> muchas;
    for (int i = 0; i < int(porSentencia) * 2 + 3; ++i) muchas.push_back(100 + i);
    struct Caso {
        const char* nombre;
        std::vector<int> filas;
        int mala = 0;           // the row whose text is "mala"
        bool rechazoCorta = false;  // the refused row's handler raises
        std::vector<int> escritas;
        std::vector<int> rechazadas;
    };
    const Caso casos[] = {
        {"todas pasan", {1, 2, 3, 4, 5}, 0, false, {1, 2, 3, 4, 5}, {}},
        {"una sola", {7}, 0, false, {7}, {}},
        {"un disparador rechaza una", {1, 2, 13, 4}, 0, false, {1, 2, 4}, {13}},
        {"un CHECK rechaza una", {1, 2, 3}, 2, false, {1, 3}, {2}},
        {"se cruza el límite", muchas, 0, false, muchas, {}},
        {"el rechazo corta la escritura", {1, 13, 3}, 0, true, {1}, {13}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        base().Run(QStringLiteral("DELETE FROM T_LOTE"));
        base().Connection().Errors().Clear();
        std::vector<int> rechazadas;
        Transaction t(base());
        BatchInserter lote(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                           [&](const QVariantList& fila, const BuzonError& e) {
                               EXPECT_FALSE(e.info().description.isEmpty());
                               rechazadas.push_back(fila[0].toInt());
                               if (caso.rechazoCorta) throw e;
                           });
        EXPECT_EQ(lote.rowsPerStatement(), porSentencia);
        bool cortada = false;
        try {
            for (int n : caso.filas) lote.add({n, n == caso.mala ? QStringLiteral("mala") : QStringLiteral("x")});
            lote.flush();
        } catch (const BuzonError&) {
            cortada = true;
        }
        EXPECT_EQ(cortada, caso.rechazoCorta);
        EXPECT_EQ(lote.waiting(), 0u);
        t.commit();
        EXPECT_EQ(numeros(), caso.escritas);
        EXPECT_EQ(rechazadas, caso.rechazadas);
        // Split before the engine's limit: no statement was refused for its size.
        if (caso.rechazadas.empty()) {
            EXPECT_EQ(base().Connection().Errors().Count(), 0);
        }
    }
    // A row of another width is refused before anything is written.
    BatchInserter lote(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                       [](const QVariantList&, const BuzonError&) {});
    EXPECT_THROW(lote.add({1}), BuzonError);
}

TEST_P(EscrituraPorLotes, ElPuntoDeGuardadoDeshaceSoloLoSuyo) {
    struct Caso {
        const char* nombre;
        std::function<void()> obra;
        std::vector<int> filas;
    };
    const Caso casos[] = {
        {"liberado",
         [&] {
             Transaction t(base());
             Savepoint s(base());
             insertar(1);
             s.release();
             t.commit();
         },
         {1}},
        {"sin liberar deshace solo lo suyo",
         [&] {
             Transaction t(base());
             insertar(1);
             {
                 Savepoint s(base());
                 insertar(2);
             }
             insertar(3);
             t.commit();
         },
         {1, 3}},
        {"anidados: se deshace el interior",
         [&] {
             Transaction t(base());
             Savepoint exterior(base());
             insertar(1);
             {
                 Savepoint interior(base());
                 insertar(2);
             }
             exterior.release();
             t.commit();
         },
         {1}},
        {"una transacción interior deshecha deshace todo",
         [&] {
             Transaction t(base());
             insertar(1);
             Savepoint s(base());
             { Transaction interior(base()); insertar(2); }
             EXPECT_THROW(s.release(), DbFailure);
             EXPECT_THROW(t.commit(), DbFailure);
         },
         {}},
        {"sin transacción es una propia",
         [&] {
             {
                 Savepoint s(base());
                 insertar(1);
                 s.release();
             }
             Savepoint s(base());
             insertar(2);
         },
         {1}},
        {"la sentencia atómica rechazada no se lleva lo demás",
         [&] {
             Transaction t(base());
             RunAtomically(base(), QStringLiteral("INSERT INTO T_LOTE (N, TXT) VALUES (?, 'x')"), {1});
             EXPECT_THROW(RunAtomically(base(), QStringLiteral("INSERT INTO T_LOTE (N, TXT) VALUES (?, 'x')"), {13}),
                          DbFailure);
             t.commit();
         },
         {1}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        base().Run(QStringLiteral("DELETE FROM T_LOTE"));
        caso.obra();
        EXPECT_FALSE(base().Connection().inTransaction());
        EXPECT_EQ(numeros(), caso.filas);
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, EscrituraPorLotes, ::testing::Values(Via::SQLite, Via::Odbc),
                         [](const ::testing::TestParamInfo<Via>& i) {
                             return i.param == Via::SQLite ? std::string("SQLite") : std::string("Odbc");
                         });

}  // namespace
