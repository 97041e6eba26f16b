// The data grid over a real SQLite database with the real schema: paging, filling, the
// fallback and the report of a failed page, the totals, the stored column choice and the
// main connection after the grid is gone.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QTemporaryDir>
#include <memory>
#include <tuple>
#include <vector>

#include <QPushButton>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "core/Programa.h"
#include "core_ui/IniciarAplicacion.h"
#include "core_ui/Skins.h"
#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "grid/ColumnasGuardadas.h"
#include "grid/KvDbGrid.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// Builds one grid over a small MOVS table in the session's database and checks it through its
// cells, labels and public fields. A test usually fills the table with llenar, sets the grid's
// options, loads with cargar, moves with CargarPagina and then reads by column title. The
// final-row tests skip the database and write the cells of a separate grid by hand. Failures raise
// dialogs, so their answers have to be queued before the call that fails.
class KvDbGridTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(
            QStringLiteral("CREATE TABLE MOVS (ID INTEGER PRIMARY KEY, Nombre NVARCHAR(50) COLLATE SQLSERVER, "
                           "Importe DECIMAL(14,2), Fecha DATETIME)"));
        grid = std::make_unique<KvDbGrid>();
        // This step gives the grid the values of a newly placed control, such as the page size of
        // 4000 checked further down. The extra grids that tests build on their own skip it.
        grid->InitProperties();
    }
    void TearDown() override {
        // The grid goes while the session is still up. Left to the member's destructor, it would
        // outlive the base class's TearDown.
        grid.reset();
        SesionDatabaseTest::TearDown();
    }

    // IDs run from 1 without gaps, so a record's ID equals its position in the whole query and
    // paging can be checked by arithmetic. The amount is the ID times 1.5, and the date carries a
    // time of day that the grid is expected to drop.
    void llenar(int filas) {
        Transaction guard(db);
        for (int i = 1; i <= filas; ++i)
            db.Run(QStringLiteral("INSERT INTO MOVS (ID, Nombre, Importe, Fecha) VALUES (?, ?, ?, ?)"),
                   {i, QStringLiteral("Cliente %1").arg(i), i * 1.5, QDateTime(QDate(2026, 3, 15), QTime(10, 0))});
        guard.commit();
    }
    // The query and the page size go in before the load, which works out the number of pages from
    // them. Options that shape the rows, such as totals or alternate tints, must also be set
    // before this call.
    void cargar(const QString& sql, int pageSize) {
        grid->setSql(sql);
        grid->setPageSize(pageSize);
        grid->LoadKvDBGrid();
    }
    FlexGrid& g() { return *grid->MsFlexGrid; }
    // Titles match without regard to case or outer spaces. A title that is not there gives the
    // number of columns, one past the last valid index, rather than a negative value.
    int columna(const QString& titulo) { return grid->IndexColGrid(titulo, g()); }
    // Row 0 holds the titles, so records start at row 1 on every page.
    QString celda(int fila, const QString& titulo) { return g().TextMatrix(fila, columna(titulo)); }

    std::unique_ptr<KvDbGrid> grid;
};

