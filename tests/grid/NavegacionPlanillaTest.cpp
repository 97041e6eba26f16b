// Working with the grid as a person does: the page buttons and keys, the page size typed by
// hand, the search conditions (an apostrophe and "%" stay data), and the data sheet behind the
// events editor's PLANILLA button.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "fixtures/SesionDatabaseTest.h"
#include "grid/KvDbGrid.h"
#include "grid/frmPlanillaDatos.h"
#include "datasheet/DataSheetWindow.h"
#include "mail_send/frmeMail.h"

namespace {

// Drives a KvDbGrid over a table of 25 rows, ten to a page, with simulated clicks and keys, then
// checks the page number, cells, row total and filter text it exposes. Searches go through one
// helper that picks the column, fills the box and presses Return. Warnings are answered in advance
// through the fixture's queue and read back afterwards. The last fixture test reaches the grid
// through the events editor, which needs the grid registered first and the registration emptied at
// the end.
class NavegacionTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(QStringLiteral("CREATE TABLE MOVS (ID INTEGER PRIMARY KEY, Nombre NVARCHAR(50) COLLATE SQLSERVER, Fecha DATETIME)"));
        Transaction guard(db);
        // Row 7 alone holds an apostrophe, a percent sign and an underscore. Each date's day
        // equals its ID, so a date search can be checked by the ID it finds.
        for (int i = 1; i <= 25; ++i)
            db.Run(QStringLiteral("INSERT INTO MOVS VALUES (?, ?, ?)"),
                   {i, i == 7 ? QStringLiteral("O'Brien 50% _x") : QStringLiteral("Cliente %1").arg(i),
                    QDateTime(QDate(2026, 3, i), QTime(0, 0))});
        guard.commit();
        grid = std::make_unique<KvDbGrid>();
        grid->InitProperties();
        // Query and page size are set before the load, so the first page already has ten rows.
        grid->setSql(QStringLiteral("SELECT ID, Nombre, Fecha FROM MOVS"));
        grid->setPageSize(10);
        grid->LoadKvDBGrid();
        grid->show();
    }
    void TearDown() override {
        // The grid reads from the fixture's database, so it goes before the base class takes that
        // down.
        grid.reset();
        SesionDatabaseTest::TearDown();
    }
    void buscar(const QString& columna, const QString& texto) {
        grid->CboFiltroCampo->setCurrentText(columna);
        grid->txtBuscar->setText(texto);
        QTest::keyClick(grid->txtBuscar, Qt::Key_Return);
    }
    std::unique_ptr<KvDbGrid> grid;
};

TEST_F(NavegacionTest, BotonesDePaginaEnSusLimitesYTeclas) {
    // 25 rows at ten a page make two full pages and one of five.
    ASSERT_EQ(grid->UltimaPagina(), 3);
    // On the first page, Previous and First must leave the page number alone.
    QTest::mouseClick(grid->cmdAnterior, Qt::LeftButton);
    QTest::mouseClick(grid->cmdPrimero, Qt::LeftButton);
    EXPECT_EQ(grid->PaginaActual(), 1);
    QTest::mouseClick(grid->cmdUltimo, Qt::LeftButton);
    EXPECT_EQ(grid->PaginaActual(), 3);
    // Row 0 holds the headings, so row 1 is the first record; page 3 starts at ID 21.
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 1), "21");
    QTest::mouseClick(grid->cmdSiguiente, Qt::LeftButton);
    EXPECT_EQ(grid->PaginaActual(), 3);
    QTest::mouseClick(grid->cmdPrimero, Qt::LeftButton);
    EXPECT_EQ(grid->PaginaActual(), 1);

    // Two Down presses on the last row load the next page; an Up in between starts again.
    FlexGrid& g = *grid->MsFlexGrid;
    g.setFocus();
    // Rows() counts the heading row too, so the last record sits at Rows() - 1.
    g.setRow(g.Rows() - 1);
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Up);
    g.setRow(g.Rows() - 1);
    // The Up before it dropped the earlier press, so this Down counts as the first and the page
    // stays at 1.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(grid->PaginaActual(), 1);
    // Setting the row from code does not restart the count: the next Down is the second and turns
    // the page.
    g.setRow(g.Rows() - 1);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(grid->PaginaActual(), 2);
    EXPECT_EQ(g.TextMatrix(1, 1), "11");
    QTest::keyClick(&g, Qt::Key_PageDown);
    EXPECT_EQ(grid->PaginaActual(), 3);
}

