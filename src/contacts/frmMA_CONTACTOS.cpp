/*
 * Runs the entry window for contacts: it loads one contact by its code, lets the user edit it, and
 * stores or deletes it together with its links to accounts. Enter in the code box leads through
 * TxtFields_KeyDown to CampoValida, which looks the code up in ficha_ and either shows the record
 * or prepares a new one. EsAlta, EsModificacion and EsBaja carry that decision to the toolbar,
 * where GRABAR checks the boxes with ValidarCampos and then writes with ActualizarDatos. HayError
 * is how these methods tell each other that something failed, so it has to be read before the next
 * check resets it. CuentaRel, Contacto and DesdePlanilla in the shared state tell the window what
 * it was opened for. Replication to the other databases follows the local write.
 */
#include "contacts/frmMA_CONTACTOS.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "contacts/BusquedaCodigoKeyUp.h"
#include "contacts/CamposContacto.h"
#include "contacts/Consultas.h"
#include "contacts/Contactos.h"
#include "contacts/FichaContacto.h"
#include "contacts/FrmMA_ContactosAdic.h"
#include "contacts/ModGruposEmp.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "core/TextoFalla.h"
#include "core_ui/IniciarFormulario.h"
#include "core_ui/Skins.h"
#include "datasheet/DataSheetWindow.h"
#include "dialogs/Dialogs.h"
#include "dialogs/FileDialog.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/KeyPreview.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "lookup/BusquedaCodigo.h"
#include "lookup/LookupWindow.h"
#include "richtext/RichTextBox.h"
#include "toolbar/DataEntryToolbar.h"
#include "windows/SaveInTurn.h"
#include "windows/SetupForm.h"
#include "workstation/ProcessState.h"

namespace {

// Trims `a` but not `b`, so `b` has to be written without blanks around it; " cuentarel " matches
// "CuentaRel".
bool igualRecortado(const QString& a, const char* b) {
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A step of the opening or of a small toolbar that fails is passed over.
template <typename Fn>
void pasarPorAlto(Fn&& fn) {
    // BuzonError is the one type swallowed here; another kind of exception goes on to the caller.
    try {
        fn();
    } catch (const BuzonError&) {
    }
}

// The load of the next instance: the additional parameter it takes instead of the session's.
std::optional<QString>& parametroDeCarga() {
    // Holds a value just while cargar() creates the window. An empty string in it still counts as
    // given and keeps the session's parameter out; that is why it is an optional and not a plain
    // string.
    static std::optional<QString> p;
    return p;
}

// The red part is in the lowest byte: 255 gives pure red, 65280 pure green and 16711680 pure blue.
QColor colorBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

const QString kAvisoOperador = QStringLiteral("Aviso al operador...");

}  // namespace

// The window reads this state at several moments: while opening, at each clearing, before a save
// and on hiding. A value changed while the window is open therefore takes effect at the next of
// those reads.
frmMA_CONTACTOSEstado& frmMA_CONTACTOSEstado::instance() { return ProcessState::single<frmMA_CONTACTOSEstado>(); }

// A window that is already loaded comes back as it stands and the parameter is ignored.
frmMA_CONTACTOS* frmMA_CONTACTOS::cargar(const QString& parametroAdicional) {
    if (cargada()) return instance();
    // instance() takes no argument, so the parameter waits in parametroDeCarga() for the
    // constructor to read. It is reset right after, or a later load without a parameter would pick
    // up this one.
    parametroDeCarga() = parametroAdicional;
    frmMA_CONTACTOS* w = instance();
    parametroDeCarga().reset();
    return w;
}

// The controls are built first because each later step works on them. Inicializa empties the
// boxes, so the code from the parameter and the texts of CargarText have to be put in after it.
frmMA_CONTACTOS::frmMA_CONTACTOS()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMA_CONTACTOS"));
    setWindowTitle(kCaption);
    construir();
    // Form_Load: every step runs, a failing one is passed over.
    pasarPorAlto([&] { CommonTools::SetupForm(this, false); });
    pasarPorAlto([&] { CargarSkin(this); });
    pasarPorAlto([&] { IniciarFormulario(this); });
    pasarPorAlto([&] { FieldHelper::SetMaxLengths(*TxtFields, QStringLiteral("MA_CONTACTOS"), ConexionPrincipal()); });
    pasarPorAlto([&] { Inicializa(); });
    BusquedaCodigo1->hide();
    const QString parametro =
        (parametroDeCarga() ? *parametroDeCarga() : Sesion::instance().ParametroAdicional).trimmed();
    if (!parametro.isEmpty()) {
        // The code is checked once the window runs, after whoever loaded it has filled it.
        TxtFields->setText(0, parametro);
        QTimer::singleShot(0, this, &frmMA_CONTACTOS::validarCodigoEncolado);
    }
    // A Contacto in the shared state replaces the parameter's code in box 0. The queued check
    // reads the box when it runs, so it works on whichever code was written last.
    pasarPorAlto([&] { CargarText(); });
    adjustSize();
    // The size is frozen before the window is moved, since the centring below is worked out from
    // rect().
    setFixedSize(sizeHint());
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

frmMA_CONTACTOS::~frmMA_CONTACTOS() = default;

void frmMA_CONTACTOS::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and must
    // not unload the form.
    if (event->spontaneous()) return;
    // CERRAR from a data sheet only hides the window; closing it otherwise unloads it.
    if (frmMA_CONTACTOSEstado::instance().DesdePlanilla) return;
    ficha_.cerrar();
    liberar(this);
}

// Order matters: the two tabs are filled from boxes, flags, labels and lists that already exist.
// construirGenerales reads lblDetalle[0] and [1], ChkFields and LstClientes, and caja() finds a
// box by its column, so the methods creating them run first.
void frmMA_CONTACTOS::construir() {
    Tesmira1 = new DataEntryToolbar(this);
    Tesmira1->setObjectName(QStringLiteral("Tesmira1"));
    connect(Tesmira1, &DataEntryToolbar::keyClicked, this, &frmMA_CONTACTOS::Tesmira1_click);
    connect(new KeyPreview(this), &KeyPreview::keyDown, this, &frmMA_CONTACTOS::Form_KeyDown);
    construirCampos();
    construirMarcas();
    construirDetalles();
    construirBusqueda();
    const QList<QPushButton*> otros = construirOtros();
    QWidget* barraVinculos = construirVinculos();
    construirDocumentos();

    // Layout: the code above a two-tab container.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    construirGenerales(otros, barraVinculos);
    construirObservaciones();
    auto* arriba = new QHBoxLayout;
    auto* lblCodigo = new QLabel(QStringLiteral("Codigo:"), this);
    QFont negrita = lblCodigo->font();
    negrita.setBold(true);
    lblCodigo->setFont(negrita);
    arriba->addWidget(lblCodigo);
    arriba->addWidget(TxtFields->box(0));
    arriba->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tesmira1);
    layout->addLayout(arriba);
    layout->addWidget(SSTab1);
    // The code search belongs to no layout and would get no size from one, so it is set by hand.
    BusquedaCodigo1->resize(300, 160);
}

