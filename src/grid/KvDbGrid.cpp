/*
 * Assembles a paged data grid from a filter bar, a FlexGrid, a command bar, a status bar and a
 * hidden cell editor, and relays what happens in them to the host. Events arrive through an event
 * filter and through signal connections, and leave as signals carrying numeric key codes, shift
 * and button masks, and positions in twips. construir has to run before anything else, since the
 * remaining methods use the child widgets without testing them. Settings live in members that are
 * loaded from and saved to a variant map, and the setters pass the property's name to cambio. Many
 * steps run inside saltando, so that one failing step does not stop those after it.
 */
#include "grid/KvDbGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "core/Sesion.h"
#include "core_ui/Skins.h"
#include "dataaccess/DataAccess.h"
#include "grid/Saltando.h"

namespace {

constexpr int kTw = FlexGrid::TwipsPorPixel;

// Integer division drops the remainder: 13140 twips are 876 pixels, and 100 twips are 6.
int px(int twips) { return twips / kTw; }

// The virtual key code of a Qt key, as hosts test it.
int codigoTecla(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        // Return and the keypad's Enter are two keys in Qt but share one code here.
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Space: return 32;
        default:
            // Relies on Qt numbering the function keys in sequence: F1 gives 112, F5 gives 116 and
            // F12 gives 123.
            if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) return 112 + (e->key() - Qt::Key_F1);
            // Qt's codes for letters and digits are those of the upper-case character, so the A
            // key gives 65 with or without Shift.
            return e->key() & 0xFFFF;
    }
}