TEST_F(KvDbGridTest, PaginasDeUnaConsultaEnSqlite) {
    llenar(1234);
    cargar(QStringLiteral("SELECT ID, Nombre FROM MOVS"), 50);
    // 1234 records at 50 a page fill 24 pages and leave 34 over, hence 25. A full page has 51 rows
    // because the titles take one.
    EXPECT_EQ(grid->UltimaPagina(), 25);
    EXPECT_EQ(grid->cboPagSelect->count(), 25);
    EXPECT_EQ(grid->TotalRegistros, 1234);
    EXPECT_EQ(g().Rows(), 51);
    EXPECT_EQ(celda(1, "ID"), "1");

    grid->CargarPagina(3);
    EXPECT_EQ(grid->PaginaActual(), 3);
    EXPECT_EQ(g().Rows(), 51);
    EXPECT_EQ(celda(1, "ID"), "101");
    EXPECT_EQ(celda(50, "ID"), "150");
    EXPECT_EQ(celda(50, "Nombre"), "Cliente 150");
    // Column 0 numbers the records across the whole query, not within the page: page 3 starts at 2
    // * 50 + 1 = 101.
    EXPECT_EQ(g().TextMatrix(1, 0), "101");
    EXPECT_EQ(grid->lblPaginas->text(), "        Página        3 de 25");
    // This label counts the rows on screen, 50 here, while TotalRegistros holds the 1234 of the
    // query.
    EXPECT_EQ(grid->LblTotalReg->text(), "Total Reg: 50");

    // With no page chosen in the list the current page is read again, never a negative skip.
    grid->cboPagSelect->setCurrentIndex(-1);
    grid->CargarGrid();
    EXPECT_EQ(celda(1, "ID"), "101");

    // The last page holds what is left; a page past the last changes nothing.
    grid->CargarPagina(25);
    // 24 full pages cover 1200 records, so 34 remain, plus the title row.
    EXPECT_EQ(g().Rows(), 35);
    EXPECT_EQ(celda(34, "ID"), "1234");
    grid->CargarPagina(26);
    EXPECT_EQ(grid->PaginaActual(), 25);
}

TEST_F(KvDbGridTest, SinFilasMuestraUnaPaginaVacia) {
    int cargadas = 0;
    QObject::connect(grid.get(), &KvDbGrid::PaginaCargada, grid.get(), [&](int& pagina) {
        ++cargadas;
        EXPECT_EQ(pagina, 1);
    });
    cargar(QStringLiteral("SELECT ID, Nombre FROM MOVS"), 20);
    // The page notice is given once even when the query returns nothing, so listeners can rely on
    // it after a load.
    EXPECT_EQ(cargadas, 1);
    EXPECT_EQ(grid->UltimaPagina(), 1);
    EXPECT_EQ(grid->cboPagSelect->count(), 1);
    EXPECT_EQ(grid->TotalRegistros, 0);
    // An empty result still leaves one blank row under the titles. It gets ordinal 1 and is
    // counted by the label, so only TotalRegistros tells that there are no records.
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(g().TextMatrix(0, 1), "ID");
    EXPECT_EQ(g().TextMatrix(0, 2), "Nombre");
    EXPECT_EQ(g().TextMatrix(1, 0), "1");
    EXPECT_EQ(g().TextMatrix(1, 1), "");
    EXPECT_EQ(grid->LblTotalReg->text(), "Total Reg: 1");
    EXPECT_EQ(grid->lblPaginas->text(), "        Página        1 de 1");
}

// Inicializa readies the grid for a new use: contents cleared, the control disabled, the cell
// editor emptied and hidden, the ordering natural without a change notice, and the user's skin
// read from the settings file and applied.
TEST_F(KvDbGridTest, InicializaDejaLaGrillaParaUnNuevoUso) {
    llenar(3);
    cargar(QStringLiteral("SELECT ID, Nombre FROM MOVS"), 20);
    ASSERT_EQ(celda(1, "Nombre"), "Cliente 1");
    grid->setOrdenSent(1);
    grid->txtEdit1->setText(QStringLiteral("editando"));
    grid->txtEdit1->show();
    // A settings file of this test's own.
    QTemporaryDir datos;
    ScopedEnvironment entorno;
    // The variable is set before DataFolder::file builds the path, so the skin written here is the
    // one Inicializa reads, and the user's own settings stay out of the test.
    entorno.set("BUZON_DATOS", datos.path().toUtf8());
    ASSERT_TRUE(IniFile(DataFolder::file(QStringLiteral("qx000pr.ini"))).write(SeccionSkin(), QStringLiteral("Styles"), QStringLiteral("2")));
    QStringList avisos;
    // The listener is connected after setOrdenSent(1), so the list can only hold notices raised by
    // Inicializa, which moves the ordering from 1 to 3.
    QObject::connect(grid.get(), &KvDbGrid::PropertyChanged, grid.get(), [&](const QString& nombre) { avisos << nombre; });

    grid->Inicializa();
    // The loop starts at row 0 and column 0 because the titles and ordinals must be emptied as
    // well as the data.
    for (int r = 0; r < g().Rows(); ++r)
        for (int c = 0; c < g().Cols(); ++c) EXPECT_EQ(g().TextMatrix(r, c), QString()) << r << "," << c;
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->txtEdit1->text(), QString());
    // isHidden reports the editor's own state. isVisible would be false in any case while the grid
    // around it is not shown.
    EXPECT_TRUE(grid->txtEdit1->isHidden());
    EXPECT_EQ(grid->OrdenSent(), 3);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(',').toStdString();
    EXPECT_EQ(sesion.NumeroSkin, 2);
    EXPECT_EQ(grid->styleSheet(), HojaEstiloSkin(2));
}