// The text fields bound by column, the notes among them, and their events.
void frmMA_CONTACTOS::construirCampos() {
    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);
    // A box's index is the order of these calls. The column name is what the save and the display
    // use to reach the record; the tag names the table a lookup reads, and a box without a tag
    // offers no lookup.
    auto linea = [&](const char* campo, const QString& tag = QString()) {
        auto* box = new QLineEdit(this);
        TxtFields->add(box, QString::fromLatin1(campo), tag);
        // With the context menu prevented, Qt delivers the right click to the box as a mouse
        // press, which TxtFields_MouseDown turns into a lookup.
        box->setContextMenuPolicy(Qt::PreventContextMenu);
        box->installEventFilter(this);
        return box;
    };
    // The code has to be the first box: index 0 is taken as the code throughout, for example when
    // loading, saving and enabling the boxes.
    QLineEdit* codigo = linea("IdContacto", QStringLiteral("MA_CONTACTOS"));
    codigo->setFixedWidth(90);
    linea("Nombre_y_Apellido");
    linea("Domicilio");
    linea("Localidad");
    linea("C_Postal");
    linea("Provincia", QStringLiteral("TA_ESTADOS"));
    QLineEdit* documento = linea("NroDocumento");
    TextBox::setMaxLength(documento, 13);
    linea("Telefono");
    linea("Fax");
    linea("Celular");
    linea("email");
    linea("WebSite");
    linea("Cargo");
    // Hidden, yet part of the array: it carries the account the window was opened for and goes
    // through the same checks as the visible boxes.
    QLineEdit* cuenta = linea("CuentaRel", QStringLiteral("MA_CUENTAS"));
    cuenta->hide();
    // Notes are plain text of any length: a long paste is held as in every box of the program.
    auto* notas = new RichTextBox(this);
    notas->setAcceptRichText(false);
    notas->setTabChangesFocus(true);
    notas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notas->setContextMenuPolicy(Qt::PreventContextMenu);
    TxtFields->add(notas, QStringLiteral("Observaciones"));
    notas->installEventFilter(this);
    // In a scrolling text box the mouse events reach the viewport while keys and focus reach the
    // box itself, so both are watched; eventFilter maps the viewport back to its box.
    notas->viewport()->installEventFilter(this);
    connect(TxtFields, &TextBoxArray::gotFocus, this, &frmMA_CONTACTOS::TxtFields_GotFocus);
    connect(TxtFields, &TextBoxArray::keyDown, this,
            [this](int index, int* key, Qt::KeyboardModifiers m) { TxtFields_KeyDown(index, *key, m); });
    connect(TxtFields, &TextBoxArray::keyPress, this, [this](int index, QChar* c) {
        // The notes are left out of the filter, so they take characters as typed.
        if (!igualRecortado(columna(index), "Observaciones")) FieldHelper::FilterKey(TxtFields->box(index), *c);
    });
}

// The three flags of the documents the contact receives by mail.
void frmMA_CONTACTOS::construirMarcas() {
    // The DataField property is the flag's only tie to its column: ActualizarDatos and
    // MostrarRegistro both read it from there. A new flag needs no more than another call below.
    auto chk = [&](const QString& texto, const char* campo) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QStringLiteral("ChkFields_%1").arg(ChkFields.size()));
        c->setProperty("DataField", QString::fromLatin1(campo));
        ChkFields << c;
        return c;
    };
    chk(QStringLiteral("Pagos/Cobranza"), "mailPGCB");
    chk(QStringLiteral("Ordenes de Compra"), "mailOC");
    chk(QStringLiteral("Ordenes de Trabajo"), "mailOT");
}

// The descriptions shown beside the province and the related account.
void frmMA_CONTACTOS::construirDetalles() {
    // The Tag names the table whose description the label shows; MostrarDetalle uses it to pair
    // labels with boxes.
    auto detalle = [&](const char* tag) {
        auto* l = new QLabel(QStringLiteral("..."), this);
        l->setObjectName(QStringLiteral("lblDetalle_%1").arg(lblDetalle.size()));
        l->setProperty("Tag", QString::fromLatin1(tag));
        // Descriptions from the database: plain text.
        l->setTextFormat(Qt::PlainText);
        lblDetalle << l;
        return l;
    };
    // The position counts: CampoValida and construirGenerales take label 0 for the province and
    // label 1 for the related account.
    detalle("v_ta_estados");
    detalle("ma_cuentas")->hide();
}

// The code search beside the fields.
void frmMA_CONTACTOS::construirBusqueda() {
    BusquedaCodigo1 = new BusquedaCodigo(this);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->setConnection(&ConexionPrincipal());
    // Watched so that eventFilter can close the search as soon as it loses the focus.
    BusquedaCodigo1->installEventFilter(this);
    connect(BusquedaCodigo1, &BusquedaCodigo::Seleccion, this, &frmMA_CONTACTOS::BusquedaCodigo1_Seleccion);
}

// The "Otros" buttons of the additional data: hidden, as the window has always had them.
QList<QPushButton*> frmMA_CONTACTOS::construirOtros() {
    QList<QPushButton*> otros;
    // The order matches the rows of the first tab, where otros[0] goes beside Telefono and
    // otros[4] beside WebSite; "E@", at position 3, lands beside the email. Otros_Click hands the
    // text on as pTipo.
    for (const char* tipo : {"TE", "FX", "CE", "E@", "WB"}) {
        auto* b = new QPushButton(QStringLiteral("Otros"), this);
        b->setObjectName(QStringLiteral("cmdOtros_%1").arg(otros.size()));
        b->setProperty("Tag", QString::fromLatin1(tipo));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, b] { Otros_Click(b); });
        otros << b;
    }
    return otros;
}

// The account links and their small toolbar, which it gives for the first tab to place.
QWidget* frmMA_CONTACTOS::construirVinculos() {
    LstClientes = new QTreeWidget(this);
    LstClientes->setObjectName(QStringLiteral("LstClientes"));
    LstClientes->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nombre")});
    LstClientes->setRootIsDecorated(false);
    LstClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstClientes->setMinimumHeight(110);
    auto* Toolbar2 = new QWidget(this);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    auto* t2 = new QHBoxLayout(Toolbar2);
    t2->setContentsMargins(0, 0, 0, 0);
    // The first text of each pair ties the button to its branch in Toolbar2_ButtonClick, which
    // compares it letter for letter, so both places have to change together.
    for (const auto& [clave, texto] : {std::pair{"AGREGAR", "Agregar Empresa"}, std::pair{"QUITAR", "Quitar Info Adicional"},
                                       std::pair{"BUSCAR", "Muestra los contactos"}}) {
        auto* b = new QToolButton(Toolbar2);
        b->setObjectName(QString::fromLatin1(clave));
        b->setText(QString::fromLatin1(texto));
        b->setToolTip(QString::fromLatin1(texto));
        const QString k = QString::fromLatin1(clave);
        connect(b, &QToolButton::clicked, this, [this, k] { Toolbar2_ButtonClick(k); });
        t2->addWidget(b);
    }
    t2->addStretch();
    return Toolbar2;
}

