/*
 * Checks the window that shows a query's rows in a sortable grid, and the file dialog with its
 * filter conversion. The grid is read through its model, so the assertions see displayed text in
 * the current sort order. The dialog gets its reply from the fixture's prepared answers, which
 * must be queued before it is shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTableView>

#include "datasheet/DataSheetWindow.h"
#include "dialogs/FileDialog.h"
#include "fixtures/TestDatabase.h"

namespace {

class DataSheetWindowTest : public DatabaseTest {};

TEST_F(DataSheetWindowTest, MuestraLasFilasDeUnaConsultaOrdenablesPorColumna) {
    seed("CREATE TABLE EVENTOS_PRUEBA (id INTEGER PRIMARY KEY, Evento NVARCHAR(50) COLLATE SQLSERVER, Importe MONEY);"
         "INSERT INTO EVENTOS_PRUEBA VALUES (1, 'Factura', 10.5);"
         "INSERT INTO EVENTOS_PRUEBA VALUES (2, 'cierre', 9);"
         "INSERT INTO EVENTOS_PRUEBA VALUES (3, 'Aviso', NULL);");
    DataSheetWindow* w = DataSheetWindow::Show("SELECT * FROM EVENTOS_PRUEBA", db, "Evento");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Evento");
    EXPECT_TRUE(w->isVisible());
    QAbstractItemModel* m = w->grid()->model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Evento");
    EXPECT_EQ(m->index(0, 2).data().toString(), "10,5");  // the program's number format
    EXPECT_EQ(m->index(2, 2).data().toString(), "");

    // The empty amount sorts first, then 9, then 10,5, which puts cierre in row 1. Sorted as text,
    // "10,5" would come before "9" and Factura would be there.
    w->grid()->sortByColumn(2, Qt::AscendingOrder);  // numbers as numbers: 9 before 10,5
    EXPECT_EQ(m->index(1, 1).data().toString(), "cierre");
    w->grid()->sortByColumn(1, Qt::AscendingOrder);  // texts ignoring case
    EXPECT_EQ(m->index(0, 1).data().toString(), "Aviso");
    // A case-sensitive order would put Factura ahead of the lowercase cierre.
    EXPECT_EQ(m->index(1, 1).data().toString(), "cierre");

    QPointer<DataSheetWindow> guard(w);
    w->close();
    // No event loop runs here, so the deletion that closing schedules has to be delivered by hand
    // before the guard is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    EXPECT_THROW(DataSheetWindow::Show("SELECT * FROM NO_EXISTE", db, "x"), BuzonError);
}

TEST_F(DataSheetWindowTest, ElDialogoDeArchivosTomaElFiltroDeLaSuite) {
    // Descriptions and patterns alternate between bars; each pair becomes "description
    // (patterns)", with semicolons turned into blanks and pairs joined by ";;".
    EXPECT_EQ(FileDialog::qtFilter("*.* (Todos los Archivos)|*.*"), "*.* (Todos los Archivos) (*.*)");
    EXPECT_EQ(FileDialog::qtFilter("Imágenes|*.png;*.jpg|Todos|*.*"), "Imágenes (*.png *.jpg);;Todos (*.*)");
    FileDialog d;
    d.DialogTitle = "Agregar Documento";
    d.InitDir = "C:\\Docs";
    d.Filter = "*.* (Todos los Archivos)|*.*";
    answers.answerFile("/tmp/contrato.pdf");
    EXPECT_TRUE(d.ShowOpen());
    EXPECT_EQ(d.FileName, "/tmp/contrato.pdf");
    EXPECT_EQ(answers.last().kind, "file");
    EXPECT_EQ(answers.last().text, "*.* (Todos los Archivos) (*.*)");
    // No answer stands for a cancelled dialog, which must also clear the FileName left by the
    // earlier choice.
    answers.answerFile(std::nullopt);
    EXPECT_FALSE(d.ShowSave());
    EXPECT_EQ(d.FileName, "");
}

}  // namespace