TEST_F(KvDbGridTest, LlenadoOrdinalesColoresYFormatos) {
    llenar(60);
    grid->pColorIntercalado = true;
    cargar(QStringLiteral("SELECT ID, Nombre, Importe, Fecha FROM MOVS"), 20);
    grid->CargarPagina(2);
    const QColor tinte = QPalette().color(QPalette::Button);
    for (int r = 1; r <= 20; ++r) {
        EXPECT_EQ(g().TextMatrix(r, 0), QString::number(20 + r));
        // The tint follows the row within the page: row 1 (ordinal 21) keeps an invalid colour,
        // meaning none, and row 2 (ordinal 22) takes the button colour. Column 0 is never tinted.
        const bool tenida = r % 2 == 0;
        EXPECT_EQ(g().modelo().celda(r, 1).fondo, tenida ? tinte : QColor()) << r;
        EXPECT_EQ(g().modelo().celda(r, 3).fondo, tenida ? tinte : QColor()) << r;
        EXPECT_FALSE(g().modelo().celda(r, 0).fondo.isValid());
    }
    EXPECT_EQ(celda(1, "ID"), "21");
    EXPECT_EQ(celda(1, "Fecha"), "15/03/2026");
    // The cell holds formatted text, so it is turned back into a number before comparing: record
    // 21 gives 21 * 1.5 = 31.5.
    EXPECT_EQ(CommonTools::ToCurrency(celda(1, "Importe")), 31.5);
    // The select list the grid built: dates shown in the chosen style, the key last.
    EXPECT_TRUE(grid->SentenciaPagina.contains(QLatin1String("CONVERT(NVARCHAR,[Fecha],103) AS [Fecha]")))
        << grid->SentenciaPagina.toStdString();
    EXPECT_EQ(g().Cols(), 5);  // the key is among the columns: not added again
    // Column widths: the longest text in "X", plus 500 twips below 20 characters.
    const int ancho = g().anchoTexto(QString(QStringLiteral("Cliente 21").size(), QLatin1Char('X'))) + 500;
    EXPECT_EQ(g().ColWidth(columna("Nombre")), ancho);
}

TEST_F(KvDbGridTest, UnaBarraDeLaConsultaNoSeTocaYLaCondicionConOrPagina) {
    llenar(30);
    // Records 3 and 25 match by name and 28 by the OR, so there are three records in two pages. If
    // the paging condition joined only one side of the OR, page 2 would not hold just record 28.
    db.Run(QStringLiteral("UPDATE MOVS SET Nombre = 'a|b' WHERE ID IN (3, 25)"));
    // Only the select list's "|" become commas; an OR in the condition stays inside the paging.
    cargar(QStringLiteral("SELECT ID, Nombre FROM MOVS WHERE Nombre = 'a|b' OR ID = 28"), 2);
    EXPECT_EQ(grid->TotalRegistros, 3);
    EXPECT_EQ(grid->UltimaPagina(), 2);
    EXPECT_EQ(g().Rows(), 3);
    EXPECT_EQ(celda(1, "Nombre"), "a|b");
    EXPECT_EQ(celda(2, "ID"), "25");
    grid->CargarPagina(2);
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(celda(1, "ID"), "28");
    // The ordinal is the position in the filtered result, 2 + 1 = 3, not the record's ID.
    EXPECT_EQ(g().TextMatrix(1, 0), "3");
}

