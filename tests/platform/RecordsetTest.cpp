#include <gtest/gtest.h>

#include "fixtures/TestDatabase.h"

namespace {

class RecordsetTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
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
    EXPECT_THROW(rs.value("NOMBRE"), BuzonError);
    EXPECT_THROW(rs.MoveNext(), BuzonError);
    rs.MoveFirst();  // runs the query again
    EXPECT_EQ(rs.value("NOMBRE").toString(), "Ana");
    EXPECT_THROW(rs.MovePrevious(), BuzonError);
    EXPECT_THROW(rs.Fields("NOEXISTE"), BuzonError);
    EXPECT_THROW(rs.Fields("NOMBRE").setValue("x"), BuzonError);  // read-only

    Recordset empty;
    db.OpenRecordset("SELECT * FROM T_CONTACTO WHERE ID = 99", empty);
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecordCount(), 0);
}

TEST_F(RecordsetTest, NullSeDistingueDeVacioYLosTiposSiguenLaDeclaracion) {
    Recordset rs;
    db.OpenRecordset("SELECT ID, NOMBRE, SALDO, ALTA, ACTIVO, FOTO, NOTA, COUNT(*) OVER () AS N FROM T_CONTACTO ORDER BY ID", rs);
    EXPECT_TRUE(rs.Fields("NOTA").IsNull());
    EXPECT_EQ(rs.Fields("NOTA").Text(), "");
    EXPECT_EQ(rs.Fields("ALTA").Value().toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    rs.MoveNext();
    EXPECT_FALSE(rs.Fields("NOTA").IsNull());
    EXPECT_EQ(rs.Fields("NOTA").Text(), "");

    struct Case {
        const char* field;
        int type;
    };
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
    rs.Fields("FOTO").AppendChunk(QByteArray("\x00\x01", 2));
    rs.Fields("FOTO").AppendChunk(QByteArray("\x02"));
    rs.Update();
    EXPECT_EQ(rs.value("ID").toInt(), 4);  // the number the engine gave the new row
    rs.Close();

    EXPECT_EQ(scalar("SELECT NOMBRE FROM T_CONTACTO WHERE ID = 2").toString(), "D'Artagnan");
    // Stored as the engine's ISO text, read back as a date.
    EXPECT_EQ(scalar("SELECT CAST(ALTA AS TEXT) FROM T_CONTACTO WHERE ID = 2").toString(), "2026-12-13 09:00:00");
    EXPECT_EQ(scalar("SELECT ALTA FROM T_CONTACTO WHERE ID = 2").toDateTime(), QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    EXPECT_EQ(scalar("SELECT SALDO FROM T_CONTACTO WHERE NOMBRE = 'nuevo'").toDouble(), 12.25);
    EXPECT_EQ(scalar("SELECT FOTO FROM T_CONTACTO WHERE ID = 4").toByteArray(), QByteArray("\x00\x01\x02", 3));

    // A row changed by someone else since it was read is not overwritten.
    db.OpenRecordset("SELECT * FROM T_CONTACTO WHERE ID = 3", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    seed("DELETE FROM T_CONTACTO WHERE ID = 3");
    rs.Fields("NOMBRE").setValue("Otra");
    EXPECT_THROW(rs.Update(), BuzonError);

    db.OpenRecordset("SELECT * FROM T_CONTACTO ORDER BY ID", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Delete();
    EXPECT_EQ(rs.value("ID").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_CONTACTO").toInt(), 2);
}

}  // namespace
