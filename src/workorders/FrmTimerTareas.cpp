#include "workorders/FrmTimerTareas.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core_ui/IniciarAplicacion.h"
#include "core/Registro.h"
#include "core/Registros.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/KeyPreview.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "lookup/LookupWindow.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "richtext/RichTextBox.h"
#include "tasks/ActualizaTarea.h"
#include "workorders/MarcoTitulado.h"
#include "workstation/Clock.h"

namespace {

const QString kPuntos = QStringLiteral("...");
const QString kOrdenNueva = QStringLiteral("999000000000X");

struct DefinicionCampo {
    const char* dataField;
    const char* tag;
    int largo;
};

// The entry boxes in index order, with the field they are bound to, their lookup tag and length.
constexpr DefinicionCampo kCampos[FrmTimerTareas::Campos] = {
    {"Fecha", "fecha", 10},          {"Cuenta", "Cuentas", 15},         {"IdTecnico", "v_ta_tecnicos", 4},
    {"Detalle", "", 0},              {"Hora", "", 10},                  {"CodigoEstado", "V_TA_STATUS", 4},
    {"NUMERO", "comprobantes", 15},  {"SUCURSAL", "comprobantes", 0},   {"LETRA", "comprobantes", 0},
    {"IDCOMPLEMENTO", "", 0},        {"IdTarea", "v_ta_tareas", 100},   {"TiempoEstimado", "", 100},
    {"IdTecnico2", "v_ta_tecnicos", 4},
};

QString campoDe(Recordset& rs, const char* campo) { return CommonTools::NullToText(rs.value(QString::fromLatin1(campo))); }

// A number text written with at least `digitos` digits ("1" gives "0001"); a blank stays blank
// and any other text is left as typed.
QString conCeros(const QString& t, int digitos) {
    const QString limpio = t.trimmed();
    if (limpio.isEmpty()) return t.trimmed();
    bool ok = false;
    const qlonglong n = limpio.toLongLong(&ok);
    if (!ok || n < 0) return t;
    return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}

bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Each statement on its own: a failing one is passed over and the next runs.
template <typename F>
void pasarPorAlto(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

FrmTimerTareas::FrmTimerTareas() {
    setObjectName(QStringLiteral("FrmTimerTareas"));
    setWindowTitle(kCaption);
    setModal(true);
    construir();
    Form_Load();
}

FrmTimerTareas::~FrmTimerTareas() { QuitarIconoBandeja(); }

void FrmTimerTareas::TbarTimer_ButtonClick(const QString& clave) {
    const auto boton = [this](QToolBar* barra, const char* nombre, bool activo) {
        if (auto* a = barra->findChild<QAction*>(QString::fromLatin1(nombre))) a->setEnabled(activo);
    };
    if (igual(clave, "Play")) {
        boton(TbarTimer, "Play", false);
        boton(TBar, "TBar_Guardar", false);
        boton(TbarTimer, "Stop", true);
        boton(TbarTimer, "Pausa", true);
        cronometro_.Play();
        lblTimer->setText(QStringLiteral("00:00:00"));
    } else if (igual(clave, "Stop")) {
        boton(TbarTimer, "Stop", false);
        boton(TBar, "TBar_Guardar", true);
        boton(TbarTimer, "Play", true);
        boton(TbarTimer, "Pausa", false);
        const QString tiempo = cronometro_.Stop();
        if (QWidget* t = campo(QStringLiteral("TiempoEstimado"))) TextBox::setText(t, tiempo);
        lblTimer->setText(QStringLiteral("00:00:00"));
    } else if (igual(clave, "Pausa")) {
        cronometro_.Pausa();
    }
}

void FrmTimerTareas::Timer1_Timer() {
    if (!cronometro_.activo()) return;
    lblTimer->setText(cronometro_.Tick());
}

void FrmTimerTareas::PonerIconoBandeja() {
    if (!bandeja_) {
        bandeja_ = IconoBandeja::fabrica()();
        if (!bandeja_) return;
        bandeja_->alRestaurar = [this] { MnuMostrar_Click(); };
        bandeja_->alSalir = [this] { MnuSalir_Click(); };
    }
    bandeja_->poner(windowIcon(), windowTitle());
}

void FrmTimerTareas::QuitarIconoBandeja() {
    if (bandeja_) bandeja_->quitar();
}

void FrmTimerTareas::MnuMostrar_Click() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void FrmTimerTareas::MnuSalir_Click() {
    if (Dialogs::MsgBox(QStringLiteral("¿ Salir ?"), Dialogs::Question | Dialogs::OKCancel,
                        QCoreApplication::applicationName()) == Dialogs::OK)
        descargarVentana();
}

void FrmTimerTareas::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (windowState() & Qt::WindowMinimized) {
        // Out of the taskbar while minimised: the icon brings it back.
        minimizada_ = true;
        hide();
        PonerIconoBandeja();
    } else {
        minimizada_ = false;
        QuitarIconoBandeja();
    }
}

void FrmTimerTareas::construir() {
    // The window as designed: general data and priority at the top with the main toolbar at
    // the right; below them the task band, then the quick-load area; the status frame, the
    // stopwatch and the assignment at the right and the bottom. Each frame has its blue band.
    auto* raiz = new QGridLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    for (const char* clave : {"Nuevo", "", "Guardar", "Consultar", "", "Salir"}) {
        if (!*clave) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString k = QString::fromLatin1(clave);
        QAction* a = Toolbar1->addAction(k);
        a->setObjectName(k);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
    }
    TBar = new QToolBar(this);
    TBar->setObjectName(QStringLiteral("TBar"));
    for (auto [clave, ayuda] : {std::pair{"Consultar", "[F5] Consultar"}, std::pair{"Guardar", "[F2] Guardar"},
                                std::pair{"Salir", "[Esc] Salir"}}) {
        const QString k = QString::fromLatin1(clave);
        QAction* a = TBar->addAction(k);
        a->setObjectName(QStringLiteral("TBar_") + k);
        a->setToolTip(QString::fromUtf8(ayuda));
        connect(a, &QAction::triggered, this, [this, k] { TBar_ButtonClick(k); });
    }
    TBar->hide();
    CmdImprimir = new QPushButton(QStringLiteral("Imprimir OT"), this);
    CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));
    CmdImprimir->hide();
    connect(CmdImprimir, &QPushButton::clicked, this, &FrmTimerTareas::CmdImprimir_Click);

    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);
    for (int i = 0; i < Campos; ++i) {
        const DefinicionCampo& d = kCampos[i];
        QWidget* caja = nullptr;
        if (i == Detalle) {
            auto* detalle = new QPlainTextEdit(this);
            detalle->setLineWrapMode(QPlainTextEdit::NoWrap);
            detalle->setTabChangesFocus(true);
            detalle->setFixedHeight(60);
            caja = detalle;
        } else {
            caja = new QLineEdit(this);
        }
        TxtFields->add(caja, QString::fromLatin1(d.dataField), QString::fromLatin1(d.tag));
        if (d.largo > 0) TextBox::setMaxLength(caja, d.largo);
    }
    QWidget* estado = TxtFields->box(CodigoEstado);
    static_cast<QLineEdit*>(estado)->setAlignment(Qt::AlignCenter);
    QFont grande = estado->font();
    grande.setPointSize(12);
    estado->setFont(grande);
    for (int i : {NUMERO, SUCURSAL, LETRA}) TxtFields->box(i)->setEnabled(false);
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
    TxtDescTarea->setProperty("DataField", QStringLiteral("Descripcion"));
    const auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };

    // General data: date and hour, the order's number, account and technicians.
    Frame1 = new MarcoTitulado(QStringLiteral("Frame1"), QStringLiteral("  Datos Generales"), this);
    auto* generales = new QGridLayout(Frame1->cuerpo());
    generales->setContentsMargins(4, 2, 4, 2);
    generales->addWidget(rotulo("Fecha:"), 0, 0);
    generales->addWidget(TxtFields->box(Fecha), 0, 1);
    generales->addWidget(rotulo("Hora:"), 0, 2);
    generales->addWidget(TxtFields->box(Hora), 0, 3);
    generales->addWidget(rotulo("Numero:"), 0, 4);
    auto* numero = new QHBoxLayout;
    for (int i : {SUCURSAL, NUMERO, LETRA}) numero->addWidget(TxtFields->box(i));
    generales->addLayout(numero, 0, 5);
    generales->addWidget(rotulo("Cuenta:"), 1, 0);
    generales->addWidget(TxtFields->box(Cuenta), 1, 1);
    generales->addWidget(LblCuenta, 1, 2, 1, 4);
    generales->addWidget(rotulo("Tecnico"), 2, 0);
    generales->addWidget(TxtFields->box(IdTecnico), 2, 1);
    generales->addWidget(lbltecnico, 2, 2, 1, 4);
    generales->addWidget(rotulo("Tecnico 2"), 3, 0);
    generales->addWidget(TxtFields->box(IdTecnico2), 3, 1);
    generales->addWidget(LblTecnico2, 3, 2, 1, 4);
    generales->addWidget(TxtFields->box(IDCOMPLEMENTO), 3, 5);
    generales->setColumnStretch(5, 1);

    Frame2 = new MarcoTitulado(QStringLiteral("Frame2"), QStringLiteral("  Prioridad"), this);
    auto* prioridad = new QVBoxLayout(Frame2->cuerpo());
    prioridad->setContentsMargins(4, 2, 4, 2);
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
    Optfinalizada->hide();
    optIntermedia->setChecked(true);
    prioridad->addStretch();

    // The task: its code, its description and the estimated time, under a blank band.
    Frame8 = new MarcoTitulado(QStringLiteral("Frame8"), QString(), this);
    auto* tarea = new QHBoxLayout(Frame8->cuerpo());
    tarea->setContentsMargins(4, 2, 4, 2);
    tarea->addWidget(rotulo("Tarea"));
    tarea->addWidget(TxtFields->box(IdTarea));
    tarea->addWidget(TxtDescTarea, 1);
    tarea->addWidget(rotulo("Tiempo estimado"));
    tarea->addWidget(TxtFields->box(TiempoEstimado));

    // The stopwatch.
    TbarTimer = new QToolBar(this);
    TbarTimer->setObjectName(QStringLiteral("TbarTimer"));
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
    lblTimer->setStyleSheet(QStringLiteral("QLabel { color: #00ff00; background: rgb(64,64,64); font-weight: bold; "
                                           "font-size: 9.75pt; }"));
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &FrmTimerTareas::Timer1_Timer);
    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFrameShape(QFrame::StyledPanel);
    auto* cronometro = new QHBoxLayout(Frame6);
    cronometro->setContentsMargins(2, 2, 2, 2);
    cronometro->addWidget(TbarTimer);
    cronometro->addWidget(lblTimer, 1);

    Frame4 = new MarcoTitulado(QStringLiteral("Frame4"), QStringLiteral("  Asignado a:"), this);
    auto* asignado = new QHBoxLayout(Frame4->cuerpo());
    asignado->setContentsMargins(4, 2, 4, 2);
    asignado->addWidget(cboUsuarios, 1);

    // Attachments: designed, hidden, without behaviour.
    Frame5 = new MarcoTitulado(QStringLiteral("Frame5"), QStringLiteral("  Adjuntos"), this);
    auto* adjuntos = new QHBoxLayout(Frame5->cuerpo());
    auto* TbarAdj = new QToolBar(Frame5->cuerpo());
    TbarAdj->setObjectName(QStringLiteral("TbarAdj"));
    TbarAdj->addAction(QStringLiteral("Adjuntar"))->setObjectName(QStringLiteral("Adjuntar"));
    QAction* ver = TbarAdj->addAction(QStringLiteral("VerAdjunto"));
    ver->setObjectName(QStringLiteral("VerAdjunto"));
    ver->setToolTip(QStringLiteral("Ver Datos Adjuntos"));
    adjuntos->addWidget(TbarAdj);
    Frame5->hide();

    // The long description and the browser share one place; callers show one of them.
    rtxtFields = new RichTextBox(this);
    rtxtFields->setObjectName(QStringLiteral("rtxtFields"));
    WbTimer = new QTextBrowser(this);
    WbTimer->setObjectName(QStringLiteral("WbTimer"));
    WbTimer->setOpenLinks(false);
    WbTimer->setOpenExternalLinks(false);
    construirCargaRapida();
    rtxtFields->hide();

    raiz->addWidget(Frame1, 0, 0);
    raiz->addWidget(Frame2, 0, 1);
    raiz->addWidget(Toolbar1, 0, 2, Qt::AlignTop);
    raiz->addWidget(Frame8, 1, 0, 1, 2);
    raiz->addWidget(Frame7, 1, 2, 2, 1);
    raiz->addWidget(FrmCargaRapida, 2, 0, 1, 2);
    raiz->addWidget(Frame4, 3, 0);
    raiz->addWidget(Frame5, 3, 1);
    raiz->addWidget(Frame6, 3, 2);
    raiz->addWidget(TBar, 4, 0);
    raiz->addWidget(CmdImprimir, 4, 1);
    raiz->setColumnStretch(0, 1);
    raiz->setRowStretch(2, 1);
    resize(900, 760);

    connect(TxtFields, &TextBoxArray::gotFocus, this, &FrmTimerTareas::TxtFields_GotFocus);
    connect(TxtFields, &TextBoxArray::keyDown, this, &FrmTimerTareas::TxtFields_KeyDown);
    connect(TxtFields, &TextBoxArray::keyPress, this, &FrmTimerTareas::TxtFields_KeyPress);
    connect(new KeyPreview(this), &KeyPreview::keyDown, this,
            [this](int* tecla, Qt::KeyboardModifiers) { Form_KeyDown(tecla); });
}