// The documents area, which lies below the window's visible part.
void frmMA_CONTACTOS::construirDocumentos() {
    FrameDocumentos = new QWidget(this);
    FrameDocumentos->setObjectName(QStringLiteral("FrameDocumentos"));
    auto* fd = new QVBoxLayout(FrameDocumentos);
    fd->addWidget(new QLabel(QStringLiteral("Documentos Relacionados"), FrameDocumentos));
    LstDocumentos = new QTreeWidget(FrameDocumentos);
    LstDocumentos->setObjectName(QStringLiteral("LstDocumentos"));
    fd->addWidget(LstDocumentos);
    auto* barraDocs = new QHBoxLayout;
    for (const char* texto : {"Agregar Documento", "Quitar Documento", "Abrir Documento"}) {
        auto* b = new QToolButton(FrameDocumentos);
        b->setText(QString::fromLatin1(texto));
        // The object name is the caption without blanks: "Agregar Documento" becomes
        // "AgregarDocumento".
        b->setObjectName(QString::fromLatin1(texto).remove(QLatin1Char(' ')));
        barraDocs->addWidget(b);
        if (QLatin1String(texto) == QLatin1String("Agregar Documento"))
            connect(b, &QToolButton::clicked, this, &frmMA_CONTACTOS::AgregarDocumento);
    }
    fd->addLayout(barraDocs);
    FrameDocumentos->hide();
}

// The first tab: a caption beside each field, the flags and the account links.
void frmMA_CONTACTOS::construirGenerales(const QList<QPushButton*>& otros, QWidget* Toolbar2) {
    QLabel* lblProvincia = lblDetalle[0];
    QLabel* lblCuenta = lblDetalle[1];
    QWidget* cuenta = caja("CuentaRel");
    auto* generales = new QWidget(SSTab1);
    auto* g = new QGridLayout(generales);
    int fila = 0;
    // Fills one row of the grid, with the caption in column 0, the field in column 1 and the
    // optional extra in column 2, then moves `fila` on. The rows thus follow the order of the
    // calls, and a field can be inserted without renumbering the rest.
    auto par = [&](const char* etiqueta, QWidget* campo, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(etiqueta), generales), fila, 0);
        campo->setParent(generales);
        g->addWidget(campo, fila, 1);
        if (extra) {
            extra->setParent(generales);
            g->addWidget(extra, fila, 2);
        }
        ++fila;
    };
    par("Nombre y Apellido:", caja("Nombre_y_Apellido"));
    par("Domicilio:", caja("Domicilio"));
    par("Localidad:", caja("Localidad"));
    par("C Postal:", caja("C_Postal"));
    par("Provincia:", caja("Provincia"), lblProvincia);
    par("Nro. Documento", caja("NroDocumento"));
    par("Telefono:", caja("Telefono"), otros[0]);
    par("Fax:", caja("Fax"), otros[1]);
    par("Celular:", caja("Celular"), otros[2]);
    par("E-m@il:", caja("email"), otros[3]);
    par("Pagina Web:", caja("WebSite"), otros[4]);
    par("Cargo", caja("Cargo"));
    // The twelve calls above use rows 0 to 11, so this hidden row is 12. It keeps its place in the
    // grid, and the flags, the caption, the small toolbar and the list follow in rows 13 to 16.
    auto* etiquetaCuenta = new QLabel(QStringLiteral("Cuenta Relacionada"), generales);
    etiquetaCuenta->hide();
    cuenta->setParent(generales);
    lblCuenta->setParent(generales);
    g->addWidget(etiquetaCuenta, fila, 0);
    g->addWidget(cuenta, fila, 1);
    g->addWidget(lblCuenta, fila, 2);
    cuenta->hide();
    lblCuenta->hide();
    ++fila;
    auto* marcas = new QHBoxLayout;
    for (QCheckBox* c : std::as_const(ChkFields)) {
        c->setParent(generales);
        marcas->addWidget(c);
    }
    // Spans the three columns, as do the rows below, so that the width of the flags does not
    // stretch the caption column.
    g->addLayout(marcas, fila++, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Empresas relacionadas"), generales), fila++, 0, 1, 3);
    LstClientes->setParent(generales);
    Toolbar2->setParent(generales);
    g->addWidget(Toolbar2, fila++, 0, 1, 3);
    g->addWidget(LstClientes, fila++, 0, 1, 3);
    // The "&" makes the next letter the tab's keyboard shortcut: G here, O for the notes.
    SSTab1->addTab(generales, QStringLiteral(" Datos &Generales"));
}

// The second tab: the notes.
void frmMA_CONTACTOS::construirObservaciones() {
    auto* observaciones = new QWidget(SSTab1);
    auto* o = new QVBoxLayout(observaciones);
    o->addWidget(new QLabel(QStringLiteral("Observaciones"), observaciones));
    QWidget* notas = caja("Observaciones");
    notas->setParent(observaciones);
    o->addWidget(notas);
    SSTab1->addTab(observaciones, QStringLiteral("&Observaciones"));
}

// Columns are looked up by name, so boxes after the code can be reordered without touching the
// callers. MostrarDetalle tests the result for a negative index, meaning that no box has the
// column.
int frmMA_CONTACTOS::indice(const QString& col) const { return FieldHelper::FieldIndex(col, *TxtFields); }
QWidget* frmMA_CONTACTOS::caja(const char* col) const { return TxtFields->box(indice(QString::fromLatin1(col))); }
QString frmMA_CONTACTOS::columna(int index) const { return TxtFields->dataField(index).trimmed(); }

// A missing, disabled or hidden box is passed over silently, so callers need not test first.
// foco(0) works even in the empty state, because DetalleOn leaves the code box enabled.
void frmMA_CONTACTOS::foco(int index) {
    if (QWidget* b = TxtFields->box(index)) {
        if (b->isEnabled() && b->isVisibleTo(this)) {
            if (QWidget* pagina = b->parentWidget(); pagina && SSTab1->indexOf(pagina) >= 0) SSTab1->setCurrentWidget(pagina);
            b->setFocus();
        }
    }
}

// ---- the hand-over of "Agregar Contacto" ----

void frmMA_CONTACTOS::Traspaso(const QString& nombre, const QString& email) {
    // The sender is kept in members as well as in the boxes, because Inicializa and
    // InicializaDetalle empty the boxes. It lasts until a successful GRABAR or a confirmed
    // CANCELAR calls olvidarTraspaso.
    hayTraspaso_ = true;
    nombreTraspaso_ = nombre;
    emailTraspaso_ = email;
    const int iNombre = indice(QStringLiteral("Nombre_y_Apellido"));
    TxtFields->setText(iNombre, nombre);
    // Works as Enter in the name box: the name is checked and, if it passes, the focus moves on.
    TxtFields_KeyDown(iNombre, Qt::Key_Return, Qt::ShiftModifier);
    TxtFields->setText(indice(QStringLiteral("email")), email);
}

// Clearing the fields for a new contact keeps the sender handed over: adding a sender is
// NUEVO (or a new code) followed by GRABAR.
void frmMA_CONTACTOS::aplicarTraspaso() {
    if (!hayTraspaso_) return;
    const int iNombre = indice(QStringLiteral("Nombre_y_Apellido"));
    const int iEmail = indice(QStringLiteral("email"));
    // Only an empty box is filled, so a name or address the user has typed wins over the one
    // handed over.
    if (TxtFields->text(iNombre).trimmed().isEmpty()) TxtFields->setText(iNombre, nombreTraspaso_);
    if (TxtFields->text(iEmail).trimmed().isEmpty()) TxtFields->setText(iEmail, emailTraspaso_);
}

