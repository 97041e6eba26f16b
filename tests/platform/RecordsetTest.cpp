/*
 * Reads and edits tables through DataAccess and Recordset and checks that the way a row is fetched
 * does not change what a caller sees. The seeded rows are opened forward-only, read ahead or
 * buffered; the values must agree in type, text, number, date and nullness. One test uses a second
 * connection that goes through Qt SQL as the reference for the direct SQLite reading. Others cover
 * moving, adding, updating and deleting rows, and what happens once the row or the connection is
 * gone.
 */
#include <gtest/gtest.h>

#include "commontools/NumberText.h"
#include "fixtures/TestDatabase.h"

namespace {

// Every declared type the schema uses, with what the suite stores in them and what ends up in
// them anyway: empty texts, texts in number columns, numbers in text columns, a date column
// holding no date, a day that does not exist, a blob of no bytes.
const char* kTipos = R"(
CREATE TABLE T_TIPOS (
  ID INTEGER PRIMARY KEY,
  C_NVARCHAR NVARCHAR(40) COLLATE SQLSERVER, C_VARCHAR VARCHAR(10), C_NCHAR NCHAR(4), C_CHAR CHAR(2),
  C_NTEXT NTEXT, C_TEXT TEXT, C_VARCHARLARGO VARCHAR(8000),
  C_INT INT, C_SMALLINT SMALLINT, C_TINYINT TINYINT, C_BIGINT BIGINT,
  C_MONEY MONEY, C_SMALLMONEY SMALLMONEY, C_DECIMAL DECIMAL(14,2), C_NUMERIC NUMERIC(18,4),
  C_FLOAT FLOAT, C_REAL REAL, C_BIT BIT,
  C_DATETIME DATETIME, C_SMALLDATETIME SMALLDATETIME, C_DATE DATE, C_TIME TIME,
  C_IMAGE IMAGE, C_VARBINARY VARBINARY(50), C_GUID UNIQUEIDENTIFIER);
INSERT INTO T_TIPOS VALUES (1, 'Ñandú ação ☃', 'abc', 'ab  ', 'x', 'línea 1' || char(13) || char(10) || 'línea 2', '', 'largo',
  42, -3, 255, 9007199254740993, 12.5, 0.1, 1234.56, 3.14159, 0.001, 2.5, 1,
  '2026-12-13 09:05:07', '2026-12-13 00:00:00', '2026-12-13', '1899-12-30 10:20:30',
  X'00FF10', X'', '6F9619FF-8B86-D011-B42D-00C04FC964FF');
INSERT INTO T_TIPOS (ID) VALUES (2);
INSERT INTO T_TIPOS VALUES (3, '', '', '', '', '', 7, 8.25,
  '12abc', '', 'x', 1.5, '1,5', '', 'abc', 3, 3, 'NaNo', 0,
  'mañana', '2026-02-30 10:00:00', '2026-12', 45000.5,
  '', 'texto', 5);
)";

// Everything a caller can read of one field of one row.
struct LeidoDelCampo {
    QString name;
    int type = 0;
    int size = 0;
    QVariant value;
    bool isNull = false;
    QString text;
    double number = 0;
    QDateTime date;
    QByteArray utf8;
};

// Streamed takes the rows as the loop moves on, ReadAhead opens the same way but has the rest
// loaded before the loop, and Buffered asks for a static recordset. The three must give the same
// readings.
enum class Modo { Streamed, ReadAhead, Buffered };

std::vector<std::vector<LeidoDelCampo>> leer(DataAccess& db, const QString& sql, Modo modo) {
    Recordset rs;
    if (modo == Modo::Buffered) db.OpenRecordset(sql, rs, Ado::adOpenStatic, Ado::adLockReadOnly);
    else db.OpenRecordset(sql, rs);
    if (modo == Modo::ReadAhead) rs.RecordCount();  // every row then comes from memory
    std::vector<std::vector<LeidoDelCampo>> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < rs.FieldCount(); ++i) {
            Field& f = rs.Fields(i);
            // The values are matched to the struct by position, so a member added there in the
            // middle needs its reading added here in the same place.
            row.push_back({f.Name(), f.Type(), f.DefinedSize(), f.Value(), f.IsNull(), f.Text(), f.Number(), f.Date(),
                           f.Utf8().toByteArray()});
        }
    }
    return rows;
}

