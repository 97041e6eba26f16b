#pragma once
#include <QColor>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <vector>

#include "grid/ConsultaGrid.h"
#include "grid/FlexGrid.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class Recordset;

// The paged data grid: shows one query page by page and builds all of its SQL itself (select
// list, paging, search condition, ordering), with ordinals, alternate row colours, page sums
// and a final total row, and keeps each user's column choice. A host sets the properties and
// calls LoadKvDBGrid. Every statement runs on the session's main connection, which the grid
// uses and never owns.
class KvDbGrid : public QWidget {
    Q_OBJECT
public:
    explicit KvDbGrid(QWidget* parent = nullptr);
    ~KvDbGrid() override;

    // Life cycle of the host's property bag (a QVariantMap the host keeps).
    void InitProperties();
    void ReadProperties(const QVariantMap& bag);
    void WriteProperties(QVariantMap& bag) const;

    // Properties.
    QString ConString() const { return pConnString; }
    void setConString(const QString& texto);
    QString sql() const { return sql_; }
    void setSql(const QString& texto);
    QString PrimaryKey() const { return primaryKey_; }
    void setPrimaryKey(const QString& v);
    int Find() const { return find_; }
    void setFind(int v);
    int Order() const { return order_; }
    void setOrder(int v);
    int AlignCommandBar() const { return alignCommandBar_; }
    void setAlignCommandBar(int v);
    int AlignFilterBar() const { return alignFilterBar_; }
    void setAlignFilterBar(int v);
    int PageSize() const { return pageSize_; }
    void setPageSize(int v);
    bool AnchoColFijo() const { return anchoColFijo_; }
    void setAnchoColFijo(bool v);
    QString CamposSel() const { return camposSel_; }
    void setCamposSel(const QString& v);
    QString Campos() const { return campos_; }
    void setCampos(const QString& v);
    QString OrdinalSel() const { return ordinalSel_; }
    void setOrdinalSel(const QString& v);
    bool Columnas() const { return columnas_; }
    void setColumnas(bool v);
    bool OcultarOrdenar() const { return ocultarOrdenar_; }
    void setOcultarOrdenar(bool v);
    QString OrderBy() const { return orderBy_; }
    void setOrderBy(const QString& v);
    int OrdenSent() const { return ordenSent_; }
    void setOrdenSent(int v);
    int FormatDate() const { return formatDate_; }
    void setFormatDate(int v);
    int PaginaActual() const { return paginaActual_; }
    int UltimaPagina() const { return ultimaPagina_; }

    // Public variables, read and written by hosts.
    FlexGrid* MsFlexGrid = nullptr;
    QLineEdit* txtEdit = nullptr;
    QString pConnString;
    bool pColorIntercalado = false;
    bool pPintaFilaSel = false;
    QString pCamposTotalizar;
    QString gCamposSum;
    QString gOperacion;
    QString gColumnaTotalF;
    QString gLeyendaTot;
    bool gTotalFinal = false;
    int gColorTot = 0;  // &HBBGGRR
    bool gPintarFila = false;
    int prevRow = 0;

    // Loading and paging.
    void LoadKvDBGrid();
    void CargarPaginas();
    void CargarPagina(int cual);
    void CargarCampos();
    QString EquiCampo(const QString& campo, bool equivalencia) const;

    // Filling.
    void CargarGrid();
    void AsignarOrdinal();
    void AjustarColumnas();
    void ResaltarFila(int fila);
    void LimpiarFila(int fila);

    // Totals.
    void TotalizadorFinal();
    int IndexColGrid(const QString& titulo, const FlexGrid& grid) const;

    // Stored column choice.
    void LeerCampos();
    void GrabaCampos();

    // Reset for a new use, and the user's skin.
    void Inicializa();
    void CargarSkin(QWidget* formulario);

    // The children, by their names (also their Qt object names).
    FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* txtEdit1 = nullptr;
    QFrame* FrmFiltros = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CboRegistros = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QComboBox* CboFiltroCampo = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* CmdCancel = nullptr;
    QProgressBar* Pbar = nullptr;
    QLabel* PicMsg = nullptr;
    QFrame* FrmComandos = nullptr;
    QToolButton* cmdPrimero = nullptr;
    QToolButton* cmdAnterior = nullptr;
    QToolButton* cmdSiguiente = nullptr;
    QToolButton* cmdUltimo = nullptr;
    QLabel* lblPaginas = nullptr;
    QLabel* lblPagSelect = nullptr;
    QComboBox* cboPagSelect = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolButton* ImgOrdenAsc = nullptr;
    QToolButton* ImgOrdenDesc = nullptr;
    QToolButton* ImgOrdenN = nullptr;
    QPushButton* cmdColumnas = nullptr;
    QLabel* LblTotalReg = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* menuBuscar = nullptr;
    QMenu* menuOrden = nullptr;