void frmMA_CONTACTOS::olvidarTraspaso() {
    hayTraspaso_ = false;
    nombreTraspaso_.clear();
    emailTraspaso_.clear();
}

// Takes the same path as Enter in the code box, so a code on file loads its contact and an unknown
// one starts a new contact.
void frmMA_CONTACTOS::validarCodigoEncolado() { TxtFields_KeyDown(0, Qt::Key_Return); }

// ---- the empty state ----

void frmMA_CONTACTOS::Inicializa() {
    // Resets the operation flags first; whoever starts an operation sets its flag after this call,
    // as NUEVO does, or it would be lost.
    EsAlta = EsModificacion = EsBaja = HayError = false;
    NombreTabla = QStringLiteral("MA_CONTACTOS");
    FieldHelper::ClearFields(this);
    LstDocumentos->clear();
    // Leaves just the code box open for typing until CampoValida has accepted a code.
    DetalleOn(false);
    InicializaDetalle();
    for (QCheckBox* c : std::as_const(ChkFields)) c->setChecked(false);
    TxtFields->setText(indice(QStringLiteral("CuentaRel")), frmMA_CONTACTOSEstado::instance().CuentaRel);
    LstClientes->clear();
    // Has to follow the clearing above, which would otherwise wipe the sender again.
    aplicarTraspaso();
}

// CampoValida calls this on a code that is not on file, with that code already in box 0, from
// where the save reads it. The account and any sender handed over are put back after the clearing.
void frmMA_CONTACTOS::InicializaDetalle() {
    FieldHelper::ClearFields(this, 1);
    Encolumnar();
    TxtFields->setText(indice(QStringLiteral("CuentaRel")), frmMA_CONTACTOSEstado::instance().CuentaRel);
    aplicarTraspaso();
}

void frmMA_CONTACTOS::Encolumnar() {
    LstDocumentos->clear();
    LstDocumentos->setColumnCount(1);
    LstDocumentos->setHeaderLabels({QStringLiteral("Archivo")});
    LstDocumentos->setRootIsDecorated(false);
}

void frmMA_CONTACTOS::DetalleOn(bool encendido) {
    // The code box stays enabled in both states; without it there would be no way to choose a
    // contact from the empty form.
    for (int i = 0; i < TxtFields->count(); ++i) TxtFields->box(i)->setEnabled(encendido || i == 0);
    Tesmira1->setEditing(encendido);
    Tesmira1->setReady(encendido);
}

// The account is put in even when no contact was asked for, since a new contact needs it too.
void frmMA_CONTACTOS::CargarText() {
    const frmMA_CONTACTOSEstado& e = frmMA_CONTACTOSEstado::instance();
    TxtFields->setText(indice(QStringLiteral("CuentaRel")), e.CuentaRel);
    if (e.Contacto.trimmed().isEmpty()) return;
    TxtFields->setText(0, e.Contacto);
    // Calls the check itself and not TxtFields_KeyDown, so the contact is loaded without moving
    // the focus to the next box.
    CampoValida(0);
}

// ---- toolbar ----

void frmMA_CONTACTOS::Tesmira1_click(const QString& key) {
    // Keys are compared trimmed and in capitals, so "grabar" and " GRABAR " start the same branch.
    // The work of a branch is cut into steps so that a failure is reported and answered for the
    // step it happened in.
    const QString k = key.trimmed().toUpper();
    const StepRunner pasos(QStringLiteral("Tesmira1_click"), mostrarErrorReporter());
    if (k == QLatin1String("NUEVO")) {
        pasos.run({[&] { Inicializa(); },
                   [&] {
                       // Set after Inicializa, which clears the flags. The number is just a
                       // proposal: the other boxes open when Enter on the code runs CampoValida,
                       // and the insert may still store the contact under another code.
                       EsAlta = true;
                       EsBaja = EsModificacion = false;
                       TxtFields->setText(0, QString::number(Contactos::ProximoCodigo()));
                   },
                   [&] { foco(0); }});
    } else if (k == QLatin1String("BORRAR")) {
        if (Dialogs::MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                            Dialogs::YesNo | Dialogs::Exclamation | Dialogs::DefaultButton2,
                            QStringLiteral("Atención!")) != Dialogs::Yes)
            return;
        pasos.run({[&] {
                       // EsModificacion has to be off as well: ActualizarDatos deletes when EsBaja
                       // is set and EsModificacion is not, and with both set it would go on to
                       // save the boxes.
                       EsBaja = true;
                       EsAlta = EsModificacion = false;
                       ActualizarDatos();
                   },
                   [&] {
                       // With an account in the shared state the window was opened for that
                       // account, so it is unloaded here instead of waiting for another code.
                       if (!frmMA_CONTACTOSEstado::instance().CuentaRel.isEmpty()) descargar();
                   }});
    } else if (k == QLatin1String("GRABAR")) {
        pasos.run({[&] {
                       // A failed check leaves HayError set, so the step after this one does not
                       // pull the focus away from the box that failed.
                       if (!ValidarCampos()) return;
                       ActualizarDatos();
                       if (!HayError) {
                           // The sender handed over is a contact now.
                           olvidarTraspaso();
                           // The sender has to be forgotten before this call, or aplicarTraspaso
                           // would put it back into the emptied form.
                           Inicializa();
                       }
                   },
                   [&] {
                       if (!HayError) foco(0);
                   }});
    } else if (k == QLatin1String("PLANILLA")) {
        pasos.step([&] {
            DataSheetWindow::Show(QStringLiteral("SELECT * FROM ") + NombreTabla, ConexionPrincipal(), QStringLiteral("Contactos"));
        });
    } else if (k == QLatin1String("CONSULTAR")) {
        pasos.step([&] { Consultar(); });
    } else if (k == QLatin1String("CERRAR")) {
        if (frmMA_CONTACTOSEstado::instance().DesdePlanilla)
            hide();
        else
            descargar();
    } else if (k == QLatin1String("CANCELAR")) {
        if (Dialogs::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                            Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2,
                            QStringLiteral("Aviso al Operador")) != Dialogs::Yes)
            return;
        olvidarTraspaso();
        pasos.run({[&] { Inicializa(); }, [&] { foco(0); }});
    }
    // REPORTE and any other key do nothing.
}

// ---- the save ----

