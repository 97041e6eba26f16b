// The task window's controls and their layout, panel by panel.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "fields/KeyPreview.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "richtext/RichTextBox.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/MarcoTitulado.h"

namespace {

// One row per entry box. The row's position is the box's index, so the rows must keep the order of
// the index constants (Fecha, Cuenta, IdTecnico and so on) used with TxtFields->box.
struct DefinicionCampo {
    const char* dataField;
    const char* tag;
    // Maximum number of characters; 0 means that construirCampos sets no limit, as for Detalle and
    // LETRA.
    int largo;
};

// The entry boxes in index order, with the field they are bound to, their lookup tag and length.
constexpr DefinicionCampo kCampos[FrmTimerTareas::Campos] = {
    {"Fecha", "fecha", 10},
    {"Cuenta", "Cuentas", 15},
    {"IdTecnico", "v_ta_tecnicos", 4},
    {"Detalle", "", 0},
    {"Hora", "", 10},
    {"CodigoEstado", "V_TA_STATUS", 4},
    {"NUMERO", "comprobantes", 15},
    {"SUCURSAL", "comprobantes", 0},
    {"LETRA", "comprobantes", 0},
    {"IDCOMPLEMENTO", "", 0},
    {"IdTarea", "v_ta_tareas", 100},
    {"TiempoEstimado", "", 100},
    {"IdTecnico2", "v_ta_tecnicos", 4},
};

// The parent given here is only the first one: a layout takes the label over into its own frame
// when the label is added to it.
QLabel* rotulo(QWidget* padre, const char* texto) { return new QLabel(QString::fromUtf8(texto), padre); }

}  // namespace

// Works in three stages: create the controls and fill the frames, place the frames in the window's
// grid, then connect the signals.
void FrmTimerTareas::construir() {
    // The window as designed: general data and priority at the top with the main toolbar at
    // the right; below them the task band, then the quick-load area; the status frame, the
    // stopwatch and the assignment at the right and the bottom. Each frame has its blue band.
    auto* raiz = new QGridLayout(this);
    construirBarras();
    // Must run before the panel builders that follow, since they lay out the boxes, cboUsuarios
    // and TxtDescTarea created here and would otherwise receive null or unset pointers.
    construirCampos();
    construirGenerales();
    construirPrioridad();
    construirTarea();
    construirCronometro();
    construirAsignacion();

    // The long description and the browser share one place; callers show one of them.
    rtxtFields = new RichTextBox(this);
    rtxtFields->setObjectName(QStringLiteral("rtxtFields"));
    WbTimer = new QTextBrowser(this);
    WbTimer->setObjectName(QStringLiteral("WbTimer"));
    // With links off, a click leaves the page shown in place instead of loading the target into
    // the browser.
    WbTimer->setOpenLinks(false);
    WbTimer->setOpenExternalLinks(false);
    // Has to come after rtxtFields and WbTimer are created, because it puts both in its detail
    // column.
    construirCargaRapida();
    // Leaves the browser as the visible one of the pair when the window is built.
    rtxtFields->hide();

    raiz->addWidget(Frame1, 0, 0);
    raiz->addWidget(Frame2, 0, 1);
    raiz->addWidget(Toolbar1, 0, 2, Qt::AlignTop);
    // Spans columns 0 and 1, as the quick-load area does two lines below, which leaves column 2 to
    // the status frame.
    raiz->addWidget(Frame8, 1, 0, 1, 2);
    // Two rows high, so the status list stands beside both the task band and the quick-load area.
    raiz->addWidget(Frame7, 1, 2, 2, 1);
    raiz->addWidget(FrmCargaRapida, 2, 0, 1, 2);
    raiz->addWidget(Frame4, 3, 0);
    raiz->addWidget(Frame5, 3, 1);
    raiz->addWidget(Frame6, 3, 2);
    raiz->addWidget(TBar, 4, 0);
    raiz->addWidget(CmdImprimir, 4, 1);
    // Spare width goes to column 0 and spare height to row 2, the quick-load area; the other rows
    // keep the height their content asks for.
    raiz->setColumnStretch(0, 1);
    raiz->setRowStretch(2, 1);
    resize(900, 760);

    // The signals belong to the array and not to single boxes, so one connection of each kind
    // serves all the entry boxes.
    connect(TxtFields, &TextBoxArray::gotFocus, this, &FrmTimerTareas::TxtFields_GotFocus);
    connect(TxtFields, &TextBoxArray::keyDown, this, &FrmTimerTareas::TxtFields_KeyDown);
    connect(TxtFields, &TextBoxArray::keyPress, this, &FrmTimerTareas::TxtFields_KeyPress);
    // The key arrives as a pointer, so Form_KeyDown can change it as well as read it. The
    // modifiers are not passed on.
    connect(new KeyPreview(this), &KeyPreview::keyDown, this,
            [this](int* tecla, Qt::KeyboardModifiers) { Form_KeyDown(tecla); });
}

