/*
 * Keeps one page of cells in a Qt table model and shows it in a table view that is addressed by
 * row, column, running index and twips. Setters check the position, write straight into the
 * model's cell vector and then report the change, which the model holds back while redrawing is
 * off. A recordset is read into a spare vector, which is then swapped with the shown one inside a
 * single model reset. The current position exists twice, as row_ and col_ and as the view's
 * current index. mostrarActual copies the first onto the second under a flag, so that a move made
 * by code is not signalled as one made by the user.
 */
#include "grid/FlexGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <algorithm>

#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"

namespace {
// Being noreturn, it can end a range check as a plain statement: nothing after it runs with a bad
// index.
[[noreturn]] void fueraDeRango() {
    throw BuzonError(381, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("KvDbGrid"));
}
}  // namespace

// A valid parent is a cell, and cells of a table have no children, hence zero.
int FlexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : filas_; }
int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnas_; }

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= filas_ || index.column() >= columnas_) return {};
    const Celda& c = celda(index.row(), index.column());
    const bool fija = index.row() == 0 || index.column() == 0;
    switch (role) {
        case Qt::DisplayRole: return c.texto;
        case Qt::BackgroundRole:
            // The cell's own colour wins even in row 0 and column 0; the button colour is only
            // their fallback.
            if (c.fondo.isValid()) return c.fondo;
            if (fija) return QPalette().color(QPalette::Button);
            return {};
        case Qt::FontRole:
            // Row 0 is bold whatever its cells say, while column 0 gets the fixed colour but not
            // the bold font.
            if (c.negrita || (fija && index.row() == 0)) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default: return {};
    }
}

void FlexGridModel::redimensionar(int filas, int columnas) {
    beginResetModel();
    // With the column count unchanged every offset stays valid, so the vector only grows or
    // shrinks at its end. Otherwise cells have to move: going from 2 to 3 columns, cell (1, 0)
    // goes from offset 2 to offset 3.
    if (columnas == columnas_) {
        celdas_.resize(static_cast<size_t>(filas) * static_cast<size_t>(columnas));
    } else {
        // Each kept row keeps the cells it still has.
        std::vector<Celda> nuevas(static_cast<size_t>(filas) * static_cast<size_t>(columnas));
        const int f = std::min(filas, filas_), c = std::min(columnas, columnas_);
        for (int r = 0; r < f; ++r)
            for (int k = 0; k < c; ++k)
                nuevas[static_cast<size_t>(r * columnas + k)] = std::move(celdas_[static_cast<size_t>(r * columnas_ + k)]);
        celdas_ = std::move(nuevas);
    }
    filas_ = filas;
    columnas_ = columnas;
    endResetModel();
}

// No bounds check here: callers must have checked the position. With 4 columns, cell (2, 1) is
// element 2 * 4 + 1 = 9.
FlexGridModel::Celda& FlexGridModel::celda(int fila, int columna) {
    return celdas_[static_cast<size_t>(fila) * static_cast<size_t>(columnas_) + static_cast<size_t>(columna)];
}
const FlexGridModel::Celda& FlexGridModel::celda(int fila, int columna) const {
    return celdas_[static_cast<size_t>(fila) * static_cast<size_t>(columnas_) + static_cast<size_t>(columna)];
}

void FlexGridModel::cambiada(int fila, int columna) {
    // While redrawing is off only the fact of a change is kept, not its place; setRedibujar later
    // reports the whole grid once.
    if (!redibujar_) {
        pendiente_ = true;
        return;
    }
    const QModelIndex i = index(fila, columna);
    Q_EMIT dataChanged(i, i);
}

void FlexGridModel::cargar(int columnas) {
    beginResetModel();
    // The swap and the new dimensions stay inside one reset, so the view cannot pair the new cells
    // with the old column count.
    std::swap(celdas_, reserva_);
    columnas_ = columnas;
    // The row count is derived from the vector's size: 33 cells at 11 columns are 3 rows. The
    // store must therefore be trimmed to whole rows before the call.
    filas_ = columnas > 0 ? static_cast<int>(celdas_.size() / static_cast<size_t>(columnas)) : 0;
    endResetModel();
}