void FrmTimerTareas::Form_Load() {
    if (!ConexionPrincipal().Connected()) (void)IniciarAplicacion(false, QString(), nullptr, 3);
    Timer1.start();
    CargaTecnicos();
    Inicializa();
    CargaRapida();
    CargaEstados();
}

void FrmTimerTareas::CargaTecnicos() {
    cboUsuarios->clear();
    cboUsuarios->addItem(QString());
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });
    Recordset rs;
    if (!pasos.step([&] {
            ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM V_TA_TECNICOS ORDER BY NOMBRE"), rs);
        }))
        return;
    while (!rs.Eof()) {
        QCoreApplication::processEvents();
        if (!pasos.step([&] {
                cboUsuarios->addItem(campoDe(rs, "IdTecnico").trimmed() + QStringLiteral(" - ") +
                                     campoDe(rs, "Nombre").trimmed());
            }))
            break;
        rs.MoveNext();
    }
    rs.Close();
}

void FrmTimerTareas::Inicializa() {
    pasarPorAlto([&] { FieldHelper::ClearFields(*TxtFields); });
    pasarPorAlto([&] {
        for (const char* k : {"Stop", "Pausa"})
            if (auto* a = TbarTimer->findChild<QAction*>(QString::fromLatin1(k))) a->setEnabled(false);
    });
    pasarPorAlto([&] { lblTimer->setText(QStringLiteral("00:00:00")); });
    pasarPorAlto([&] { cboUsuarios->setCurrentIndex(0); });
    pasarPorAlto([&] {
        LblCuenta->setText(kPuntos);
        lblEstado->setText(kPuntos);
    });
    pasarPorAlto([&] { setTexto(Fecha, Clock::now().toString(QStringLiteral("dd/MM/yyyy"))); });
    pasarPorAlto([&] { TxtFields->box(Fecha)->setFocus(); });
}