void frmMA_CONTACTOS::ActualizarDatos() {
    // Works in a fixed order: a deletion is done and finished first; otherwise the boxes are
    // copied into ficha_, the open question is asked, row and links are written together, and the
    // replicas follow. `campo` and `respuesta` are shared with the handlers below by reference, so
    // an error is explained for the column being handled and salir() knows the last answer.
    int campo = 0;
    int respuesta = 0;
    // A failure while copying, deleting or saving the links: explained for the field at hand.
    const StepRunner porCampo(QString(), [&](const ErrorInfo& e, int, const QString&) {
        CommonTools::SetBusy(false);
        // Nothing in this method clears HayError again, so after a failure, even one that a retry
        // got past, GRABAR keeps the contact on screen instead of emptying the form.
        HayError = true;
        respuesta = ErrorActualizarDatos(e, columna(campo));
        return respuesta;
    });
    // A failure while the row is stored.
    const StepRunner porFila(QString(), [&](const ErrorInfo& e, int botones, const QString&) {
        CommonTools::SetBusy(false);
        HayError = true;
        respuesta = MostrarError(e, botones, QString());
        return respuesta;
    });
    // The common way out of a save that did not finish: the pending record is cancelled first.
    // `respuesta` is still 0 when no box was answered, which counts as not Abort.
    const auto salir = [&] {
        ficha_.cancelar();
        // Abort leaves as it is; any other answer puts the focus on the field at hand.
        if (respuesta != Dialogs::Abort) foco(campo);
    };

    // The failures explained below are this save's only.
    FichaContacto::olvidarErrores();
    DataAccess& db = ConexionPrincipal();
    const QString codigo = TxtFields->text(0).trimmed();
    if (EsBaja && !EsModificacion) {
        QString borrado;
        // A step passed over with Ignore also comes back as true, so `hecho`, set after SaveInTurn
        // has returned, is what tells a finished deletion.
        bool hecho = false;
        if (!porCampo.step([&] {
                SaveInTurn(this, db, [&] { borrado = ficha_.borrar(); });
                hecho = true;
            }) ||
            !hecho) {
            // Not deleted (refused, given up, or ignored): the contact stays shown.
            salir();
            return;
        }
        // The replicas lose the row that was deleted here, whatever the code field holds now.
        if (!borrado.isEmpty()) {
            QString tabla = NombreTabla;
            // The key goes as a quoted literal, so code 12 is sent as '12'. 3 is the operation
            // passed for a deletion, here and when a link is removed.
            ActualizaGEmpresas(tabla, 3, QLatin1Char('\'') + borrado + QLatin1Char('\''));
        }
        Inicializa();
        return;
    }

    // A change needs no such step: ValidarCampos has just run CampoValida on box 0, whose search
    // left the existing record in ficha_.
    if (EsAlta && !porFila.step([&] { ficha_.nuevo(); })) return salir();
    // Uses the outer `campo` on purpose, because the error handler and salir() read it to find the
    // column and box at fault.
    for (campo = 0; campo < TxtFields->count(); ++campo) {
        const QString col = columna(campo);
        if (col.isEmpty()) continue;
        if (!porCampo.step([&] {
                // The related account is the link save's to set.
                if (igualRecortado(col, "CuentaRel"))
                    ficha_.asignarVacio(col);
                else
                    ficha_.asignar(col, TxtFields->text(campo));
            }))
            return salir();
    }
    // The loop ends one past the last box: with 15 boxes `campo` is 15, which has no column. Back
    // to 0, a failure from here on is explained for the code box.
    campo = 0;
    for (QCheckBox* c : std::as_const(ChkFields)) {
        if (!porCampo.step([&] { ficha_.asignarMarca(c->property("DataField").toString(), c->isChecked()); }))
            return salir();
    }

    // The row and its links are one write, in its turn for the database: the window paints while
    // another workstation writes, "Cancelar" leaves nothing half written, and every box (a failure,
    // the code taken meanwhile) comes once the lock is let go. The question about the account the
    // window was opened for is asked before, for the same reason.
    const QStringList cuentas = cuentasListadas();
    bool agregarRel = false;
    if (!porCampo.step([&] { agregarRel = preguntarCuentaRel(cuentas); })) return salir();
    // False when neither a new nor a loaded contact is at hand; then the links alone are written,
    // under the code as typed.
    const bool fila = EsAlta || EsModificacion;
    const qint64 pedido = codigo.toLongLong();
    // Starts as the code asked for and changes only if the insert had to take another. If 120 was
    // asked for and is taken meanwhile, insertar may return 121, and links, replicas and the
    // notice below all use 121.
    qint64 obtenido = pedido;
    QList<std::pair<QString, int>> vinculos;  // each account written, and the replication's operation
    const bool escribe = fila || !cuentas.isEmpty() || agregarRel;
    bool escrito = false;
    if (escribe && !porFila.step([&] {
            // A retry runs this whole step again; without the clearing, accounts noted by the
            // failed attempt would be replicated twice.
            vinculos.clear();
            SaveInTurn(this, db, [&] {
                if (EsAlta)
                    obtenido = ficha_.insertar(pedido);
                else if (EsModificacion)
                    ficha_.actualizar();
                // Read after the insert because the links have to carry the code really stored,
                // not the one asked for.
                const QString id = QString::number(obtenido);
                for (const QString& cuenta : cuentas) {
                    // InsertarVinculo returns the operation that ReplicarVinculo needs later, so
                    // it is kept beside its account until the lock is let go.
                    vinculos.append({cuenta, Contactos::InsertarVinculo(id, cuenta)});
                    Contactos::GrabarCuentaRel(id, cuenta);
                }
                if (agregarRel)
                    vinculos.append({CuentaRelOfrecida(), Contactos::InsertarVinculo(id, CuentaRelOfrecida())});
            });
            // Reached when SaveInTurn has returned without raising; it is what separates a real
            // write from a failure answered with Ignore.
            escrito = true;
        }))
        return salir();
    // Ignore after a failure goes on with the next step, never past the write itself: a
    // contact that was not written is never shown as saved.
    if (escribe && !escrito) return salir();
    ficha_.cancelar();

    // With a row written the code goes through the number, so "007" is replicated as "7"; with
    // links alone the typed text is used.
    const QString guardado = fila ? QString::number(obtenido) : codigo;
    if (EsAlta) {
        // Saved: a second GRABAR changes this row.
        EsAlta = false;
        EsModificacion = true;
        if (obtenido != pedido) {
            TxtFields->setText(0, guardado);
            Dialogs::MsgBox(QStringLiteral("El código %1 ya estaba en uso: el contacto se grabó con el código %2.")
                                .arg(pedido)
                                .arg(obtenido),
                            Dialogs::OKOnly | Dialogs::Information, QStringLiteral("Aviso al operador"));
        }
    }
    // The replicas get the row before its links, and both after the local write is complete, so a
    // failure there does not undo what was saved here.
    if (fila) Contactos::ReplicarContacto(guardado);
    if (!porCampo.step([&] {
            for (const auto& [cuenta, operacion] : std::as_const(vinculos))
                Contactos::ReplicarVinculo(guardado, cuenta, operacion);
            // The related account set with the links reaches the replicas too.
            if (!cuentas.isEmpty()) Contactos::ReplicarContacto(guardado);
        }))
        return salir();
}

QStringList frmMA_CONTACTOS::cuentasListadas() const {
    QStringList cuentas;
    // Column 0 holds the account code, as CargarCliente puts it there; the order is the one shown
    // on screen.
    for (int i = 0; i < LstClientes->topLevelItemCount(); ++i) cuentas << LstClientes->topLevelItem(i)->text(0);
    return cuentas;
}