std::string describir(const QVariant& v) {
    // The type name is part of the text because two values can print alike and still differ: the
    // number 5 and the text 5 both show as 5.
    return QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(v.typeName()), v.toString()).arg(v.isNull() ? "null" : "").toStdString();
}

// The sizes are asserted before the loops index both sides; a row or field missing on one side
// ends the comparison there.
void compararLecturas(const std::vector<std::vector<LeidoDelCampo>>& esperado, const std::vector<std::vector<LeidoDelCampo>>& leido,
                      const char* como) {
    ASSERT_EQ(esperado.size(), leido.size()) << como;
    for (size_t r = 0; r < esperado.size(); ++r) {
        ASSERT_EQ(esperado[r].size(), leido[r].size()) << como;
        for (size_t c = 0; c < esperado[r].size(); ++c) {
            const LeidoDelCampo& e = esperado[r][c];
            const LeidoDelCampo& l = leido[r][c];
            const std::string where = std::string(como) + " fila " + std::to_string(r) + " " + e.name.toStdString();
            EXPECT_EQ(e.name, l.name) << where;
            EXPECT_EQ(e.type, l.type) << where;
            EXPECT_EQ(e.size, l.size) << where;
            // Compared apart from the value, because QVariant counts an integer and a double of
            // the same amount as equal, and a change of type would go unseen.
            EXPECT_EQ(e.value.typeId(), l.value.typeId()) << where << ": " << describir(e.value) << " / " << describir(l.value);
            EXPECT_EQ(e.value, l.value) << where << ": " << describir(e.value) << " / " << describir(l.value);
            EXPECT_EQ(e.isNull, l.isNull) << where;
            EXPECT_EQ(e.text, l.text) << where;
            // A null QString equals an empty one, so the equality above cannot tell them apart.
            EXPECT_EQ(e.text.isNull(), l.text.isNull()) << where;
            EXPECT_EQ(e.number, l.number) << where;
            EXPECT_EQ(e.date, l.date) << where;
            // Checked against the text of the same reading: the two ways of asking for a text must
            // agree in whichever mode is being compared.
            EXPECT_EQ(l.utf8, l.text.toUtf8()) << where;
        }
    }
}

class RecordsetTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Ana has a NULL note and Beto an empty one, which the test about NULL depends on. Just
        // Ana has a date, and FOTO stays NULL in the three rows.
        seed("CREATE TABLE T_CONTACTO (ID INTEGER PRIMARY KEY, NOMBRE NVARCHAR(40) COLLATE SQLSERVER, "
             "SALDO MONEY, ALTA DATETIME, ACTIVO BIT, FOTO IMAGE, NOTA NTEXT COLLATE SQLSERVER);\n"
             "INSERT INTO T_CONTACTO (ID, NOMBRE, SALDO, ALTA, ACTIVO, NOTA) VALUES (1, 'Ana', 1.5, '2026-01-02 03:04:05', 1, NULL);\n"
             "INSERT INTO T_CONTACTO (ID, NOMBRE, SALDO, ALTA, ACTIVO, NOTA) VALUES (2, 'Beto', 0, NULL, 0, '');\n"
             "INSERT INTO T_CONTACTO (ID, NOMBRE, SALDO, ALTA, ACTIVO, NOTA) VALUES (3, 'Ceci', -2, NULL, 0, 'z')");
    }
};