TEST_F(KvDbGridTest, UnaColumnaInexistenteCargaLaConsultaSinPaginar) {
    llenar(30);
    // The alias's expression is not a column of the table: the grid's own list fails with 207.
    cargar(QStringLiteral("SELECT ID, Importe*2 AS Doble FROM MOVS"), 10);
    // The fallback runs the query as it was given, so the page size of 10 no longer applies and
    // all 30 records arrive under the title row.
    EXPECT_EQ(grid->SentenciaPagina, grid->sql());
    EXPECT_EQ(g().Rows(), 31);
    EXPECT_EQ(CommonTools::ToCurrency(celda(30, "Doble")), 90.0);
    // A missing column is handled without a dialog, unlike the failure in the next test.
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(KvDbGridTest, OtraFallaSeInformaYLaGrillaQueda) {
    llenar(30);
    cargar(QStringLiteral("SELECT ID, Nombre FROM MOVS"), 10);
    ASSERT_EQ(celda(10, "ID"), "10");
    // An unfinished condition is a syntax error rather than a missing column, so the grid reports
    // it instead of falling back to the plain query.
    grid->FiltroBusqueda = QStringLiteral("Nombre LIKE");
    answers.answer(Dialogs::Abort);
    grid->CargarGrid();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().title.contains(QLatin1String("CargarGrid"))) << answers.last().title.toStdString();
    // The rows of the last good load stay as they were: ten records and the titles.
    EXPECT_EQ(g().Rows(), 11);
    EXPECT_EQ(celda(10, "ID"), "10");
    // The grid goes on: the next page loads.
    grid->FiltroBusqueda.clear();
    grid->CargarPagina(2);
    EXPECT_EQ(celda(1, "ID"), "11");
}

TEST_F(KvDbGridTest, SumasDePaginaYTotalFinalConSaldo) {
    seed(
        QStringLiteral("CREATE TABLE LIBRO (ID INTEGER PRIMARY KEY, Fecha NVARCHAR(10), Debe REAL, Haber REAL);"
                       "INSERT INTO LIBRO VALUES (1, '01/03', 60, 10);"
                       "INSERT INTO LIBRO VALUES (2, '02/03', 40, 30);"));
    // Two separate totals are asked for. pCamposTotalizar adds a row with the sums of the page, 60
    // + 40 = 100 and 10 + 30 = 40. gTotalFinal adds a row below it that combines the gCamposSum
    // columns of that sums row with gOperacion, 100 - 40 = 60, and puts the result under
    // gColumnaTotalF.
    grid->pCamposTotalizar = QStringLiteral("Debe,Haber");
    grid->gTotalFinal = true;
    grid->gCamposSum = QStringLiteral("Debe,Haber");
    grid->gOperacion = QStringLiteral("-");
    grid->gColumnaTotalF = QStringLiteral("Haber");
    cargar(QStringLiteral("SELECT Fecha, Debe, Haber FROM LIBRO"), 50);

    // The titles, two records, the sums row and the final row make five.
    ASSERT_EQ(g().Rows(), 5);
    const int debe = columna("Debe");
    const int haber = columna("Haber");
    EXPECT_EQ(g().TextMatrix(1, debe), CommonTools::FixWidth(FmtMoneda("60", 2, true), 15));
    EXPECT_EQ(g().TextMatrix(3, debe), CommonTools::FixWidth(FmtMoneda("100", 2, true), 15));
    EXPECT_EQ(g().TextMatrix(3, haber), CommonTools::FixWidth(FmtMoneda("40", 2, true), 15));
    EXPECT_EQ(g().modelo().celda(3, debe).fondo, QColor(255, 255, 0));
    // The sums row has no ordinal, since it is not a record.
    EXPECT_EQ(g().TextMatrix(3, 0), "");
    // The final result is not padded to 15 characters as the sums are, and its legend goes in the
    // column to its left.
    EXPECT_EQ(g().TextMatrix(4, haber), FmtMoneda("60", -1, false));
    EXPECT_EQ(g().TextMatrix(4, debe), "Saldo");
    EXPECT_EQ(g().modelo().celda(4, haber).fondo, QColor(0, 255, 255));
    EXPECT_EQ(g().modelo().celda(4, debe).fondo, QColor(0, 255, 255));
    EXPECT_FALSE(g().modelo().celda(4, 0).fondo.isValid());
    // The label counts the two added rows too: two records plus two totals.
    EXPECT_EQ(grid->LblTotalReg->text(), "Total Reg: 4");
}