QString frmMA_CONTACTOS::CuentaRelOfrecida() { return frmMA_CONTACTOSEstado::instance().CuentaRel; }

bool frmMA_CONTACTOS::preguntarCuentaRel(const QStringList& cuentas) {
    const QString rel = CuentaRelOfrecida();
    // No question is asked when there is no account to offer, when it is already in the list and
    // so gets written anyway, or when the user removed its link in this window and would be asked
    // to add it straight back.
    if (rel.isEmpty() || CuentaQuitada || cuentas.contains(rel, Qt::CaseInsensitive)) return false;
    // A new contact has no links yet; a code taken meanwhile would be another contact's.
    if (!EsAlta && Contactos::ExisteVinculo(TxtFields->text(0).trimmed(), rel)) return false;
    const QString descripcion = CamposContacto::descripcionCuenta(rel);
    // The default answer is left to MsgBox, and anything but Yes saves the contact without this
    // link.
    return Dialogs::MsgBox(QStringLiteral("¿Desea agregar el contacto ") +
                               TxtFields->text(indice(QStringLiteral("Nombre_y_Apellido"))) +
                               QStringLiteral(" al cliente ") + descripcion + QStringLiteral(" ?"),
                           Dialogs::YesNo | Dialogs::Question, QStringLiteral("Aviso al operador")) == Dialogs::Yes;
}

// ---- field events ----

void frmMA_CONTACTOS::TxtFields_GotFocus(int index) {
    // Remembers the box for the code search, the lookup and the AGREGAR button, which all act on
    // CampoActual after the focus has gone elsewhere.
    CampoActual = index;
    // The tag names the lookup table, so the toolbar offers the lookup just for boxes that have
    // one.
    Tesmira1->setLookupAvailable(!TxtFields->tag(index).trimmed().isEmpty());
    QWidget* box = TxtFields->box(index);
    QPalette p = box->palette();
    // The session keeps its colours as numbers with red in the low byte, hence the conversion.
    p.setColor(QPalette::Base, colorBgr(Sesion::instance().ColorFondoFoco));
    p.setColor(QPalette::Text, colorBgr(Sesion::instance().ColorLetraFoco));
    box->setPalette(p);
    if (Tesmira1->lookupAvailable()) TextBox::select(box, static_cast<int>(TxtFields->text(index).trimmed().size()));
}

void frmMA_CONTACTOS::TxtFields_LostFocus(int index) {
    QWidget* box = TxtFields->box(index);
    QPalette p = box->palette();
    // Goes back to fixed white and black; the colours the box had before it got the focus are not
    // kept.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
}

void frmMA_CONTACTOS::TxtFields_KeyDown(int index, int keyCode, Qt::KeyboardModifiers) {
    QWidget* box = TxtFields->box(index);
    if (!box) return;
    // Noted on every key, before the navigation test: the key has not changed the text yet, so
    // this is the text that TxtFields_KeyUp's search can compare the new one with.
    BusquedaCodigo1->CodigoAnt = TxtFields->text(index);
    // Ordinary typing ends here; the check of the field runs on navigation keys alone.
    if (!FieldHelper::IsNavigationKey(keyCode, box)) return;
    CampoValida(index);
    // After a failed check the focus stays on the box. The notes are checked but not left either,
    // because Enter belongs to their text.
    if (!HayError && !igualRecortado(columna(index), "Observaciones")) FieldHelper::NextField(Qt::Key_Return, box);
}

void frmMA_CONTACTOS::TxtFields_KeyUp(int index, int keyCode, Qt::KeyboardModifiers shift) {
    BusquedaCodigo1->setConnection(&ConexionPrincipal());
    // By the time the key is released the box holds the new text, the counterpart of CodigoAnt
    // taken when it was pressed.
    BusquedaCodigo1->Buscar = TxtFields->text(index);
    BusquedaCodigoKeyUp(*BusquedaCodigo1, TxtFields->box(index), keyCode, shift, QStringLiteral("0"));
}

void frmMA_CONTACTOS::TxtFields_MouseDown(int index, Qt::MouseButton button) {
    // Set here because the filter sees the press before the box does, and so possibly before the
    // box has the focus; Consultar below reads CampoActual.
    CampoActual = index;
    if (button != Qt::RightButton) return;
    // A lookup started by a right click has no toolbar around it to report a failure.
    const StepRunner pasos(QStringLiteral("Consultar"), mostrarErrorReporter());
    pasos.step([&] { Consultar(); });
}

void frmMA_CONTACTOS::Form_KeyDown(int* keyCode, Qt::KeyboardModifiers shift) {
    if (BusquedaCodigo1->isVisible()) {
        // While the code search is open only F5 goes on, with the code it stands on.
        if (*keyCode != Qt::Key_F5) return;
        // With no current entry the box keeps the text typed so far, and F5 still goes on to the
        // toolbar.
        if (QListWidgetItem* item = BusquedaCodigo1->currentItem())
            TxtFields->setText(CampoActual, item->data(Qt::UserRole).toString());
    }
    Tesmira1->HandleKey(*keyCode, shift);
}

void frmMA_CONTACTOS::BusquedaCodigo1_Seleccion(const QString& codigo) {
    pasarPorAlto([&] {
        // Treats the chosen code as typed and confirmed with Enter: the text goes in first because
        // the check reads it from the box.
        TxtFields->setText(CampoActual, codigo.trimmed());
        foco(CampoActual);
        TxtFields_KeyDown(CampoActual, Qt::Key_Return);
        BusquedaCodigo1->hide();
    });
}

// Watches without consuming: each path returns false, so the box still handles its own key, click
// or focus change.
bool frmMA_CONTACTOS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BusquedaCodigo1) {
        if (event->type() == QEvent::FocusOut) BusquedaCodigo1->hide();
        return false;
    }
    int index = TxtFields->indexOf(watched);
    // An object that is no box itself may be the viewport of the notes, whose parent is the box.
    if (index < 0 && watched->parent()) index = TxtFields->indexOf(watched->parent());
    if (index < 0) return false;
    switch (event->type()) {
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        TxtFields_KeyUp(index, k->key(), k->modifiers());
        break;
    }
    case QEvent::MouseButtonPress:
        TxtFields_MouseDown(index, static_cast<QMouseEvent*>(event)->button());
        break;
    case QEvent::FocusOut:
        TxtFields_LostFocus(index);
        break;
    default:
        break;
    }
    return false;
}

// ---- checks ----

