/*
 * Exercises record lookups at three levels: building the SELECT text, running it against a small
 * seeded table, and choosing rows in the dialog itself. The database tests share one window
 * instance, so each sets its options, queues a scripted answer, calls Show and then reads the
 * selected and returned values. The statement and dialog tests need no database: one compares
 * strings, the other feeds rows directly and drives the search box by keyboard.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "fixtures/TestDatabase.h"
#include "lookup/LookupDialog.h"
#include "lookup/LookupWindow.h"

namespace {

class LookupWindowTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        seed("CREATE TABLE CONTACTOS_PRUEBA (CODIGO NVARCHAR(10) COLLATE SQLSERVER, NOMBRE NVARCHAR(50) COLLATE SQLSERVER,"
             " EMAIL NVARCHAR(100) COLLATE SQLSERVER, ACTIVO BIT);"
             "INSERT INTO CONTACTOS_PRUEBA VALUES ('C1', 'Ana Pérez', 'ana@example.com', 1);"
             "INSERT INTO CONTACTOS_PRUEBA VALUES ('C2', 'Bruno Díaz', 'bruno@example.com', 1);"
             "INSERT INTO CONTACTOS_PRUEBA VALUES ('C3', 'Carla Gómez', NULL, 0);");
        // The window is a singleton that outlives each test, so its options are saved before being
        // cleared and TearDown puts them back; otherwise one test's key field or multiple
        // selection would leak into the next.
        saved_ = {w.KeyField, w.ReturnFields, w.MultiSelect};
        w.setConnection(&db);
        w.KeyField.clear();
        w.ReturnFields.clear();
        w.MultiSelect = false;
    }
    void TearDown() override {
        // Detached before the base fixture tears down, so the shared window does not keep a
        // pointer to this test's connection.
        w.setConnection(nullptr);
        w.KeyField = saved_.key;
        w.ReturnFields = saved_.fields;
        w.MultiSelect = saved_.multi;
        DatabaseTest::TearDown();
    }
    LookupWindow& w = LookupWindow::instance();
    struct {
        QString key;
        QStringList fields;
        bool multi;
    } saved_;
};

TEST(LookupStatementTest, TablasConsultasYCondiciones) {
    struct Case {
        QString source, condition, select, expected;
    };
    // A condition becomes a WHERE when the source has none. Otherwise it is joined in parentheses
    // ahead of the ordering: "where a = 1 order by b" with "c = 2" gives "where a = 1 AND (c = 2)
    // order by b". A select given in full replaces the source.
    const std::vector<Case> cases = {
        {"MA_CUENTAS", "", "", "SELECT * FROM MA_CUENTAS"},
        {"MA_CUENTAS", "TIPOVISTA = 'CL'", "", "SELECT * FROM MA_CUENTAS WHERE TIPOVISTA = 'CL'"},
        {"SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS", "(TIPOVISTA = 'CL' OR TIPOVISTA = 'PR')", "",
         "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE (TIPOVISTA = 'CL' OR TIPOVISTA = 'PR')"},
        {"Select * from vt_e_mail order by razonsocial", "", "", "Select * from vt_e_mail order by razonsocial"},
        {"select * from t where a = 1 order by b", "c = 2", "", "select * from t where a = 1 AND (c = 2) order by b"},
        {"MA_CUENTAS", "", "SELECT CODIGO FROM MA_CUENTAS", "SELECT CODIGO FROM MA_CUENTAS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookupWindow::statementFor(c.source, c.condition, c.select), c.expected) << c.source.toStdString();
    }
    EXPECT_THROW(LookupWindow::statementFor("MA_CUENTAS; DROP TABLE X", ""), BuzonError);
}

TEST_F(LookupWindowTest, EligeUnaFilaYDevuelveSuClaveYLosCamposDeRetorno) {
    w.KeyField = "codigo";
    const QStringList extra = {"EMAIL", "NOMBRE", "NO_EXISTE"};
    // Queued before Show, which consumes it. The answer names the row by its key value, and
    // "codigo" finds the CODIGO column despite the case.
    answers.answerLookup(QStringList{"C2"});
    ASSERT_TRUE(w.Show("CONTACTOS_PRUEBA", &extra, "ACTIVO = 1"));
    EXPECT_EQ(w.SelectedValue(), "C2");
    // Values follow the order requested, not the table's, and an unknown field yields an empty
    // string that keeps its position.
    EXPECT_EQ(w.ReturnedValues(), (QStringList{"bruno@example.com", "Bruno Díaz", ""}));
    // What the person was offered: the query's columns and the active rows only.
    EXPECT_EQ(answers.lastLookup().columns, (QStringList{"CODIGO", "NOMBRE", "EMAIL", "ACTIVO"}));
    EXPECT_EQ(answers.lastLookup().rows.size(), 2);
    EXPECT_EQ(answers.last().kind, "lookup");
    EXPECT_EQ(answers.last().text, "SELECT * FROM CONTACTOS_PRUEBA WHERE ACTIVO = 1");
}

TEST_F(LookupWindowTest, LaSeleccionMultipleDevuelveCadaClaveElegidaYCancelarNoDevuelveNada) {
    w.KeyField = "email";
    w.MultiSelect = true;
    answers.answerLookup(QStringList{"ana@example.com", "bruno@example.com"});
    ASSERT_TRUE(w.Show("Select * from CONTACTOS_PRUEBA order by NOMBRE"));
    EXPECT_EQ(w.SelectedValue(), "ana@example.com");
    // With no return fields requested, the chosen keys themselves come back.
    EXPECT_EQ(w.ReturnedValues(), (QStringList{"ana@example.com", "bruno@example.com"}));
    EXPECT_TRUE(answers.lastLookup().multiSelect);

    // No value stands for cancelling, which must also clear the two addresses left by the previous
    // selection.
    answers.answerLookup(std::nullopt);
    EXPECT_FALSE(w.Show("CONTACTOS_PRUEBA"));
    EXPECT_EQ(w.SelectedValue(), "");
    EXPECT_TRUE(w.ReturnedValues().isEmpty());
}

TEST_F(LookupWindowTest, UnCampoClaveQueLaConsultaNoTieneUsaLaPrimeraColumna) {
    w.KeyField = "IDARTICULO";
    answers.answerLookup(QStringList{"Carla Gómez"});
    ASSERT_TRUE(w.Show("SELECT NOMBRE, CODIGO FROM CONTACTOS_PRUEBA"));
    EXPECT_EQ(w.SelectedValue(), "Carla Gómez");
}

TEST_F(LookupWindowTest, UnaConsultaFallidaOSinConexionLanzaError) {
    EXPECT_THROW(w.Show("TABLA_QUE_NO_EXISTE"), BuzonError);
    w.setConnection(nullptr);
    EXPECT_THROW(w.Show("CONTACTOS_PRUEBA"), BuzonError);
}

TEST(LookupDialogTest, LaPersonaFiltraLasFilasYEligeConEnter) {
    Dialogs::LookupRequest r;
    r.columns = {"CODIGO", "NOMBRE"};
    r.rows = {{"C1", "Ana Pérez"}, {"C2", "Bruno Díaz"}, {"C3", "Carla Bruni"}};
    LookupDialog dialog(r);
    dialog.show();
    auto* search = dialog.findChild<QLineEdit*>("TxtBuscar");
    ASSERT_NE(search, nullptr);
    // "bru" matches Bruno Díaz and Carla Bruni, rows 1 and 2 of the request.
    QTest::keyClicks(search, "bru");     // two rows left, the first one selected
    QTest::keyClick(search, Qt::Key_Down);  // the arrows move through the rows
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The index refers to the unfiltered rows: Carla Bruni is second in the filtered list but row
    // 2 of the request.
    EXPECT_EQ(dialog.chosenRows(), QList<int>{2});

    LookupDialog empty(r);
    empty.show();
    QTest::keyClicks(empty.findChild<QLineEdit*>("TxtBuscar"), "nadie");
    QTest::keyClick(empty.findChild<QLineEdit*>("TxtBuscar"), Qt::Key_Return);  // nothing to choose: stays open
    EXPECT_TRUE(empty.isVisible());
    EXPECT_TRUE(empty.chosenRows().isEmpty());
}

}  // namespace
