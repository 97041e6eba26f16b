#pragma once
#include <QWidget>

class DataAccess;
class QTableView;

// The suite's data sheet: a read-only grid of the rows of a query in a window of its own,
// sortable by any column. Each call opens a new window, which deletes itself when closed.
class DataSheetWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the window over `sql` on `connection`, titled `title`. A query that fails raises a
    // BuzonError before any window appears.
    static DataSheetWindow* Show(const QString& sql, DataAccess& connection, const QString& title);

    QTableView* grid() const { return grid_; }

private:
    DataSheetWindow(const QString& title, QWidget* parent = nullptr);
    QTableView* grid_;
};
