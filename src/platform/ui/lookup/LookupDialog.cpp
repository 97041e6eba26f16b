/*
 * Shows the rows of a request through a model, a filter proxy and a grid, and turns the selection
 * back into row numbers of the request. Sorting and filtering happen in the proxy, so the model
 * keeps the request's order and the first cell of each row carries its number. The search box
 * takes the focus at the start while eventFilter() passes row movement to the grid. Enter in the
 * box, a double click and the Aceptar button all end in accept(), which fills chosen_.
 */
#include "lookup/LookupDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

LookupDialog::LookupDialog(const Dialogs::LookupRequest& request, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LookupWindow"));
    setWindowTitle(request.title.isEmpty() ? QStringLiteral("Consulta") : request.title);
    resize(640, 420);

    model_ = new QStandardItemModel(static_cast<int>(request.rows.size()), static_cast<int>(request.columns.size()), this);
    model_->setHorizontalHeaderLabels(request.columns);
    for (int r = 0; r < request.rows.size(); ++r) {
        const QStringList& row = request.rows.at(r);
        for (int c = 0; c < request.columns.size(); ++c) {
            // value() gives an empty string past the end of the list, so a row shorter than the
            // column list still gets an item in each column.
            auto* item = new QStandardItem(row.value(c));
            item->setEditable(false);
            if (c == 0) item->setData(r, Qt::UserRole);  // the row of the request, whatever the sort
            model_->setItem(r, c, item);
        }
    }
    filter_ = new QSortFilterProxyModel(this);
    filter_->setSourceModel(model_);
    filter_->setFilterKeyColumn(-1);
    filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("TxtBuscar"));
    search_->setPlaceholderText(QStringLiteral("Buscar..."));
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Grilla"));
    grid_->setModel(filter_);
    // The query's order stands until a header is clicked.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the section the indicator names, so the indicator has to
    // be at -1 before this call.
    grid_->setSortingEnabled(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(request.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->resizeColumnsToContents();
    if (filter_->rowCount() > 0) grid_->selectRow(0);

    auto* count = new QLabel(this);
    auto showCount = [this, count] { count->setText(QStringLiteral("%1 registros").arg(filter_->rowCount())); };
    showCount();
    connect(search_, &QLineEdit::textChanged, this, [this, showCount](const QString& text) {
        // A change of text may filter out the selected row, so the first match is selected again
        // and Enter has a row to take. With no match nothing is selected, and accept() keeps the
        // window open.
        filter_->setFilterFixedString(text.trimmed());
        if (filter_->rowCount() > 0) grid_->selectRow(0);
        showCount();
    });
    // Arrow keys in the search box move through the rows, so a person never leaves the keyboard.
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::returnPressed, this, &LookupDialog::accept);
    connect(grid_, &QTableView::doubleClicked, this, &LookupDialog::accept);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &LookupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LookupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(grid_);
    layout->addWidget(count);
    layout->addWidget(buttons);
    search_->setFocus();
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys go to the grid, and returning true stops them from reaching the search box as
        // well. Left, Right and the rest still act on the text.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(grid_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::accept() {
    chosen_.clear();
    // Column 0 is asked for because its items are the ones that hold the request's row number.
    const QModelIndexList selected = grid_->selectionModel()->selectedRows(0);
    for (const QModelIndex& index : selected) {
        chosen_ << filter_->mapToSource(index).data(Qt::UserRole).toInt();
    }
    if (chosen_.isEmpty()) return;  // nothing to choose yet
    // Puts the row numbers in ascending order, whatever the grid's sort: with request rows 4 and 1
    // chosen, chosen_ ends as 1, 4.
    std::sort(chosen_.begin(), chosen_.end());
    QDialog::accept();
}