// Going back and forth between pages shows each page exactly as its first load did: nothing of
// a page read before (texts, tints, the sums and final rows' colours) stays in its cells.
TEST_F(KvDbGridTest, CadaPaginaSeMuestraIgualAlVolverAElla) {
    seed(QStringLiteral("CREATE TABLE LIBRO (ID INTEGER PRIMARY KEY, Fecha NVARCHAR(10), Debe REAL, Haber REAL)"));
    for (int i = 1; i <= 5; ++i)
        db.Run(QStringLiteral("INSERT INTO LIBRO VALUES (?, ?, ?, ?)"), {i, QStringLiteral("0%1/03").arg(i), i * 10, i});
    grid->pColorIntercalado = true;
    grid->pCamposTotalizar = QStringLiteral("Debe,Haber");
    grid->gTotalFinal = true;
    grid->gCamposSum = QStringLiteral("Debe,Haber");
    grid->gOperacion = QStringLiteral("-");
    grid->gColumnaTotalF = QStringLiteral("Haber");
    // Five records at two a page leave one on page 3. Row 2 is therefore a record on page 1 but
    // the sums row on page 3, which would show any colour left behind by another page.
    cargar(QStringLiteral("SELECT Fecha, Debe, Haber FROM LIBRO"), 2);
    ASSERT_EQ(grid->UltimaPagina(), 3);
    // Each cell is kept as text, background and bold, row after row. The column count goes along
    // with the list, because the same cells under another width would be a different page.
    const auto instantanea = [&] {
        std::vector<std::tuple<QString, QColor, bool>> celdas;
        for (int r = 0; r < g().Rows(); ++r)
            for (int c = 0; c < g().Cols(); ++c) {
                const FlexGridModel::Celda& x = g().modelo().celda(r, c);
                celdas.emplace_back(x.texto, x.fondo, x.negrita);
            }
        return std::make_pair(g().Cols(), celdas);
    };
    std::vector<decltype(instantanea())> primeras;
    for (int p : {1, 2, 3}) {
        grid->CargarPagina(p);
        primeras.push_back(instantanea());
    }
    // With cells stored row after row, the index equal to the column count is row 1, column 0.
    EXPECT_EQ(std::get<0>(primeras[2].second[static_cast<size_t>(primeras[2].first)]), "5");  // the ordinal of row 5
    // The order covers going forward, going back, skipping a page and reading the same page twice
    // in a row.
    for (int p : {1, 3, 2, 1, 2, 3, 3}) {
        grid->CargarPagina(p);
        EXPECT_EQ(instantanea(), primeras[static_cast<size_t>(p - 1)]) << "pagina " << p;
    }
    EXPECT_EQ(celda(1, "Fecha"), "05/03");
    EXPECT_EQ(g().Rows(), 4);
}

