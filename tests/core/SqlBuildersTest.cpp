/*
 * Checks the functions that build SQL text from loose values. Column and literal pairs are
 * gathered in the shared list CamposGrabacion by the AgregarCampo functions, and ArmarSqlGrabacion
 * or ArmarValuesInsert then turns that list into a statement. Because the list outlives the calls,
 * the flag that starts a new one and the state in which a builder leaves it matter as much as the
 * text. Other tests cover values typed by a recordset's columns, list conditions and the rewriting
 * for Oracle.
 */
#include <gtest/gtest.h>

#include "fixtures/SesionDatabaseTest.h"
#include "core/SqlBuilders.h"

namespace {

class SqlBuildersTest : public SesionDatabaseTest {
protected:
    // Flattens the shared list to "column=literal" texts, so that one comparison covers content,
    // order and length.
    static QStringList campos() {
        QStringList out;
        for (const auto& p : CamposGrabacion()) out << p.campo + "=" + p.valor;
        return out;
    }
};

TEST_F(SqlBuildersTest, AgregarCampoValorQuitaApostrofesYArmaLiterales) {
    QString nombre = "o'brien";
    // The final true starts a new list. The apostrophe is taken out of the caller's own variable
    // too, not only out of the literal.
    AgregarCampoValor("Nombre", nombre, "'", true);
    EXPECT_EQ(nombre, "obrien");
    AgregarCampoValor("A", "null", "@", false);
    AgregarCampoValor("B", "NuLL", "'", false);
    // The apostrophe goes first and the word is compared afterwards, so "nu'll" also ends as an
    // unquoted Null.
    AgregarCampoValor("C", "nu'll", "'", false);
    // With "@" the value is written as a number without quotes, and its decimal comma becomes a
    // point.
    AgregarCampoValor("D", "12,5", "@", false);
    AgregarCampoValor("E", "texto", "'", false);
    AgregarCampoFecha("F", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), false);
    AgregarCampoFecha("G", QDateTime(), false);
    EXPECT_EQ(campos(), QStringList({"Nombre='obrien'", "A=Null", "B=Null", "C=Null", "D=12.5", "E='texto'",
                                     "F='2024-03-05 07:08:09'", "G=Null"}));

    // Starting anew drops the eight pairs gathered above.
    AgregarCampoValor("Nueva", "1", "@", true);
    EXPECT_EQ(campos(), QStringList({"Nueva=1"}));

    CamposGrabacion().clear();
    try {
        // Adding with false needs a list that already has an element; on an empty one it raises
        // error 9.
        AgregarCampoValor("SinReinicio", "1", "@", false);
        ADD_FAILURE() << "a list without pairs has no last element to grow from";
    } catch (const BuzonError& e) {
        EXPECT_EQ(e.info().number, 9);
    }
}

TEST_F(SqlBuildersTest, ArmarSqlGrabacionEscribeElInsertYElUpdateDeLaSuite) {
    auto fila = [] {
        AgregarCampoValor("a", "1", "@", true);
        AgregarCampoValor("b", "x", "'", false);
        AgregarCampoValor("c", "Null", "'", false);
    };
    // Each call appends the statement and then an empty element, so from this one-element start
    // the statements land at positions 1, 3 and 5.
    QStringList script{QString()};
    QString where;
    fila();
    ArmarSqlGrabacion(CamposGrabacion(), script, "T", false, where);
    EXPECT_EQ(script, QStringList({"", "INSERT INTO T (a,b,c) VALUES (1,'x',Null)", ""}));
    // By default the builder leaves one blank pair behind, not an empty list.
    ASSERT_EQ(CamposGrabacion().size(), 1u);
    EXPECT_TRUE(CamposGrabacion()[0].campo.isEmpty() && CamposGrabacion()[0].valor.isEmpty());

    fila();
    where = "id = 5";
    // The last argument keeps the pairs for another statement. The condition is changed in the
    // caller's variable: " WHERE " is put before "id = 5".
    ArmarSqlGrabacion(CamposGrabacion(), script, "T", true, where, true);
    EXPECT_EQ(script.size(), 5);
    EXPECT_EQ(script[3], "UPDATE T SET a = 1,b = 'x',c = Null  WHERE id = 5");
    EXPECT_EQ(where, " WHERE id = 5");
    EXPECT_EQ(CamposGrabacion().size(), 3u);  // kept

    QString evento = " Where Evento = 'Alta'";
    // Uses the three pairs kept by the previous call. This condition already begins with Where, in
    // another letter case, so no second one is added.
    ArmarSqlGrabacion(CamposGrabacion(), script, "V_MA_EMAIL", true, evento);
    EXPECT_EQ(script[5], "UPDATE V_MA_EMAIL SET a = 1,b = 'x',c = Null  Where Evento = 'Alta'");

    fila();
    QString texto = " INSERT INTO V_MV_CPTEACCIONES ";
    // Appends to the text it is given and, unlike the call above that left a blank pair, empties
    // the list.
    ArmarValuesInsert(texto, CamposGrabacion(), true);
    EXPECT_EQ(texto, " INSERT INTO V_MV_CPTEACCIONES (a,b,c) VALUES (1,'x',Null)");
    EXPECT_TRUE(CamposGrabacion().empty());

    // Names are pasted into the text: only plain names are accepted.
    AgregarCampoValor("a; DROP TABLE T", "1", "@", true);
    EXPECT_THROW(ArmarSqlGrabacion(CamposGrabacion(), script, "T", false, where), BuzonError);
    AgregarCampoValor("a", "1", "@", true);
    // The table name is held to the same rule as the column names.
    EXPECT_THROW(ArmarSqlGrabacion(CamposGrabacion(), script, "T (a) SELECT 1; --", false, where), BuzonError);
}