void frmMA_CONTACTOS::CampoValida(int index) {
    // Checks one box and leaves the outcome in HayError. ValidandoTodo tells the two uses apart:
    // on Enter a code loads or clears the form, while during a save the boxes must keep what the
    // user has entered.
    HayError = false;
    QString textoAviso;
    QWidget* box = TxtFields->box(index);
    if (!box) return;
    const QString texto = TxtFields->text(index).trimmed();
    const QString col = columna(index);
    const StepRunner pasos(QStringLiteral("Campo_valida"), mostrarErrorReporter());
    // Just notes the message; it is shown at the end, once the step is over, and then the focus
    // returns to the box.
    const auto falla = [&](const QString& m) {
        HayError = true;
        textoAviso = m;
    };
    const bool completo = pasos.step([&] {
        if (igualRecortado(col, "IdContacto")) {
            // The text is checked before the search because toLongLong gives 0 for anything that
            // is not a number.
            if (const QString aviso = CamposContacto::avisoCodigo(texto); !aviso.isEmpty()) return falla(aviso);
            const bool encontrado = ficha_.buscar(texto.toLongLong());
            if (!encontrado) {
                // While saving, clearing the form here would wipe the data of the new contact just
                // before it is written.
                if (!ValidandoTodo) InicializaDetalle();
                EsAlta = true;
                EsModificacion = false;
            } else if (ValidandoTodo && EsAlta) {
                // Another workstation took the code since it was offered: the save stores the
                // new contact under the next free code instead of writing over that one.
            } else {
                EsModificacion = true;
                EsAlta = EsBaja = false;
                // While saving, showing the record again would replace the user's changes with the
                // stored values.
                if (!ValidandoTodo) MostrarRegistro();
            }
            DetalleOn(true);
        } else if (igualRecortado(col, "Nombre_y_Apellido")) {
            if (const QString aviso = CamposContacto::avisoNombre(texto); !aviso.isEmpty()) falla(aviso);
        } else if (igualRecortado(col, "Provincia")) {
            // An empty province is accepted. The return leaves this step and not the method, so
            // the code after the step still runs.
            if (texto.isEmpty()) return;
            const std::optional<QString> provincia = CamposContacto::provincia(texto);
            // The label is set before the failure is noted, so a wrong code shows "..." and not
            // the name of the previous province.
            lblDetalle[0]->setText(provincia.value_or(QStringLiteral("...")));
            if (!provincia) falla(CamposContacto::kIncorrecto);
        } else if (igualRecortado(col, "CuentaRel")) {
            if (texto.isEmpty()) return;
            const std::optional<QString> cuenta = CamposContacto::cuenta(texto);
            lblDetalle[1]->setText(cuenta.value_or(QStringLiteral("...")));
            if (!cuenta) falla(CamposContacto::kIncorrecto);
        }
    });
    // The step was given up after an error that has already been reported, so no second message is
    // shown here.
    if (!completo) {
        HayError = true;
        return;
    }
    if (!HayError && !TxtFields->tag(index).trimmed().isEmpty() && !ValidandoTodo) MostrarDetalle(col, textoAviso);
    if (HayError && !textoAviso.isEmpty()) {
        Dialogs::MsgBox(textoAviso, Dialogs::OKOnly | Dialogs::Information, kAvisoOperador);
        textoAviso.clear();
        foco(index);
    }
}

bool frmMA_CONTACTOS::ValidarCampos() {
    HayError = false;
    // Starting with box 0 makes CampoValida search the code again, so ficha_ and the flags EsAlta
    // and EsModificacion are up to date when ActualizarDatos uses them.
    ValidandoTodo = true;
    for (int i = 0; i < TxtFields->count(); ++i) {
        CampoValida(i);
        // Stops at the first failure, so the user gets one message and the focus on that box.
        if (HayError) break;
    }
    ValidandoTodo = false;
    return !HayError;
}

void frmMA_CONTACTOS::MostrarDetalle(const QString& col, QString& textoAviso) {
    if (igualRecortado(col, "CodigoImputacion") || igualRecortado(col, "Sucursal")) return;
    const int index = indice(col);
    // Declared outside the try so that the message after a failure can name the table being read.
    QString tabla;
    try {
        for (QLabel* label : std::as_const(lblDetalle)) {
            const QString tag = label->property("Tag").toString().trimmed();
            if (igualRecortado(tag, "MA_CUENTAS") && igualRecortado(col, "CuentaRel")) {
                // The related account's box is hidden and would fail the visibility test below, so
                // its label is handled apart, without reporting a missing account.
                label->setText(CamposContacto::descripcionCuenta(TxtFields->text(index).trimmed()).trimmed());
                continue;
            }
            const std::optional<CamposContacto::Busqueda> busqueda = CamposContacto::busqueda(tag, col);
            // Skips a label unless its table serves this column and the box is visible and tagged
            // with that same table.
            if (!busqueda || index < 0 || !TxtFields->box(index)->isVisibleTo(this) ||
                TxtFields->tag(index).trimmed().compare(tag, Qt::CaseInsensitive) != 0)
                continue;
            tabla = busqueda->tabla;
            const QString valor = TxtFields->text(index).trimmed();
            if (valor.isEmpty()) {
                label->setText(QStringLiteral("..."));
                label->setToolTip(QString());
                continue;
            }
            const std::optional<QString> hallada = CamposContacto::descripcion(*busqueda, valor);
            if (!hallada) {
                textoAviso = QStringLiteral("CODIGO INCORRECTO");
                HayError = true;
                Dialogs::MsgBox(textoAviso + QStringLiteral(" Tabla:") + tabla, Dialogs::OKOnly | Dialogs::Information,
                                QStringLiteral("aviso al operador"));
                return;
            }
            const QString texto = CamposContacto::nombrePropio(*hallada);
            label->setText(texto);
            // A tooltip may be taken for rich text by its content; the conversion makes a name
            // with "<" in it appear as written.
            label->setToolTip(Qt::convertFromPlainText(texto));
        }
    } catch (const BuzonError& e) {
        // The failure ends here and is not passed on, so MostrarRegistro goes on with the
        // remaining columns. An error numbered 0 gets no description box, just the one naming the
        // table.
        if (e.info().number != 0) Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, e), Dialogs::OKOnly);
        HayError = true;
        Dialogs::MsgBox(textoAviso + QStringLiteral(" Tabla:") + tabla, Dialogs::OKOnly | Dialogs::Information,
                        QStringLiteral("aviso al operador"));
    }
}

void frmMA_CONTACTOS::MostrarRegistro() {
    const StepRunner pasos(QStringLiteral("MostrarRegistro"), mostrarErrorReporter());
    pasos.run({[&] { EsModificacion = true; },
               [&] {
                   // A column for which the record gives no text leaves its box as it is.
                   for (int i = 0; i < TxtFields->count(); ++i)
                       if (const std::optional<QString> t = ficha_.texto(columna(i))) TxtFields->setText(i, *t);
               },
               [&] {
                   QString aviso;
                   // Runs after all the texts are in, since the descriptions are looked up from
                   // what the boxes hold.
                   for (int i = 0; i < TxtFields->count(); ++i) MostrarDetalle(columna(i), aviso);
               },
               [&] {
                   for (QCheckBox* c : std::as_const(ChkFields))
                       c->setChecked(ficha_.marca(c->property("DataField").toString()));
               },
               [&] {
                   const QString rel = frmMA_CONTACTOSEstado::instance().CuentaRel;
                   // The account the window was opened for replaces the one stored with the
                   // contact, so this has to come after the texts.
                   if (!rel.trimmed().isEmpty()) TxtFields->setText(indice(QStringLiteral("CuentaRel")), rel);
               },
               [&] { CargarList(); }});
}