    // State the grid routines share (read by tests and by the navigation).
    QString SqlCompleta;
    qint64 TotalRegistros = 0;
    QString ListaCampos;
    QString ListaCamposSel;
    QString FiltroBusqueda;
    int ColumnaOrden = 0;
    QString CondicionWhere;
    bool ActualizandoCombos = false;
    QString CamposFecha;
    QString TablaOrigen;
    bool CargaCancelada = false;
    int ContadorTeclas[2] = {0, 0};
    std::vector<ParEquivalencia> Equivalencias;
    // The page statement the last CargarGrid opened.
    QString SentenciaPagina;

    // The page combo's click handling.
    void cboPagSelect_Click();
    void MostrarPagina();

    // Navigation, search and ordering.
    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void CboRegistros_Click();
    void CboRegistros_Enter();
    void BuscarTexto();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void ImgOrdenN_Click();
    void Toolbar1_ButtonClick(const QString& clave);
    // The "Columnas" button: the column chooser, then the chosen columns stored and shown.
    void cmdColumnas_Click();
    // The "Excel" button: the whole query (search included) into a workbook, opened afterwards.
    // `destino` empty: a new file in the private temporary folder.
    bool ExportarExcel(const QString& destino = QString());
    // The grid's own export of a query, the "Excel" button's under the suite's customer and
    // schedule programs: field names ("ID", the date field "FhUltimoCosto", the totals) compared
    // ignoring case, every column's width applied, and the progress drawn in `picMsg` with the
    // cancel button beside it. Rows found: with `preview` the workbook opens once written;
    // otherwise it is written at `nombre` (opened when `nombre` is empty). A cancelled or empty
    // export writes nothing and leaves a file at `nombre` as it was. `cantHojas` is not read: the
    // workbook has two sheets. True when a workbook was written.
    bool ExportarExcelPorRS(const QString& sql, bool preview, const QString& titulo, const QString& subtitulo,
                            const QString& nombre, QLabel* picMsg, int cantHojas, const QString& camposTotaliza);
    // `mensaje`, a blank, the whole percentage (none at 0) and "%", centred in `picture`, under a
    // bar of `color` from its left edge to `percent` of its width.
    static void ProgressBar(QLabel* picture, double percent, const QColor& color, const QString& mensaje);
    // The suite's programs (by file name without extension, ignoring case) whose grid exports
    // by itself.
    static bool ExportaConLaGrilla(const QString& programa);
    // The path of the last workbook the "Excel" button wrote.
    QString UltimoLibro;
    // The date columns of the query by name (a column choice moves positions, not names).
    QStringList ColumnasFecha;

    // At least as wide as the filter and command bars need, at their captions' sizes.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void PropertyChanged(const QString& nombre);
    void PaginaCargada(int& PageNumber);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void MSFlexGridKeyPress(int& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& KeyCode, int& Shift);
    void txtEditKeyPress(int& KeyAscii);
    void txtEditMouseDown(int& Button, int& Shift, float& X, float& Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // KvDbGridDiseno.cpp: the filter and command bars' controls in a row each, at the size
    // their captions need.
    void acomodarBarras();
    QList<QWidget*> filaFiltros() const;
    QList<QWidget*> filaComandos() const;
    void construir();
    void marcarMenu(QMenu* menu, int valor);
    void cambio(const QString& nombre) { Q_EMIT PropertyChanged(nombre); }
    // A new workbook's path in the private temporary folder.
    static QString LibroTemporal();
    void AjustarColumnaOrdinal();
    void ArmarOrden();
    FormaPaginado formaPaginado() const;
    void ceder();
    void pintarCelda(bool resaltada);
    void conectarNavegacion();
    void teclaGrilla(int codigo);
    bool esColumnaFecha(const QString& titulo) const;
    // The search box shows where the typing goes: yellow while it has the focus.
    void focoBuscar(bool entra);

    QString sql_;
    QString primaryKey_ = QStringLiteral("ID");
    int find_ = 2;
    int order_ = 1;
    int alignCommandBar_ = 2;
    int alignFilterBar_ = 1;
    int pageSize_ = 4000;
    bool anchoColFijo_ = false;
    QString camposSel_;
    QString campos_;
    QString ordinalSel_;
    bool columnas_ = false;
    bool ocultarOrdenar_ = false;
    QString orderBy_;
    int ordenSent_ = 0;
    int formatDate_ = 103;
    int paginaActual_ = 1;
    int ultimaPagina_ = 0;
};