// The bits add up: Shift with Control gives 3, and all three keys give 7.
int shiftDe(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Takes the set of buttons held, not the one that caused the event: left and right together give
// 3, none gives 0.
int botonDe(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

KvDbGrid::KvDbGrid(QWidget* parent) : QWidget(parent) {
    // First, as every later step of the constructor works on the widgets it creates.
    construir();
    // Creation: each step's failure is ignored.
    saltando([&] {
        paginaActual_ = 1;
        camposSel_.clear();
    });
    // Adding items to an empty combo box selects the first one, so the text is emptied to start
    // with no count chosen.
    saltando([&] { CboRegistros->setCurrentText(QString()); });
    // These are second names for the same two widgets, not further ones; they can be set only once
    // construir has created both.
    MsFlexGrid = MSFlexGrid1;
    txtEdit = txtEdit1;
    // Disabled until a query is loaded.
    setEnabled(false);
}

// The grid only uses the session's main connection: destroying it leaves that connection as
// it is, so the rest of the program keeps working on it.
KvDbGrid::~KvDbGrid() = default;

// Creates the children at their designed positions, given in twips and converted by px, and then
// connects them. Each child has a parent, so Qt deletes it with the grid. The object names serve
// for lookups by name. Several geometries are only starting values that resizeEvent replaces.
void KvDbGrid::construir() {
    // The widget is still hidden, so Qt holds the resize event back until it is shown; by then the
    // children that resizeEvent uses exist.
    resize(px(13140), px(5610));

    FrmFiltros = new QFrame(this);
    FrmFiltros->setObjectName(QStringLiteral("FrmFiltros"));
    FrmFiltros->setGeometry(px(45), 0, px(12645), px(660));

    Label1 = new QLabel(QStringLiteral("Registros:"), FrmFiltros);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; color: #404040;"));
    Label1->move(0, px(225));

    CboRegistros = new QComboBox(FrmFiltros);
    CboRegistros->setObjectName(QStringLiteral("CboRegistros"));
    // Editable, so a count that is not in the list can be typed.
    CboRegistros->setEditable(true);
    CboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    // The height comes from the size hint, so it follows the font, while position and width are
    // fixed.
    CboRegistros->setGeometry(px(885), px(165), px(735), CboRegistros->sizeHint().height());

    Image1 = new QLabel(FrmFiltros);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(px(1680), px(120));

    txtBuscar = new QLineEdit(FrmFiltros);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setGeometry(px(2280), px(120), px(2505), px(400));

    CboFiltroCampo = new QComboBox(FrmFiltros);
    CboFiltroCampo->setObjectName(QStringLiteral("CboFiltroCampo"));
    CboFiltroCampo->setStyleSheet(QStringLiteral("background-color: #FFE0C0;"));
    CboFiltroCampo->setGeometry(px(5085), px(165), px(1530), CboFiltroCampo->sizeHint().height());

    Toolbar1 = new QToolBar(FrmFiltros);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(px(7200), px(120), px(1605), px(330));
    // The order of these two actions matters: marcarMenu picks them by position, 1 for the first
    // and 2 for the second.
    menuBuscar = new QMenu(Toolbar1);
    menuBuscar->addAction(QStringLiteral("  Buscar en Página Actual"))->setObjectName(QStringLiteral("ActualPage"));
    menuBuscar->addAction(QStringLiteral("  Buscar en todas las Páginas"))->setObjectName(QStringLiteral("AllPage"));
    // The key becomes the button's object name and the tip doubles as its caption. With a menu the
    // button is split: its main part is a normal click and its arrow opens the menu.
    auto boton = [](QToolBar* barra, const QString& clave, const QString& tip, QMenu* menu = nullptr) {
        auto* b = new QToolButton(barra);
        b->setObjectName(clave);
        b->setToolTip(tip);
        b->setText(tip);
        if (menu) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        barra->addWidget(b);
        return b;
    };
    boton(Toolbar1, QStringLiteral("BUSCAR"), QStringLiteral("Buscar"), menuBuscar);
    boton(Toolbar1, QStringLiteral("ACTUALIZAR"), QStringLiteral("Actualizar"));
    boton(Toolbar1, QStringLiteral("AJUSTACOL"), QStringLiteral("Ajustar Columnas"));
    boton(Toolbar1, QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"));

    CmdCancel = new QPushButton(QStringLiteral("Cancelar carga..."), FrmFiltros);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->move(px(9120), px(240));
    CmdCancel->hide();
    // The click only raises a flag; it interrupts nothing by itself.
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CargaCancelada = true; });

    Pbar = new QProgressBar(FrmFiltros);
    Pbar->setObjectName(QStringLiteral("Pbar"));
    Pbar->move(px(10560), px(240));
    Pbar->hide();

    PicMsg = new QLabel(FrmFiltros);
    PicMsg->setObjectName(QStringLiteral("PicMsg"));
    PicMsg->setFont(QFont(QStringLiteral("Calibri"), 9));
    PicMsg->move(px(10800), px(240));
    PicMsg->hide();

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Starts at 720 twips, 48 pixels down, which leaves 4 pixels below the 44-pixel filter bar.
    MSFlexGrid1->setGeometry(0, px(720), px(10455), px(4095));

    FrmComandos = new QFrame(this);
    FrmComandos->setObjectName(QStringLiteral("FrmComandos"));
    FrmComandos->setGeometry(px(60), px(4770), px(10305), px(600));
    // x is in twips and relative to FrmComandos, so the buttons move along with the command bar.
    auto pagina = [this](const char* nombre, const QString& tip, int x, const QString& texto) {
        auto* b = new QToolButton(FrmComandos);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(tip);
        b->setText(texto);
        b->move(px(x), 0);
        return b;
    };
    cmdPrimero = pagina("cmdPrimero", QStringLiteral("Primer Página"), 0, QStringLiteral("|<"));
    cmdAnterior = pagina("cmdAnterior", QStringLiteral("Página Anterior"), 510, QStringLiteral("<"));
    cmdSiguiente = pagina("cmdSiguiente", QStringLiteral("Página Siguiente"), 2790, QStringLiteral(">"));
    cmdUltimo = pagina("cmdUltimo", QStringLiteral("Última Página"), 3300, QStringLiteral(">|"));

    lblPaginas = new QLabel(FrmComandos);
    lblPaginas->setObjectName(QStringLiteral("lblPaginas"));
    lblPaginas->setAlignment(Qt::AlignCenter);
    lblPaginas->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblPaginas->setGeometry(px(1080), px(135), px(1700), px(300));

    lblPagSelect = new QLabel(QStringLiteral("Página:"), FrmComandos);
    lblPagSelect->setObjectName(QStringLiteral("lblPagSelect"));
    lblPagSelect->move(px(3900), px(240));

    cboPagSelect = new QComboBox(FrmComandos);
    cboPagSelect->setObjectName(QStringLiteral("cboPagSelect"));
    cboPagSelect->move(px(4500), px(180));
    // activated is emitted only for a choice by the user, so setting the index from code does not
    // run the handler.
    connect(cboPagSelect, qOverload<int>(&QComboBox::activated), this, [this] { cboPagSelect_Click(); });

    Toolbar2 = new QToolBar(FrmComandos);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->move(px(5655), px(180));
    // As with the search menu, marcarMenu picks by position, so these two actions have to keep
    // their order.
    menuOrden = new QMenu(Toolbar2);
    menuOrden->addAction(QStringLiteral("  Ordemaniento Individual"))->setObjectName(QStringLiteral("ActualPage"));
    menuOrden->addAction(QStringLiteral("  Ordenamiento Múltiple"))->setObjectName(QStringLiteral("AllPage"));
    boton(Toolbar2, QStringLiteral("Orden"), QStringLiteral("Opciones de Ordenamiento"), menuOrden);

    auto imagen = [this](const char* nombre, const QString& tip, const QString& texto, int x) {
        auto* b = new QToolButton(FrmComandos);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(tip);
        b->setText(texto);
        b->setAutoRaise(true);
        b->move(px(x), px(180));
        return b;
    };
    ImgOrdenAsc = imagen("ImgOrdenAsc", QStringLiteral("Orden Ascendente"), QStringLiteral("▲"), 6150);
    ImgOrdenDesc = imagen("ImgOrdenDesc", QStringLiteral("Orden Descendente"), QStringLiteral("▼"), 6400);
    ImgOrdenN = imagen("ImgOrdenN", QStringLiteral("Orden Natural"), QStringLiteral("="), 6650);

    cmdColumnas = new QPushButton(QStringLiteral("Columnas"), FrmComandos);
    cmdColumnas->setObjectName(QStringLiteral("cmdColumnas"));
    cmdColumnas->move(px(6795 + 200), px(150));
    cmdColumnas->hide();
    connect(cmdColumnas, &QPushButton::clicked, this, [this] { cmdColumnas_Click(); });

    LblTotalReg = new QLabel(QStringLiteral("Total Reg: "), FrmComandos);
    LblTotalReg->setObjectName(QStringLiteral("LblTotalReg"));
    LblTotalReg->setGeometry(px(8400), px(240), px(1800), px(300));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // 255 twips are 17 pixels, plus 4, so the bar is 21 pixels high; resizeEvent takes this height
    // off the grid's.
    StatusBar1->setFixedHeight(px(255) + 4);

    txtEdit1 = new QLineEdit(this);
    txtEdit1->setObjectName(QStringLiteral("txtEdit1"));
    txtEdit1->setFrame(false);
    // Without tracking, move events would come only with a button held, and the relay in
    // eventFilter would miss the others.
    txtEdit1->setMouseTracking(true);
    txtEdit1->hide();

    // Event relays to the host.
    MSFlexGrid1->installEventFilter(this);
    MSFlexGrid1->viewport()->installEventFilter(this);
    txtEdit1->installEventFilter(this);
    connect(MSFlexGrid1, &QTableView::clicked, this, [this](const QModelIndex&) {
        // The cell is painted before the host hears of the click, so a colour that its handler
        // sets is not overwritten here.
        if (pPintaFilaSel) pintarCelda(true);
        Q_EMIT MsFlexGridClick();
    });
    connect(MSFlexGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { Q_EMIT MsFlexGridDblClick(); });
    connect(MSFlexGrid1, &FlexGrid::celdaActualCambiada, this,
            [this](int filaAnterior, int columnaAnterior, int fila, int columna) {
                // The old position is -1 when there was no previous cell, and the leave step is
                // then skipped.
                if (filaAnterior >= 0) {
                    saltando([&] {
                        // Row and Col go back to the cell being left, since both pintarCelda and
                        // the host's leave handler work on them. Going from (2, 1) to (3, 1), the
                        // host gets the leave signal with Row 2 and then the enter signal with Row
                        // 3.
                        MSFlexGrid1->moverA(filaAnterior, columnaAnterior);
                        if (pPintaFilaSel) pintarCelda(false);
                    });
                    Q_EMIT MSFlexGridLeaveCell();
                }
                // Done after the leave signal, so a handler that moved Row or Col does not affect
                // the cell being entered.
                MSFlexGrid1->moverA(fila, columna);
                if (pPintaFilaSel) pintarCelda(true);
                Q_EMIT MsFlexGridEnterCell();
                Q_EMIT MSFlexGridRowColChange();
            });
    connect(txtEdit1, &QLineEdit::textChanged, this, [this] { Q_EMIT txtEditChange(); });
    // Comes last, when all the widgets created above exist.
    conectarNavegacion();
}

// Paints the cell at Row, Col, so callers must have moved there first; a position outside the grid
// raises error 381. The colours hold red in the lowest byte, so 0xFFFF00 is green plus blue, that
// is cyan. Taking the highlight off writes plain white and normal weight; it does not bring back
// what the cell had before.
void KvDbGrid::pintarCelda(bool resaltada) {
    MSFlexGrid1->setCellBackColor(resaltada ? colorVb(0xFFFF00) : colorVb(0xFFFFFF));
    MSFlexGrid1->setCellFontBold(resaltada);
}

// Watches the events of the grid, its viewport, the cell editor and the search box, and emits the
// matching host signals before the widget itself handles the event. Events are passed on to the
// base class, except a key press whose handler cleared the character code.
bool KvDbGrid::eventFilter(QObject* objeto, QEvent* evento) {
    // The search box only needs its focus changes noted, so it goes on to the early return below
    // like any other object.
    if (objeto == txtBuscar && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut))
        focoBuscar(evento->type() == QEvent::FocusIn);
    const bool grilla = objeto == MSFlexGrid1 || objeto == MSFlexGrid1->viewport();
    const bool editor = objeto == txtEdit1;
    if (!grilla && !editor) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::FocusIn:
            // Only the view counts here, not its viewport, so the host is not told twice about one
            // focus change.
            if (objeto == MSFlexGrid1) Q_EMIT MsFlexGridGotFocus();
            if (editor) {
                // Takes the highlight off the cell at Row, Col while the editor has the focus; the
                // editor shows the same cyan instead. With no valid cell the step is skipped and
                // the signal still goes out.
                saltando([&] {
                    MSFlexGrid1->setCellFontBold(false);
                    MSFlexGrid1->setCellBackColor(colorVb(0xFFFFFF));
                });
                txtEdit1->setStyleSheet(QStringLiteral("background-color: #00FFFF; font-weight: bold;"));
                Q_EMIT txtEditGotFocus();
            }
            break;
        case QEvent::FocusOut:
            if (objeto == MSFlexGrid1) Q_EMIT MsFlexGridLostFocus();
            if (editor) {
                txtEdit1->setStyleSheet(QStringLiteral("background-color: #FFFFFF; font-weight: normal;"));
                Q_EMIT txtEditLostFocus();
            }
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            int codigo = codigoTecla(k);
            int shift = shiftDe(k->modifiers());
            if (editor)
                Q_EMIT txtEditKeyDown(codigo, shift);
            else
                Q_EMIT MSFlexGridKeyDown(codigo, shift);
            // The host's key-down handler runs before the grid's own handling of the key.
            if (!editor) teclaGrilla(codigo);
            // Keys without text, such as the arrows, and characters from 256 up produce a key-down
            // signal but no key-press signal.
            if (!k->text().isEmpty() && k->text().at(0).unicode() < 256) {
                int ascii = k->text().at(0).unicode();
                if (editor)
                    Q_EMIT txtEditKeyPress(ascii);
                else
                    Q_EMIT MSFlexGridKeyPress(ascii);
                // A handler that sets KeyAscii to 0 swallows the key.
                if (ascii == 0) return true;
            }
            break;
        }
        case QEvent::KeyRelease:
            // Releases are relayed for the grid alone; the editor has no key-up signal.
            if (grilla) {
                auto* k = static_cast<QKeyEvent*>(evento);
                int codigo = codigoTecla(k);
                int shift = shiftDe(k->modifiers());
                Q_EMIT MSFlexGridKeyUp(codigo, shift);
            }
            break;
        case QEvent::MouseButtonPress:
            // Limited to the viewport, so x and y are measured from the corner of the cell area.
            // They go out in twips: 10 pixels become 150.
            if (objeto == MSFlexGrid1->viewport()) {
                auto* m = static_cast<QMouseEvent*>(evento);
                int boton = botonDe(m->buttons());
                int shift = shiftDe(m->modifiers());
                float x = static_cast<float>(m->position().x() * kTw);
                float y = static_cast<float>(m->position().y() * kTw);
                Q_EMIT MSFlexGridMouseDown(boton, shift, x, y);
            }
            break;
        case QEvent::MouseButtonRelease:
            // The editor's click is reported on release, whichever button it was.
            if (editor) Q_EMIT txtEditClick();
            break;
        case QEvent::MouseButtonDblClick:
            if (editor) Q_EMIT txtEditDblClick();
            break;
        case QEvent::MouseMove:
            // The cell editor relays every mouse move as its mouse-down event.
            if (editor) {
                auto* m = static_cast<QMouseEvent*>(evento);
                // With tracking on, most moves have no button held, and the mask is then 0.
                int boton = botonDe(m->buttons());
                int shift = shiftDe(m->modifiers());
                float x = static_cast<float>(m->position().x() * kTw);
                float y = static_cast<float>(m->position().y() * kTw);
                Q_EMIT txtEditMouseDown(boton, shift, x, y);
            }
            break;
        default: break;
    }
    // The base class returns false, which lets the widget go on to handle the event normally.
    return QWidget::eventFilter(objeto, evento);
}

