#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "dataaccess/SchemaInstaller.h"
#include "dataaccess/SqliteStatements.h"
#include "fixtures/TestDatabase.h"

namespace {

// A small table shaped like the suite's code tables: a padded text key and a few values.
const char* kOrders = R"(
CREATE TABLE T_PRUEBA (
  TC NVARCHAR(4) COLLATE SQLSERVER NOT NULL,
  NUMERO INT NOT NULL,
  NOMBRE NVARCHAR(50) COLLATE SQLSERVER,
  IMPORTE MONEY,
  FECHA DATETIME,
  NOTA NTEXT COLLATE SQLSERVER,
  PRIMARY KEY (TC, NUMERO));
INSERT INTO T_PRUEBA VALUES ('OT', 1, 'Ana', 10.5, '2026-12-01 09:30:00', NULL);
INSERT INTO T_PRUEBA VALUES ('OT', 2, 'Bruno', 20, '2026-12-02 10:00:00', '');
INSERT INTO T_PRUEBA VALUES ('FC', 7, 'Carla', 30.25, '2026-12-03 11:15:00', 'x');
)";

class DataAccessTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        seed(kOrders);
    }
    long count(const QString& where) { return scalar("SELECT COUNT(*) FROM T_PRUEBA WHERE " + where).toInt(); }
};

TEST_F(DataAccessTest, UnaBaseNuevaSeCreaConLaVersionDelEsquema) {
    EXPECT_TRUE(QFile::exists(DataAccess::embeddedPath(name)));
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), SchemaInstaller::latestVersion());
    // A name that is not a plain name never becomes a path.
    for (const char* bad : {"../fuera", "/etc/passwd", "a/b", ""}) {
        DataAccess other;
        other.Database = bad;
        EXPECT_FALSE(other.Connect()) << bad;
        EXPECT_GT(other.Connection().Errors().Count(), 0);
    }
}

TEST_F(DataAccessTest, LasSentenciasDeLaSuiteCorrenComoLasCorreriaSqlServer) {
    // Read with the suite's hints and TOP, keys compared ignoring case and trailing blanks.
    Recordset rs;
    db.OpenRecordset("SELECT TOP 1 * FROM dbo.T_PRUEBA with(nolock) WHERE TC = 'ot  ' ORDER BY NUMERO DESC", rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text("nombre"), "Bruno");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    long affected = 0;
    EXPECT_TRUE(db.Execute("DELETE T_PRUEBA WHERE TC = 'FC'", &affected));
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(count("TC = 'FC'"), 0);

    // A batch, one statement a line, whose literal holds a line break.
    EXPECT_TRUE(db.Execute("INSERT T_PRUEBA (TC, NUMERO, NOTA) VALUES ('RC', 1, 'uno\r\ndos')\r\n"
                           "UPDATE T_PRUEBA SET NOMBRE = 'Dora' WHERE TC = 'RC'"));
    EXPECT_EQ(scalar("SELECT NOTA FROM T_PRUEBA WHERE TC = 'RC'").toString(), "uno\r\ndos");
    EXPECT_EQ(scalar("SELECT NOMBRE FROM T_PRUEBA WHERE TC = 'rc'").toString(), "Dora");
    EXPECT_EQ(scalar("SELECT ISNULL(NOTA, 'nada') FROM T_PRUEBA WHERE NUMERO = 1 AND TC = 'OT'").toString(), "nada");
}