void FrmTimerTareas::mostrarModal() {
    QPointer<FrmTimerTareas> yo(this);
    exec();
    // Minimised to the tray, the dialog's own loop has ended with the window still loaded: the
    // caller goes on waiting until it is unloaded (restored, it is modal again).
    if (yo && minimizada_ && cargada() && instance() == this) {
        QEventLoop espera;
        connect(this, &QObject::destroyed, &espera, &QEventLoop::quit);
        espera.exec();
    }
}

QWidget* FrmTimerTareas::campo(const QString& dataField) const {
    const int i = FieldHelper::FieldIndex(dataField, *TxtFields);
    return i < 0 ? nullptr : TxtFields->box(i);
}

void FrmTimerTareas::CmdImprimir_Click() {
    const auto& slot = Registro::impresionOT();
    if (!slot.imprimir) return;
    const auto t = [this](const char* df) {
        QWidget* w = campo(QString::fromLatin1(df));
        return w ? TextBox::text(w).trimmed() : QString();
    };
    slot.imprimir(t("IdTarea"), t("Numero"), t("Sucursal"), t("Letra"), t("Idcomplemento"));
}

QString FrmTimerTareas::texto(int indice) const { return TxtFields->text(indice); }
void FrmTimerTareas::setTexto(int indice, const QString& t) { TxtFields->setText(indice, t); }