// Lays out from the outside in: the status bar goes to the bottom, the grid takes what the margins
// leave, and the command bar follows the grid's lower edge. Later steps use the geometry set by
// earlier ones, so the order counts.
void KvDbGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodarBarras();
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
    const int alto = height() * kTw;
    const int ancho = width() * kTw;
    const int barra = StatusBar1->height() * kTw;
    QRect g = MSFlexGrid1->geometry();
    // Sizes below the fixed margins keep the grid's previous size.
    auto medir = [&] {
        // The margins are in twips. For a widget of 876 by 374 pixels and a 21-pixel status bar,
        // the height is 5610 - 1600 - 315 = 3695, or 246 pixels, and the width is 13140 - 100 =
        // 13040, or 869 pixels.
        const int h = alto - 1600 - barra;
        const int w = ancho - 100;
        if (h > 0) g.setHeight(px(h));
        if (w > 0) g.setWidth(px(w));
    };
    // An alignment outside 0 to 4 leaves the grid's size alone in this step. With 1 the grid
    // starts below the height of the command bar.
    if (alignCommandBar_ >= 0 && alignCommandBar_ <= 4) {
        medir();
        if (alignCommandBar_ == 1) g.moveTop(FrmComandos->height());
    }
    if (alignFilterBar_ >= 0 && alignFilterBar_ <= 4) {
        // medir works from the widget's size and not from the grid's, so a second run gives the
        // same result as the first.
        medir();
        // With 2 the filter bar goes below the grid, at its height plus 40 pixels.
        if (alignFilterBar_ == 2) FrmFiltros->move(FrmFiltros->x(), g.height() + px(600));
        FrmFiltros->resize(g.width(), FrmFiltros->height());
    }
    MSFlexGrid1->setGeometry(g);
    // Uses g, so it has to follow both alignment steps; the command bar starts 6 pixels under the
    // grid and takes its width.
    FrmComandos->setGeometry(FrmComandos->x(), g.top() + g.height() + px(100), g.width(), FrmComandos->height());
    const QRect t = Toolbar1->geometry();
    // QRect::right() is one less than the true edge, hence the 1. The message then fills the room
    // right of the button, and its width is kept from going below zero in a narrow window.
    CmdCancel->move(t.right() + 1 + px(100), t.top() + px(40));
    PicMsg->setGeometry(CmdCancel->x() + CmdCancel->width() + px(80), CmdCancel->y(),
                        std::max(0, FrmFiltros->width() - (CmdCancel->x() + CmdCancel->width() + px(80) + px(40))),
                        CmdCancel->height());
    // Progress bar and message take the same rectangle, so they cover each other if both are
    // shown.
    Pbar->setGeometry(PicMsg->geometry());
}

