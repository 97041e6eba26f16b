// The collation and T-SQL functions on a real SQLite file, opened with the plain C API as the
// data layer's handle is, and queried in the suite's dialect through the rewrite.
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dataaccess/SqlServerDialect.h"
#include "workstation/Clock.h"

namespace {

// Fixture giving each test its own temporary database file and connection, so rows, tables and
// identity values never carry over between tests. Statements take two routes: exec() hands SQL to
// SQLite unchanged, so it must already be valid there, while run() and value() pass it through
// prepareForSqlite() first.
class SqlServerSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QByteArray path = (dir_.path() + QStringLiteral("/datos.db")).toUtf8();
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        // With extended codes on, a step reports the detailed code, such as 2067 for a unique
        // constraint. run() masks it back to the primary one.
        sqlite3_extended_result_codes(db_, 1);
        // Functions and collations belong to one connection, and SQLite refuses a CREATE TABLE
        // naming a collation it does not know, so this has to come before the table below.
        ASSERT_TRUE(SqlServerDialect::registerOn(db_));
        exec("CREATE TABLE t (id INTEGER PRIMARY KEY, code TEXT COLLATE SQLSERVER)");
    }
    void TearDown() override {
        // The clock is static and would outlast the fixture, so the time one test pins is replaced
        // with a null QDateTime after every test, including those that never set it.
        Clock::setFixed(QDateTime());
        // db_ is still null if SetUp stopped early, which sqlite3_close accepts as a no-op.
        // Closing here also comes before dir_ is destroyed and removes the file.
        sqlite3_close(db_);
    }

    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // keeps running.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }

    // Replaces the contents of t. Because id has no AUTOINCREMENT, numbering starts again at 1
    // once the table is empty. The values are bound rather than pasted into the SQL, so quotes and
    // trailing blanks arrive intact.
    void fill(const QStringList& codes) {
        exec("DELETE FROM t");
        for (const QString& c : codes) ASSERT_EQ(run("INSERT INTO t (code) VALUES (?)", {c}).first(), "done");
    }

    // Runs T-SQL (rewritten for SQLite) with text parameters; gives the first column of every
    // row ('text', numbers bare, NULL), "done" for no rows, or "error <code>: <message>".
    QStringList run(const QString& tsql, const QStringList& params = {}) {
        const QByteArray sql = SqlServerDialect::prepareForSqlite(tsql).toUtf8();
        sqlite3_stmt* st = nullptr;
        // A failed prepare leaves st null, so there is nothing to finalize on this path. The
        // "error prepare" prefix has no number, which lets tests tell it from a failure while
        // stepping.
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("error prepare: ") + QString::fromUtf8(sqlite3_errmsg(db_))};
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].toUtf8();
            // Parameters count from 1 in SQLite. SQLITE_TRANSIENT makes it take its own copy,
            // which is needed because v is gone at the end of this iteration, before the first
            // step.
            sqlite3_bind_text(st, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // The storage type SQLite reports decides the format, so the number 12 and the text
            // '12' give different results and a wrong return type fails a test.
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL: rows << QStringLiteral("NULL"); break;
            case SQLITE_INTEGER: rows << QString::number(sqlite3_column_int64(st, 0)); break;
            // Fifteen digits hide binary rounding noise, so 2.68 prints as 2.68. A whole value
            // loses its point: 3.0 prints as 3, the same as an integer.
            case SQLITE_FLOAT: rows << QString::number(sqlite3_column_double(st, 0), 'g', 15); break;
            default:
                // The quotes make an empty string and trailing blanks visible in the result.
                rows << QLatin1Char('\'') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                            QLatin1Char('\'');
            }
        }
        // An error discards the rows read before it. The mask keeps the primary code, so 2067
        // becomes 19. The message is substituted last, so a percent sign inside it is not taken
        // for a placeholder.
        if (rc != SQLITE_DONE) rows = {QStringLiteral("error %1: %2").arg(rc & 0xFF).arg(QString::fromUtf8(sqlite3_errmsg(db_)))};
        else if (rows.isEmpty()) rows << QStringLiteral("done");
        // An unfinalized statement would make sqlite3_close in TearDown refuse to close the
        // connection.
        sqlite3_finalize(st);
        return rows;
    }
    // For queries giving one row this is that row's text; several rows come out joined by a bar,
    // so an unexpected extra row also breaks the comparison.
    QString value(const QString& tsql) { return run(tsql).join(QLatin1Char('|')); }

    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
};

