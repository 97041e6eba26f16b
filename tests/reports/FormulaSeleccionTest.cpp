/*
 * Runs selection formulas with {TABLE.FIELD} references through the report reader and checks which
 * rows come back, or that a BuzonError does. The fixture seeds small tables over the base schema;
 * filas() wraps a source and one field into a JSON definition, parses it, reads it with the
 * formula and sort fields, and returns the column as text. One test lists formulas that must
 * select given rows, another formulas that must be refused. The last calls TraducirSeleccion
 * directly and needs no table data.
 */
#include <gtest/gtest.h>

#include "ReportesTest.h"
#include "errors/ErrorInfo.h"
#include "reports/DatosReporte.h"
#include "reports/FormulaSeleccion.h"

namespace {

class FormulaSeleccionTest : public ReportesTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the two ALTERs extend tables it leaves in the
        // database. PERIODO and CUENTA are columns the asiento and purchase formulas filter on.
        ReportesTest::SetUp();
        (void)db.Execute(QStringLiteral("ALTER TABLE MV_ASIENTOS ADD COLUMN PERIODO NVARCHAR(10)"));
        (void)db.Execute(QStringLiteral("ALTER TABLE C_MV_CPTE ADD COLUMN CUENTA NVARCHAR(15)"));
        // Rows differ in few keys, so a dropped condition changes the result: OT 000100001234X has
        // two lines of PC1|ana and one of PC2|luis, and 000100001235X has one more. Type alone
        // therefore yields four lines, document plus user two. The doubled apostrophe is SQL
        // escaping; the stored text is O'Higgins 1.
        seed(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS AUX_MV_CPTE (ID INTEGER PRIMARY KEY, TC NVARCHAR(4) COLLATE SQLSERVER, USUARIO NVARCHAR(100) COLLATE SQLSERVER,"
            " TIPO NVARCHAR(2) COLLATE SQLSERVER, IDCOMPROBANTE NVARCHAR(13) COLLATE SQLSERVER, IDCOMPLEMENTO INT, COLUMNA1 NVARCHAR(100));"
            "CREATE TABLE IF NOT EXISTS V_MV_CIERRECAJA (IDCIERRE INT, USUARIO NVARCHAR(50));"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OT', '000100001234X', 0);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OT', '000100001235X', 0);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000001A', 0);"
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) VALUES ('OT', 'PC1|ana', 'TA', '000100001234X', 0, 'tarea 1');"
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) VALUES ('OT', 'PC1|ana', 'TA', '000100001234X', 0, 'tarea 2');"
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) VALUES ('OT', 'PC2|luis', 'TA', '000100001234X', 0, 'de otro');"
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) VALUES ('OT', 'PC1|ana', 'TA', '000100001235X', 0, 'otra OT');"
            "INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1) VALUES ('FC', 'PC1|ana', 'IN', '000100000001A', 0, 'O''Higgins 1');"
            "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('IR', '000100000007X');"
            "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('IR', '000100000008X');"
            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('FCC', '000200000010A', 'P001');"
            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('FCC', '000200000011A', 'P002');"
            "INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [numero asiento], PERIODO) VALUES (1, 'CB', '0001', '00000123', 'X', 3, 57, '2024');"
            "INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [numero asiento], PERIODO) VALUES (2, 'CB', '0001', '00000123', 'X', 4, 58, '2024');"
            "INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [numero asiento], PERIODO) VALUES (3, 'CB', '0001', '00000124', 'X', 3, 59, '2024');"
            "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, USUARIO) VALUES (15, 'cierre 15');"
            "INSERT INTO V_MV_CIERRECAJA (IDCIERRE, USUARIO) VALUES (16, 'cierre 16');"));
    }

    // The rows a definition over `origen` reads for the formula: the value of `campo` per row.
    QStringList filas(const QByteArray& origen, const QString& campo, const QString& formula, const QStringList& orden = {}) {
        // Both arguments are pasted in unescaped: origen must be a complete JSON object and campo
        // must hold no quote or backslash.
        const QByteArray json = "{\"origen\": " + origen + ", \"bandas\": {\"detalle\": {\"alto\": 5, \"elementos\": ["
                                "{\"tipo\": \"campo\", \"campo\": \"" + campo.toUtf8() + "\", \"x\": 0, \"ancho\": 50}]}}}";
        const DefinicionReporte d = LeerDefinicionTexto(json, QStringLiteral("prueba"), nullptr);
        const DatosReporte datos = LeerDatosReporte(db, d, formula, orden);
        QStringList out;
        // The result of leer is dereferenced at once, so campo has to be a well-formed
        // {TABLE.FIELD}. Numeric ids become text here, which is why the cases expect "1" and not
        // 1.
        for (const auto& f : datos.filas) out.append(f[datos.indice(*CampoReporte::leer(campo))].toString().trimmed());
        return out;
    }
};

