#pragma once
#include <QDialog>
#include <QList>

#include "dialogs/Dialogs.h"

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The lookup window itself: the rows of a lookup in a grid, a search box that narrows them
// (any column, ignoring case), Enter or a double click to choose. Shown by the dialog layer's
// Qt backend; callers go through LookupWindow.
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    explicit LookupDialog(const Dialogs::LookupRequest& request, QWidget* parent = nullptr);

    // Indexes into the request's rows, in the order shown; empty until accepted.
    QList<int> chosenRows() const { return chosen_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* search_;
    QTableView* grid_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* filter_;
    QList<int> chosen_;
};