// Property bag.

void KvDbGrid::InitProperties() {
    // These are the values of a newly placed grid. The members are written directly, so cambio is
    // not called and no menu entry gets marked.
    sql_.clear();
    primaryKey_ = QStringLiteral("ID");
    find_ = 2;
    order_ = 1;
    alignCommandBar_ = 2;
    alignFilterBar_ = 1;
    // Differs on purpose of use from the 5 that ReadProperties takes when the entry is absent, so
    // the two values must not be merged.
    pageSize_ = 4000;
    formatDate_ = 103;
}

// Each entry is read in a step of its own, so one that fails keeps its member's value and the rest
// still load.
void KvDbGrid::ReadProperties(const QVariantMap& bag) {
    auto leer = [&](const char* nombre, const QVariant& defecto) { return bag.value(QLatin1String(nombre), defecto); };
    // Goes to the member and not through setSql, which adds a space: the saved text would
    // otherwise grow by one space with every save and load.
    saltando([&] { sql_ = leer("SQL", QString()).toString(); });
    saltando([&] { primaryKey_ = leer("PrimaryKey", QStringLiteral("ID")).toString(); });
    // The setters of Find and Order are used here because they also mark the matching menu entry.
    saltando([&] { setFind(static_cast<qint16>(leer("Find", 2).toInt())); });
    saltando([&] { setOrder(static_cast<qint16>(leer("Order", 1).toInt())); });
    saltando([&] { alignCommandBar_ = leer("AlignCommandBar", 2).toInt(); });
    saltando([&] { alignFilterBar_ = leer("AlignFilterBar", 1).toInt(); });
    // A window saved before the page size was kept reads 5, as the suite's did.
    saltando([&] { pageSize_ = leer("PageSize", 5).toInt(); });
    saltando([&] { anchoColFijo_ = leer("AnchoColFijo", true).toBool(); });
    saltando([&] { camposSel_ = leer("CamposSel", QString()).toString(); });
    saltando([&] { campos_ = leer("Campos", QString()).toString(); });
    saltando([&] { ordinalSel_ = leer("OrdinalSel", QString()).toString(); });
    saltando([&] { setColumnas(leer("Columnas", false).toBool()); });
    saltando([&] { setOcultarOrdenar(leer("OcultarOrdenar", false).toBool()); });
    saltando([&] { setOrderBy(leer("OrderBy", QString()).toString()); });
    saltando([&] { setOrdenSent(static_cast<qint16>(leer("OrdenSent", 0).toInt())); });
    saltando([&] { setFormatDate(static_cast<qint16>(leer("FormatDate", 103).toInt())); });
}