TEST_F(SqlServerSqlite, LaIntercalacionIgnoraMayusculasYBlancosFinalesPeroNoAcentos) {
    struct Case {
        QString stored, sought;
        bool equal;
    };
    // Trailing blanks and case do not count, but leading blanks and accents do: "ot  " equals
    // "OT", while " ab" differs from "ab".
    const std::vector<Case> cases = {
        {"ot  ", "OT", true},       {"ÁRBOL", "árbol", true}, {"a", "á", false},     {"ÑANDÚ", "ñandú", true},
        {"ñ", "n", false},          {"PINGÜINO", "pingüino", true}, {"pinguino", "pingüino", false},
        {"ŁÓDŹ", "łódź", true},     {"ab", "ab ", true},      {" ab", "ab", false},  {"abc", "abd", false},
        // Longer than a machine word: the case, accent or last character that differs lies
        // past the first eight bytes, or the shorter text ends there.
        {"000100000001x", "000100000001X", true}, {"000100000001A", "000100000002A", false},
        {"comprobante árbol", "COMPROBANTE ÁRBOL", true}, {"comprobante arbol", "comprobante árbol", false},
        {"0001000000011234", "0001000000011235", false}, {"0001000000011234   ", "0001000000011234", true},
        {"00010000", "000100000001", false},
    };
    for (const Case& c : cases) {
        fill({c.stored});
        // The bound parameter has no collation of its own, so the comparison uses the one declared
        // on the column. With a single row stored, the count is 1 for equal and 0 for different.
        EXPECT_EQ(run("SELECT COUNT(*) FROM t WHERE code = ?", {c.sought}).first(), c.equal ? "1" : "0")
            << c.stored.toStdString() << " = " << c.sought.toStdString();
    }
}

TEST_F(SqlServerSqlite, LaIntercalacionOrdenaAgrupaYMantieneClavesUnicas) {
    // An accent only breaks ties: 'Árbol' follows 'arbol' but still precedes 'arco', since b comes
    // before c. The underscore sorts ahead of letters, which puts 'a_b' before 'ab'.
    fill({"zeta", "oso", "ñandú", "Nube", "arco", "Árbol", "arbol", "ab", "a_b", "nz"});
    // Accents order after the letters (árbol beside arbol); ñ is a letter after n.
    EXPECT_EQ(run("SELECT code FROM t ORDER BY code"),
              QStringList({"'a_b'", "'ab'", "'arbol'", "'Árbol'", "'arco'", "'Nube'", "'nz'", "'ñandú'", "'oso'", "'zeta'"}));
    // Past the first eight bytes too, letters order without regard to case.
    fill({"000100000002a", "000100000001B", "000100000001a", "00010000", "000100000001ñ", "000100000001o"});
    // A text that is a prefix of the others comes first, and ñ falls before o in the thirteenth
    // character too.
    EXPECT_EQ(run("SELECT code FROM t ORDER BY code"),
              QStringList({"'00010000'", "'000100000001a'", "'000100000001B'", "'000100000001ñ'", "'000100000001o'",
                           "'000100000002a'"}));

    fill({"OT", "ot ", "Ot", "ÓT"});
    // 'OT', 'ot ' and 'Ot' form one group of three; 'ÓT' stays apart and sorts after it.
    EXPECT_EQ(run("SELECT COUNT(*) FROM t GROUP BY code ORDER BY code"), QStringList({"3", "1"}));

    // The index behind UNIQUE inherits the column's collation, so 'ot ' collides with 'OT' whereas
    // 'ÓT' is accepted as another key.
    exec("CREATE TABLE u (code TEXT COLLATE SQLSERVER UNIQUE)");
    EXPECT_EQ(run("INSERT INTO u VALUES ('OT')").first(), "done");
    EXPECT_TRUE(run("INSERT INTO u VALUES ('ot ')").first().startsWith("error 19"));  // SQLITE_CONSTRAINT
    EXPECT_EQ(run("INSERT INTO u VALUES ('ÓT')").first(), "done");
}

