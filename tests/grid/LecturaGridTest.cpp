// The data grid's reads of its query without the grid: the probe, the count and the page open,
// on a fresh database with the real schema.
#include <gtest/gtest.h>

#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "fixtures/SesionDatabaseTest.h"
#include "grid/LecturaGrid.h"

namespace {

// Seeds three error rows and runs the static reads of LecturaGrid against them, with no grid
// window involved. The tests check what comes back through the arguments as well as the results:
// the count fills a list of column names, and the page open may rewrite the statement and flag
// passed to it. After reads that succeed, the connection's Errors collection must be empty.
class LecturaGridTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(
            "INSERT INTO AUX_ERR (Proceso, Fecha, Error) VALUES ('uno', '2026-12-01 10:00:00', 547),"
            " ('dos', '2026-12-02 11:00:00', 2627), ('tres', NULL, 208);");
    }
};

TEST_F(LecturaGridTest, LaSondaDaLosNombresYLosTiposDeLasColumnas) {
    const std::vector<CampoSonda> campos =
        LecturaGrid::Sondear("SELECT TOP 1 Proceso, Fecha, Error FROM AUX_ERR ORDER BY ID");
    ASSERT_EQ(campos.size(), 3u);
    EXPECT_EQ(campos[0].nombre, "Proceso");
    EXPECT_EQ(campos[1].nombre, "Fecha");
    EXPECT_TRUE(DataAccess::IsDateType(campos[1].tipo));
    EXPECT_FALSE(DataAccess::IsDateType(campos[0].tipo));
    EXPECT_TRUE(Ado::IsNumericType(campos[2].tipo));
    // An unknown column surfaces as DbFailure, not as an empty list.
    EXPECT_THROW(LecturaGrid::Sondear("SELECT TOP 1 NoEsColumna FROM AUX_ERR"), DbFailure);
}

TEST_F(LecturaGridTest, CuentaLasFilasYSinFilasDaLasColumnas) {
    QStringList campos;
    // Errors 547 and 2627 pass the filter and 208 does not, hence two; the statement's own ORDER
    // BY must not break the count.
    EXPECT_EQ(
        LecturaGrid::ContarFilas("SELECT Proceso, Error FROM AUX_ERR WHERE Error > 300 ORDER BY Error DESC", campos),
        2);
    // With rows found the list stays untouched; only a count of zero fills it.
    EXPECT_TRUE(campos.isEmpty());
    EXPECT_EQ(LecturaGrid::ContarFilas("SELECT Proceso, Error FROM AUX_ERR WHERE Error > 9000", campos), 0);
    EXPECT_EQ(campos, QStringList({"Proceso", "Error"}));
    EXPECT_EQ(sesion.ConexionPrincipal().Connection().Errors().Count(), 0);
}

TEST_F(LecturaGridTest, UnaColumnaQueLaConsultaNoTieneAbreLaConsultaSinPaginarUnaVez) {
    const QString consulta = "SELECT Proceso FROM AUX_ERR ORDER BY ID";
    // Falta is not a column of the query, so the first attempt fails and the plain query takes its
    // place.
    QString sentencia = "SELECT Proceso, Falta FROM AUX_ERR";
    bool sinLista = false;
    Recordset rs;
    LecturaGrid::AbrirPagina(sentencia, consulta, sinLista, rs);
    EXPECT_TRUE(sinLista);
    EXPECT_EQ(sentencia, consulta);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text("Proceso"), "uno");
    rs.Close();
    // The failed first attempt must leave no error behind on the connection.
    EXPECT_EQ(sesion.ConexionPrincipal().Connection().Errors().Count(), 0);

    // Once only: the host's own statement failing the same way is the caller's to report, and
    // so is any other failure, the statement left as it was.
    for (const bool yaSinLista : {true, false}) {
        SCOPED_TRACE(yaSinLista);
        // With the flag already set, even a missing column is not retried; with it unset, a
        // missing table is a different error and is not retried either.
        sentencia = yaSinLista ? "SELECT Falta FROM AUX_ERR" : "SELECT Proceso FROM NoEsTabla";
        const QString antes = sentencia;
        sinLista = yaSinLista;
        try {
            LecturaGrid::AbrirPagina(sentencia, consulta, sinLista, rs);
            ADD_FAILURE() << "abrió " << sentencia.toStdString();
        } catch (const DbFailure& f) {
            EXPECT_EQ(f.nativeError(), yaSinLista ? SqlServerNumbers::InvalidColumn : SqlServerNumbers::InvalidObject);
        }
        EXPECT_EQ(sentencia, antes);
        // Cleared so that one pass's failure does not carry over into the next.
        sesion.ConexionPrincipal().Connection().Errors().Clear();
    }
}

}  // namespace