TEST_F(DataAccessTest, LasFallasQuedanEnLaListaDeErroresConNumerosDeSqlServer) {
    struct Case {
        const char* sql;
        int native;
    };
    const Case cases[] = {
        {"INSERT INTO T_PRUEBA (TC, NUMERO) VALUES ('ot ', 1)", 2627},  // same key as 'OT', 1
        {"INSERT INTO T_PRUEBA (TC, NUMERO) VALUES (NULL, 9)", 515},
        {"SELECT NOEXISTE FROM T_PRUEBA", 207},
        {"SELECT * FROM NO_EXISTE", 208},
    };
    for (const auto& c : cases) {
        db.Connection().Errors().Clear();
        EXPECT_FALSE(db.Execute(c.sql)) << c.sql;
        ASSERT_EQ(db.Connection().Errors().Count(), 1) << c.sql;
        EXPECT_EQ(db.Connection().Errors().Item(0).NativeError, c.native) << c.sql;
        EXPECT_EQ(db.Connection().Errors().Item(0).Statement.contains("T_PRUEBA") ||
                      db.Connection().Errors().Item(0).Statement.contains("NO_EXISTE"),
                  true);
    }
    // A failing statement of a batch does not stop the others; the list keeps every failure.
    db.Connection().Errors().Clear();
    EXPECT_FALSE(db.Execute("INSERT INTO T_PRUEBA (TC, NUMERO) VALUES ('OT', 1)\nINSERT INTO T_PRUEBA (TC, NUMERO) VALUES ('OT', 3)"));
    EXPECT_EQ(db.Connection().Errors().Count(), 1);
    EXPECT_EQ(count("TC = 'OT' AND NUMERO = 3"), 1);
    // Opening a recordset raises what failed.
    Recordset rs;
    try {
        db.OpenRecordset("SELECT * FROM NO_EXISTE", rs);
        ADD_FAILURE() << "no error raised";
    } catch (const BuzonError& e) {
        EXPECT_TRUE(e.info().description.contains("208")) << e.info().description.toStdString();
    }
}