TEST_F(SqlServerSqlite, LikeCoincideComoComparaLaIntercalacion) {
    struct Case {
        // An empty escape selects the LIKE form without an ESCAPE clause.
        QString value, pattern, escape;
        bool matches;
    };
    // The underscore stands for one character, not one byte: ñ takes two bytes in UTF-8 and still
    // matches. "abcb" against "%b" needs the search to go on past the first b, because the pattern
    // must reach the end of the text.
    const std::vector<Case> cases = {
        {"ÁRBOL", "%rb%", "", true},   {"árbol", "ÁRB%", "", true},   {"arbol", "árb%", "", false},
        {"Peña", "%PEÑA", "", true},   {"Pena", "%peña", "", false},  {"abc", "a_c", "", true},
        {"ac", "a_c", "", false},      {"ñ", "_", "", true},          {"aXbXc", "a%b%c", "", true},
        {"abcb", "%b", "", true},      {"abca", "%b", "", false},     {"", "%", "", true},
        {"10%", "10!%", "!", true},    {"105", "10!%", "!", false},   {"a_b", "a!_b", "!", true},
        {"axb", "a!_b", "!", false},
    };
    for (const Case& c : cases) {
        fill({c.value});
        const QString sql = c.escape.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM t WHERE code LIKE ?")
                                               : QStringLiteral("SELECT COUNT(*) FROM t WHERE code LIKE ? ESCAPE ?");
        const QStringList params = c.escape.isEmpty() ? QStringList{c.pattern} : QStringList{c.pattern, c.escape};
        EXPECT_EQ(run(sql, params).first(), c.matches ? "1" : "0") << c.value.toStdString() << " LIKE " << c.pattern.toStdString();
    }
    // A null operand gives NULL rather than 0.
    EXPECT_EQ(value("SELECT NULL LIKE 'a'"), "NULL");
    // The escape must be a single character. Only the common "error" prefix is checked, so failing
    // at prepare or at step would both do.
    EXPECT_TRUE(value("SELECT 'a' LIKE 'a' ESCAPE '!!'").startsWith("error"));
}

TEST_F(SqlServerSqlite, LasFuncionesDeTextoSiguenASqlServer) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // Expected values use the notation of run(). SUBSTRING counts its length from the requested
    // start even before position 1: start 0 with length 3 spans positions 0 to 2, leaving 'ab',
    // and start -1 spans -1 to 1, leaving 'a'. CHARINDEX returns a position in the whole text even
    // when given a start, hence 4 for 'abcb' from 3.
    const std::vector<Case> cases = {
        {"LEN('ab  ')", "2"},
        {"LEN('  ab')", "4"},
        {"LEN('ñandú')", "5"},
        {"LEN(123)", "3"},
        {"LEN(NULL)", "NULL"},
        {"CHARINDEX('rb', 'ÁRBOL')", "2"},
        {"CHARINDEX('N', 'sSnN')", "3"},
        {"CHARINDEX('a', 'á')", "0"},
        {"CHARINDEX('x', 'abc')", "0"},
        {"CHARINDEX('b', 'abcb', 3)", "4"},
        {"CHARINDEX('b', 'abc', 0)", "2"},
        {"CHARINDEX('', 'abc')", "0"},
        {"CHARINDEX(NULL, 'abc')", "NULL"},
        {"SUBSTRING('abcdef', 2, 3)", "'bcd'"},
        {"SUBSTRING('abcdef', 0, 3)", "'ab'"},
        {"SUBSTRING('abcdef', -1, 3)", "'a'"},
        {"SUBSTRING('abcdef', 5, 10)", "'ef'"},
        {"SUBSTRING('abc', 10, 2)", "''"},
        {"SUBSTRING('ñandú', 2, 3)", "'and'"},
        {"SUBSTRING('000100000001A', 13, 1)", "'A'"},
        {"LEFT('ñandú', 2)", "'ña'"},
        {"RIGHT('abc', 2)", "'bc'"},
        {"RIGHT('ab', 5)", "'ab'"},
        {"SPACE(3)", "'   '"},
        {"SPACE(-1)", "NULL"},
        {"REPLICATE('ab', 3)", "'ababab'"},
        {"REPLICATE('x', 0)", "''"},
        {"CONCAT('a', NULL, 1, 2.5)", "'a12.5'"},
        {"CONCAT(NULL, NULL)", "''"},
        {"UPPER('árbol ñ ł')", "'ÁRBOL Ñ Ł'"},
        {"LOWER('ÁRBOL Ñ Ł')", "'árbol ñ ł'"},
        {"ISNULL(NULL, 'x')", "'x'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression)).toStdString(), std::string(c.expected))
            << c.expression;
    }
    EXPECT_TRUE(value("SELECT SUBSTRING('abc', 1, -1)").startsWith("error"));
}