void FlexGridModel::setRedibujar(bool on) {
    redibujar_ = on;
    if (on && pendiente_) {
        pendiente_ = false;
        if (filas_ > 0 && columnas_ > 0) Q_EMIT dataChanged(index(0, 0), index(filas_ - 1, columnas_ - 1));
    }
}

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent) {
    setModel(&modelo_);
    // Row 0 and column 0 of the model act as headers, so Qt's own are hidden.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelo_.redimensionar(2, 2);
    // anchos_ needs one entry per column, as ColWidth and setColWidth index it after checking
    // against Cols() alone.
    anchos_.assign(2, -1);
}

void FlexGrid::comprobar(int fila, int columna) const {
    if (fila < 0 || columna < 0 || fila >= Rows() || columna >= Cols()) fueraDeRango();
}

void FlexGrid::setRows(int filas) {
    if (filas < 0) fueraDeRango();
    modelo_.redimensionar(filas, Cols());
    // A current row that was cut off moves to the last one left. With no rows it becomes 0, which
    // comprobar still rejects.
    if (row_ >= filas) row_ = filas > 0 ? filas - 1 : 0;
}

void FlexGrid::setCols(int columnas) {
    if (columnas < 0) fueraDeRango();
    modelo_.redimensionar(Rows(), columnas);
    anchos_.resize(static_cast<size_t>(columnas), -1);
    // Puts the stored widths back on the view after the model reset; entries at -1 leave the
    // view's width alone.
    for (int c = 0; c < columnas; ++c) setColWidth(c, anchos_[static_cast<size_t>(c)]);
    if (col_ >= columnas) col_ = columnas > 0 ? columnas - 1 : 0;
}

void FlexGrid::setRow(int fila) {
    if (fila < 0 || fila >= Rows()) fueraDeRango();
    row_ = fila;
    mostrarActual();
}

void FlexGrid::setCol(int columna) {
    if (columna < 0 || columna >= Cols()) fueraDeRango();
    col_ = columna;
    mostrarActual();
}

void FlexGrid::mostrarActual() {
    if (!Redraw() || Rows() <= 0 || Cols() <= 0) return;
    // setCurrentIndex calls currentChanged before it returns; the flag makes that call stop short
    // of the signal.
    moviendo_ = true;
    setCurrentIndex(modelo_.index(row_, col_));
    moviendo_ = false;
}

void FlexGrid::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QTableView::currentChanged(actual, anterior);
    if (moviendo_ || !actual.isValid()) return;
    // After the grid has shrunk the previous index may lie outside it, and is then reported as -1,
    // -1. row_ and col_ are not touched here: the receiver of the signal moves them with moverA.
    const bool habia = anterior.isValid() && anterior.row() < Rows() && anterior.column() < Cols();
    Q_EMIT celdaActualCambiada(habia ? anterior.row() : -1, habia ? anterior.column() : -1, actual.row(),
                               actual.column());
}

QString FlexGrid::TextMatrix(int fila, int columna) const {
    comprobar(fila, columna);
    return modelo_.celda(fila, columna).texto;
}

void FlexGrid::setTextMatrix(int fila, int columna, const QString& texto) {
    comprobar(fila, columna);
    modelo_.celda(fila, columna).texto = texto;
    modelo_.cambiada(fila, columna);
}

QString FlexGrid::TextArray(int indice) const {
    // Checked before dividing, since zero columns would divide by zero. With 5 columns, index 12
    // is row 2, column 2; a negative index gives a negative row or column, which comprobar
    // rejects.
    if (Cols() <= 0) fueraDeRango();
    return TextMatrix(indice / Cols(), indice % Cols());
}

void FlexGrid::setTextArray(int indice, const QString& texto) {
    if (Cols() <= 0) fueraDeRango();
    setTextMatrix(indice / Cols(), indice % Cols(), texto);
}

QColor FlexGrid::CellBackColor() const {
    comprobar(row_, col_);
    return modelo_.celda(row_, col_).fondo;
}

void FlexGrid::setCellBackColor(const QColor& color) {
    comprobar(row_, col_);
    modelo_.celda(row_, col_).fondo = color;
    modelo_.cambiada(row_, col_);
}

bool FlexGrid::CellFontBold() const {
    comprobar(row_, col_);
    return modelo_.celda(row_, col_).negrita;
}

void FlexGrid::setCellFontBold(bool negrita) {
    comprobar(row_, col_);
    modelo_.celda(row_, col_).negrita = negrita;
    modelo_.cambiada(row_, col_);
}