void frmMA_CONTACTOS::Consultar() {
    BusquedaCodigo1->hide();
    // Copied because the focus can move while the lookup is open, and TxtFields_GotFocus would
    // then change CampoActual.
    const int index = CampoActual;
    const QString tag = TxtFields->tag(index).trimmed();
    LookupWindow& lookup = LookupWindow::instance();
    if (igualRecortado(tag, "TA_ESTADOS") || igualRecortado(tag, "MA_CUENTAS")) {
        // Says which column SelectedValue returns. The lookup window is shared, so this is set
        // before each use.
        lookup.KeyField = QStringLiteral("CODIGO");
        const bool cuentas = igualRecortado(tag, "MA_CUENTAS");
        // Accounts are limited to the view types CL and PR, as in the AGREGAR button; the
        // provinces are listed without a filter.
        lookup.Show(cuentas ? QStringLiteral("MA_CUENTAS") : QStringLiteral("TA_ESTADOS"), nullptr,
                    cuentas ? QStringLiteral("(TIPOVISTA = 'CL' OR TIPOVISTA = 'PR')") : QString());
        // A cancelled lookup empties the field.
        TxtFields->setText(index, lookup.SelectedValue().trimmed());
    } else if (igualRecortado(tag, "MA_CONTACTOS")) {
        lookup.KeyField = QStringLiteral("idcontacto");
        QString elegido;
        // The setting is compared trimmed and ignoring case, so "si" works; any other value or
        // none uses the ordinary lookup window.
        if (Cfg(QStringLiteral("UsaConsultaLIKE")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0) {
            QString texto = TxtFields->text(index);
            QString e1, e2, e3;
            SubConsultaLike(QStringLiteral("MA_CONTACTOS"), texto, elegido, 0, 0, QString(), e1, e2, e3);
        } else {
            lookup.Show(QStringLiteral("MA_CONTACTOS"), &lookup.ReturnFields);
            elegido = lookup.SelectedValue();
        }
        // A cancelled lookup leaves the code as it was.
        if (elegido.trimmed().isEmpty()) return;
        TxtFields->setText(index, elegido.trimmed());
    } else {
        // A field without a table has nothing to look up (the lookup would only fail).
        if (tag.isEmpty()) return;
        QString tabla = tag, descripcion, clave, extra;
        QConsulta(tabla, descripcion, clave, extra, false, QString());
        // Without a chosen key the box stays as it was and no check runs.
        if (clave.trimmed().isEmpty()) return;
        TxtFields->setText(index, clave.trimmed());
    }
    foco(index);
    // Ends as if the code had been typed and confirmed, so picking a contact also loads it.
    TxtFields_KeyDown(index, Qt::Key_Return);
}

// ---- the account links ----

void frmMA_CONTACTOS::CargarList() {
    // Rebuilds the list from the stored links of the code in box 0, so that box has to be filled
    // first.
    LstClientes->clear();
    for (const QString& cuenta : Contactos::CuentasVinculadas(TxtFields->text(0))) CargarCliente(cuenta);
}

void frmMA_CONTACTOS::CargarCliente(const QString& codigoCuenta) {
    const StepRunner pasos(QString(), mostrarErrorReporter());
    pasos.step([&] {
        for (const Contactos::Cuenta& c : Contactos::LeerCuenta(codigoCuenta)) {
            // The item adds itself to the list it is given, which then owns it. Code and
            // description come from the account's record, so an account that LeerCuenta does not
            // find adds no row.
            auto* item = new QTreeWidgetItem(LstClientes);
            item->setText(0, c.codigo);
            item->setText(1, c.descripcion);
        }
    });
}

void frmMA_CONTACTOS::Toolbar2_ButtonClick(const QString& key) {
    if (key == QLatin1String("AGREGAR")) {
        // Declared outside the steps because the last one uses it after the lookup has closed.
        QString elegido;
        pasarPorAlto([&] {
            LookupWindow& lookup = LookupWindow::instance();
            lookup.KeyField = QStringLiteral("CODIGO");
            lookup.Show(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS"), nullptr,
                        QStringLiteral("(TIPOVISTA = 'CL' OR TIPOVISTA = 'PR')"));
            elegido = lookup.SelectedValue();
        });
        // Has to come before the account is listed: with the focus last on the code box, this
        // reloads the contact and CargarList clears the list, which would drop a row added
        // earlier.
        pasarPorAlto([&] { TxtFields_KeyDown(CampoActual, Qt::Key_Return); });
        // Listed only: the link is written when the contact is saved.
        pasarPorAlto([&] { CargarCliente(elegido); });
    } else if (key == QLatin1String("QUITAR")) {
        QTreeWidgetItem* item = LstClientes->currentItem();
        // An item can be current without being selected; requiring both avoids deleting a link
        // that is not highlighted.
        if (!item || !item->isSelected()) {
            Dialogs::MsgBox(QStringLiteral("Debe selecionar un dato para eliminar"), Dialogs::OKOnly | Dialogs::Critical,
                            QStringLiteral("Aviso al operador!!!"));
            return;
        }
        const QString cuenta = item->text(0);
        if (Dialogs::MsgBox(QStringLiteral("¿Realmente desea eliminar el contacto ") + item->text(1) + QStringLiteral("...?"),
                            Dialogs::YesNo | Dialogs::Question, QStringLiteral("Aviso al operador!!!")) != Dialogs::Yes)
            return;
        // Deleted at once, in its turn for the database; a failure or a wait given up is told.
        const QString contacto = TxtFields->text(0).trimmed();
        const bool quitado =
            StepRunner(QStringLiteral("Quitar"), mostrarErrorReporter(), Dialogs::OKOnly | Dialogs::Critical).step([&] {
                SaveInTurn(this, ConexionPrincipal(), [&] { Contactos::BorrarVinculo(contacto, cuenta); });
            });
        // If the deletion failed or was given up, the replicas, the flag and the list are left
        // alone.
        if (!quitado) return;
        // Runs after the local deletion, so the replicas do not lose a link that is still kept
        // here; 3 is the deletion, as in ActualizarDatos.
        pasarPorAlto([&] { Contactos::ReplicarVinculo(contacto, cuenta, 3); });
        // Keeps preguntarCuentaRel from offering, at the next save, the very account the user has
        // just removed.
        if (cuenta.compare(frmMA_CONTACTOSEstado::instance().CuentaRel, Qt::CaseInsensitive) == 0) CuentaQuitada = true;
        pasarPorAlto([&] { CargarList(); });
    }
    // BUSCAR does nothing.
}

// ---- documents and the additional data ----

void frmMA_CONTACTOS::AgregarDocumento() {
    pasarPorAlto([&] {
        FileDialog dialogo;
        dialogo.Filter = QStringLiteral("*.* (Todos los Archivos)|*.*");
        // A cancelled dialog adds nothing to the list.
        if (!dialogo.ShowOpen()) return;
        new QTreeWidgetItem(LstDocumentos, {dialogo.FileName});
    });
}

void frmMA_CONTACTOS::Otros_Click(QPushButton* boton) {
    // The window is fetched through instance(), so both values are set on each click, or it would
    // keep those of an earlier contact. With no code typed the contact number is 0.
    FrmMA_ContactosAdic* adic = FrmMA_ContactosAdic::instance();
    adic->pTipo = boton->property("Tag").toString();
    adic->IdContacto = TxtFields->text(0).trimmed().toLongLong();
}