void FrmTimerTareas::construirBarras() {
    // The main toolbar, the hidden one of the function keys and the hidden print button.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // An empty string stands for a separator. The other strings serve at once as caption, object
    // name and the key given to Toolbar1_ButtonClick, so changing one also changes what the
    // handler receives.
    for (const char* clave : {"Nuevo", "", "Guardar", "Consultar", "", "Salir"}) {
        if (!*clave) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString k = QString::fromLatin1(clave);
        QAction* a = Toolbar1->addAction(k);
        a->setObjectName(k);
        // k is captured by value because the action fires long after this turn of the loop has
        // ended.
        connect(a, &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
    }
    TBar = new QToolBar(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    for (auto [clave, ayuda] : {std::pair{"Consultar", "[F5] Consultar"}, std::pair{"Guardar", "[F2] Guardar"},
                                std::pair{"Salir", "[Esc] Salir"}}) {
        const QString k = QString::fromLatin1(clave);
        QAction* a = TBar->addAction(k);
        // The prefix keeps these names apart from the Toolbar1 actions that use the same keys. The
        // handler still gets the bare key.
        a->setObjectName(QStringLiteral("TBar_") + k);
        a->setToolTip(QString::fromUtf8(ayuda));
        connect(a, &QAction::triggered, this, [this, k] { TBar_ButtonClick(k); });
    }
    // Hidden only: its place in the grid takes no room, and its actions still exist.
    TBar->hide();
    CmdImprimir = new QPushButton(QStringLiteral("Imprimir OT"), this);
    CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));
    CmdImprimir->hide();
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmTimerTareas::CmdImprimir_Click);
}

void FrmTimerTareas::construirCampos() {
    // The entry boxes and the labels that name what they hold.
    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);
    // Goes through the indexes in order because add is given no index: the box created at turn i
    // must be the one that box(i) returns.
    for (int i = 0; i < Campos; ++i) {
        const DefinicionCampo& d = kCampos[i];
        QWidget* caja = nullptr;
        // Detalle is the only box of several lines; the rest are QLineEdit.
        if (i == Detalle) {
            // A plain box that takes a paste of any size: see RichTextBox.
            auto* detalle = new RichTextBox(this);
            detalle->setAcceptRichText(false);
            // Long lines are not folded; they scroll sideways inside the fixed height.
            detalle->setLineWrapMode(QTextEdit::NoWrap);
            detalle->setFixedHeight(60);
            caja = detalle;
        } else {
            caja = new QLineEdit(this);
        }
        TxtFields->add(caja, QString::fromLatin1(d.dataField), QString::fromLatin1(d.tag));
        // Skipped for length 0, which leaves the box with its default limit.
        if (d.largo > 0) TextBox::setMaxLength(caja, d.largo);
    }
    QWidget* estado = TxtFields->box(CodigoEstado);
    // The cast is unchecked and relies on CodigoEstado having been built as a QLineEdit in the
    // loop above.
    static_cast<QLineEdit*>(estado)->setAlignment(Qt::AlignCenter);
    QFont grande = estado->font();
    grande.setPointSize(12);
    estado->setFont(grande);
    // The user cannot type the order's number; the program still writes these boxes through
    // setTexto, as Nuevo does.
    for (int i : {NUMERO, SUCURSAL, LETRA}) TxtFields->box(i)->setEnabled(false);
    // Out of sight but in use: Nuevo writes it and Grabar passes its text on with the order.
    TxtFields->box(IDCOMPLEMENTO)->hide();

    LblCuenta = new QLabel(kPuntos, this);
    LblCuenta->setObjectName(QStringLiteral("LblCuenta"));
    lbltecnico = new QLabel(kPuntos, this);
    lbltecnico->setObjectName(QStringLiteral("lbltecnico"));
    LblTecnico2 = new QLabel(kPuntos, this);
    LblTecnico2->setObjectName(QStringLiteral("LblTecnico2"));
    lblEstado = new QLabel(kPuntos, this);
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    // Names and descriptions from the database (a customer named from a mail): plain text.
    for (QLabel* l : {LblCuenta, lbltecnico, LblTecnico2, lblEstado}) l->setTextFormat(Qt::PlainText);
    lblEstado->setAlignment(Qt::AlignCenter);
    cboUsuarios = new QComboBox(this);
    cboUsuarios->setObjectName(QStringLiteral("cboUsuarios"));
    TxtDescTarea = new QLineEdit(this);
    TxtDescTarea->setObjectName(QStringLiteral("TxtDescTarea"));
    // This box is not part of TxtFields, so add never receives its field name and it is set here
    // directly.
    TxtDescTarea->setProperty("DataField", QStringLiteral("Descripcion"));
}