int FlexGrid::ColWidth(int columna) const {
    if (columna < 0 || columna >= Cols()) fueraDeRango();
    const int ancho = anchos_[static_cast<size_t>(columna)];
    // A default width is read from the view, so the caller gets real twips and not -1: 100 pixels
    // read as 1500.
    return ancho < 0 ? columnWidth(columna) * TwipsPorPixel : ancho;
}

void FlexGrid::setColWidth(int columna, int twips) {
    if (columna < 0 || columna >= Cols()) fueraDeRango();
    anchos_[static_cast<size_t>(columna)] = twips;
    // The pixel width is truncated, but ColWidth returns the stored twips: 100 twips show as 6
    // pixels and still read as 100.
    if (twips >= 0) setColumnWidth(columna, twips / TwipsPorPixel);
}

void FlexGrid::setRedraw(bool on) {
    modelo_.setRedibujar(on);
    setUpdatesEnabled(on);
    // Has to come after setRedibujar, because mostrarActual returns at once while redrawing is
    // off.
    if (on) mostrarActual();
}

void FlexGrid::Clear() {
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Cols(); ++c) modelo_.celda(r, c) = FlexGridModel::Celda{};
    modelo_.setRedibujar(modelo_.redibujar());
    // Emitted directly and not through cambiada, so one signal covers all cells, even with
    // redrawing off.
    if (Rows() > 0 && Cols() > 0)
        Q_EMIT modelo_.dataChanged(modelo_.index(0, 0), modelo_.index(Rows() - 1, Cols() - 1));
}

void FlexGrid::cargarRecordset(Recordset& rs) {
    const int campos = rs.FieldCount();
    const auto columnas = static_cast<size_t>(campos) + 1;
    // The field pointers are fetched once and used for each record, so they must stay valid across
    // MoveNext.
    std::vector<Field*> fields;
    for (int i = 0; i < campos; ++i) fields.push_back(&rs.Fields(i));
    std::vector<FlexGridModel::Celda>& celdas = modelo_.reserva();
    size_t usadas = 0;
    // Claims the next row of the store and returns the offset of its first cell. With 5 columns
    // the third call returns 10 and leaves usadas at 15. Colours and bold are reset because the
    // cells may still hold an earlier page.
    const auto nuevaFila = [&] {
        if (celdas.size() < usadas + columnas) celdas.resize(usadas + columnas);
        for (size_t k = usadas; k < usadas + columnas; ++k) {
            celdas[k].fondo = QColor();
            celdas[k].negrita = false;
        }
        // A data row's ordinal cell is blank but keeps its buffer: the grid writes the row's
        // ordinal into it next. The header's stays null.
        if (usadas == 0) celdas[usadas].texto = QString();
        else celdas[usadas].texto.resize(0);
        usadas += columnas;
        return usadas - columnas;
    };
    const size_t cabecera = nuevaFila();
    for (int i = 0; i < campos; ++i) celdas[cabecera + static_cast<size_t>(i) + 1].texto = fields[static_cast<size_t>(i)]->Name();
    // Reading starts at the recordset's current record; nothing here moves it back to the first.
    while (!rs.Eof()) {
        const size_t fila = nuevaFila();
        for (int i = 0; i < campos; ++i)
            celdas[fila + static_cast<size_t>(i) + 1].texto = fields[static_cast<size_t>(i)]->Text();
        rs.MoveNext();
    }
    // A recordset without rows still leaves one empty data row, as the flex grid did.
    if (usadas == columnas) {
        nuevaFila();
        // nuevaFila blanks only the ordinal cell, so texts left from an earlier page are emptied
        // here.
        for (size_t k = columnas; k < 2 * columnas; ++k) celdas[k].texto = QString();
    }
    // Drops rows left over from a longer earlier page; cargar would otherwise count them as rows.
    celdas.resize(usadas);
    modelo_.cargar(static_cast<int>(columnas));
    anchos_.assign(columnas, -1);
    // Assigned directly, so no current cell is set on the view and no signal goes out.
    row_ = Rows() > 1 ? 1 : 0;
    col_ = Cols() > 1 ? 1 : 0;
}

int FlexGrid::anchoTexto(const QString& texto) const {
    return QFontMetrics(font()).horizontalAdvance(texto) * TwipsPorPixel;
}
