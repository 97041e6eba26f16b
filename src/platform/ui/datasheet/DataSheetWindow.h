#pragma once
#include <QWidget>
#include <functional>

class DataAccess;
class QTableView;

// The suite's data sheet: a read-only grid of the rows of a query in a window of its own,
// sortable by any column. Each call opens a new window, which deletes itself when closed.
class DataSheetWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the window over `sql` on `connection`, titled `title`. A query that fails raises a
    // BuzonError before any window appears.
    // When a data-sheet window has been registered (the paged grid's), Show opens that one
    // instead and returns nullptr; this plain sheet is the fallback.
    static DataSheetWindow* Show(const QString& sql, DataAccess& connection, const QString& title);

    // The paged data sheet a later library registers at start-up: it gets the query, the key
    // column (empty for the default) and the title, and shows its window.
    using Planilla = std::function<QWidget*(const QString& sql, const QString& primaryKey, const QString& title)>;
    static void RegistrarPlanilla(Planilla planilla);

    QTableView* grid() const { return grid_; }

private:
    DataSheetWindow(const QString& title, QWidget* parent = nullptr);
    QTableView* grid_;
};