QString FrmTimerTareas::textoRtf() const { return rtxtFields->TextRTF(); }

void FrmTimerTareas::setTextoRtf(const QString& rtf) {
    rtxtFields->clear();
    rtxtFields->setTextRTF(rtf);
}

void FrmTimerTareas::Limpiar() {
    for (int i : {Cuenta, NUMERO, SUCURSAL, LETRA, IdTecnico2, TiempoEstimado, IdTarea, CodigoEstado}) setTexto(i, QString());
    TxtDescTarea->clear();
    LblCuenta->setText(kPuntos);
    lblEstado->setText(kPuntos);
    const QDateTime ahora = Clock::now();
    setTexto(Hora, ahora.toString(QStringLiteral("HH:mm:ss")));
    setTexto(Fecha, ahora.toString(QStringLiteral("dd/MM/yyyy")));
}

QString FrmTimerTareas::UltimoEvento() {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("Select max(numero) as ultimo from mv_agendanovedades with(nolock) where unegocio = ?"), rs, 0,
        1, {Sesion::instance().UnidadNegocio});
    if (rs.Eof()) return QStringLiteral("0");
    const double ultimo = CommonTools::ToCurrency(campoDe(rs, "ultimo"));
    rs.Close();
    return QString::number(static_cast<qint64>(ultimo) + 1);
}

