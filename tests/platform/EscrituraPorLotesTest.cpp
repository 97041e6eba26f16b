/*
 * Exercises grouped inserts, savepoints, atomic statements and nested transactions against one
 * small table whose triggers and CHECK refuse chosen rows. Each test runs twice, once on SQLite's
 * own interface and once through ODBC, and base() hands the body the connection that belongs to
 * the current run. Cases empty the table, do their writes under guards, then read the numbers back
 * and compare them with what should have survived. The guards act when they go out of scope, so
 * the braces inside the cases decide what is undone and when.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <set>

#include "dataaccess/BatchInserter.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Savepoint.h"
#include "errors/ErrorLog.h"
#include "fixtures/OdbcSqlite.h"
#include "fixtures/ServerProcess.h"
#include "fixtures/TestDatabase.h"

namespace {

// A table that refuses the number 13 by a trigger and the text "mala" by a CHECK; the number
// 99 is refused by a trigger that ends the whole transaction, as the engine may do by itself.
const char* kTablas =
    "CREATE TABLE T_LOTE (N INTEGER NOT NULL, TXT NVARCHAR(20) CHECK (TXT <> 'mala'));\n"
    "CREATE TRIGGER TR_LOTE BEFORE INSERT ON T_LOTE WHEN NEW.N = 13 BEGIN SELECT RAISE(ABORT, 'trece no'); END;\n"
    "CREATE TRIGGER TR_LOTE_DESHACE BEFORE INSERT ON T_LOTE WHEN NEW.N = 99 "
    "BEGIN SELECT RAISE(ROLLBACK, 'noventa y nueve deshace todo'); END;\n";
const QString kInsertar = QStringLiteral("INSERT INTO T_LOTE (N, TXT) VALUES (?, 'x')");

enum class Via { SQLite, Odbc };

// The same writes through SQLite's own interface and through ODBC (unixodbc and the SQLite
// ODBC driver), where the statements go through Qt SQL.
class EscrituraPorLotes : public DatabaseTest, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (GetParam() == Via::SQLite) {
            // The whole script goes to the engine in one call, including the semicolons inside the
            // trigger bodies.
            char* error = nullptr;
            ASSERT_EQ(sqlite3_exec(handle(), kTablas, nullptr, nullptr, &error), SQLITE_OK) << error;
            return;
        }
        // Built only for this run, so the SQLite cases do not need the ODBC driver installed.
        odbc.emplace();
        if (!odbc->problema().isEmpty()) {
            // On the CI machine a missing driver is a failure; elsewhere it only skips. Both
            // macros return from SetUp, and the test body is then not run.
            if (ServerProcess::runningUnderCi()) FAIL() << odbc->problema().toStdString();
            GTEST_SKIP() << odbc->problema().toStdString();
        }
        // The server name is what sends this connection through ODBC; the fixture's own db has
        // none.
        remota.Server = QStringLiteral("SERVIDOR");
        remota.Database = odbc->crearBase(QStringLiteral("lotes"), QString::fromLatin1(kTablas));
        ASSERT_TRUE(remota.Connect()) << remota.Connection().Errors().Item(0).Description.toStdString();
        // No SQLite statements on the connection proves that it really took the other route.
        ASSERT_EQ(remota.Connection().sqliteStatements(), nullptr);
    }
    void TearDown() override {
        // Runs after a skipped or failed SetUp too, so remota may never have been connected.
        remota.Disconnect();
        DatabaseTest::TearDown();
    }
    // Valid for the fixture's own db only; on remota sqliteStatements() is null.
    sqlite3* handle() { return db.Connection().sqliteStatements()->db(); }
    DataAccess& base() { return GetParam() == Via::SQLite ? db : remota; }
    void insertar(int n) { base().Run(kInsertar, {n}); }
    std::vector<int> numeros() {
        Recordset rs;
        // Rows come back in the order they were inserted, so the comparisons check the order of
        // writing as well as the content.
        base().OpenRecordset(QStringLiteral("SELECT N FROM T_LOTE ORDER BY rowid"), rs);
        std::vector<int> n;
        for (; !rs.Eof(); rs.MoveNext()) n.push_back(rs.Fields(0).Value().toInt());
        return n;
    }

    // Declared before remota so that it is destroyed after it: the connection goes first, while
    // its database is still there.
    std::optional<OdbcSqlite> odbc;
    DataAccess remota;
};

TEST_P(EscrituraPorLotes, ElLoteEscribeCadaFilaAceptadaYSoloPierdeLaRechazada) {
    // On SQLite's own interface the limit comes from the connection: lowered, a few rows cross it.
    if (GetParam() == Via::SQLite) sqlite3_limit(handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 20);
    // With the limit lowered to 20 variables, 20 / 2 gives 10 rows. Through ODBC 499 rows bind 998
    // values.
    const std::size_t porSentencia = GetParam() == Via::SQLite ? 10 : 499;  // two values a row
    std::vector<int> muchas;
    // Two full statements and three rows over: 23 rows on SQLite, 1001 through ODBC. Starting at
    // 100 keeps clear of 13 and 99, which the triggers refuse.
    for (int i = 0; i < int(porSentencia) * 2 + 3; ++i) muchas.push_back(100 + i);
    struct Caso {
        const char* nombre;
        std::vector<int> filas;
        int mala = 0;           // the row whose text is "mala"
        bool rechazoCorta = false;  // the refused row's handler raises
        std::vector<int> escritas;
        std::vector<int> rechazadas;
    };
    // No case has a row numbered 0, so a mala of 0 means that no row gets the bad text. In the
    // last case the handler raises at 13: row 1, already accepted, stays and row 3 is never
    // written.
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
        // The commit below comes after the catch, so a write cut short by its handler still keeps
        // the rows accepted before it.
        Transaction t(base());
        BatchInserter lote(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                           [&](const QVariantList& fila, const BuzonError& e) {
                               EXPECT_FALSE(e.info().description.isEmpty());
                               rechazadas.push_back(fila[0].toInt());
                               // What the handler raises must come out of the inserter and stop
                               // the rest of the rows.
                               if (caso.rechazoCorta) throw e;
                           });
        EXPECT_EQ(lote.rowsPerStatement(), porSentencia);
        bool cortada = false;
        try {
            // add and flush share the try, so the case holds whichever of them sends the rows.
            for (int n : caso.filas) lote.add({n, n == caso.mala ? QStringLiteral("mala") : QStringLiteral("x")});
            lote.flush();
        } catch (const BuzonError&) {
            cortada = true;
        }
        EXPECT_EQ(cortada, caso.rechazoCorta);
        // Holds after a cut as well: the rows behind the refused one are dropped, not kept for a
        // later flush.
        EXPECT_EQ(lote.waiting(), 0u);
        t.commit();
        EXPECT_EQ(numeros(), caso.escritas);
        EXPECT_EQ(rechazadas, caso.rechazadas);
        // Split before the engine's limit: no statement was refused for its size.
        if (caso.rechazadas.empty()) {
            // Checked only where no row is refused, because a refusal may leave its own entry in
            // the list.
            EXPECT_EQ(base().Connection().Errors().Count(), 0);
        }
    }
    // A failure that is no row's fault (here the table is missing; a locked or full database
    // alike) fails every row the same way: it comes once, and no row is tried on its own.
    for (const std::vector<int>& filas : {std::vector<int>{1, 2, 3}, std::vector<int>{1}}) {
        // A single row is tried as well as three, since with only one waiting the failure could
        // easily be blamed on that row.
        int rechazos = 0;
        BatchInserter falta(base(), QStringLiteral("T_FALTA"), {QStringLiteral("N"), QStringLiteral("TXT")},
                            [&](const QVariantList&, const BuzonError&) { ++rechazos; });
        for (int n : filas) falta.add({n, QStringLiteral("x")});
        try {
            falta.flush();
            ADD_FAILURE() << "wrote into a missing table";
        } catch (const DbFailure& f) {
            EXPECT_EQ(f.nativeError(), SqlServerNumbers::InvalidObject) << f.what();
        }
        EXPECT_EQ(rechazos, 0);
    }
    // Rows left waiting when the inserter goes are not written, and the error log says so.
    const QString log = ErrorLogFolder() + QStringLiteral("DUZUD.LOG");
    // The log may already hold text from earlier; remembering its size lets the check read only
    // what is added from here on. A file that does not exist counts as 0.
    const qint64 antes = QFileInfo(log).size();
    {
        // The inner block ends this inserter before the log is read, as the report is made when it
        // is destroyed.
        BatchInserter olvidado(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                               [](const QVariantList&, const BuzonError&) {});
        olvidado.add({7, QStringLiteral("x")});
        olvidado.add({8, QStringLiteral("x")});
    }
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(antes);
    EXPECT_TRUE(QString::fromLocal8Bit(f.readAll())
                    .contains(QStringLiteral("Se descartaron 2 filas sin grabar: INSERT INTO T_LOTE")));
    // The 1 is what the last case above left in the table; 7 and 8 must not have joined it.
    EXPECT_EQ(numeros(), std::vector<int>{1});
    // A row of another width is refused before anything is written.
    BatchInserter lote(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                       [](const QVariantList&, const BuzonError&) {});
    // One value for two columns.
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
             // Row 1 comes before the savepoint and row 3 after it ends, so both survive; only row
             // 2 lies inside the part undone.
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
             // The interior savepoint ends unreleased and takes row 2 with it, and the exterior
             // one can still be released afterwards.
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
             // The inner transaction is never committed, and its end undoes the outer one too,
             // savepoint included. Both release and commit must then raise, or the caller would
             // believe that row 1 was saved.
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
                 // With no transaction open, a released savepoint saves its work by itself.
                 Savepoint s(base());
                 insertar(1);
                 s.release();
             }
             // Never released: row 2 is undone when the lambda returns.
             Savepoint s(base());
             insertar(2);
         },
         {1}},
        {"la sentencia atómica rechazada no se lleva lo demás",
         [&] {
             // The refusal of 13 undoes that statement alone, so row 1 stays and the outer commit
             // still succeeds.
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
        // Whatever path a case took, its guards must leave the connection with no transaction
        // open, or the next case would start inside it.
        EXPECT_FALSE(base().Connection().inTransaction());
        EXPECT_EQ(numeros(), caso.filas);
    }
}

// Once the transaction has ended underneath its guards (an inner guard rolled back, or the
// engine ended it itself), nothing more runs on the connection until the outermost guard ends,
// and that guard says nothing was saved: no row written after the end is kept on its own.
TEST_P(EscrituraPorLotes, UnaTransaccionTerminadaDebajoDeSusGuardasNoGrabaNadaMas) {
    struct Caso {
        const char* nombre;
        std::function<void()> falla;  // runs inside the outer transaction and raises
    };
    const Caso casos[] = {
        {"una transacción interior deshecha",
         [&] {
             Transaction interior(base());
             // The trigger's refusal raises here, so the commit below is not reached and the inner
             // guard rolls back on its way out.
             insertar(13);
             interior.commit();
         }},
        {"el motor deshace todo en un punto de guardado",
         [&] {
             Savepoint s(base());
             // The engine has dropped the savepoint by the time its guard is destroyed. That
             // happens while the exception is travelling, when a destructor that let another one
             // out would end the program.
             insertar(99);
             s.release();
         }},
        {"el motor deshace todo en una sentencia atómica", [&] { RunAtomically(base(), kInsertar, {99}); }},
        {"el motor deshace todo en un lote",
         [&] {
             BatchInserter lote(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                                [](const QVariantList& fila, const BuzonError& e) {
                                    ADD_FAILURE() << "row " << fila[0].toInt() << " refused on its own: " << e.what();
                                });
             // Row 99 sits in the middle of the group on purpose. Trying the rows one by one after
             // the failure would save 1 and 2 on their own, outside any transaction, so the
             // handler must not be called at all.
             for (int n : {1, 2, 99, 4, 5}) lote.add({n, QStringLiteral("x")});
             lote.flush();
         }},
        {"el motor deshace todo en una fila sola de un lote",
         [&] {
             BatchInserter lote(base(), QStringLiteral("T_LOTE"), {QStringLiteral("N"), QStringLiteral("TXT")},
                                [](const QVariantList&, const BuzonError& e) { ADD_FAILURE() << e.what(); });
             // A lone row has no group to split, yet its failure must still be told apart from an
             // ordinary refusal.
             lote.add({99, QStringLiteral("x")});
             lote.flush();
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        base().Run(QStringLiteral("DELETE FROM T_LOTE"));
        {
            Transaction t(base());
            insertar(1);
            EXPECT_THROW(caso.falla(), DbFailure);
            // A plain write, an atomic one, a savepoint, a nested transaction and even a read: all
            // must be refused with the same number while the outer guard lives.
            for (const std::function<void()>& despues : std::initializer_list<std::function<void()>>{
                     [&] { insertar(2); },
                     [&] { RunAtomically(base(), kInsertar, {2}); },
                     [&] { Savepoint s(base()); },
                     [&] { Transaction otra(base()); },
                     [&] { numeros(); },
                 }) {
                try {
                    despues();
                    ADD_FAILURE() << "ran on a transaction that had ended";
                } catch (const DbFailure& f) {
                    EXPECT_EQ(f.nativeError(), SqlServerNumbers::TransactionEnded) << f.what();
                }
            }
            // The engine's transaction is over, but the connection goes on reporting one until the
            // outer guard ends; that is what keeps later statements from running on their own.
            EXPECT_TRUE(base().Connection().inTransaction());
            try {
                t.commit();
                ADD_FAILURE() << "committed a transaction that had ended";
            } catch (const DbFailure& f) {
                EXPECT_EQ(f.error().Description, QStringLiteral("La transacción fue deshecha; no se grabó nada."));
            }
        }
        EXPECT_FALSE(base().Connection().inTransaction());
        // Row 1, written before the failure, is gone too, and none of the later attempts left a
        // row.
        EXPECT_EQ(numeros(), std::vector<int>{});
        // The guard gone, the connection runs statements of their own again.
        insertar(3);
        EXPECT_EQ(numeros(), std::vector<int>{3});
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, EscrituraPorLotes, ::testing::Values(Via::SQLite, Via::Odbc),
                         [](const ::testing::TestParamInfo<Via>& i) {
                             // These names become part of the test names, so they must be unique
                             // and hold only letters, digits or underscores.
                             return i.param == Via::SQLite ? std::string("SQLite") : std::string("Odbc");
                         });

}  // namespace
