#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <vector>

class Recordset;

// A colour as the suite stores it (&HBBGGRR: red in the lowest byte).
inline QColor colorVb(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The cells of the grid's current page: row 0 is the header row and column 0 the fixed column
// of ordinals, as the hosts address them. Only the page is held, never the whole query.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Celda {
        QString texto;
        QColor fondo;  // invalid: the grid's own colour
        bool negrita = false;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int filas() const { return filas_; }
    int columnas() const { return columnas_; }
    void redimensionar(int filas, int columnas);
    Celda& celda(int fila, int columna);
    const Celda& celda(int fila, int columna) const;
    void cambiada(int fila, int columna);
    // The cells of the next page are read into a second store, `columnas` cells a row, and
    // replace the shown ones at once with cargar(); a read that fails leaves the shown page as
    // it was. The page replaced stays in that store until the next page is read over it: each
    // old text is freed as its cell takes the new one, and a page of the same shape allocates
    // nothing but its texts.
    std::vector<Celda>& reserva() { return reserva_; }
    void cargar(int columnas);
    void setRedibujar(bool on);
    bool redibujar() const { return redibujar_; }

private:
    std::vector<Celda> celdas_;  // row by row, `columnas_` cells each
    std::vector<Celda> reserva_;
    int filas_ = 0;
    int columnas_ = 0;
    bool redibujar_ = true;
    bool pendiente_ = false;
};

// The flex grid the grid control's hosts and routines address: a QTableView over the page's
// model with the flex grid's members (Rows, Cols, Row, Col, TextMatrix, TextArray,
// CellBackColor, CellFontBold, ColWidth in twips at 15 per pixel, Redraw). An index outside
// the grid raises a BuzonError (381), as the flex grid did.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int TwipsPorPixel = 15;

    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return modelo_.filas(); }
    void setRows(int filas);
    int Cols() const { return modelo_.columnas(); }
    void setCols(int columnas);
    int FixedRows() const { return 1; }
    int FixedCols() const { return 1; }

    int Row() const { return row_; }
    void setRow(int fila);
    int Col() const { return col_; }
    void setCol(int columna);

    QString TextMatrix(int fila, int columna) const;
    void setTextMatrix(int fila, int columna, const QString& texto);
    // Cells by running index: row index / Cols, column index % Cols.
    QString TextArray(int indice) const;
    void setTextArray(int indice, const QString& texto);

    // The cell at Row, Col.
    QColor CellBackColor() const;
    void setCellBackColor(const QColor& color);
    bool CellFontBold() const;
    void setCellFontBold(bool negrita);
    QString Text() const { return TextMatrix(row_, col_); }

    // Column widths in twips; -1 is the grid's default width.
    int ColWidth(int columna) const;
    void setColWidth(int columna, int twips);

    bool Redraw() const { return modelo_.redibujar(); }
    void setRedraw(bool on);

    void Clear();
    // Takes the rows of an open recordset: the field names into row 0 from column 1 on, the
    // records from row 1 on; the cells stay after the recordset is closed.
    void cargarRecordset(Recordset& rs);

    FlexGridModel& modelo() { return modelo_; }
    // The width of a text in the grid's font, in twips.
    int anchoTexto(const QString& texto) const;
    // Moves Row and Col without telling anyone (the relays' own bookkeeping).
    void moverA(int fila, int columna) {
        row_ = fila;
        col_ = columna;
    }

Q_SIGNALS:
    // The user moved the current cell (the previous one is -1, -1 when there was none).
    void celdaActualCambiada(int filaAnterior, int columnaAnterior, int fila, int columna);

protected:
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

private:
    void comprobar(int fila, int columna) const;
    void mostrarActual();
    FlexGridModel modelo_;
    std::vector<int> anchos_;
    int row_ = 0;
    int col_ = 0;
    bool moviendo_ = false;  // the current cell follows Row and Col set by code
};