// The join matches type, number and complement together, so one document row is repeated for its
// lines: 000100001234X comes out three times.
const QByteArray kVentas =
    R"({"tabla": "V_MV_CPTE", "uniones": [{"tabla": "AUX_MV_CPTE", "columnas": [["{V_MV_CPTE.TC}", "{AUX_MV_CPTE.TC}"],
        ["{V_MV_CPTE.IDCOMPROBANTE}", "{AUX_MV_CPTE.IDCOMPROBANTE}"], ["{V_MV_CPTE.IDCOMPLEMENTO}", "{AUX_MV_CPTE.IDCOMPLEMENTO}"]]}]})";

TEST_F(FormulaSeleccionTest, LasFormulasDeLosLlamadoresEligenSusFilas) {
    // esperado has to be written in ascending order of campo, since the loop sorts by that field:
    // "de otro" comes before "otra OT", and that before "tarea 1".
    struct Caso {
        const char* que;
        QByteArray origen;
        QString campo;
        QString formula;
        QStringList esperado;
    };
    const QByteArray stock = R"({"tabla": "V_MV_STOCK"})";
    const QByteArray compras = R"({"tabla": "C_MV_CPTE"})";
    const QByteArray asientos = R"({"tabla": "MV_ASIENTOS"})";
    const QByteArray cierre = R"({"tabla": "V_MV_CIERRECAJA"})";
    // AND must bind tighter than OR. In the NOT case, month 3 accepts asientos 1 and 3, and the
    // range from 58 to below 59 accepts 2, giving all three; grouping from left to right would
    // apply < 59 to asiento 3 as well and lose it. The next case puts a literal on the left: at
    // most 58 and above 57 leaves asiento 2. A formula of blanks selects every row.
    const QList<Caso> casos = {
        {"venta por comprobante y usuario", kVentas, "{AUX_MV_CPTE.COLUMNA1}",
         " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100001234X' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND "
         "{Aux_MV_CPte.USUARIO} = 'PC1|ana'",
         {"tarea 1", "tarea 2"}},
        {"todos los comprobantes del tipo", kVentas, "{AUX_MV_CPTE.COLUMNA1}", " {V_MV_CPTE.TC} = 'OT'", {"de otro", "otra OT", "tarea 1", "tarea 2"}},
        {"T3 en minúsculas y paréntesis", kVentas, "{AUX_MV_CPTE.COLUMNA1}",
         "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100001235X' )", {"otra OT"}},
        {"pago por el buffer", kVentas, "{AUX_MV_CPTE.COLUMNA1}",
         "{AUX_MV_CPTE.TC} = 'FC' AND {AUX_MV_CPTE.USUARIO} = 'PC1|ANA' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000001A' AND "
         "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0",
         {"O'Higgins 1"}},
        {"un apóstrofo doblado", kVentas, "{AUX_MV_CPTE.COLUMNA1}", "{AUX_MV_CPTE.COLUMNA1} = 'O''Higgins 1'", {"O'Higgins 1"}},
        {"stock", stock, "{V_MV_STOCK.IDCOMPROBANTE}", " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000008X' ", {"000100000008X"}},
        {"compras con la cuenta del llamador", compras, "{C_MV_CPTE.IDCOMPROBANTE}",
         "{C_MV_CPTE.CUENTA}= 'P001' AND {C_MV_CPTE.IDCOMPROBANTE} = '000200000010A' AND {C_MV_CPTE.TC} = 'FCC'", {"000200000010A"}},
        {"asiento de período 0", asientos, "{MV_ASIENTOS.ID}",
         "{MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'X'",
         {"1", "2"}},
        {"asiento con período, mes y número con blanco", asientos, "{MV_ASIENTOS.ID}",
         "{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = "
         "'00000123' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 57",
         {"1"}},
        {"cierre de caja", cierre, "{V_MV_CIERRECAJA.USUARIO}", "{V_MV_CIERRECAJA.IDCIERRE}= 15", {"cierre 15"}},
        {"comparaciones, NOT y OR", asientos, "{MV_ASIENTOS.ID}",
         "NOT ({MV_ASIENTOS.MES_OPERATIVO} <> 3) Or {MV_ASIENTOS.NUMERO ASIENTO} >= 58 AND {MV_ASIENTOS.NUMERO ASIENTO} < 59", {"1", "2", "3"}},
        {"menor o igual", asientos, "{MV_ASIENTOS.ID}", "{MV_ASIENTOS.NUMERO ASIENTO} <= 58 and 57 < {MV_ASIENTOS.NUMERO ASIENTO}", {"2"}},
        {"vacía: todas", cierre, "{V_MV_CIERRECAJA.USUARIO}", "   ", {"cierre 15", "cierre 16"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The leading + asks for ascending order; without a sort field the row order would not be
        // fixed and the list comparison could fail by chance.
        EXPECT_EQ(filas(c.origen, c.campo, c.formula, {QStringLiteral("+") + c.campo}), c.esperado);
    }
    // The caller's sort fields replace the definition's; "-" descends.
    EXPECT_EQ(filas(asientos, QStringLiteral("{MV_ASIENTOS.ID}"), QString(), {QStringLiteral("-{MV_ASIENTOS.NUMERO ASIENTO}")}),
              (QStringList{"3", "2", "1"}));
}

// Formulas that leave the accepted grammar, or name a table or column the source lacks, must end
// in BuzonError. Comparisons between two literals, such as 1=1, are refused too, although they are
// valid SQL.
TEST_F(FormulaSeleccionTest, UnaFormulaHostilNoEjecutaNada) {
    const QStringList hostiles = {
        "{V_MV_CIERRECAJA.IDCIERRE} = 15; DROP TABLE V_MV_CIERRECAJA",
        "{V_MV_CIERRECAJA.IDCIERRE} = 15 OR 1=1",
        "{V_MV_CIERRECAJA.IDCIERRE} = 15 OR '1'='1'",
        "{V_MV_CIERRECAJA.USUARIO} = 'x' UNION SELECT name FROM sqlite_master",
        "{V_MV_CIERRECAJA.USUARIO} = 'cierre 15",
        "{sqlite_master.name} = 'V_MV_CIERRECAJA'",
        "{TA_USUARIOS.Nombre} = 'ana'",
        "{V_MV_CIERRECAJA.NOEXISTE} = 1",
        "{V_MV_CIERRECAJA.USUARIO} = cierre",
        "{V_MV_CIERRECAJA.IDCIERRE} = 15 -- comentario",
        "{V_MV_CIERRECAJA.IDCIERRE} = (SELECT 15)",
        "({V_MV_CIERRECAJA.IDCIERRE} = 15",
        "{V_MV_CIERRECAJA.IDCIERRE} 15",
        "{V_MV_CIERRECAJA.IDCIERRE) = 15",
        "{V_MV_CIERRECAJA.USUARIO} = \"x\"",
    };
    for (const QString& f : hostiles) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_THROW(filas(R"({"tabla": "V_MV_CIERRECAJA"})", QStringLiteral("{V_MV_CIERRECAJA.USUARIO}"), f), BuzonError);
    }
    // Both seeded rows, 15 and 16, must still be there, which shows that the DROP TABLE text did
    // not run.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA")).toInt(), 2);
    // A sort field is checked the same way.
    EXPECT_THROW(filas(R"({"tabla": "V_MV_CIERRECAJA"})", QStringLiteral("{V_MV_CIERRECAJA.USUARIO}"), QString(),
                       {QStringLiteral("+{V_MV_CIERRECAJA.USUARIO}; DROP TABLE X")}),
                 BuzonError);
}

TEST_F(FormulaSeleccionTest, ElTextoDelErrorDiceDonde) {
    try {
        // The resolver answers "a" for whatever field it is given, so the unclosed text is the one
        // error left. Positions count from 1: {T.A} takes 1 to 5, then come blank, equals sign and
        // blank, so the opening apostrophe stands at 9.
        TraducirSeleccion(QStringLiteral("{T.A} = 'abc"), [](const CampoReporte&) { return QStringLiteral("a"); });
        FAIL() << "no error";
    } catch (const BuzonError& e) {
        EXPECT_EQ(e.info().description, "La fórmula de selección no es válida: falta el apóstrofo de cierre (posición 9)");
    }
}

}  // namespace