// The final row over a page laid out by hand: Fecha, Debe, Haber with 100 and 40 last.
TEST_F(KvDbGridTest, TotalFinalSegunSusVariables) {
    // Each case works on Debe = 100 and Haber = 40. Subtraction gives 60 whichever way the fields
    // are listed, because values are taken in column order, and "/" gives 100 / 40, written "2,5"
    // with a decimal comma. The legend goes left of the result, except when the result is in
    // column 1: there it goes right, since column 0 is for ordinals.
    struct Caso {
        QString campos, operacion, columna, resultado, leyendaEn;
        bool pintarFila;
    } casos[] = {
        {"Debe,Haber", "-", "Haber", "60", "Debe", false},
        {"Haber,Debe", "-", "Haber", "60", "Debe", false},  // values follow the columns
        {"Debe,Haber", "%", "Haber", "100", "Debe", false},
        {"Debe,Haber", "+", "Fecha", "140", "Debe", false},  // result in column 1: legend to its right
        {"Debe,Haber", "/", "Haber", "2,5", "Debe", true},
        {"Debe,Haber", "", "", "140", "Fecha", false},  // defaults: "+" into the column 2
    };
    for (const Caso& c : casos) {
        // Each case needs a new grid, because TotalizadorFinal adds a row and fills in options
        // that were left empty.
        KvDbGrid k;
        FlexGrid& f = *k.MsFlexGrid;
        f.setCols(4);
        f.setRows(2);
        const QStringList cab{"", "Fecha", "Debe", "Haber"}, fila{"", "x", "100", "40"};
        for (int i = 0; i < 4; ++i) {
            f.setTextMatrix(0, i, cab[i]);
            f.setTextMatrix(1, i, fila[i]);
        }
        k.gCamposSum = c.campos;
        k.gOperacion = c.operacion;
        k.gColumnaTotalF = c.columna;
        k.gPintarFila = c.pintarFila;
        k.TotalizadorFinal();
        ASSERT_EQ(f.Rows(), 3);
        const int res = k.IndexColGrid(k.gColumnaTotalF, f);
        EXPECT_EQ(f.TextMatrix(2, res), FmtMoneda(c.resultado, -1, false)) << c.operacion.toStdString();
        EXPECT_EQ(f.TextMatrix(2, k.IndexColGrid(c.leyendaEn, f)), "Saldo") << c.operacion.toStdString();
        // Painting the whole row reaches column 0 as well; otherwise the ordinal cell keeps no
        // colour.
        EXPECT_EQ(f.modelo().celda(2, 0).fondo.isValid(), c.pintarFila);
        EXPECT_FALSE(k.gOperacion.isEmpty());
        // The number keeps blue in the high byte and red in the low one, so 0xFFFF00 is the cyan
        // QColor(0, 255, 255) seen in the final row of the sums test.
        EXPECT_EQ(k.gColorTot, 0xFFFF00);
    }
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(KvDbGridTest, TotalFinalSobreUnaColumnaInexistenteSeInformaPasoAPaso) {
    KvDbGrid k;
    FlexGrid& f = *k.MsFlexGrid;
    f.setCols(3);
    f.setRows(2);
    f.setTextMatrix(0, 1, " Importe ");
    f.setTextMatrix(0, 2, "Otro");
    f.setTextMatrix(1, 1, "25");
    EXPECT_EQ(k.IndexColGrid("importe", f), 1);
    EXPECT_EQ(k.IndexColGrid("Nada", f), 3);
    k.gColumnaTotalF = QStringLiteral("Nada");
    // No title matches (" Importe " is not trimmed when values are read), then the result
    // column is missing: each failing step is shown; going on, the legend lands in the last column.
    for (int i = 0; i < 3; ++i) answers.answer(Dialogs::Ignore);
    k.TotalizadorFinal();
    EXPECT_EQ(answers.shown().size(), 3u);
    // The missing column gives index 3, and the legend goes one to the left of it, in column 2.
    EXPECT_EQ(f.TextMatrix(2, 2), "Saldo");
}

TEST_F(KvDbGridTest, LaEleccionDeColumnasSeGuardaSinLaContrasena) {
    DataAccess& principal = sesion.ConexionPrincipal();
    const QString linea = QStringLiteral("@Server=; @DbName=base; @Usuario=ana; @Password=secreto; @Caja=1;");
    // The key joins the program's name and its command line with the password left out, so the
    // choice survives a password change and the password never reaches the table.
    const QString clave = ColumnasGuardadas::Formulario(QStringLiteral("buzon"), linea);
    ColumnasGuardadas::Grabar(principal, clave, QStringLiteral("ana"), QStringLiteral("[Nombre], [Fecha Alta], [ID]"));
    ColumnasGuardadas::Grabar(principal, clave, QStringLiteral("ana"), QStringLiteral("[Nombre], [ID]"));
    // The second save under the same key and user replaces the first instead of adding a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM")).toInt(), 1);
    // The list is stored with "|" between columns and read back with plain commas, so "[Nombre],
    // [ID]" returns as "[Nombre],[ID]", without the space.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM")).toString(), "[Nombre]|[ID]");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE '%secreto%'")).toInt(),
              0);
    // Joining the four fields checks them in one comparison, and in SQL a Null in any of them
    // would make the whole text Null.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT TIPOOBJETO || NOMBRE || PROPIEDAD || DATAFIELD FROM TA_CONFIG_FORM")).toString(),
        "@KvDbGrid@KVDBGRIDCamposSel@KvDbGrid");
    EXPECT_EQ(ColumnasGuardadas::Leer(principal, clave, QStringLiteral("ana")),
              std::optional<QString>("[Nombre],[ID]"));
    // Another password leaves the key as it is; another cash box or user is another key.
    EXPECT_TRUE(ColumnasGuardadas::Leer(
        principal, ColumnasGuardadas::Formulario("buzon", QString(linea).replace("secreto", "otra")), "ana"));
    EXPECT_FALSE(ColumnasGuardadas::Leer(
        principal, ColumnasGuardadas::Formulario("buzon", QString(linea).replace("Caja=1", "Caja=2")), "ana"));
    EXPECT_FALSE(ColumnasGuardadas::Leer(principal, clave, QStringLiteral("beto")));
    // An apostrophe in the line is a value like any other.
    const QString conApostrofe = ColumnasGuardadas::Formulario("buzon", "@Usuario=o'neill;");
    ColumnasGuardadas::Grabar(principal, conApostrofe, "o'neill", "[a], [ID]");
    EXPECT_EQ(ColumnasGuardadas::Leer(principal, conApostrofe, "o'neill"), std::optional<QString>("[a],[ID]"));
}