void FrmTimerTareas::GrabaOT() { Toolbar1_ButtonClick(QStringLiteral("Guardar")); }

void FrmTimerTareas::Toolbar1_ButtonClick(const QString& clave) {
    if (igual(clave, "Nuevo")) {
        Limpiar();
        // A new order is entered, whatever the window was opened on: Guardar must add it, never
        // overwrite the line the board had opened.
        estado().EsAlta = true;
        estado().idLinea.clear();
        estado().jAsunto.clear();
        IdTareaEditada_.clear();
        Nuevo();
    } else if (igual(clave, "Consultar")) {
        Consultar();
    } else if (igual(clave, "Guardar")) {
        Guardar();
    } else if (igual(clave, "Salir")) {
        FrmHistoricoEstado::instance().eOT.clear();
        descargarVentana();
    }
}

void FrmTimerTareas::TBar_ButtonClick(const QString& clave) {
    if (igual(clave, "Consultar")) {
        Consultar();
    } else if (igual(clave, "Guardar")) {
        if (Datosvalidos()) {
            bool huboFallo = false;
            Grabar(true, huboFallo);
        }
    } else if (igual(clave, "Salir")) {
        QCoreApplication::exit(0);
    }
}

void FrmTimerTareas::Guardar() {
    // The check may write the task's catalogue description into the box: the typed one is kept.
    descripcionGuardada_ = TxtDescTarea->text();
    const bool validos = Datosvalidos();
    if (validos) {
        TxtDescTarea->setText(descripcionGuardada_);
        descripcionGuardada_.clear();
        FrmTimerTareasEstado& e = estado();
        if (e.EsAlta) {
            if (!e.jAsunto.isEmpty()) TxtDescTarea->setText(e.jAsunto);
            bool huboFallo = false;
            Grabar(true, huboFallo);
        } else {
            ValoresTarea v;
            v.detalleRtf = textoRtf();
            v.idtecnico = texto(IdTecnico);
            v.idtecnico2 = texto(IdTecnico2);
            v.idtarea = texto(IdTarea);
            v.tiempoEstimado = texto(TiempoEstimado);
            v.descripcion = TxtDescTarea->text();
            v.codigoEstado = texto(CodigoEstado);
            v.cuenta = texto(Cuenta);
            v.nombreCuenta = LblCuenta->text();
            v.idLinea = e.idLinea;
            ActualizaTarea(texto(SUCURSAL) + texto(NUMERO) + texto(LETRA), v);
        }
    } else {
        descripcionGuardada_.clear();
        // Shown, the window stays open on the rejected field with everything typed; driven
        // unseen, nobody could correct it, so it is cleared and closed as the callers expect.
        if (isVisible()) return;
    }
    Limpiar();
    descargarVentana();
}