void KvDbGrid::WriteProperties(QVariantMap& bag) const {
    // An entry equal to its default is left out of the bag.
    auto escribir = [&](const char* nombre, const QVariant& valor, const QVariant& defecto = QVariant()) {
        // Removing, and not just skipping, also clears an older value from a bag that is used
        // again. Each default given here has to equal the one in ReadProperties, or an omitted
        // entry would read back as something else.
        if (defecto.isValid() && valor == defecto)
            bag.remove(QLatin1String(nombre));
        else
            bag.insert(QLatin1String(nombre), valor);
    };
    escribir("SQL", sql_);
    escribir("PrimaryKey", primaryKey_);
    escribir("Find", find_, 2);
    escribir("Order", order_, 1);
    escribir("AlignCommandBar", alignCommandBar_, 2);
    escribir("AlignFilterBar", alignFilterBar_, 1);
    // Written without a default, so a page size of 5 is stored too and does not depend on the
    // fallback used for reading.
    escribir("PageSize", pageSize_);
    escribir("AnchoColFijo", anchoColFijo_);
    escribir("CamposSel", camposSel_);
    escribir("Campos", campos_);
    escribir("OrdinalSel", ordinalSel_);
    escribir("Columnas", columnas_);
    escribir("OcultarOrdenar", ocultarOrdenar_);
    escribir("OrderBy", orderBy_);
    escribir("OrdenSent", ordenSent_);
    escribir("FormatDate", formatDate_);
}