TEST_F(SqlBuildersTest, LosValoresTipadosSiguenTipoYLargoDeLaColumna) {
    // The column's type and length decide the literal, so the table has text columns on both sides
    // of the limit between 29 and 30 characters.
    seed("CREATE TABLE T_TIPOS (ID INTEGER PRIMARY KEY, Corto NVARCHAR(10) COLLATE SQLSERVER, Medio NVARCHAR(29) COLLATE SQLSERVER,"
         " Largo NVARCHAR(30) COLLATE SQLSERVER, Activo BIT, Fecha DATETIME, Cantidad INT, Importe MONEY);"
         "INSERT INTO T_TIPOS (ID) VALUES (1);");
    Recordset rs;
    ConexionPrincipal().OpenRecordset("SELECT * FROM T_TIPOS", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    struct Case {
        QString campo;
        QString valor;
        QString literal;
    };
    // A number in a short text column is padded on the left to the column's length: "12" in 10
    // characters gets 8 blanks. Other text is only trimmed. For the bit column "NO" gives 0 while
    // an unknown word such as "x" gives 1, and a date that does not exist becomes Null.
    const std::vector<Case> cases = {
        {"Corto", "  ", "Null"},
        {"Corto", "12", "'        12'"},
        {"Corto", " ab ", "'ab'"},
        {"Largo", " hola ", "'hola'"},
        {"Activo", "NO", "'0'"},
        {"Activo", "SI", "'1'"},
        {"Activo", "x", "'1'"},
        {"Fecha", "31/02/2024", "Null"},
        {"Fecha", "05/03/2024", "'2024-03-05 00:00:00'"},
        {"Cantidad", "5", "5"},
        {"Importe", "12,5", "12.5"},
        {"[Corto]", "7", "'         7'"},
    };
    for (const auto& c : cases) {
        QString campo = c.campo;
        QString valor = c.valor;
        // Starting a new list for each case keeps its pair at position 0. The column name is an
        // in-out argument that loses its brackets.
        AgregarCampoTipado(rs, campo, valor, true);
        EXPECT_EQ(campo, QString(c.campo).remove('[').remove(']'));
        EXPECT_EQ(CamposGrabacion().at(0).valor, c.literal) << c.campo.toStdString() << " " << c.valor.toStdString();
    }
}

TEST_F(SqlBuildersTest, AsignarValorCampoGuardaValoresTipadosYNullParaBlancos) {
    // Vacio and MalaFecha start with a value, so finding Null in them later proves that it was
    // written and not just left there.
    seed("CREATE TABLE T_TIPOS (ID INTEGER PRIMARY KEY, Medio NVARCHAR(29) COLLATE SQLSERVER, Largo NVARCHAR(30) COLLATE SQLSERVER,"
         " Vacio NVARCHAR(30) COLLATE SQLSERVER, Activo BIT, Fecha DATETIME, MalaFecha DATETIME, Cantidad INT, Importe MONEY);"
         "INSERT INTO T_TIPOS (ID, Vacio, MalaFecha) VALUES (1, 'algo', '2020-01-01 00:00:00');");
    Recordset rs;
    ConexionPrincipal().OpenRecordset("SELECT * FROM T_TIPOS", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
    const std::vector<std::pair<QString, QString>> asignaciones = {
        {"Medio", "42"}, {"[Largo]", " 42 "}, {"Vacio", "   "}, {"Activo", "no"},
        {"Fecha", "05/03/2024 10:30"}, {"MalaFecha", "31/02/2024"}, {"Cantidad", "7"}, {"Importe", "1.234,56"},
    };
    for (const auto& [campo, valor] : asignaciones) {
        // The name is passed as a copy that can be modified, as the pair in the list is const.
        QString c = campo;
        AsignarValorCampo(rs, c, valor);
    }
    // The assignments stay in the recordset until Update sends them to the table, where the checks
    // below read them.
    rs.Update();
    // 29 characters wide: 27 blanks and the two digits. Largo, at 30, stores the same number
    // without padding.
    EXPECT_EQ(scalar("SELECT Medio FROM T_TIPOS").toString(), QString(27, ' ') + "42");
    EXPECT_EQ(scalar("SELECT Largo FROM T_TIPOS").toString(), "42");
    EXPECT_TRUE(scalar("SELECT Vacio FROM T_TIPOS").isNull());
    EXPECT_EQ(scalar("SELECT Activo FROM T_TIPOS").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Fecha FROM T_TIPOS").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    EXPECT_TRUE(scalar("SELECT MalaFecha FROM T_TIPOS").isNull());
    EXPECT_EQ(scalar("SELECT Cantidad FROM T_TIPOS").toInt(), 7);
    // In "1.234,56" the point groups thousands and the comma marks the decimals.
    EXPECT_DOUBLE_EQ(scalar("SELECT Importe FROM T_TIPOS").toDouble(), 1234.56);
}

TEST_F(SqlBuildersTest, ArmarCondicionListaUneLosValoresSinRiesgo) {
    const QString campo = " mv_asientos.estado";
    const QStringList estados = {"1", " ", "3"};
    // The blank element is left out together with its OR, so three values give two comparisons.
    EXPECT_EQ(ArmarCondicionLista(campo, "=", estados, " OR ", "", false, true), " mv_asientos.estado=1 OR  mv_asientos.estado=3");
    EXPECT_EQ(ArmarCondicionLista(campo, "=", estados, " OR ", "", true, true),
              " mv_asientos.estado=1 OR  mv_asientos.estado=3 OR  mv_asientos.estado is null ");
    // An empty list gives a condition that is true for all rows, so it can be pasted after a WHERE
    // without filtering anything.
    EXPECT_EQ(ArmarCondicionLista(campo, "=", {}, " OR ", "", false, false), "1=1");
    // Here the apostrophe is doubled and so kept in the value, unlike in AgregarCampoValor, which
    // removes it.
    EXPECT_EQ(ArmarCondicionLista("tc", "=", {"FC", "o'x"}, " OR ", "'", false, false), "tc='FC' OR tc='o''x'");
    // Without a quote character only a number goes in bare; other text is quoted, so it is
    // compared as a value and not read as SQL.
    EXPECT_EQ(ArmarCondicionLista("estado", "=", {"1 OR 1=1"}, " OR ", "", false, false), "estado='1 OR 1=1'");
}

TEST_F(SqlBuildersTest, AdaptarSqlOracleSoloTocaConexionesOracle) {
    const QString top = "Select TOP 1 * from Control_Acceso  with(nolock) ";
    EXPECT_EQ(AdaptarSqlOracle(top), top);
    EXPECT_EQ(AdaptarSqlOracle("len"), "len");

    // The connection is closed before its provider is changed; the fixture's TearDown resets the
    // session afterwards.
    sesion.ConexionPrincipal().Disconnect();
    sesion.ConexionPrincipal().Provider = "ORACLE";
    // TOP 1 is cut out and comes back at the end as a ROWNUM limit. It opens a WHERE here, and
    // joins with AND when the query already has one, as in the TOP 5 case below.
    EXPECT_EQ(AdaptarSqlOracle(top), "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(AdaptarSqlOracle("Len"), "LENGTH");
    EXPECT_EQ(AdaptarSqlOracle("DESCRIPCION"), "DESCRIPCION");
    EXPECT_EQ(AdaptarSqlOracle("select * from x"), "select * from x");
    EXPECT_EQ(AdaptarSqlOracle("select top 5 * from x where a = 1"), "select  *  from x where a = 1 AND ROWNUM <=  5 ");
    // The TOP rewrite is accepted for "*"; with a column list it raises an error instead of
    // returning a changed query.
    EXPECT_THROW(AdaptarSqlOracle("select top 5 a from x"), BuzonError);
}

}  // namespace