void FrmTimerTareas::descargarVentana() {
    if (cargada() && instance() == this) VentanaUnica<FrmTimerTareas>::descargar();
}

void FrmTimerTareas::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Hidden to the tray, the window stays loaded.
    if (minimizada_) return;
    if (!event->spontaneous()) liberar(this);
}

void FrmTimerTareas::reject() { descargarVentana(); }

void FrmTimerTareas::rechazar(QWidget* Texto, const QString& mensaje) {
    hayErrorTarea_ = true;
    Dialogs::MsgBox(mensaje, Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Atención"));
    pasarPorAlto([&] { Texto->setFocus(); });
}

void FrmTimerTareas::CampoValida(QWidget* Texto) {
    DataAccess& cn = ConexionPrincipal();
    const int indice = TxtFields->indexOf(Texto);
    const QString dataField = indice >= 0 ? TxtFields->dataField(indice) : Texto->property("DataField").toString();
    const QString codigo = TextBox::text(Texto);
    hayErrorTarea_ = false;
    const auto caja = [&](const char* df) { return campo(QString::fromLatin1(df)); };

    if (igual(dataField, "IDTECNICO") || igual(dataField, "IDTECNICO2")) {
        QLabel* etiqueta = igual(dataField, "IDTECNICO") ? lbltecnico : LblTecnico2;
        etiqueta->setText(kPuntos);
        if (codigo.trimmed().isEmpty()) return;
        // Stored fitted to four characters: "12" is the technician "  12".
        Recordset rs;
        if (!cn.FindRecord(QStringLiteral("V_TA_TECNICOS"), CommonTools::PadCode(codigo), QStringLiteral("IDTECNICO"),
                           rs)) {
            rechazar(Texto, QStringLiteral("El técnico informado es inexistente!!!"));
            return;
        }
        etiqueta->setText(campoDe(rs, "Nombre"));
    } else if (igual(dataField, "Fecha")) {
        if (codigo.trimmed().isEmpty())
            rechazar(Texto, QStringLiteral("Debe ingresar una fecha!!!"));
        else if (!TextoAFecha(codigo.trimmed()).isValid())
            rechazar(Texto, QStringLiteral("Debe ingresar un formato de fecha válido!!!"));
    } else if (igual(dataField, "Cuenta")) {
        if (codigo.trimmed().isEmpty()) {
            LblCuenta->setText(kPuntos);
            return;
        }
        QString cuenta = codigo;
        Recordset rs;
        bool porOpcional = false;
        if (!ExisteCuenta(cuenta, &rs, true, porOpcional)) {
            LblCuenta->setText(kPuntos);
            rechazar(Texto, QStringLiteral("La cuenta ingresada es inexistente."));
            return;
        }
        LblCuenta->setText(campoDe(rs, "Descripcion"));
        TextBox::setText(Texto, cuenta);
        rs.Close();
        QWidget* mant = caja("CodigoMant");
        if (estado().ObligatorioMantenimiento && mant && TextBox::text(mant).trimmed().isEmpty())
            TextBox::setText(mant, CommonTools::NullToText(cn.LookupValue(QStringLiteral("v_ma_mantenimientos"), cuenta,
                                                                          QStringLiteral("codigo"), QStringLiteral("cuenta")))
                                       .trimmed());
    } else if (igual(dataField, "IdTarea")) {
        if (codigo.trimmed().isEmpty()) {
            TxtDescTarea->setText(kPuntos);
            return;
        }
        Recordset rs;
        cn.OpenRecordset(QStringLiteral("SELECT Descripcion FROM V_TA_TAREAS WHERE IDTAREA = ? AND "
                                        "CHARINDEX('N', HABILITARPARA) > 0"),
                         rs, 0, 1, {CommonTools::PadCode(codigo)});
        if (rs.Eof()) {
            TxtDescTarea->setText(kPuntos);
            rechazar(Texto, QStringLiteral("La tarea ingresada es inexistente."));
            return;
        }
        TxtDescTarea->setText(campoDe(rs, "Descripcion"));
        rs.Close();
    } else if (igual(dataField, "CodigoEstado")) {
        if (codigo.trimmed().isEmpty()) {
            lblEstado->setText(kPuntos);
            return;
        }
        Recordset rs;
        if (!cn.FindRecord(QStringLiteral("V_TA_STATUS"), CommonTools::PadCode(codigo.trimmed()),
                           QStringLiteral("CodigoEstado"), rs)) {
            lblEstado->setText(kPuntos);
            rechazar(Texto, QStringLiteral("El codigo de estado ingresado es inexistente."));
            return;
        }
        lblEstado->setText(campoDe(rs, "Descripcion"));
    } else if (igual(dataField, "IDCOMPLEMENTO")) {
        if (codigo.trimmed().isEmpty()) TextBox::setText(Texto, QStringLiteral("0"));
    } else if (igual(dataField, "SUCURSAL")) {
        TextBox::setText(Texto, conCeros(codigo, 4));
    } else if (igual(dataField, "NUMERO")) {
        TextBox::setText(Texto, conCeros(codigo, 8));
    } else if (igual(dataField, "LETRA")) {
        const auto textoDe = [&](const char* df) {
            QWidget* w = caja(df);
            return w ? TextBox::text(w) : QString();
        };
        const QString orden =
            conCeros(textoDe("SUCURSAL"), 4) + conCeros(textoDe("NUMERO"), 8) + textoDe("LETRA").trimmed();
        const qint64 complemento = CommonTools::ToInteger(textoDe("IDCOMPLEMENTO"));
        Recordset rs;
        cn.OpenRecordset(QStringLiteral("SELECT Anulada, Finalizada, Cuenta, Nombre FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? "
                                        "AND IDCOMPLEMENTO = ? AND TC = ?"),
                         rs, 0, 1, {orden, complemento, CommonTools::PadCode(QStringLiteral("OT"))});
        QWidget* cuenta = caja("CUENTA");
        if (rs.Eof()) {
            if (cuenta) TextBox::setText(cuenta, QString());
            LblCuenta->setText(kPuntos);
            rechazar(Texto, QStringLiteral("La Orden de Trabajo informada no existe!!!"));
            return;
        }
        if (rs.value(QStringLiteral("Anulada")).toBool()) {
            rechazar(Texto, QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!"));
            return;
        }
        if (rs.value(QStringLiteral("Finalizada")).toBool() && orden != kOrdenNueva)
            Dialogs::MsgBox(QStringLiteral("La Orden de trabajo se encuentra finalizada.."), Dialogs::Information,
                            QStringLiteral("Aviso al operador"));
        if (validandoTodo_) return;
        if (cuenta && TextBox::text(cuenta).isEmpty()) {
            TextBox::setText(cuenta, campoDe(rs, "Cuenta").trimmed());
            LblCuenta->setText(campoDe(rs, "Nombre").trimmed());
        }
        // Nothing assigns the active technician: an empty one must not wipe the field.
        const QString activo = estado().tTecnicoActivo.trimmed();
        if (!activo.isEmpty()) {
            if (QWidget* tecnico = caja("IdTecnico")) TextBox::setText(tecnico, activo);
            lbltecnico->setText(CommonTools::NullToText(cn.LookupValue(QStringLiteral("V_TA_TECNICOS"),
                                                                       CommonTools::PadCode(activo),
                                                                       QStringLiteral("NOMBRE"),
                                                                       QStringLiteral("IDTECNICO"))));
        }
    } else if (igual(dataField, "CodigoMant")) {
        if (codigo.trimmed().isEmpty()) {
            if (estado().ObligatorioMantenimiento) rechazar(Texto, QStringLiteral("Debe ingresar el codigo de mantenimiento."));
            return;
        }
        Recordset rs;
        if (!cn.FindRecord(QStringLiteral("v_ma_mantenimientos"), codigo, QStringLiteral("Codigo"), rs)) {
            rechazar(Texto, QStringLiteral("El codigo de mantenimiento ingresado es inexistente."));
            return;
        }
        const QString suya = campoDe(rs, "Cuenta");
        QWidget* cuenta = caja("Cuenta");
        if ((cuenta ? TextBox::text(cuenta) : QString()).compare(suya, Qt::CaseInsensitive) != 0)
            rechazar(Texto, QStringLiteral("El codigo de cliente asociado (") + suya +
                                QStringLiteral(") al mantenimiento es distinto al codigo de cliente ingresado!"));
    }
}

bool FrmTimerTareas::Datosvalidos() {
    validandoTodo_ = true;
    for (int i = 0; i < TxtFields->count(); ++i) {
        CampoValida(TxtFields->box(i));
        if (hayErrorTarea_) break;
    }
    validandoTodo_ = false;
    return !hayErrorTarea_;
}

void FrmTimerTareas::Consultar() {
    if (campoActivo_ < 0) return;
    QWidget* caja = TxtFields->box(campoActivo_);
    const QString tag = TxtFields->tag(campoActivo_).trimmed();
    if (tag.isEmpty()) return;
    LookupWindow& lw = LookupWindow::instance();
    const auto buscar = [&](const QString& clave, const QString& fuente, const QString& condicion, bool recortar) {
        lw.KeyField = clave;
        // A cancelled lookup leaves the field as it was.
        try {
            if (!lw.Show(fuente, nullptr, condicion)) return;
        } catch (const BuzonError& e) {
            CommonTools::ReportError(e.info(), Dialogs::OKOnly | Dialogs::Critical);
            return;
        }
        TextBox::setText(caja, recortar ? lw.SelectedValue().trimmed() : lw.SelectedValue());
    };
    if (igual(tag, "Cuentas")) {
        buscar(QStringLiteral("CODIGO"), QStringLiteral("MA_CUENTAS"),
               QStringLiteral(" TIPOVISTA ='CL' OR TIPOVISTA = 'PR'"), false);
    } else if (igual(tag, "V_TA_Tareas") || igual(tag, "Tareas")) {
        buscar(QStringLiteral("IDTAREA"), QStringLiteral("V_TA_TAREAS"), QStringLiteral(" CHARINDEX('N',HABILITARPARA) > 0"),
               true);
    } else if (igual(tag, "v_ta_tecnicos")) {
        buscar(QStringLiteral("idTecnico"), QStringLiteral("v_ta_tecnicos"), QString(), true);
    } else if (igual(tag, "mantenimiento")) {
        QWidget* cuenta = campo(QStringLiteral("cuenta"));
        const QString c = cuenta ? TextBox::text(cuenta).trimmed() : QString();
        QString sql = QStringLiteral("select descripcion,  codigo, matricula, serie, modelo from  v_ma_mantenimientos ");
        if (!c.isEmpty()) sql += QStringLiteral("where cuenta = ") + ConexionPrincipal().SqlValue(c) + QLatin1Char(' ');
        sql += QStringLiteral("order by descripcion");
        buscar(QStringLiteral("Codigo"), sql, QString(), true);
    }
    int enter = Qt::Key_Return;
    TxtFields_KeyDown(campoActivo_, &enter, Qt::NoModifier);
}

void FrmTimerTareas::TxtFields_GotFocus(int indice) {
    campoActivo_ = indice;
    pasarPorAlto([&] {
        if (auto* a = TBar->findChild<QAction*>(QStringLiteral("TBar_Consultar")))
            a->setEnabled(!TxtFields->tag(indice).isEmpty());
        TextBox::select(TxtFields->box(indice));
    });
}

void FrmTimerTareas::TxtFields_KeyDown(int indice, int* tecla, Qt::KeyboardModifiers) {
    if ((*tecla != Qt::Key_Return && *tecla != Qt::Key_Enter) || indice == Detalle) return;
    *tecla = 0;
    QWidget* caja = TxtFields->box(indice);
    CampoValida(caja);
    if (!hayErrorTarea_) FieldHelper::NextField(Qt::Key_Return, caja);
}

void FrmTimerTareas::TxtFields_KeyPress(int indice, QChar* caracter) {
    if (indice == Detalle) return;
    FieldHelper::FilterKey(TxtFields->box(indice), *caracter);
}

void FrmTimerTareas::Form_KeyDown(int* tecla) {
    switch (*tecla) {
        case Qt::Key_F2: *tecla = 0; break;
        case Qt::Key_F5:
            *tecla = 0;
            Consultar();
            break;
        case Qt::Key_Escape:
            *tecla = 0;
            descargarVentana();
            break;
        default: break;
    }
}