// Properties.

void KvDbGrid::setConString(const QString& texto) {
    // The text is used only while the main connection is closed; an open one keeps its settings,
    // and the property change is announced in both cases.
    DataAccess& principal = ConexionPrincipal();
    if (!principal.Connected()) {
        // The connection text names the engine and the database; the password never travels in it.
        for (const QString& parte : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Only the first equals sign separates key from value: \"Data Source=a=b\" gives the
            // value \"a=b\". Keys not tested below are ignored.
            const QString clave = parte.section(QLatin1Char('='), 0, 0).trimmed();
            const QString valor = parte.section(QLatin1Char('='), 1).trimmed();
            if (clave.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
                principal.Provider = valor.toUpper();
            else if (clave.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
                // Tests the provider known so far, so Provider has to come before Data Source in
                // the text. For SQLITE the file name without folder and last extension becomes the
                // database: \"datos/ventas.db\" gives \"ventas\".
                if (principal.Provider == QLatin1String("SQLITE"))
                    principal.Database = QFileInfo(valor).completeBaseName();
                else
                    principal.Server = valor;
            } else if (clave.compare(QLatin1String("Initial Catalog"), Qt::CaseInsensitive) == 0)
                principal.Database = valor;
            else if (clave.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0)
                principal.User = valor;
        }
        // Its outcome is not looked at: a failed connect leaves the connection closed.
        (void)principal.Connect(false, 3, texto, true, true);
    }
    cambio(QStringLiteral("ConString"));
}

void KvDbGrid::setSql(const QString& texto) {
    // The stored text has one more space than the text passed in; passing sql_ back through this
    // setter would add another.
    sql_ = texto + QLatin1Char(' ');
    cambio(QStringLiteral("SQL"));
}
void KvDbGrid::setPrimaryKey(const QString& v) {
    primaryKey_ = v;
    cambio(QStringLiteral("PrimaryKey"));
}

// valor is a position counted from 1, and the menu must hold at least two actions. With 2, the
// second entry gets the marker and the first loses it.
void KvDbGrid::marcarMenu(QMenu* menu, int valor) {
    const QList<QAction*> items = menu->actions();
    if (valor != 1 && valor != 2) return;  // another value is kept, the menus stay as they are
    // The old marker is removed before a new one is added, so repeated calls do not pile markers
    // up. Trimming also drops the two leading spaces the entries were created with.
    auto limpio = [](const QAction* a) { return QString(a->text()).remove(QStringLiteral("» ")).trimmed(); };
    QAction* elegido = items.at(valor - 1);
    QAction* otro = items.at(valor == 1 ? 1 : 0);
    elegido->setText(QStringLiteral("» ") + limpio(elegido));
    otro->setText(limpio(otro));
}

void KvDbGrid::setFind(int v) {
    find_ = v;
    // The value is stored before this call, so one outside 1 and 2 is kept even though no entry
    // gets marked.
    marcarMenu(menuBuscar, v);
    cambio(QStringLiteral("Find"));
}
void KvDbGrid::setOrder(int v) {
    order_ = v;
    marcarMenu(menuOrden, v);
    cambio(QStringLiteral("Order"));
}
void KvDbGrid::setAlignCommandBar(int v) {
    // The value is read by resizeEvent, which places the grid and the bars from it.
    alignCommandBar_ = v;
    cambio(QStringLiteral("AlignCommandBar"));
}
void KvDbGrid::setAlignFilterBar(int v) {
    alignFilterBar_ = v;
    cambio(QStringLiteral("AlignFilterBar"));
}
void KvDbGrid::setPageSize(int v) {
    pageSize_ = v;
    cambio(QStringLiteral("PageSize"));
}
void KvDbGrid::setAnchoColFijo(bool v) {
    anchoColFijo_ = v;
    cambio(QStringLiteral("AnchoColFijo"));
}
void KvDbGrid::setCamposSel(const QString& v) {
    camposSel_ = v;
    cambio(QStringLiteral("CamposSel"));
}
void KvDbGrid::setCampos(const QString& v) {
    campos_ = v;
    cambio(QStringLiteral("Campos"));
}
void KvDbGrid::setOrdinalSel(const QString& v) {
    ordinalSel_ = v;
    cambio(QStringLiteral("OrdinalSel"));
}
void KvDbGrid::setColumnas(bool v) {
    columnas_ = v;
    cambio(QStringLiteral("Columnas"));
}
void KvDbGrid::setOcultarOrdenar(bool v) {
    ocultarOrdenar_ = v;
    cambio(QStringLiteral("OcultarOrdenar"));
}
void KvDbGrid::setOrderBy(const QString& v) {
    orderBy_ = v;
    cambio(QStringLiteral("OrderBy"));
}
void KvDbGrid::setOrdenSent(int v) {
    ordenSent_ = v;
    cambio(QStringLiteral("OrdenSent"));
}
void KvDbGrid::setFormatDate(int v) {
    formatDate_ = v;
    cambio(QStringLiteral("FormatDate"));
}

// Reset and skin.

void KvDbGrid::Inicializa() {
    // Empties all cells, the header row included, but keeps the numbers of rows and columns.
    saltando([&] { MSFlexGrid1->Clear(); });
    // Puts the grid back in the disabled state the constructor leaves it in.
    saltando([&] { setEnabled(false); });
    saltando([&] {
        txtEdit1->clear();
        txtEdit1->hide();
    });
    // A reset leaves 3 here, not the 0 that ReadProperties falls back on.
    ordenSent_ = 3;
    saltando([&] { CargarSkin(this); });
}

// The leading colons in the call pick the free function of the same name; without them this member
// would call itself without end. A failure to apply the skin is ignored, and the widget keeps the
// look it had.
void KvDbGrid::CargarSkin(QWidget* formulario) {
    // The core reads the user's skin number from qx000pr.ini and applies its style sheet.
    saltando([&] { ::CargarSkin(formulario); });
}