TEST_F(NavegacionTest, TamanoDePaginaTipeado) {
    // A null aviso means that no warning may appear; pageSize is the size the grid must end with.
    struct Caso {
        const char* tipeado;
        const char* aviso;
        int pageSize;
    } casos[] = {
        {"0", "El tamaño de la página en registos no puede ser menor a 1 por página.", 1},
        {"", "El tamaño de la página en registos no puede ser menor a 1 por página.", 1},
        {"2500", "El tamaño de la página en registros no puede superar los 2000 por página.", 2000},
        {"2000", nullptr, 2000},
        {"2x0", nullptr, 20},  // letters cannot be typed
    };
    for (const Caso& c : casos) {
        // Drops the previous case's dialogs, so the count of one below belongs to this case alone.
        answers.reset();
        QLineEdit* texto = grid->CboRegistros->lineEdit();
        texto->clear();
        // Queued before Return is pressed, because the warning opens while that key is being
        // handled.
        if (c.aviso) answers.answer(Dialogs::OK);
        QTest::keyClicks(texto, QString::fromUtf8(c.tipeado));
        QTest::keyClick(texto, Qt::Key_Return);
        // Out-of-range sizes are pulled to the nearest limit: 0 and blank become 1, 2500 becomes
        // 2000, while 2000 itself is accepted.
        EXPECT_EQ(grid->PageSize(), c.pageSize) << c.tipeado;
        if (c.aviso) {
            ASSERT_EQ(answers.shown().size(), 1u) << c.tipeado;
            EXPECT_EQ(answers.last().text, QString::fromUtf8(c.aviso));
            EXPECT_EQ(answers.last().title, "Aviso al Usuario");
        } else {
            EXPECT_TRUE(answers.shown().empty()) << c.tipeado;
        }
    }
}

TEST_F(NavegacionTest, BusquedaEnTodasLasPaginasQuedaComoDato) {
    buscar(QStringLiteral("Nombre"), QStringLiteral("O'Brien 50%"));
    // The apostrophe is doubled for the SQL literal and the typed percent sign is escaped with a
    // backslash; only the outer two percent signs act as wildcards.
    EXPECT_EQ(grid->FiltroBusqueda,
              " CONVERT(NVARCHAR,[Nombre]) LIKE '%O''Brien 50\\%%' ESCAPE '\\'");
    EXPECT_EQ(grid->TotalRegistros, 1);
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 1), "7");
    EXPECT_EQ(grid->txtBuscar->text(), "Ingrese el texto a buscar...");

    // "%" and "_" alone match only themselves; a second search narrows the first.
    grid->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    // Refreshing drops the search, so all 25 rows are back.
    EXPECT_EQ(grid->TotalRegistros, 25);
    buscar(QStringLiteral("Nombre"), QStringLiteral("_"));
    // An unescaped underscore would match any character and return all 25 rows; only row 7 really
    // contains one.
    EXPECT_EQ(grid->TotalRegistros, 1);
    grid->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    buscar(QStringLiteral("Todos"), QStringLiteral("Cliente 1"));
    EXPECT_EQ(grid->TotalRegistros, 11);  // 1, 10 to 19
    // No refresh in between, so this condition is joined to the previous one. It fits 2 and 20 to
    // 25, none of which are among 1 and 10 to 19.
    buscar(QStringLiteral("Nombre"), QStringLiteral("Cliente 2"));
    EXPECT_TRUE(grid->SqlCompleta.contains(QLatin1String(")  and  CONVERT(NVARCHAR,[Nombre])"))) << grid->SqlCompleta.toStdString();
    EXPECT_EQ(grid->TotalRegistros, 0);  // nothing holds both; the filter is then cleared
    EXPECT_TRUE(grid->FiltroBusqueda.isEmpty());
}

