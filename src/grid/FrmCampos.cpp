/*
 * Shows a modal list of columns that can be ticked and moved up or down, and turns the outcome
 * back into selection strings. The caller fills the public strings and calls Mostrar, which loads
 * the list and blocks until the window closes. EleccionColumnas does the conversion both ways:
 * from strings to ticked entries on loading, and from entries to strings on applying. Closing
 * without applying leaves the strings as they were and sets Cancelar.
 */
#include "grid/FrmCampos.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/EleccionColumnas.h"

namespace {
// Integer division drops the remainder: 3375 twips are 225 pixels, and 6315 are 421.
constexpr int aPixeles(int twips) { return twips / 15; }
}  // namespace

// Only builds and places the widgets. The list stays empty here, because the public strings it
// comes from are set after construction and read by Form_Load.
FrmCampos::FrmCampos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("FrmCampos"));
    setWindowTitle(QStringLiteral("Seleccionar Columnas"));
    setModal(true);
    // The selector uses the object name set above, which keeps the border and background off the
    // child widgets.
    setStyleSheet(QStringLiteral("QDialog#FrmCampos { background-color: white; border: 1px solid #808080; }"));

    lblTitulo = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont italica = lblTitulo->font();
    italica.setItalic(true);
    lblTitulo->setFont(italica);
    ImgCancelar = new QToolButton(this);
    ImgCancelar->setObjectName(QStringLiteral("ImgCancelar"));
    ImgCancelar->setToolTip(QStringLiteral("Cerrar"));
    ImgCancelar->setText(QStringLiteral("✕"));
    ImgCancelar->setAutoRaise(true);
    // The square behind the close image shows while the pointer is over it.
    ImgCancelar->setStyleSheet(QStringLiteral("QToolButton:hover { background-color: #C8C8C8; }"));
    lblAyuda = new QLabel(QStringLiteral("Control o Mayúscula para selección Múltiple"), this);
    lblAyuda->setObjectName(QStringLiteral("lblAyuda"));
    LstLista = new QListWidget(this);
    LstLista->setObjectName(QStringLiteral("LstLista"));
    LstLista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstLista->setMinimumWidth(aPixeles(3375));
    // 5295 twips are 353 pixels, less 20, so the list is 333 pixels high.
    LstLista->setFixedHeight(aPixeles(5295) - 20);
    ImgSube = new QToolButton(this);
    ImgSube->setObjectName(QStringLiteral("ImgSube"));
    ImgSube->setArrowType(Qt::UpArrow);
    ImgBaja = new QToolButton(this);
    ImgBaja->setObjectName(QStringLiteral("ImgBaja"));
    ImgBaja->setArrowType(Qt::DownArrow);
    CmdAll = new QPushButton(QStringLiteral("Todos"), this);
    CmdAll->setObjectName(QStringLiteral("CmdAll"));
    // Without this, Enter in the dialog could press the button, since push buttons in a QDialog
    // are auto-default.
    CmdAll->setAutoDefault(false);
    CmdAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    CmdAplica->setObjectName(QStringLiteral("CmdAplica"));
    CmdAplica->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(lblTitulo, 1);
    arriba->addWidget(ImgCancelar);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(ImgSube);
    abajo->addWidget(ImgBaja);
    abajo->addStretch(1);
    abajo->addWidget(CmdAll);
    abajo->addWidget(CmdAplica);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 6);
    v->setSpacing(4);
    v->addLayout(arriba);
    v->addWidget(lblAyuda);
    v->addWidget(LstLista, 1);
    v->addLayout(abajo);
    // Its designed size, wider when the help line needs it at the desktop's font.
    setFixedSize(qMax(aPixeles(3645), minimumSizeHint().width()), aPixeles(6315));

    connect(CmdAplica, &QPushButton::clicked, this, [this] { CmdAplica_Click(); });
    connect(CmdAll, &QPushButton::clicked, this, [this] { CmdAll_Click(); });
    connect(ImgSube, &QToolButton::clicked, this, [this] { ImgSube_Click(); });
    connect(ImgBaja, &QToolButton::clicked, this, [this] { ImgBaja_Click(); });
    connect(ImgCancelar, &QToolButton::clicked, this, [this] { ImgCancelar_Click(); });

    // Comes after setFixedSize because centring needs the final size. Without a primary screen the
    // position is left to Qt.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void FrmCampos::Mostrar() {
    Form_Load();
    // Blocks until accept or reject, so the caller can read the results as soon as Mostrar
    // returns.
    exec();
}

void FrmCampos::Form_Load() {
    Cancelar = false;
    LstLista->clear();
    for (const EleccionColumnas::Entrada& e : EleccionColumnas::ListaInicial(gCampos, gCamposSel, gOrdinalSel, CampoClave)) {
        // Passing the list as parent appends the item, so the rows keep the order ListaInicial
        // returned.
        auto* item = new QListWidgetItem(e.texto, LstLista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.marcada ? Qt::Checked : Qt::Unchecked);
    }
}

void FrmCampos::CmdAplica_Click() {
    Cancelar = false;
    std::vector<EleccionColumnas::Entrada> entradas;
    // Rows are read in their present order, which is how moves made with the arrows reach Aplicar.
    for (int i = 0; i < LstLista->count(); ++i)
        entradas.push_back({LstLista->item(i)->text(), LstLista->item(i)->checkState() == Qt::Checked});
    const EleccionColumnas::Aplicado a = EleccionColumnas::Aplicar(entradas, CampoClave);
    gCamposSel = a.gCamposSel;
    gOrdinalSel = a.gOrdinalSel;
    gCamposOrden = a.gCamposOrden;
    // Last, because it ends exec, and the caller then reads the strings assigned above.
    accept();
}

// Ticks every entry and applies at once, so this button also closes the window.
void FrmCampos::CmdAll_Click() {
    for (int i = 0; i < LstLista->count(); ++i) LstLista->item(i)->setCheckState(Qt::Checked);
    CmdAplica_Click();
}

// paso is -1 for up and 1 for down. The first row moved up or the last moved down gives a target
// outside the list, and nothing happens.
void FrmCampos::mover(int paso) {
    const int fila = LstLista->currentRow();
    const int destino = fila + paso;
    // Without a selected entry there is nothing to move.
    if (fila < 0 || destino < 0 || destino >= LstLista->count()) return;
    // The moved entry is a new one: it comes unticked.
    const QString texto = LstLista->item(fila)->text();
    // takeItem hands ownership to the caller, so the item has to be deleted here; its text was
    // copied first.
    delete LstLista->takeItem(fila);
    auto* nuevo = new QListWidgetItem(texto);
    nuevo->setFlags(nuevo->flags() | Qt::ItemIsUserCheckable);
    nuevo->setCheckState(Qt::Unchecked);
    // The target still fits once the row is out: moving row 2 of 5 down leaves 4 rows, and
    // inserting at 3 puts it one place lower.
    LstLista->insertItem(destino, nuevo);
    LstLista->clearSelection();
    // Keeps the moved entry current, so a further click on an arrow moves the same one again.
    LstLista->setCurrentItem(nuevo);
}

void FrmCampos::ImgSube_Click() { mover(-1); }
void FrmCampos::ImgBaja_Click() { mover(1); }

void FrmCampos::ImgCancelar_Click() { reject(); }

void FrmCampos::reject() {
    // Set before the base call, which hides the window and lets exec return.
    Cancelar = true;
    QDialog::reject();
}