TEST_F(SqlServerSqlite, ConvertCubreLasFormasDeLaSuite) {
    struct Case {
        const char* expression;
        const char* expected;  // "mismatch" for a conversion error
    };
    // Without a length, NVARCHAR cuts at 30 characters, while MAX keeps all 34. INT drops
    // decimals, but DECIMAL rounds halves away from zero, so 2.675 gives 2.68 and -2.675 gives
    // -2.68. Decimal(3,1) leaves two digits before the point, too few for 123.4. Style 103 reads
    // day first and 101 month first, so '05/03/2024' and '03/05/2024' both become 5 March.
    const std::vector<Case> cases = {
        {"CONVERT(NVARCHAR, '2024-03-05 14:30:15', 103)", "'05/03/2024'"},
        {"CONVERT(VARCHAR(10), '2024-03-05', 103)", "'05/03/2024'"},
        {"CONVERT(NVARCHAR, '2024-03-05 14:30:15', 112)", "'20240305'"},
        {"CONVERT(NVARCHAR, '2024-03-05 14:30:15')", "'2024-03-05 14:30:15'"},
        {"CONVERT(NVARCHAR, 'abc', 103)", "'abc'"},
        {"CONVERT(NVARCHAR(5), 'abcdefgh')", "'abcde'"},
        {"CONVERT(NVARCHAR, '1234567890123456789012345678901234')", "'123456789012345678901234567890'"},
        {"CONVERT(NVARCHAR(MAX), '1234567890123456789012345678901234')", "'1234567890123456789012345678901234'"},
        {"CONVERT(CHAR(5), 'ab')", "'ab   '"},
        {"CONVERT(NVARCHAR, 12)", "'12'"},
        {"CONVERT(VARCHAR, 2.5)", "'2.5'"},
        {"CONVERT(INT, '12')", "12"},
        {"CONVERT(INT, ' 7 ')", "7"},
        {"CONVERT(INT, '')", "0"},
        {"CONVERT(INT, 12.9)", "12"},
        {"CONVERT(INT, -12.9)", "-12"},
        {"CONVERT(INT, '12.5')", "mismatch"},
        {"CONVERT(INT, 3000000000)", "mismatch"},
        {"CONVERT(Decimal(14,2), 2.675)", "2.68"},
        {"CONVERT(Decimal(14,2), '1234.567')", "1234.57"},
        {"CONVERT(NUMERIC(10,2), -2.675)", "-2.68"},
        {"CONVERT(DECIMAL(14,0), 2.5)", "3"},
        {"CONVERT(Decimal(3,1), 123.4)", "mismatch"},
        {"CONVERT(Decimal(14,2), 'abc')", "mismatch"},
        {"CONVERT(Decimal(14,2), NULL)", "NULL"},
        {"CONVERT(DATETIME, '05/03/2024', 103)", "'2024-03-05 00:00:00'"},
        {"CONVERT(DATETIME, '03/05/2024 14:30', 101)", "'2024-03-05 14:30:00'"},
        {"CONVERT(DATETIME, '2024-03-05T14:30:15.123')", "'2024-03-05 14:30:15'"},
        {"CONVERT(DATETIME, '20240305')", "'2024-03-05 00:00:00'"},
        {"CONVERT(DATE, '2024-03-05 14:30:15')", "'2024-03-05 00:00:00'"},
        {"CONVERT(DATETIME, '31/02/2024', 103)", "mismatch"},
        {"FN_SOLO_FECHA('2024-03-05 14:30:15')", "'2024-03-05 00:00:00'"},
        {"dbo.FN_SOLO_FECHA(NULL)", "NULL"},
        {"FN_SOLO_FECHA('no es fecha')", "mismatch"},
        {"YEAR('2024-03-05 14:30:15')", "2024"},
        {"MONTH('2024-03-05 14:30:15')", "3"},
        {"DAY('2024-03-05 14:30:15')", "5"},
    };
    for (const Case& c : cases) {
        const QString got = value(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression));
        if (std::string(c.expected) == "mismatch") {
            // 20 is SQLITE_MISMATCH, so a conversion that fails with another code does not pass.
            EXPECT_TRUE(got.startsWith(QStringLiteral("error 20"))) << c.expression << " gave " << got.toStdString();
        } else {
            EXPECT_EQ(got.toStdString(), std::string(c.expected)) << c.expression;
        }
    }
    // Code 1 instead of "error prepare" shows that an unknown type name gets through preparation
    // and is rejected when the statement runs.
    EXPECT_EQ(value("SELECT CONVERT(FOO, 1)"), "error 1: Type FOO is not a defined system type.");
    EXPECT_TRUE(value("SELECT CONVERT(NVARCHAR, '2024-03-05', 999)").startsWith("error 1: 999 is not a valid style"));
}