TEST_F(NavegacionTest, FechaInvalidaAvisaYNoCambiaNada) {
    answers.answer(Dialogs::OK);
    // February has no day 31, so the text is refused before any filter is built, and it stays in
    // the box.
    buscar(QStringLiteral("Fecha"), QStringLiteral("31/02/2026"));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text, "Debe Ingresar un Formato de Fecha Válido.");
    EXPECT_TRUE(grid->FiltroBusqueda.isEmpty());
    EXPECT_EQ(grid->txtBuscar->text(), "31/02/2026");

    // Read day first, this is 5 March, the date of row 5; read month first it would be 3 May and
    // find nothing.
    buscar(QStringLiteral("Fecha"), QStringLiteral("05/03/2026"));
    EXPECT_EQ(grid->TotalRegistros, 1);
    EXPECT_EQ(grid->MsFlexGrid->TextMatrix(1, 1), "5");
}

TEST_F(NavegacionTest, ElBuscadorSeTineMientrasTieneElFoco) {
    grid->activateWindow();
    // A widget reports focus only in an active window, so the focus checks below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    QLineEdit* b = grid->txtBuscar;
    ASSERT_EQ(b->text(), "Ingrese el texto a buscar...");
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(b->hasFocus());
    // The hint goes away; the box turns yellow with black text.
    EXPECT_EQ(b->text(), "");
    EXPECT_EQ(b->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(b->palette().color(QPalette::Text), QColor(Qt::black));
    QTest::keyClicks(b, QStringLiteral("Cliente"));
    // The click goes to the viewport, the part of a scroll area that receives the mouse, and takes
    // the focus from the box.
    QTest::mouseClick(grid->MsFlexGrid->viewport(), Qt::LeftButton);
    ASSERT_FALSE(b->hasFocus());
    EXPECT_EQ(b->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(b->text(), "Cliente");
    // A typed text stays when the box gets the focus again.
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(b->text(), "Cliente");
    EXPECT_EQ(b->palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST(LimpiarSqlPlanillaTest, SaltosYBlancos) {
    // Each kind of line break becomes a single blank, CR LF included. Runs of blanks are not
    // always reduced to one: three end as two, yet five end as one.
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT *\nFROM T", "SELECT * FROM T"},
        {"SELECT *\r\nFROM T", "SELECT * FROM T"},
        {"SELECT *\rFROM T", "SELECT * FROM T"},
        {"a  b", "a b"},
        {"a   b", "a  b"},
        {"a     b", "a b"},
        {"a         b", "a   b"},  // nine blanks end as three
    };
    for (const auto& [entrada, salida] : casos) EXPECT_EQ(LimpiarSqlPlanilla(QString::fromLatin1(entrada)), QLatin1String(salida)) << entrada;
}

TEST_F(NavegacionTest, PlanillaDelEditorDeEventosMuestraLaGrillaPaginada) {
    seed(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento) VALUES ('Uno');INSERT INTO V_MA_EMAIL (Evento) VALUES ('Dos')"));
    // Connects the PLANILLA button to the paginated sheet, so it must run before the click.
    RegistrarGrid();
    frmeMail* w = frmeMail::mostrar();
    ASSERT_NE(w, nullptr);
    auto* planilla = w->findChild<QWidget*>(QStringLiteral("Tesmira1"))->findChild<QToolButton*>(QStringLiteral("PLANILLA"));
    ASSERT_NE(planilla, nullptr);
    QTest::mouseClick(planilla, Qt::LeftButton);
    frmPlanillaDatos* hoja = nullptr;
    // The click returns no window, so the sheet is looked for among the application's top-level
    // widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmPlanillaDatos*>(top)) hoja = d;
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->windowTitle(), "Planilla de Datos");
    KvDbGrid* g = hoja->KvDbGridUDB1;
    // The sheet opens with the largest page size that the typed box accepts.
    EXPECT_EQ(g->PageSize(), 2000);
    EXPECT_TRUE(g->pColorIntercalado);
    EXPECT_FALSE(g->cmdColumnas->isHidden());
    EXPECT_EQ(g->TotalRegistros, 2);
    // Two records plus the heading row.
    EXPECT_EQ(g->MsFlexGrid->Rows(), 3);
    QStringList titulos;
    for (int c = 1; c < g->MsFlexGrid->Cols(); ++c) titulos << g->MsFlexGrid->TextMatrix(0, c);
    EXPECT_TRUE(titulos.contains("Evento"));
    hoja->close();
    w->close();
    // The registration is static and would outlast this test, so an empty one replaces it.
    DataSheetWindow::RegistrarPlanilla({});
}

}  // namespace