void FrmTimerTareas::construirGenerales() {
    // General data: date and hour, the order's number, account and technicians.
    Frame1 = new MarcoTitulado(QStringLiteral("Frame1"), QStringLiteral("  Datos Generales"), this);
    auto* generales = new QGridLayout(Frame1->cuerpo());
    generales->setContentsMargins(4, 2, 4, 2);
    generales->addWidget(rotulo(this, "Fecha:"), 0, 0);
    generales->addWidget(TxtFields->box(Fecha), 0, 1);
    generales->addWidget(rotulo(this, "Hora:"), 0, 2);
    generales->addWidget(TxtFields->box(Hora), 0, 3);
    generales->addWidget(rotulo(this, "Numero:"), 0, 4);
    auto* numero = new QHBoxLayout;
    // Shown as branch, number and letter, the same order in which Grabar joins them into the order
    // id, although the index order is different.
    for (int i : {SUCURSAL, NUMERO, LETRA}) numero->addWidget(TxtFields->box(i));
    generales->addLayout(numero, 0, 5);
    generales->addWidget(rotulo(this, "Cuenta:"), 1, 0);
    generales->addWidget(TxtFields->box(Cuenta), 1, 1);
    // Spans columns 2 to 5, so a long name has the width of the hour and number fields above it.
    generales->addWidget(LblCuenta, 1, 2, 1, 4);
    generales->addWidget(rotulo(this, "Tecnico"), 2, 0);
    generales->addWidget(TxtFields->box(IdTecnico), 2, 1);
    generales->addWidget(lbltecnico, 2, 2, 1, 4);
    generales->addWidget(rotulo(this, "Tecnico 2"), 3, 0);
    generales->addWidget(TxtFields->box(IdTecnico2), 3, 1);
    generales->addWidget(LblTecnico2, 3, 2, 1, 4);
    generales->addWidget(TxtFields->box(IDCOMPLEMENTO), 3, 5);
    generales->setColumnStretch(5, 1);
}

// The four options share one parent, which makes Qt keep them mutually exclusive without a button
// group. Grabar turns the checked one into a number: Alta 1, Intermedia 2, Baja 3, otherwise 4.
void FrmTimerTareas::construirPrioridad() {
    Frame2 = new MarcoTitulado(QStringLiteral("Frame2"), QStringLiteral("  Prioridad"), this);
    auto* prioridad = new QVBoxLayout(Frame2->cuerpo());
    prioridad->setContentsMargins(4, 2, 4, 2);
    // Captures by reference, which is fine because it is called only inside this method.
    const auto opcion = [&](const char* nombre, const char* titulo) {
        auto* o = new QRadioButton(QString::fromUtf8(titulo), Frame2->cuerpo());
        o->setObjectName(QString::fromLatin1(nombre));
        prioridad->addWidget(o);
        return o;
    };
    OptAlta = opcion("OptAlta", "Alta");
    optIntermedia = opcion("optIntermedia", "Intermedia");
    OptBaja = opcion("OptBaja", "Baja");
    Optfinalizada = opcion("Optfinalizada", "Finalizado");
    // Not offered to the user, yet still part of the exclusive group: checking it from code
    // unchecks the other three, and Grabar then saves priority 4.
    Optfinalizada->hide();
    // Gives the group a checked option from the start, so an untouched window saves priority 2.
    optIntermedia->setChecked(true);
    prioridad->addStretch();
}