// Another workstation writing does not hold the grid: the choice is kept once it lets go.
TEST_F(KvDbGridTest, LaEleccionSeGrabaSinEsperarCuandoOtroPuestoGraba) {
    llenar(5);
    DataAccess& principal = sesion.ConexionPrincipal();
    // This must be built from the same name and command line that GrabaCampos uses, or the reads
    // below would look under another key and find nothing.
    const QString clave = ColumnasGuardadas::Formulario(NombreEjecutable(), LineaDeComandos());
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());
    grid->setCamposSel(QStringLiteral("[Nombre], [ID]"));
    // Back while the lock is still held (a busy wait would have given the choice up by then).
    grid->GrabaCampos();
    // Reading works while the other program holds the lock, and it shows that the choice is still
    // pending when GrabaCampos returns.
    EXPECT_FALSE(ColumnasGuardadas::Leer(principal, clave, principal.User));
    ASSERT_TRUE(otro.soltar());
    // The pending save finishes some time after the lock is released, so the test waits for the
    // value instead of reading it once.
    EXPECT_TRUE(esperarQue([&] { return ColumnasGuardadas::Leer(principal, clave, principal.User).has_value(); }));
    EXPECT_EQ(ColumnasGuardadas::Leer(principal, clave, principal.User), std::optional<QString>("[Nombre],[ID]"));
}

TEST_F(KvDbGridTest, LaGrillaLeeLaEleccionGuardadaAlCargar) {
    llenar(5);
    grid->setCamposSel(QStringLiteral("[Nombre], [ID]"));
    grid->GrabaCampos();

    KvDbGrid otra;
    // The column button has to be on before the load, because the load is what reads the stored
    // choice. Both grids run in the same program with the same user, so they share the key.
    otra.setColumnas(true);
    otra.setSql(QStringLiteral("SELECT ID, Nombre, Importe FROM MOVS"));
    otra.setPageSize(10);
    otra.LoadKvDBGrid();
    EXPECT_FALSE(otra.cmdColumnas->isHidden());
    EXPECT_EQ(otra.CamposSel(), "[Nombre]|[ID]");
    // The ordinal column, Nombre and ID make three. Importe is in the query but not in the choice,
    // so it is left out.
    EXPECT_EQ(otra.MsFlexGrid->Cols(), 3);
    EXPECT_EQ(otra.MsFlexGrid->TextMatrix(0, 1), "Nombre");
    EXPECT_EQ(otra.MsFlexGrid->TextMatrix(5, 1), "Cliente 5");

    // Without the button nothing is read.
    KvDbGrid sinBoton;
    sinBoton.setSql(QStringLiteral("SELECT ID, Nombre, Importe FROM MOVS"));
    sinBoton.setPageSize(10);
    sinBoton.LoadKvDBGrid();
    EXPECT_TRUE(sinBoton.CamposSel().isEmpty());
    EXPECT_EQ(sinBoton.MsFlexGrid->Cols(), 4);
}