TEST_F(RecordsetTest, SoloAdelanteLeeEnFlujoYCuentaSoloSiSeLePide) {
    Recordset rs;
    db.OpenRecordset("SELECT * FROM T_CONTACTO ORDER BY ID", rs);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.value("id").toInt(), 1);
    rs.MoveNext();
    EXPECT_EQ(rs.RecordCount(), 3);  // reads the rest, keeps our place
    EXPECT_EQ(rs.value("NOMBRE").toString(), "Beto");
    rs.MoveNext();
    EXPECT_EQ(rs.value("NOMBRE").toString(), "Ceci");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row both reading a value and moving on are errors, not an empty answer.
    EXPECT_THROW(rs.value("NOMBRE"), BuzonError);
    EXPECT_THROW(rs.MoveNext(), BuzonError);
    rs.MoveFirst();  // runs the query again
    EXPECT_EQ(rs.value("NOMBRE").toString(), "Ana");
    // This kind of recordset can go back to its start, by running the query again, but not one row
    // back.
    EXPECT_THROW(rs.MovePrevious(), BuzonError);
    EXPECT_THROW(rs.Fields("NOEXISTE"), BuzonError);
    EXPECT_THROW(rs.Fields("NOMBRE").setValue("x"), BuzonError);  // read-only

    Recordset empty;
    db.OpenRecordset("SELECT * FROM T_CONTACTO WHERE ID = 99", empty);
    // Bof and Eof are true together when there are no rows, which is how a caller can recognise an
    // empty result.
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecordCount(), 0);
}