void FrmTimerTareas::construirTarea() {
    // The task: its code, its description and the estimated time, under a blank band.
    Frame8 = new MarcoTitulado(QStringLiteral("Frame8"), QString(), this);
    auto* tarea = new QHBoxLayout(Frame8->cuerpo());
    tarea->setContentsMargins(4, 2, 4, 2);
    tarea->addWidget(rotulo(this, "Tarea"));
    tarea->addWidget(TxtFields->box(IdTarea));
    // The only stretch in this row, so the description takes all the spare width.
    tarea->addWidget(TxtDescTarea, 1);
    tarea->addWidget(rotulo(this, "Tiempo estimado"));
    tarea->addWidget(TxtFields->box(TiempoEstimado));
}

void FrmTimerTareas::construirCronometro() {
    // The stopwatch.
    TbarTimer = new QToolBar(this);
    TbarTimer->setObjectName(QStringLiteral("TbarTimer"));
    // The first text of each pair is the object name and the key given to TbarTimer_ButtonClick;
    // the second is just the caption, and can change without affecting the handler.
    for (auto [clave, titulo] :
         {std::pair{"Play", "Iniciar"}, std::pair{"Stop", "Terminar"}, std::pair{"Pausa", "Pausa"}}) {
        QAction* a = TbarTimer->addAction(QString::fromLatin1(titulo));
        const QString k = QString::fromLatin1(clave);
        a->setObjectName(k);
        connect(a, &QAction::triggered, this, [this, k] { TbarTimer_ButtonClick(k); });
    }
    lblTimer = new QLabel(QStringLiteral("00:00:00"), this);
    lblTimer->setObjectName(QStringLiteral("lblTimer"));
    lblTimer->setAlignment(Qt::AlignCenter);
    lblTimer->setMinimumWidth(90);
    lblTimer->setStyleSheet(
        QStringLiteral("QLabel { color: #00ff00; background: rgb(64,64,64); font-weight: bold; "
                       "font-size: 9.75pt; }"));
    // One tick per second, matching a display that goes down to seconds. The timer is only
    // configured here, not started.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &FrmTimerTareas::Timer1_Timer);
    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFrameShape(QFrame::StyledPanel);
    auto* cronometro = new QHBoxLayout(Frame6);
    cronometro->setContentsMargins(2, 2, 2, 2);
    cronometro->addWidget(TbarTimer);
    cronometro->addWidget(lblTimer, 1);
}

// Places cboUsuarios, which construirCampos has already created.
void FrmTimerTareas::construirAsignacion() {
    Frame4 = new MarcoTitulado(QStringLiteral("Frame4"), QStringLiteral("  Asignado a:"), this);
    auto* asignado = new QHBoxLayout(Frame4->cuerpo());
    asignado->setContentsMargins(4, 2, 4, 2);
    asignado->addWidget(cboUsuarios, 1);

    // Attachments: designed, hidden, without behaviour.
    Frame5 = new MarcoTitulado(QStringLiteral("Frame5"), QStringLiteral("  Adjuntos"), this);
    auto* adjuntos = new QHBoxLayout(Frame5->cuerpo());
    // A local pointer is enough, because the frame's body is the parent and deletes the toolbar.
    auto* TbarAdj = new QToolBar(Frame5->cuerpo());
    TbarAdj->setObjectName(QStringLiteral("TbarAdj"));
    TbarAdj->addAction(QStringLiteral("Adjuntar"))->setObjectName(QStringLiteral("Adjuntar"));
    QAction* ver = TbarAdj->addAction(QStringLiteral("VerAdjunto"));
    ver->setObjectName(QStringLiteral("VerAdjunto"));
    ver->setToolTip(QStringLiteral("Ver Datos Adjuntos"));
    adjuntos->addWidget(TbarAdj);
    Frame5->hide();
}