TEST_F(SqlServerSqlite, ElMasUneTextosYSumaNumeros) {
    exec("CREATE TABLE m (id INTEGER PRIMARY KEY, suc TEXT, num TEXT, let TEXT, imp REAL, iva REAL, nada TEXT)");
    exec("INSERT INTO m VALUES (7, '0001', '00000001', 'A', 100.5, 21, NULL)");
    struct Case {
        const char* expression;
        const char* expected;  // "mismatch" for a conversion error
    };
    // Operand types decide what + means, pair by pair from the left. Two texts are joined; a
    // number on either side makes the other be read as a number, so 100.5 + '00000001' gives
    // 101.5.
    const std::vector<Case> cases = {
        {"suc + num + let", "'000100000001A'"},
        {"imp + iva", "121.5"},
        {"id + id", "14"},
        {"'Cuotas: ' + CAST(id AS varchar(20))", "'Cuotas: 7'"},
        {"imp + num", "101.5"},          // the text is read as a number
        {"num + id + let", "mismatch"},  // '00000001' + 7 is 8, and 8 + 'A' fails
        {"suc + nada", "NULL"},
        {"let + imp", "mismatch"},
    };
    for (const Case& c : cases) {
        const QString got = value(QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) + QStringLiteral(" FROM m"));
        if (std::string(c.expected) == "mismatch") {
            EXPECT_TRUE(got.startsWith(QStringLiteral("error 20"))) << c.expression << " gave " << got.toStdString();
        } else {
            EXPECT_EQ(got.toStdString(), std::string(c.expected)) << c.expression;
        }
    }
    // The operator has to work in a WHERE clause too, and with column names in another case than
    // the table declares.
    EXPECT_EQ(value("SELECT COUNT(*) FROM m WHERE SUC + NUM + LET = '000100000001A'"), "1");
}

TEST_F(SqlServerSqlite, IfNotExistsInsertaUnaVezEIdentityDaLaClaveNueva) {
    // One dispatch row per distinct text, however often the batch runs.
    const QString guarded = QStringLiteral(
        "if not exists(select id, code from t where code = 'L1') "
        " INSERT INTO t(code) VALUES ('L1')");
    EXPECT_EQ(run(guarded).first(), "done");
    EXPECT_EQ(value("SELECT @@IDENTITY AS ID FROM t"), "1");
    EXPECT_EQ(run(guarded).first(), "done");
    EXPECT_EQ(value("SELECT COUNT(*) FROM t"), "1");
    // 'l1 ' finds 'L1' through the column's collation, so the guard holds and row 2 is inserted,
    // here with INTO left out.
    EXPECT_EQ(run("IF EXISTS (SELECT 1 FROM t WHERE code = 'l1 ') INSERT t (code) VALUES ('L2')").first(), "done");
    EXPECT_EQ(value("SELECT @@IDENTITY"), "2");
    // The guard is false, so neither row may change. It has to cover the whole OR: if it were
    // bound only to the last term, id = 1 would still be updated to 'X'.
    EXPECT_EQ(run("IF EXISTS (SELECT 1 FROM t WHERE code = 'L9') UPDATE t SET code = 'X' WHERE id = 1 OR id = 2").first(), "done");
    // Here the guard is true and only id 1 exists among the two named, so 'L2' stays as it was.
    EXPECT_EQ(run("IF NOT EXISTS (SELECT 1 FROM t WHERE code = 'L9') UPDATE t SET code = 'Y' WHERE id = 1 OR id = 9").first(), "done");
    EXPECT_EQ(run("SELECT code FROM t ORDER BY id"), QStringList({"'Y'", "'L2'"}));
}

TEST_F(SqlServerSqlite, GetdateLeeElRelojDelPrograma) {
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    EXPECT_EQ(value("select  getDate() as fecha"), "'2024-03-05 14:30:15'");
    fill({"a"});
    // One row is needed in t, since the SELECT yields a value per row.
    EXPECT_EQ(value("SELECT CONVERT(NVARCHAR, GETDATE(), 103) FROM t"), "'05/03/2024'");
}

}  // namespace