TEST_F(KvDbGridTest, LaConexionPrincipalSigueTrasCerrarLaGrilla) {
    llenar(3);
    cargar(QStringLiteral("SELECT ID, Nombre FROM MOVS"), 10);
    DataAccess* antes = &sesion.ConexionPrincipal();
    grid.reset();
    DataAccess& principal = sesion.ConexionPrincipal();
    // Comparing addresses shows that the session still has the same connection object, not one
    // reopened after the grid closed it.
    EXPECT_EQ(&principal, antes);
    ASSERT_TRUE(principal.Connected());
    Recordset rs;
    principal.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM MOVS"), rs);
    EXPECT_EQ(rs.Fields(0).Number(), 3.0);
}

TEST_F(KvDbGridTest, PropiedadesNuevasYLeidasDeLaBolsa) {
    EXPECT_EQ(grid->PageSize(), 4000);
    grid->setSql(QStringLiteral("SELECT * FROM T"));
    // setSql adds a space at the end of the query, while ReadProperties below keeps the text as it
    // was stored.
    EXPECT_EQ(grid->sql(), "SELECT * FROM T ");

    KvDbGrid leida;
    // Only the query is in the bag, so the other values are the ones used when a property is
    // absent: page size 5 here, against 4000 for a new control.
    leida.ReadProperties({{"SQL", "SELECT * FROM T"}});
    EXPECT_EQ(leida.sql(), "SELECT * FROM T");
    EXPECT_EQ(leida.PageSize(), 5);
    EXPECT_EQ(leida.Find(), 2);
    EXPECT_EQ(leida.Order(), 1);
    EXPECT_TRUE(leida.AnchoColFijo());
    // The "» " mark shows the option in force: Find is 2, so the second search entry has it, and
    // Order is 1, so the first ordering entry has it.
    EXPECT_EQ(leida.menuBuscar->actions().at(0)->text(), "Buscar en Página Actual");
    EXPECT_EQ(leida.menuBuscar->actions().at(1)->text(), "» Buscar en todas las Páginas");
    EXPECT_EQ(leida.menuOrden->actions().at(0)->text(), "» Ordemaniento Individual");
    EXPECT_EQ(leida.menuOrden->actions().at(1)->text(), "Ordenamiento Múltiple");
    leida.setOrder(2);
    EXPECT_EQ(leida.menuOrden->actions().at(0)->text(), "Ordemaniento Individual");
    EXPECT_EQ(leida.menuOrden->actions().at(1)->text(), "» Ordenamiento Múltiple");

    QVariantMap bolsa;
    // Order goes back to 1 because WriteProperties leaves out Find and Order at their default
    // values. PageSize is written even when it is 5, the value an empty bag would give.
    leida.setOrder(1);
    leida.WriteProperties(bolsa);
    EXPECT_FALSE(bolsa.contains("Find"));
    EXPECT_FALSE(bolsa.contains("Order"));
    EXPECT_EQ(bolsa.value("PageSize").toInt(), 5);
    KvDbGrid copia;
    copia.ReadProperties(bolsa);
    EXPECT_EQ(copia.sql(), "SELECT * FROM T");

    // With the main connection open, ConString changes nothing.
    const QString antes = sesion.ConexionPrincipal().Database;
    grid->setConString(QStringLiteral("Provider=SQLITE;Data Source=otra.db"));
    EXPECT_EQ(sesion.ConexionPrincipal().Database, antes);
    EXPECT_TRUE(grid->ConString().isEmpty());
}

}  // namespace