TEST_F(RecordsetTest, NullSeDistingueDeVacioYLosTiposSiguenLaDeclaracion) {
    Recordset rs;
    db.OpenRecordset("SELECT ID, NOMBRE, SALDO, ALTA, ACTIVO, FOTO, NOTA, COUNT(*) OVER () AS N FROM T_CONTACTO ORDER BY ID", rs);
    EXPECT_TRUE(rs.Fields("NOTA").IsNull());
    // Text gives "" for NULL as well as for an empty text, so a caller who cares about the
    // difference has to ask IsNull.
    EXPECT_EQ(rs.Fields("NOTA").Text(), "");
    EXPECT_EQ(rs.Fields("ALTA").Value().toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    rs.MoveNext();
    EXPECT_FALSE(rs.Fields("NOTA").IsNull());
    EXPECT_EQ(rs.Fields("NOTA").Text(), "");

    struct Case {
        const char* field;
        int type;
    };
    // The current row is Beto's, where ALTA and FOTO are NULL, and yet they keep their types:
    // these come from the column's declaration and not from the stored value. N is computed and
    // has no declaration, but still reads as an integer.
    const Case cases[] = {{"ID", Ado::adInteger}, {"NOMBRE", Ado::adVarWChar}, {"SALDO", Ado::adCurrency},
                          {"ALTA", Ado::adDBTimeStamp}, {"ACTIVO", Ado::adBoolean}, {"FOTO", Ado::adLongVarBinary},
                          {"NOTA", Ado::adLongVarWChar}, {"N", Ado::adInteger}};
    for (const auto& c : cases) EXPECT_EQ(rs.Fields(c.field).Type(), c.type) << c.field;
    EXPECT_EQ(rs.Fields("NOMBRE").DefinedSize(), 40);
    EXPECT_TRUE(DataAccess::IsCurrencyType(rs.Fields("SALDO").Type()));
    EXPECT_TRUE(DataAccess::IsDateType(rs.Fields("ALTA").Type()));
    EXPECT_TRUE(DataAccess::IsTextType(rs.Fields("NOTA").Type()));
    EXPECT_FALSE(DataAccess::IsNumericType(rs.Fields("NOMBRE").Type()));
}

TEST_F(RecordsetTest, UnRecordsetEditableAgregaActualizaYBorraFilas) {
    Recordset rs;
    db.OpenRecordset("SELECT * FROM T_CONTACTO WHERE ID = 2", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    rs.Fields("NOMBRE").setValue("D'Artagnan");
    rs.Fields("ALTA").setValue(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    rs.Update();
    rs.AddNew();
    rs.Fields("NOMBRE").setValue("Nuevo");
    rs.Fields("SALDO").setValue(12.25);
    // The length is given because the first byte is zero, and a plain C string would end there.
    // The second chunk is added to the first, so the stored value is the three bytes 00 01 02.
    rs.Fields("FOTO").AppendChunk(QByteArray("\x00\x01", 2));
    rs.Fields("FOTO").AppendChunk(QByteArray("\x02"));
    rs.Update();
    // After Update the added row is the current one and its key can be read without another query:
    // rows 1 to 3 exist, so it is 4.
    EXPECT_EQ(rs.value("ID").toInt(), 4);  // the number the engine gave the new row
    rs.Close();

    EXPECT_EQ(scalar("SELECT NOMBRE FROM T_CONTACTO WHERE ID = 2").toString(), "D'Artagnan");
    // Stored as the engine's ISO text, read back as a date.
    EXPECT_EQ(scalar("SELECT CAST(ALTA AS TEXT) FROM T_CONTACTO WHERE ID = 2").toString(), "2026-12-13 09:00:00");
    EXPECT_EQ(scalar("SELECT ALTA FROM T_CONTACTO WHERE ID = 2").toDateTime(), QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // Finds "Nuevo" although the query says 'nuevo': the SQLSERVER collation of the column ignores
    // case.
    EXPECT_EQ(scalar("SELECT SALDO FROM T_CONTACTO WHERE NOMBRE = 'nuevo'").toDouble(), 12.25);
    EXPECT_EQ(scalar("SELECT FOTO FROM T_CONTACTO WHERE ID = 4").toByteArray(), QByteArray("\x00\x01\x02", 3));

    // A row changed by someone else since it was read is not overwritten.
    db.OpenRecordset("SELECT * FROM T_CONTACTO WHERE ID = 3", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    // The row is deleted behind the recordset's back, so the update finds no row to change and
    // must throw rather than pass for done.
    seed("DELETE FROM T_CONTACTO WHERE ID = 3");
    rs.Fields("NOMBRE").setValue("Otra");
    EXPECT_THROW(rs.Update(), BuzonError);

    db.OpenRecordset("SELECT * FROM T_CONTACTO ORDER BY ID", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    // Rows 1, 2 and 4 remain at this point. Delete removes the current one, row 1, and leaves the
    // recordset on the next, so ID reads 2 without a move.
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Delete();
    EXPECT_EQ(rs.value("ID").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_CONTACTO").toInt(), 2);
}

TEST_F(RecordsetTest, CadaTipoDeclaradoSeLeeIgualPorSqliteQuePorQtSql) {
    seed(kTipos);
    // The reference: a second connection to the same file that reads through Qt SQL, as every
    // connection read before SQLite's own interface took over.
    DataAccess qt;
    qt.Database = name;
    ASSERT_TRUE(qt.Connect());
    qt.useQtSqlOnly(true);

    // The added columns have no declared type, so their type must come from the value; one is NULL
    // throughout and another is a date cast to text. The order is fixed because the readings are
    // compared row by row.
    const QString sql = QStringLiteral(
        "SELECT *, COUNT(*) OVER () AS N, ID * 1.5 AS MEDIO, UPPER(C_NVARCHAR) AS MAYUS, NULL AS NADA, X'0102' AS BIN, "
        "C_INT AS \"Con Comillas\", CAST(C_DATETIME AS TEXT) AS FECHA_TEXTO FROM T_TIPOS ORDER BY ID");
    const auto referencia = leer(qt, sql, Modo::Streamed);
    ASSERT_EQ(referencia.size(), 3u);
    // Column 19 is C_DATETIME, counting ID as 0; a column added before it in the table moves the
    // index. This check keeps the reference honest: two readers that both returned text would
    // otherwise agree.
    EXPECT_EQ(referencia[0][19].value, QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))));  // a date is a date
    compararLecturas(referencia, leer(db, sql, Modo::Streamed), "sqlite");
    compararLecturas(referencia, leer(db, sql, Modo::ReadAhead), "sqlite, leidas de antemano");
    compararLecturas(referencia, leer(db, sql, Modo::Buffered), "sqlite, todas al abrir");
    compararLecturas(referencia, leer(qt, sql, Modo::Buffered), "qt, todas al abrir");

    // A value looked up alone reads as it does in a recordset.
    for (const char* campo : {"C_NVARCHAR", "C_DATETIME", "C_DATE", "C_MONEY", "C_IMAGE", "C_INT", "C_BIT", "C_GUID"}) {
        // Row 1 holds proper values, row 2 is NULL in these columns, and row 3 holds texts and
        // numbers that do not fit the declaration.
        for (int id = 1; id <= 3; ++id) {
            const QVariant a = db.LookupValue("T_TIPOS", id, campo, "ID", 3);
            const QVariant b = qt.LookupValue("T_TIPOS", id, campo, "ID", 3);
            EXPECT_EQ(a.typeId(), b.typeId()) << campo << " " << id;
            EXPECT_EQ(a, b) << campo << " " << id;
        }
    }
}

TEST_F(RecordsetTest, LaFechaGuardadaSeEscribeComoElTextoDeSuValor) {
    // A stored date's text is laid out from its digits: it must read as the text of the date
    // value does, and a text that is no date stays as it is.
    seed("CREATE TABLE T_FECHAS (ID INTEGER PRIMARY KEY, F DATETIME);\n"
         "INSERT INTO T_FECHAS (F) VALUES ('2026-12-13 09:05:07'), ('2026-12-13 00:00:00'), ('2026-12-13'),"
         " ('2026-12-13 10:20'), ('2026-12-13T10:20:30'), ('2026-12-13 10.20.30'), ('0999-01-02 03:04:05'),"
         " ('2024-02-29 23:59:59'), ('2026-02-29 10:00:00'), ('2026-12-13 24:00:00'), ('2026-13-01'), ('0000-01-01'),"
         " (' 2026-12-13'), ('2026-1-13'), ('mañana'), (''), ('2026-12-13 09:05:07.123'), (NULL)");
    Recordset rs;
    // The stored texts sit around the limits of a date: 29 February exists in 2024 but not in
    // 2026, hour 24 and month 13 are out of range, and a leading blank or a one-digit month moves
    // the digits out of their places.
    db.OpenRecordset(QStringLiteral("SELECT F FROM T_FECHAS ORDER BY ID"), rs);
    int filas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++filas) {
        const Field& f = rs.Fields(0);
        EXPECT_EQ(f.Text(), CommonTools::NullToText(f.Value())) << filas;
        EXPECT_EQ(f.Utf8().toByteArray(), f.Text().toUtf8()) << filas;
    }
    // The number of rows inserted. Without this check an empty result would skip the loop and
    // pass.
    EXPECT_EQ(filas, 18);
}

TEST_F(RecordsetTest, UnConjuntoAbiertoCuandoSeCierraLaConexionYaNoSeLee) {
    Recordset rs;
    db.OpenRecordset("SELECT * FROM T_CONTACTO ORDER BY ID", rs);
    // The reference is kept across Disconnect on purpose: a field obtained earlier must throw too,
    // and not hand out the value it showed before.
    Field& nombre = rs.Fields("NOMBRE");
    EXPECT_EQ(nombre.Text(), "Ana");
    db.Disconnect();
    EXPECT_THROW(nombre.Text(), BuzonError);
    EXPECT_THROW(rs.MoveNext(), BuzonError);
    rs.Close();
    // Close still works after the connection is gone and leaves no fields, so `nombre` must not be
    // used from here on.
    EXPECT_EQ(rs.FieldCount(), 0);
    EXPECT_THROW(rs.Fields(0), BuzonError);
}

}  // namespace
