#include <gtest/gtest.h>
#include <QDateTime>

#include "dataaccess/DataAccess.h"
#include "fixtures/OdbcSqlite.h"
#include "fixtures/ServerProcess.h"

namespace {

// A connection named by a server goes through ODBC; the SQL text it is given in the suite's
// dialect must suit the engine that answers there, whatever the driver's name said.
TEST(DataAccessOdbc, HablaElDialectoQueInformaSuMotor) {
    OdbcSqlite odbc;
    if (!odbc.problema().isEmpty()) {
        if (ServerProcess::runningUnderCi()) FAIL() << odbc.problema().toStdString();
        GTEST_SKIP() << odbc.problema().toStdString();
    }
    const QString base = odbc.crearBase("motor",
                                        "CREATE TABLE T (CODIGO NVARCHAR(10), NOMBRE NVARCHAR(50), ALTA DATETIME);\n"
                                        "INSERT INTO T VALUES ('A1', 'Ana', NULL), ('B2', 'Bruno', NULL);");
    DataAccess db;
    db.Server = "SERVIDOR";
    db.Database = base;
    ASSERT_TRUE(db.Connect()) << db.Connection().Errors().Item(0).Description.toStdString();
    EXPECT_EQ(db.DefaultProvider(), "SQLSERVER");
    EXPECT_EQ(db.dialect(), SqlDialect::SQLite);

    // T-SQL forms rewritten for it, values bound, dates written in the engine's form.
    Recordset rs;
    db.OpenRecordset("SELECT TOP 1 NOMBRE FROM dbo.T with(nolock) WHERE CODIGO = ? ORDER BY CODIGO DESC", rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {"B2"});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text("NOMBRE"), "Bruno");
    rs.Close();
    EXPECT_EQ(db.Run("UPDATE T SET NOMBRE = ?, ALTA = ? WHERE CODIGO = ?",
                     {"O'Brien", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)), "A1"}),
              1);
    EXPECT_EQ(odbc.valor(base, "SELECT NOMBRE || '|' || ALTA FROM T WHERE CODIGO = 'A1'").toString(),
              "O'Brien|2024-03-05 10:20:30");
    EXPECT_EQ(db.Run("DELETE T WHERE CODIGO = ?", {"B2"}), 1);
    EXPECT_EQ(odbc.valor(base, "SELECT COUNT(*) FROM T").toInt(), 1);
}

}  // namespace