TEST_F(DataAccessTest, LosValoresDeAfueraSiguenSiendoValores) {
    const QString hostile = "O'Brien'); DROP TABLE T_PRUEBA; --";
    // Through the quoting helper...
    EXPECT_TRUE(db.Execute("INSERT INTO T_PRUEBA (TC, NUMERO, NOMBRE) VALUES ('X', 1, " + db.SqlValue(hostile) + ")"));
    // ...and bound.
    EXPECT_TRUE(db.Execute("INSERT INTO T_PRUEBA (TC, NUMERO, NOMBRE) VALUES ('X', 2, ?)", QVariantList{hostile}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_PRUEBA WHERE NOMBRE = " + db.SqlValue(hostile)).toInt(), 2);
    EXPECT_TRUE(db.LookupValue("T_PRUEBA", hostile, "NUMERO", "NOMBRE").isValid());
    EXPECT_EQ(count("1=1"), 5);

    struct Case {
        QVariant value;
        const char* kind;
        const char* literal;
    };
    const Case cases[] = {
        {QString("l'eau"), "'", "'l''eau'"},
        {QString("12,50"), "@", "12.5"},
        {QString("12.50"), "@", "12.5"},
        {42, "@", "42"},
        {QString("1; DROP TABLE X"), "@", "NULL"},
        {QDateTime(QDate(2026, 12, 13), QTime(8, 5, 0)), "'", "'2026-12-13 08:05:00'"},
    };
    for (const auto& c : cases) EXPECT_EQ(db.SqlValue(c.value, c.kind), c.literal) << c.literal;
}

TEST_F(DataAccessTest, FindLookupYMax) {
    Recordset rs;
    EXPECT_TRUE(db.FindRecord("T_PRUEBA", "carla", "NOMBRE", rs));
    EXPECT_EQ(rs.value("NUMERO").toInt(), 7);
    EXPECT_FALSE(db.FindRecord("T_PRUEBA", "Nadie", "NOMBRE", rs));
    EXPECT_TRUE(rs.Bof());
    // A key and a condition; a condition alone; a WHERE text with its order.
    EXPECT_TRUE(db.FindRecord("T_PRUEBA", "OT", "TC", rs, 8, "NUMERO = 2"));
    EXPECT_EQ(rs.text("NOMBRE"), "Bruno");
    EXPECT_TRUE(db.FindRecord("T_PRUEBA", QString(), "TC", rs, 8, " WHERE TC = 'OT' ORDER BY NUMERO DESC"));
    EXPECT_EQ(rs.value("NUMERO").toInt(), 2);

    EXPECT_EQ(db.LookupValue("T_PRUEBA", 7, "NOMBRE", "NUMERO", 3).toString(), "Carla");
    EXPECT_FALSE(db.LookupValue("T_PRUEBA", 99, "NOMBRE", "NUMERO", 3).isValid());
    EXPECT_EQ(db.MaxValue("T_PRUEBA", "NUMERO").toInt(), 7);
    EXPECT_EQ(db.MaxValue("T_PRUEBA", "NUMERO", "TC = 'OT'").toInt(), 2);
    EXPECT_THROW(db.LookupValue("T_PRUEBA; DROP TABLE T_PRUEBA", 1, "NOMBRE", "NUMERO"), BuzonError);
}

TEST_F(DataAccessTest, LasSentenciasRepetidasSePreparanUnaSolaVez) {
    SqliteStatements* sentencias = db.Connection().sqliteStatements();
    ASSERT_NE(sentencias, nullptr);
    const int antes = sentencias->preparedCount();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(db.LookupValue("T_PRUEBA", i % 2 + 1, "NOMBRE", "NUMERO", 3).toString(), i % 2 ? "Bruno" : "Ana");
        Recordset rs;
        EXPECT_TRUE(db.FindRecord("T_PRUEBA", i % 2 ? "OT" : "FC", "TC", rs));
        EXPECT_EQ(db.Run("UPDATE T_PRUEBA SET IMPORTE = ? WHERE TC = 'FC'", {i}), 1);
        EXPECT_TRUE(db.Execute("UPDATE dbo.T_PRUEBA with(nolock) SET NOTA = NOTA WHERE TC = 'OT'"));
        EXPECT_EQ(db.MaxValue("T_PRUEBA", "NUMERO", "TC = 'OT'").toInt(), 2);
    }
    EXPECT_EQ(sentencias->preparedCount() - antes, 5);
    // A batch is split and prepared statement by statement each time.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(db.Execute("UPDATE T_PRUEBA SET NOTA = NOTA\nUPDATE T_PRUEBA SET NOMBRE = NOMBRE"));
    EXPECT_EQ(sentencias->preparedCount() - antes, 9);

    // The same search nested in its own loop: the open one keeps its statement and its place.
    QStringList pares;
    Recordset fuera, dentro;
    for (db.FindRecord("T_PRUEBA", "OT", "TC", fuera); !fuera.Eof(); fuera.MoveNext()) {
        ASSERT_TRUE(db.FindRecord("T_PRUEBA", "FC", "TC", dentro));
        pares << fuera.text("NOMBRE") + "/" + dentro.text("NOMBRE");
    }
    EXPECT_EQ(pares, QStringList({"Ana/Carla", "Bruno/Carla"}));

    // A kept statement sees the table as it is now.
    seed("ALTER TABLE T_PRUEBA ADD COLUMN EXTRA INT");
    ASSERT_TRUE(db.FindRecord("T_PRUEBA", "FC", "TC", dentro));
    EXPECT_TRUE(dentro.hasField("EXTRA"));
    EXPECT_TRUE(dentro.Fields("EXTRA").IsNull());

    // A search remembers its statement; one closed with the connection is prepared anew.
    dentro.Close();
    db.Disconnect();
    ASSERT_TRUE(db.Connect());
    ASSERT_TRUE(db.FindRecord("T_PRUEBA", "FC", "TC", dentro));
    EXPECT_EQ(dentro.text("NOMBRE"), "Carla");
    EXPECT_EQ(db.LookupValue("T_PRUEBA", 2, "NOMBRE", "NUMERO", 3).toString(), "Bruno");
}

TEST_F(DataAccessTest, LaTransaccionAbarcaCadaSentenciaDeLaConexion) {
    DataAccess otra;
    otra.Database = name;
    ASSERT_TRUE(otra.Connect());
    const QString insertar = QStringLiteral("INSERT INTO T_PRUEBA (TC, NUMERO, NOMBRE) VALUES (?, ?, ?)");
    {
        Transaction guard(db);
        const qint64 numero = db.NextId("T_PRUEBA", "NUMERO", "TC = ?", {"OT"});
        EXPECT_EQ(numero, 3);
        EXPECT_EQ(db.Run(insertar, {"OT", numero, "Dario"}), 1);
        // The connection reads its own write; nobody else sees it before the commit.
        EXPECT_EQ(db.LookupValue("T_PRUEBA", numero, "NOMBRE", "NUMERO", 3).toString(), "Dario");
        EXPECT_TRUE(otra.LookupValue("T_PRUEBA", numero, "NOMBRE", "NUMERO", 3).isNull());
    }  // left without commit: rolled back
    EXPECT_EQ(count("TC = 'OT'"), 2);
    {
        Transaction guard(db);
        db.Run(insertar, {"OT", db.NextId("T_PRUEBA", "NUMERO", "TC = ?", {"OT"}), "Dario"});
        guard.commit();
    }
    EXPECT_EQ(otra.LookupValue("T_PRUEBA", 3, "NOMBRE", "NUMERO", 3).toString(), "Dario");
    // Only a data statement counts rows; the engine's last count is not another statement's.
    long cambiadas = -1;
    EXPECT_TRUE(db.Execute("UPDATE T_PRUEBA SET NOTA = 'n' WHERE TC = 'OT'", &cambiadas));
    EXPECT_EQ(cambiadas, 3);
    EXPECT_TRUE(db.Execute("CREATE TABLE T_OTRA (A INT)", &cambiadas));
    EXPECT_EQ(cambiadas, 0);

    // A refused write raises the engine's failure with SQL Server's number.
    try {
        db.Run(insertar, {"ot ", 1, "Otra Ana"});
        ADD_FAILURE() << "no error raised";
    } catch (const DbFailure& e) {
        EXPECT_EQ(e.nativeError(), 2627);
        EXPECT_TRUE(e.error().Description.contains("UNIQUE")) << e.error().Description.toStdString();
    }
    // A value missing for a mark is the caller's mistake, not a NULL.
    db.Connection().Errors().Clear();
    EXPECT_FALSE(db.Execute(insertar, QVariantList{"XX", 1}));
    EXPECT_EQ(db.Connection().Errors().Count(), 1);
    EXPECT_EQ(count("TC = 'XX'"), 0);
}

// A long body (a sent message's row) goes into its column as it was written, whatever its script,
// and the log it filled is copied back into the database file by the connection's own helper,
// with no further statement of this connection; the close still ends the log.
TEST_F(DataAccessTest, UnTextoLargoSeGrabaComoSeEscribioYElLogVuelveSoloAlArchivo) {
    QString nota;
    for (int i = 0; nota.size() < 6 * 1024 * 1024; ++i)
        nota += QStringLiteral("<p>Línea %1 · 東京 · 😀 · niño</p>").arg(i);
    const QString ruta = DataAccess::embeddedPath(name);
    const qint64 antes = QFileInfo(ruta).size();
    {
        Transaction guard(db);
        db.Run(QStringLiteral("INSERT INTO T_PRUEBA (TC, NUMERO, NOTA) VALUES ('L', 1, ?)"), {nota});
        // A lone half of a pair is no character: it is kept as the replacement character.
        db.Run(QStringLiteral("INSERT INTO T_PRUEBA (TC, NUMERO, NOTA) VALUES ('L', 2, ?)"),
               {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")});
        guard.commit();
    }
    EXPECT_EQ(scalar("SELECT NOTA FROM T_PRUEBA WHERE TC = 'L' AND NUMERO = 1").toString(), nota);
    EXPECT_EQ(scalar("SELECT NOTA FROM T_PRUEBA WHERE TC = 'L' AND NUMERO = 2").toString(), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(scalar("SELECT LENGTH(CAST(NOTA AS BLOB)) FROM T_PRUEBA WHERE TC = 'L' AND NUMERO = 1").toLongLong(),
              nota.toUtf8().size());
    const QDeadlineTimer plazo(10000);
    while (QFileInfo(ruta).size() < antes + nota.toUtf8().size() && !plazo.hasExpired()) QThread::msleep(20);
    EXPECT_GE(QFileInfo(ruta).size(), antes + nota.toUtf8().size()) << "the row is in the database file";
    db.Disconnect();
    EXPECT_FALSE(QFile::exists(ruta + QStringLiteral("-wal"))) << "the last close ends the log";
}

}  // namespace
