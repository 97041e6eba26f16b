/*
 * Runs a query and shows its rows in a read-only grid. Show first looks for a registered window
 * function, process-wide state set through RegistrarPlanilla, and hands the query over when there
 * is one. Otherwise it copies the whole recordset into an item model, puts a sorting proxy between
 * model and grid, and shows the window. The query is opened before the window is created, so an
 * error leaves nothing half built.
 */
#include "datasheet/DataSheetWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"

// Show creates the window without a parent, so WA_DeleteOnClose is what frees it. The grid has no
// model until Show sets one.
DataSheetWindow::DataSheetWindow(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("DataSheetWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    resize(800, 480);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("Planilla"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setAlternatingRowColors(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
}

namespace {
// A function-local static is built on first use, so registering works even while other static
// objects are still being set up. Until then it is an empty function, which tests as false.
DataSheetWindow::Planilla& planillaRegistrada() {
    static DataSheetWindow::Planilla planilla;
    return planilla;
}
}  // namespace

// A later registration replaces the earlier one; registering an empty function brings the plain
// sheet back.
void DataSheetWindow::RegistrarPlanilla(Planilla planilla) { planillaRegistrada() = std::move(planilla); }

DataSheetWindow* DataSheetWindow::Show(const QString& sql, DataAccess& connection, const QString& title) {
    if (planillaRegistrada()) {
        planillaRegistrada()(sql, QString(), title);
        return nullptr;
    }
    Recordset rs;
    connection.OpenRecordset(sql, rs);  // raises before anything is shown

    auto* window = new DataSheetWindow(title);
    auto* model = new QStandardItemModel(0, rs.FieldCount(), window);
    QStringList headers;
    for (int i = 0; i < rs.FieldCount(); ++i) headers << rs.Fields(i).Name();
    model->setHorizontalHeaderLabels(headers);
    for (; !rs.Eof(); rs.MoveNext()) {
        QList<QStandardItem*> row;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Fields(i).Value();
            auto* item = new QStandardItem(CommonTools::NullToText(v));
            // Numbers sort as numbers and line up on the right.
            if (DataAccess::IsNumericType(rs.Fields(i).Type()) && !v.isNull()) {
                // The sort key is kept apart from the shown text: as text "10" would come before
                // "9", as doubles 9 comes before 10.
                item->setData(v.toDouble(), Qt::UserRole);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setData(CommonTools::NullToText(v), Qt::UserRole);
            }
            row << item;
        }
        model->appendRow(row);
    }
    auto* sorter = new QSortFilterProxyModel(window);
    sorter->setSourceModel(model);
    sorter->setSortRole(Qt::UserRole);
    sorter->setSortCaseSensitivity(Qt::CaseInsensitive);
    window->grid_->setModel(sorter);
    // Enabling sorting sorts at once by the header's indicator. With the indicator on no column
    // (-1) the rows stay in the query's order until a header is clicked.
    window->grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    window->grid_->setSortingEnabled(true);
    window->grid_->resizeColumnsToContents();

    auto* count = new QLabel(QStringLiteral("%1 registros").arg(model->rowCount()), window);
    count->setObjectName(QStringLiteral("Registros"));
    window->layout()->addWidget(count);
    window->show();
    return window;
}
