#include "mailbox/FrmHistorico.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <climits>
#include <type_traits>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "core/Fechas.h"
#include "core/FileHelpers.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "core_ui/Skins.h"
#include "dataaccess/KeptWrites.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "mail_send/EnviosEnCurso.h"
#include "mail_send/FrmConfig.h"
#include "mail_send/RegistrosPendientes.h"
#include "mailbox/AperturaArchivos.h"
#include "mailbox/AsuntoMostrado.h"
#include "mailbox/CarpetaAdjuntos.h"
#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/ListaQuieta.h"
#include "mailbox/MailContestado.h"
#include "mailbox/OrdenRapida.h"
#include "mailbox/TableroTareas.h"
#include "mailbox/TiraAdjuntos.h"
#include "mailbox/lista/CargaMensajes.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "workstation/Clock.h"
#include "workstation/DataFolder.h"
#include "workstation/Workstation.h"

namespace {

constexpr int kTw = FrmHistorico::TwipsPorPixel;
int aPx(int twips) { return twips / kTw; }
int aTw(int px) { return px * kTw; }

// Designed places (twips) of what the layouts do not move.
constexpr int kListaIzquierda = 120;
constexpr int kListaArriba = 1500;
constexpr int kTecnicosIzquierda = 9600;
constexpr int kAltoHistorial = 735;
constexpr int kAltoToolbar1 = 630;
constexpr int kAltoFrame10 = 3600;

// The placements of the layouts, in twips. An assignment the window cannot take (a negative
// width or height, as a small or minimised window gives) is skipped and the control keeps what
// it had; the others still run.
struct Lugar {
    static int izquierda(const QWidget* w) { return aTw(w->x()); }
    static int arriba(const QWidget* w) { return aTw(w->y()); }
    static int ancho(const QWidget* w) { return aTw(w->width()); }
    static int alto(const QWidget* w) { return aTw(w->height()); }
    static void izquierda(QWidget* w, int v) { w->move(aPx(v), w->y()); }
    static void arriba(QWidget* w, int v) { w->move(w->x(), aPx(v)); }
    static void ancho(QWidget* w, int v) {
        if (v >= 0) w->resize(aPx(v), w->height());
    }
    static void alto(QWidget* w, int v) {
        if (v >= 0) w->resize(w->width(), aPx(v));
    }
};

// Designed heights count for the hidden controls too: the layouts subtract them all the same.
int altoDisenado(const QWidget* w, int disenado) { return w->isVisible() ? Lugar::alto(w) : disenado; }

template <typename T>
T* control(QWidget* padre, const char* nombre) {
    auto* w = new T(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    // Labels show subjects, addresses and names from mail and the database: as plain text,
    // so no markup in them can restyle the window or make it load a picture.
    if constexpr (std::is_base_of_v<QLabel, T>) w->setTextFormat(Qt::PlainText);
    return w;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = control<QLabel>(padre, nombre);
    l->setText(texto);
    return l;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = control<QPushButton>(padre, nombre);
    b->setText(texto);
    return b;
}

void poner(QWidget* w, int izquierda, int arriba, int ancho, int alto) {
    w->setGeometry(aPx(izquierda), aPx(arriba), aPx(ancho), aPx(alto));
}

ErrorReporterFn reportador() {
    return [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    };
}

QString carpetaDelPrograma() { return CommonTools::WithBackslash(DataFolder::path()); }

}  // namespace

FrmHistorico::FrmHistorico() {
    setObjectName(QStringLiteral("FrmHistorico"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(kCaption);
    construir();
    TableroTareas::conectar(*this);
    OrdenRapida::conectar(*this);
    escrituras_.alQuedarLibre = [this] { escribirReunidas(); };
    escrituras_.abandonarReunidas = [this](bool abandonar) { return abandonarReunidas(abandonar); };
    estacion_.setOcupado([this] { return ocupado_ || cerrando_; });
    connect(&lectura_, &TrabajoIngreso::terminado, this, &FrmHistorico::alTerminarLectura);
    connect(&estacion_, &EstacionCorreo::tickTerminado, this, &FrmHistorico::alTerminarIngreso);
    esperaModal_.setSingleShot(true);
    esperaModal_.setInterval(200);
    connect(&esperaModal_, &QTimer::timeout, this, &FrmHistorico::alTerminarIngreso);
    connect(&EnviosEnCurso::instance(), &EnviosEnCurso::cambiado, this, &FrmHistorico::alCambiarEnvios);
    Form_Load();
    setWindowState(windowState() | Qt::WindowMaximized);
    // What an earlier run sent but could not record is written now, from the event loop once the
    // mailbox is up: the start waits for none of it.
    QTimer::singleShot(0, this, [] { RegistrosPendientes::recuperar(); });
    // What the keeper of those writes must say once (a file it set aside, a record that keeps
    // failing) is said here, where the user is.
    connect(&KeptWrites::instance(), &KeptWrites::notice, this, [](const QString& texto) {
        Dialogs::MsgBox(texto, Dialogs::Exclamation, QStringLiteral("Registros pendientes"));
    });
}

FrmHistorico::~FrmHistorico() {
    // Deleting a shown window moves the focus out of it while QWidget's part deletes the
    // controls, after this class's part is gone: a focus-out must reach none of its slots any
    // more (the account box, edited, emits `activated` when it loses the focus).
    for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
}

void FrmHistorico::construir() {
    resize(1024, 700);
    construirBarras();
    construirFiltro();
    construirEstado();
    construirTipo();
    construirLista();
    construirPrevia();
    construirBotonesFila();
    construirTablero();
    construirComandosLista();
    construirMenu();
    prepararDiseno();
}

// The layout buttons, the older toolbar and the history filter's frame (both hidden).
void FrmHistorico::construirBarras() {
    Toolbar2 = control<QToolBar>(this, "Toolbar2");
    const QStringList disenos = {QStringLiteral("Normal"), QStringLiteral("Dividir Horizontalmente"),
                                 QStringLiteral("Dividir Vertocalmente")};
    for (int i = 0; i < disenos.size(); ++i) {
        QAction* a = Toolbar2->addAction(disenos.at(i));
        a->setObjectName(QStringLiteral("Toolbar2_%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, i] { Toolbar2_ButtonClick(i + 1); });
    }
    poner(Toolbar2, 0, 0, 6000, 450);

    Toolbar1 = control<QToolBar>(this, "Toolbar1");
    poner(Toolbar1, 0, 450, 6000, kAltoToolbar1);
    Toolbar1->hide();
    FrmHistorial = control<QFrame>(this, "FrmHistorial");
    poner(FrmHistorial, 0, 450, 6000, kAltoHistorial);
    FrmHistorial->hide();
}

// The filter bar: the account, the two days, "Cargar", "Cancelar" and the hidden "Recibir".
void FrmHistorico::construirFiltro() {
    Label2 = etiqueta(this, "Label2", QStringLiteral("Cuenta"));
    poner(Label2, kListaIzquierda, 600, 700, 315);
    Label2->hide();
    CmbCuentas = control<QComboBox>(this, "CmbCuentas");
    CmbCuentas->setEditable(true);
    poner(CmbCuentas, 840, 570, 3200, 330);
    TxtFD = control<QLineEdit>(this, "TxtFD");
    TxtFD->setMaxLength(10);
    poner(TxtFD, 4140, 570, 1300, 330);
    TxtFH = control<QLineEdit>(this, "TxtFH");
    TxtFH->setMaxLength(10);
    poner(TxtFH, 5520, 570, 1300, 330);
    CmdCargar = boton(this, "CmdCargar", QStringLiteral("&Cargar"));
    poner(CmdCargar, 6900, 570, 1100, 375);
    CmdCancelar = boton(this, "CmdCancelar", QStringLiteral("Cancelar"));
    poner(CmdCancelar, 8040, 570, 1100, 375);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmHistorico::CmdCancelar_Click);
    cmdConnect = boton(this, "cmdConnect", QStringLiteral("Recibir"));
    poner(cmdConnect, 8040, 1000, 1100, 375);
    cmdConnect->hide();
    connect(cmdConnect, &QPushButton::clicked, this, &FrmHistorico::cmdConnect_Click);

    TxtFD->setProperty("Tag", QStringLiteral("FECHA"));
    TxtFH->setProperty("Tag", QStringLiteral("fecha"));
    TxtFD->installEventFilter(this);
    TxtFH->installEventFilter(this);
    connect(CmdCargar, &QPushButton::clicked, this, &FrmHistorico::CmdCargar_Click);
    connect(CmbCuentas, &QComboBox::activated, this, &FrmHistorico::CmbCuentas_Click);
}

// The status row (its text, the progress bar, the active account) and the unread-mail notice
// with its timers.
void FrmHistorico::construirEstado() {
    LblStatus = control<QLabel>(this, "LblStatus");
    poner(LblStatus, kListaIzquierda, 1050, 5000, 315);
    PbMail = control<QProgressBar>(this, "PbMail");
    PbMail->setTextVisible(false);
    poner(PbMail, 5200, 1080, 2700, 250);
    LblCuentaActiva = control<QLabel>(this, "LblCuentaActiva");
    poner(LblCuentaActiva, 1000, 1050, 4000, 315);
    LblCuentaActiva->hide();
    connect(&progreso_, &ProgresoCorreo::estadoCambiado, LblStatus, &QLabel::setText);
    connect(&progreso_, &ProgresoCorreo::rangoCambiado, PbMail, &QProgressBar::setRange);
    connect(&progreso_, &ProgresoCorreo::valorCambiado, PbMail, &QProgressBar::setValue);
    connect(&progreso_, &ProgresoCorreo::cuentaCambiada, CmbCuentas, &QComboBox::setEditText);

    lbltimer = control<QLabel>(this, "lbltimer");
    lbltimer->hide();
    label4 = etiqueta(this, "label4", QStringLiteral("Recibiendo en"));
    label4->hide();
    LblSinLeer = control<QLabel>(this, "LblSinLeer");
    LblSinLeer->hide();
    Label7 = etiqueta(this, "Label7", QStringLiteral("         Tiene Mails sin leer"));
    Label7->hide();
    Image4 = control<QLabel>(this, "Image4");
    Image4->hide();
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer3.setObjectName(QStringLiteral("Timer3"));
    Timer3.setInterval(40000);
    connect(&Timer1, &QTimer::timeout, this, &FrmHistorico::Timer1_Timer);
    connect(&Timer3, &QTimer::timeout, this, &FrmHistorico::Timer3_Timer);
}

// "Tipo" (received, sent, all) and the list's check boxes.
void FrmHistorico::construirTipo() {
    auto* tipo = control<QGroupBox>(this, "Frame1");
    tipo->setTitle(QStringLiteral("Tipo"));
    poner(tipo, 6100, 0, 3400, 560);
    OptRecibidos = control<QRadioButton>(tipo, "OptRecibidos");
    OptRecibidos->setText(QStringLiteral("Recibidos"));
    poner(OptRecibidos, 60, 220, 1100, 300);
    OptEnviados = control<QRadioButton>(tipo, "OptEnviados");
    OptEnviados->setText(QStringLiteral("Enviados"));
    OptEnviados->setChecked(true);
    poner(OptEnviados, 1160, 220, 1100, 300);
    OptTodos = control<QRadioButton>(tipo, "OptTodos");
    OptTodos->setText(QStringLiteral("Todos"));
    poner(OptTodos, 2260, 220, 1000, 300);
    ChkSoloMarcados = control<QCheckBox>(this, "ChkSoloMarcados");
    ChkSoloMarcados->setText(QStringLiteral("Solo Marcados"));
    poner(ChkSoloMarcados, 8000, 1050, 1500, 300);
    ChkFinalizados = control<QCheckBox>(this, "ChkFinalizados");
    ChkFinalizados->setText(QStringLiteral("Finalizados"));
    poner(ChkFinalizados, 8000, 1300, 1500, 200);
    ChkPintarOT = control<QCheckBox>(this, "ChkPintarOT");
    ChkPintarOT->setText(QStringLiteral("Pintar Filas Segun Estado"));
    ChkPintarOT->setChecked(true);
    ChkPintarOT->hide();
}

// The message list, the row marker drawn over it and the hidden data grid.
void FrmHistorico::construirLista() {
    LstTareas = control<QTreeView>(this, "LstTareas");
    LstTareas->setRootIsDecorated(false);
    LstTareas->setUniformRowHeights(true);
    LstTareas->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstTareas->setMouseTracking(true);
    LstTareas->setModel(&modelo_);
    quieta_ = std::make_unique<ListaQuieta>(*LstTareas, modelo_);
    InicializaGridKvdb(true);
    poner(LstTareas, kListaIzquierda, kListaArriba, 9000, 6000);
    Picture2 = control<QLabel>(this, "Picture2");
    poner(Picture2, kListaIzquierda + 300, kListaArriba, 255, 255);
    Picture2->hide();
    // The data grid control of the list's export; no code shows it once the window is laid out.
    KvDbGrid1 = control<QWidget>(this, "KvDbGrid1");
    poner(KvDbGrid1, kListaIzquierda, kListaArriba, 3000, 2000);
}

// The preview of the split layouts: the header labels, "Responder", the attachments and the
// body, as text or as a page.
void FrmHistorico::construirPrevia() {
    Frame3 = control<QFrame>(this, "Frame3");
    Frame3->setFrameShape(QFrame::StyledPanel);
    poner(Frame3, kListaIzquierda, 7600, 9000, 4000);
    int arriba = 60;
    for (auto [puntero, nombre] :
         {std::pair{&LblAsunto, "LblAsunto"}, std::pair{&LblDe, "LblDe"}, std::pair{&LblFecha, "LblFecha"},
          std::pair{&LblPara, "LblPara"}, std::pair{&LblCC, "LblCC"}}) {
        *puntero = control<QLabel>(Frame3, nombre);
        poner(*puntero, 60, arriba, 7000, 255);
        arriba += 255;
    }
    QFont asunto(QStringLiteral("Calibri"));
    asunto.setPointSizeF(14.25);
    asunto.setBold(true);
    LblAsunto->setFont(asunto);
    // The captions of the date and the addresses, each before its value.
    Label12 = etiqueta(Frame3, "Label12", QStringLiteral("Enviado:"));
    Label11 = etiqueta(Frame3, "Label11", QStringLiteral("| Para:"));
    Label10 = etiqueta(Frame3, "Label10", QStringLiteral("CC:"));
    for (auto [titulo, valor] :
         {std::pair{Label12, LblFecha}, std::pair{Label11, LblPara}, std::pair{Label10, LblCC}}) {
        poner(titulo, 60, Lugar::arriba(valor), 800, 255);
        poner(valor, 900, Lugar::arriba(valor), 6160, 255);
    }
    ImgMarca = control<QLabel>(Frame3, "ImgMarca");
    poner(ImgMarca, 7100, 60, 240, 240);
    ImgMarca->setScaledContents(true);
    CmdResponder = boton(Frame3, "CmdResponder", QStringLiteral("Responder"));
    poner(CmdResponder, 60, arriba, 1300, 375);
    Label1_1 = etiqueta(Frame3, "Label1_1", QStringLiteral("Adjuntos:"));
    poner(Label1_1, 1500, arriba + 60, 840, 255);
    Image2 = control<QLabel>(Frame3, "Image2");
    poner(Image2, 2400, arriba + 60, 240, 240);
    Image2->setScaledContents(true);
    Image2->setPixmap(TiraAdjuntos::ImageList1(5));
    lblAbrirCarpeta = control<EtiquetaEnlace>(Frame3, "lblAbrirCarpeta");
    lblAbrirCarpeta->setText(QStringLiteral("Abrir Carpeta"));
    lblAbrirCarpeta->move(aPx(2700), aPx(arriba + 60));
    lblAbrirCarpeta->adjustSize();
    Adjuntos = new TiraAdjuntos(Frame3, aPx(4000), aPx(arriba + 60));
    LblUID = control<QLabel>(Frame3, "LblUID");
    LblUID->hide();
    arriba += 375;
    RTxtMsj = control<QTextEdit>(Frame3, "RTxtMsj");
    RTxtMsj->setReadOnly(true);
    poner(RTxtMsj, 60, arriba, 8800, 1500);
    Wb1 = control<NavegadorMensaje>(Frame3, "Wb1");
    poner(Wb1, 60, arriba, 8800, 1500);
    Wb1->hide();
    Frame3->hide();
    connect(lblAbrirCarpeta, &EtiquetaEnlace::clicked, this, &FrmHistorico::lblAbrirCarpeta_Click);
    connect(Adjuntos, &TiraAdjuntos::adjuntoPulsado, this, &FrmHistorico::LblAdjuntos_Click);
}

// The buttons of the selected row, and the list's selection that enables them.
void FrmHistorico::construirBotonesFila() {
    // The buttons of the selected row: enabled once a row is selected.
    cmdView = boton(this, "cmdView", QStringLiteral("Ver Mensaje"));
    poner(cmdView, 9200, 570, 1335, 375);
    cmdView->setEnabled(false);
    cmdDelete = boton(this, "cmdDelete", QStringLiteral("Borrar Mensaje"));
    poner(cmdDelete, 10600, 570, 1335, 375);
    cmdDelete->setEnabled(false);
    CmdGenerarOT = boton(this, "CmdGenerarOT", QStringLiteral("Generar OT"));
    poner(CmdGenerarOT, 12000, 570, 1335, 375);
    connect(cmdView, &QPushButton::clicked, this, &FrmHistorico::cmdView_Click);
    connect(LstTareas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (actual.isValid() && !reeligiendo_) LstTareas_Click();
            });
    connect(LstTareas, &QAbstractItemView::doubleClicked, this, &FrmHistorico::LstTareas_DblClick);
}

// The technician's row and the task board with its quick work order.
void FrmHistorico::construirTablero() {
    CmbTecnicos = control<QComboBox>(this, "CmbTecnicos");
    poner(CmbTecnicos, kTecnicosIzquierda, 100, 3000, 330);
    CmdGuardarOT = boton(this, "CmdGuardarOT", QStringLiteral("Guardar"));
    poner(CmdGuardarOT, kTecnicosIzquierda + 3100, 100, 1000, 375);
    CmdconsultarOT = boton(this, "CmdconsultarOT", QStringLiteral("Consultar"));
    poner(CmdconsultarOT, kTecnicosIzquierda + 4200, 100, 1000, 375);
    CmdconsultarOT->hide();
    CmdBorrarOT = boton(this, "CmdBorrarOT", QStringLiteral("Borrar"));
    poner(CmdBorrarOT, kTecnicosIzquierda + 5300, 100, 1000, 375);

    Frame9 = control<QFrame>(this, "Frame9");
    Frame9->setFrameShape(QFrame::StyledPanel);
    poner(Frame9, kTecnicosIzquierda, 600, 5000, 8000);
    Frame10 = control<QFrame>(Frame9, "Frame10");
    poner(Frame10, 90, 100, 4800, kAltoFrame10);
    Label8 = etiqueta(Frame10, "Label8", QStringLiteral("Orden de Trabajo Rápida"));
    poner(Label8, 120, 60, 3000, 255);
    CLIENTE = control<QLineEdit>(Frame10, "TxtFields_3");
    CLIENTE->setProperty("DataField", QStringLiteral("CLIENTE"));
    poner(CLIENTE, 120, 360, 1100, 315);
    DESCADICIONAL = control<QLineEdit>(Frame10, "TxtFields_4");
    DESCADICIONAL->setProperty("DataField", QStringLiteral("DESCADICIONAL"));
    poner(DESCADICIONAL, 1300, 360, 3300, 315);
    lbldesc = etiqueta(Frame10, "lbldesc", QString());
    poner(lbldesc, 120, 720, 4000, 255);
    RTxtMensaje = control<RichTextBox>(Frame10, "RTxtMensaje");
    poner(RTxtMensaje, 120, 1020, 4400, 2000);
    WbTareas = control<QTextBrowser>(Frame10, "WbTareas");
    WbTareas->setOpenLinks(false);
    WbTareas->setOpenExternalLinks(false);
    poner(WbTareas, 120, 1020, 4400, 2000);
    WbTareas->hide();
    picMailOrg = control<QLabel>(Frame10, "picMailOrg");
    poner(picMailOrg, 3000, 60, 1500, 255);
    picMailOrg->hide();
    LblVerMailOrg = control<EtiquetaEnlace>(picMailOrg, "LblVerMailOrg");
    LblVerMailOrg->setText(QStringLiteral("Ver Mail Original"));
    LblVerMailOrg->adjustSize();
    connect(LblVerMailOrg, &EtiquetaEnlace::clicked, this, &FrmHistorico::LblVerMailOrg_Click);
    LblTempMail = control<QLabel>(Frame10, "LblTempMail");
    LblTempMail->hide();
    LblProceso = control<QLabel>(Frame9, "LblProceso");
    poner(LblProceso, 120, 3800, 4000, 255);
    LstOT = control<QTreeWidget>(Frame9, "LstOT");
    LstOT->setRootIsDecorated(false);
    poner(LstOT, 120, 4100, 4600, 3000);
    List3 = control<QListWidget>(Frame10, "List3");
    poner(List3, 120, 675, 3000, 1200);
    List3->hide();
    Frame9->hide();
}

void FrmHistorico::Form_Load() {
    FrmHistoricoEstado& e = estado();
    const StepRunner pasos(QString(), reportador(), Dialogs::ErrorButtons);

    // The attachments root decides whether this run may read mail at all; everything after it
    // is skipped when the stored value can never be a folder here.
    bool sinCarpeta = false;
    const StepsOutcome primeros = pasos.run({
        [&] { TableroTareas::Cargar_Tecnicos_En_Menu(*this); },
        [&] { InicializaCorreo(QString()); },
        [&] { e.CarpetaMails = carpetaDelPrograma() + QStringLiteral("Mails/"); },
        [&] { CargarSkin(this); },
        [&] { QDir().mkpath(e.CarpetaMails); },
        [&] {
            const CarpetaAdjuntos carpeta = CarpetaAdjuntos::resolver();
            if (carpeta.invalida) {
                sinCarpeta = true;
                return;
            }
            e.DirAdjuntos = carpeta.dirAdjuntos;
            if (!carpeta.aviso.isEmpty())
                Dialogs::MsgBox(carpeta.aviso, Dialogs::OKOnly | Dialogs::Exclamation,
                                QStringLiteral("Aviso al operador"));
        },
    });
    if (sinCarpeta) {
        Dialogs::MsgBox(kAvisoCarpeta, Dialogs::OKOnly | Dialogs::Information, QStringLiteral("Aviso al operador"));
        e.NoSincronizarOutlook = true;
        return;
    }
    if (primeros == StepsOutcome::Left) return;
    ingreso_.setDirAdjuntos(e.DirAdjuntos);

    const QDateTime ahora = FechaServidor();
    pasos.run({
        [&] { e.TecnicoActivo = DatosHistorico::tecnicoDelUsuario(Sesion::instance().UsuarioLogeado); },
        [&] {
            TxtFH->setText(ahora.toString(QStringLiteral("dd/MM/yyyy")));
            TxtFD->setText(ahora.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
        },
        [&] { LblCuentaActiva->setText(QStringLiteral("Cuenta Activa: ") + e.CfgUsuario); },
        [&] { datos_.abrirClientes(); },
        [&] {
            Label2->show();
            CmbCuentas->show();
            CmdCargar->show();
            CmbCuentas->setEditText(QString());
        },
        [&] {
            CmbCuentas->clear();
            cuentas_ = CuentasGuardadas::Leer();
            const QStringList cuentas = cuentas_.nombres();
            if (!cuentas.isEmpty()) CmbCuentas->addItem(QStringLiteral("Todas"));
            CmbCuentas->addItems(cuentas);
            CmbCuentas->setEditText(QStringLiteral("Todas"));
        },
        [&] { CrearTempNew(); },
        [&] { QDir().mkpath(e.CarpetaMails); },
        [&] { estacion_.iniciar(); },
        [&] { TableroTareas::CargarComboTecnicos(*this); },
        [&] {
            TableroTareas::CargaTareas(*this, e.TecnicoActivo, FormatoFechaHora(ahora.addDays(-30)),
                                       FormatoFechaHora(ahora));
        },
    });
}

void FrmHistorico::InicializaCorreo(const QString& cuenta) {
    FrmHistoricoEstado& e = estado();
    LblStatus->setText(QStringLiteral("Desconectado."));
    e.CfgServer.clear();
    e.CfgUsuario.clear();
    e.CfgPassword.clear();
    DatosHistorico::Cuenta c = DatosHistorico::cuentaDeCorreo(cuenta);
    e.CfgServer = std::move(c.servidor);
    e.CfgUsuario = std::move(c.usuario);
    e.CfgPassword = std::move(c.password);
    // The composition window marks the answered message under this account after each send.
    EstadoCorreo::instance().CuentaActual = e.CfgUsuario;
}

void FrmHistorico::CrearTempNew() {
    FrmHistoricoEstado& e = estado();
    const QDateTime t = Clock::now();
    e.DirTemp = carpetaDelPrograma() + QStringLiteral("eMail_Adjuntos");
    e.ArchTemp = CommonTools::WithBackslash(e.DirTemp) + QStringLiteral("eMail%1%2%3%4%5%6.htm")
                                                             .arg(t.date().day())
                                                             .arg(t.date().month())
                                                             .arg(t.date().year())
                                                             .arg(t.time().hour())
                                                             .arg(t.time().minute())
                                                             .arg(t.time().second());
}

void FrmHistorico::CmdCancelar_Click() { progreso_.cancelar(); }

void FrmHistorico::cmdConnect_Click() {
    if (estado().NoSincronizarOutlook) {
        Dialogs::MsgBox(kAvisoCarpeta, Dialogs::OKOnly | Dialogs::Information, QStringLiteral("Aviso al operador"));
        FrmConfig::mostrarModal(1);
        if (estado().NoSincronizarOutlook) return;
    }
    if (ocupado_ || cerrando_ || ingresoEnCurso()) return;
    ocupado_ = true;
    lectura_.iniciar({CmbCuentas->currentText()}, TrabajoIngreso::Modo::Atendido);
}

void FrmHistorico::alTerminarLectura() {
    ocupado_ = false;
    if (cerrando_) return alTerminarIngreso();
    // What was read shows at once, above the rows the user is looking at.
    recargarSinMover();
}

void FrmHistorico::InicializaGridKvdb(bool) {
    for (int i = 0; i < ModeloMensajes::Columnas; ++i) {
        const int ancho = ModeloMensajes::kAnchos[i];
        LstTareas->setColumnHidden(i, ancho == 0);
        if (ancho > 0) LstTareas->setColumnWidth(i, aPx(ancho));
    }
}

void FrmHistorico::PintarFilaKv(const QString& color, int fila) {
    const quint32 bgr = static_cast<quint32>(color.trimmed().toLongLong());
    if (bgr == 0) return;
    modelo_.pintar(fila - 1, bgr);
}

FiltroMensajes FrmHistorico::filtro() const {
    FiltroMensajes f;
    f.cuenta = CmbCuentas->currentText();
    f.guardadaComo = cuentas_.guardadasComo(f.cuenta);
    f.desde = TxtFD->text();
    f.hasta = TxtFH->text();
    f.soloMarcados = ChkSoloMarcados->isChecked();
    f.finalizados = ChkFinalizados->isChecked();
    f.tipo = OptRecibidos->isChecked()  ? FiltroMensajes::Tipo::Recibidos
             : OptEnviados->isChecked() ? FiltroMensajes::Tipo::Enviados
             : OptTodos->isChecked()    ? FiltroMensajes::Tipo::Todos
                                        : FiltroMensajes::Tipo::Todos;
    return f;
}

void FrmHistorico::CmbCuentas_Click() {
    LblCuentaActiva->setText(QStringLiteral("Cuenta Activa: ") + CmbCuentas->currentText().trimmed());
}

void FrmHistorico::CmdCargar_Click() { cargar(false); }

void FrmHistorico::recargarSinMover() { cargar(true); }

bool FrmHistorico::reelegir() {
    const int fila = filaElegida();
    if (fila < 0) return false;
    // Neither scrolled to nor shown again: the list holds still, and the preview shows it already.
    const QScopedValueRollback sinPrevia(reeligiendo_, true);
    const bool desplaza = LstTareas->hasAutoScroll();
    LstTareas->setAutoScroll(false);
    LstTareas->selectionModel()->setCurrentIndex(modelo_.index(fila, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    LstTareas->setAutoScroll(desplaza);
    return true;
}

void FrmHistorico::cargar(bool sinMover) {
    // An export reads the rows while it lets events in: they are not emptied under it.
    if (cargando_ || exportando_) return;
    const FiltroMensajes f = filtro();
    {
        // A date that cannot be read is said before anything changes: the list keeps its rows.
        const FiltroMensajes::Consulta q = f.consulta(CargaMensajes::kColumnas);
        if (!q.error.isEmpty()) {
            Dialogs::MsgBox(q.error, Dialogs::OKOnly | Dialogs::Exclamation, QStringLiteral("Aviso al operador"));
            return;
        }
    }
    cargando_ = true;
    ocupado_ = true;
    CmdCargar->setEnabled(false);
    InicializaGridKvdb(true);
    progreso_.limpiarCancelacion();
    TableroTareas::CargarComboTecnicos(*this);
    Picture2->hide();

    const StepRunner pasos(QString(), reportador());
    CargaMensajes carga(ConexionPrincipal(), modelo_, reportador());
    carga.pintarSegunEstado = ChkPintarOT->isChecked();
    const auto cancelada = [&] {
        if (!progreso_.tomarCancelacion()) return false;
        progreso_.fijarValor(progreso_.maximo());
        progreso_.mostrarEstado(QStringLiteral("Cancelado"));
        return true;
    };
    const auto mostrarIndicador = [&] {
        if (!carga.hayPrimera() || Picture2->isVisible()) return;
        const QRect r = LstTareas->visualRect(modelo_.index(0, 0));
        Picture2->setPixmap(ModeloMensajes::bandera(carga.primeraMarcada()).pixmap(Picture2->size()));
        Picture2->move(Picture2->x(), LstTareas->y() + LstTareas->viewport()->y() + r.top());
        Picture2->show();
        Picture2->raise();
    };
    // What the user sees and chose, found again in the new rows: until the held row is placed no
    // event is let in, so no click meets a list that moved. A held row that is gone is given up
    // a page after its old place.
    const ClaveMensaje elegido = elegido_;
    if (sinMover)
        quieta_->tomar();
    else
        quieta_->olvidar();
    bool colocada = !sinMover;
    bool reelegida = elegido.uidl.isEmpty() && elegido.id == 0;
    const auto sujetar = [&] {
        if (!reelegida && elegido_ == elegido) reelegida = reelegir();
        if (!colocada) colocada = quieta_->sujetar();
    };
    listaDeFinalizados_ = f.finalizados;
    bool abierta = false;
    pasos.run({
        [&] {
            modelo_.vaciar();
            // The view keeps its scroll position across the emptying: the new list would open
            // as far down as the old one was scrolled, its newest rows above the view.
            if (!sinMover) LstTareas->scrollToTop();
            progreso_.mostrarEstado(QStringLiteral("Cargando..."));
            LblStatus->repaint();
        },
        [&] {
            if (cancelada()) return;
            carga.abrir(f);
            abierta = true;
        },
    });
    if (abierta) {
        bool contada = false;
        int pagina = CargaMensajes::kPrimeraPagina;
        while (carga.hayMas()) {
            bool seguir = true;
            if (!pasos.step([&] { seguir = carga.siguientePagina(pagina); }) || !seguir) break;
            pagina = CargaMensajes::kPagina;
            if (contada) {
                const int hechas = carga.mensajes();
                progreso_.fijarValor(std::min(hechas, progreso_.maximo()));
            }
            progreso_.mostrarEstado(carga.ultimo().asunto);
            mostrarIndicador();
            sujetar();
            if (!colocada) continue;
            // The window stays alive between pages: "Cancelar" is seen here, before the next page.
            QCoreApplication::processEvents();
            if (!contada) {
                // Counted once the first screen is drawn: the count costs a scan of the filter,
                // and the first rows need not wait for it.
                contada = true;
                long total = 0;
                pasos.step([&] { total = carga.total(); });
                progreso_.fijarRango(0, static_cast<int>(std::min<long>(total, INT_MAX)));
                progreso_.fijarValor(std::min(carga.mensajes(), progreso_.maximo()));
            }
            if (cancelada()) break;
        }
        carga.detener();
        mostrarIndicador();
        sujetar();
        if (carga.mensajes() > 0) {
            FrmHistoricoEstado& e = estado();
            const CargaMensajes::Ultimo& u = carga.ultimo();
            e.eDe = u.de;
            e.ePara = u.para;
            e.eAdjunto = u.adjunto;
            e.eNombreDe = u.nombreDe;
            e.eAsunto = u.asunto;
            e.eCuenta = u.cuenta;
            e.eColor = u.color.isEmpty() && ChkPintarOT->isChecked() ? QStringLiteral("0") : u.color;
            e.eCC = u.cc;
            e.eFecha = u.fecha;
            e.eEstado = u.estado;
            e.eOT = u.ot;
            EstadoCorreo::instance().UIDLActual = u.uidl;
        }
    }
    // The chosen message left the list (or another filter does not hold it): nothing is chosen.
    if (!reelegida && elegido_ == elegido) nadaElegido();
    if (sinMover) quieta_->terminar();
    // The answers carried from other accounts' copies are stored once the list is shown, in a
    // write of their own: the load only reads, so it lists while another workstation writes.
    if (!carga.contestadosLlevados().empty()) {
        EscriturasVentana::Escritura llevar;
        llevar.escribir = [llevados = carga.contestadosLlevados()] {
            GuardarContestados(ConexionPrincipal(), llevados);
        };
        llevar.avisar = false;
        escrituras_.poner(std::move(llevar));
    }
    progreso_.mostrarEstado(QStringLiteral("Finalizado."));
    LblStatus->repaint();
    CmdCargar->setEnabled(true);
    ocupado_ = false;
    cargando_ = false;
}

bool FrmHistorico::eventFilter(QObject* objeto, QEvent* evento) {
    if (filtroComandosLista(objeto, evento)) return true;
    if (objeto == TxtFD || objeto == TxtFH) {
        auto* caja = static_cast<QLineEdit*>(objeto);
        if (evento->type() == QEvent::FocusIn) {
            // Selected after the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
        } else if (evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->text().size() == 1) {
                QChar c = tecla->text().at(0);
                FieldHelper::FilterKey(caja, c);
                if (c.isNull()) return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmHistorico::Timer1_Timer() {
    Timer1.stop();
    QCoreApplication::processEvents();
    if (contadorTimer1_ == totalSegundos_) contadorTimer1_ = 0;
    ++contadorTimer1_;
    const int resto = totalSegundos_ - contadorTimer1_;
    lbltimer->setText(
        QStringLiteral("%1:%2").arg(resto / 60, 2, 10, QLatin1Char('0')).arg(resto % 60, 2, 10, QLatin1Char('0')));
    lbltimer->repaint();
}

void FrmHistorico::Timer3_Timer() {
    LblSinLeer->hide();
    LblSinLeer->clear();
    Label7->hide();
    Image4->hide();
    const StepRunner pasos(QString(), reportador());
    pasos.step([&] {
        const QStringList lineas = DatosHistorico::avisosSinLeer();
        LblSinLeer->setText(lineas.join(QStringLiteral("\r\n")));
        if (!lineas.isEmpty()) {
            Label7->adjustSize();
            Label7->show();
            Image4->show();
            Form_Resize();  // the notice takes its place in the rows above the list
        }
    });
}

void FrmHistorico::Toolbar2_ButtonClick(int indice) {
    switch (indice) {
        case 1: vertical_ = horizontal_ = false; break;
        case 2:
            horizontal_ = true;
            vertical_ = false;
            break;
        case 3:
            vertical_ = true;
            horizontal_ = false;
            break;
        default: return;
    }
    Form_Resize();
    // A preview coming into view shows the chosen message, not one chosen before the switch.
    if ((vertical_ || horizontal_) && !(enPrevia_ == elegido_)) mostrarPrevia();
}

void FrmHistorico::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmHistorico::Form_Resize() {
    using L = Lugar;
    const int W = aTw(width());
    const int H = aTw(height());
    KvDbGrid1->hide();
    // The rows above the list take what their captions need: the list starts lower by that
    // much, and the heights below give it back. They fill the normal layout's list width in
    // every layout, so that the list keeps its top when the layout changes.
    const int bajada = acomodarCabecera(aPx(W / 2 + 2000));
    const int altos = altoDisenado(FrmHistorial, kAltoHistorial) + altoDisenado(Toolbar1, kAltoToolbar1) + aTw(bajada);

    const auto previa = [&] {
        L::arriba(Frame3, L::arriba(LstTareas) + L::alto(LstTareas) + 10);
        L::izquierda(Frame3, L::izquierda(LstTareas));
        L::ancho(Frame3, L::ancho(LstTareas));
        L::alto(Frame3, H - L::alto(LstTareas) - altos - 1300);
        Frame3->show();
        acomodarPrevia();
        const int cabecera = L::alto(LblAsunto) + L::alto(LblDe) + L::alto(LblFecha) + L::alto(LblPara) +
                             L::alto(LblCC) + L::alto(CmdResponder);
        for (QWidget* w : {static_cast<QWidget*>(RTxtMsj), static_cast<QWidget*>(Wb1)}) {
            L::ancho(w, L::ancho(Frame3) - 100);
            L::alto(w, L::alto(Frame3) - 100 - cabecera);
        }
        Wb1->move(RTxtMsj->pos());
    };
    if (vertical_) {
        L::ancho(LstTareas, W / 2 + 2000);
        L::alto(LstTareas, (H - altos - 1300) / 2);
        previa();
        L::alto(Frame9, H - L::alto(CmbTecnicos) - 800 - (L::arriba(CmbTecnicos) - 100));
    } else if (horizontal_) {
        L::ancho(LstTareas, W - 400);
        L::alto(LstTareas, (H - altos - 1300) / 2);
        Frame9->hide();
        previa();
    } else {
        Frame3->hide();
        L::ancho(LstTareas, W / 2 + 2000);
        L::alto(LstTareas, H - altos - 1300);
        L::alto(Frame9, H - L::alto(CmbTecnicos) - 800 - (L::arriba(CmbTecnicos) - 100));
    }

    L::izquierda(Picture2, L::izquierda(LstTareas) + 300);
    Picture2->raise();
    // The technician's combo sits under the tool bar (acomodarCabecera), the board 100 twips
    // under the combo; the board's height above gave back what the combo moved down.
    if (!horizontal_) Frame9->show();
    L::arriba(Frame9, L::arriba(CmbTecnicos) + L::alto(CmbTecnicos) + 100);
    L::izquierda(Frame9, L::izquierda(LstTareas) + L::ancho(LstTareas) + 100);
    L::ancho(Frame9, W - L::ancho(LstTareas) - 500);
    L::ancho(Frame10, L::ancho(Frame9) - 180);
    L::arriba(Frame10, 100);
    L::ancho(CLIENTE, L::ancho(Frame10) / 4 - 100);
    L::izquierda(CLIENTE, 120);
    L::izquierda(DESCADICIONAL, L::izquierda(CLIENTE) + L::ancho(CLIENTE) + 50);
    L::ancho(DESCADICIONAL, L::ancho(Frame10) - L::ancho(CLIENTE) - 200);
    L::arriba(lbldesc, L::arriba(CLIENTE) + L::alto(DESCADICIONAL) + 50);
    L::arriba(RTxtMensaje, L::arriba(lbldesc) + L::alto(lbldesc) + 50);
    L::ancho(RTxtMensaje, L::ancho(CLIENTE) + L::ancho(DESCADICIONAL));
    L::alto(RTxtMensaje,
            L::alto(Frame10) - L::alto(CLIENTE) - L::alto(DESCADICIONAL) - L::alto(lbldesc) - L::alto(Label8));
    RTxtMensaje->show();
    WbTareas->hide();
    WbTareas->setGeometry(RTxtMensaje->geometry());
    picMailOrg->raise();
    L::izquierda(picMailOrg, L::izquierda(Label8) + L::ancho(CLIENTE) + L::ancho(DESCADICIONAL) - L::ancho(picMailOrg));
    L::arriba(LblProceso, L::arriba(Frame10) + L::alto(Frame10) + 50);
    L::izquierda(LstOT, L::izquierda(CLIENTE));
    L::arriba(LstOT, L::arriba(LblProceso) + L::alto(LblProceso) + 50);
    L::ancho(LstOT, L::ancho(CLIENTE) + L::ancho(DESCADICIONAL) + 150);
    L::alto(LstOT, L::alto(Frame9) - L::alto(Frame10) - 500);
    L::arriba(List3, L::arriba(CLIENTE) + L::alto(CLIENTE));
    L::izquierda(List3, L::izquierda(CLIENTE));
    L::arriba(CmdGuardarOT, L::arriba(CmbTecnicos));
    L::izquierda(CmdGuardarOT, L::izquierda(CmbTecnicos) + L::ancho(CmbTecnicos) + 100);
    L::arriba(CmdconsultarOT, L::arriba(CmdGuardarOT));
    L::izquierda(CmdconsultarOT, L::izquierda(CmdGuardarOT) + L::ancho(CmdGuardarOT) + 100);
    L::arriba(CmdBorrarOT, L::arriba(CmdGuardarOT));
    L::izquierda(CmdBorrarOT, L::izquierda(CmdconsultarOT) + L::ancho(CmdconsultarOT) + 100);
}

namespace {

// The preview ignores every error: a step that fails is skipped and the next one runs.
template <typename F>
void ignorandoErrores(F&& paso) {
    try {
        paso();
    } catch (const std::exception&) {}
}

}  // namespace

void FrmHistorico::LstTareas_Click() {
    if (modelo_.filas() == 0) return;
    const QModelIndex actual = LstTareas->currentIndex();
    if (!actual.isValid()) return;
    const FilaMensaje& fila = modelo_.fila(actual.row());
    const ClaveMensaje clave{fila.id, QString::fromUtf8(fila.uidl())};
    elegido_ = clave;
    ignorandoErrores([&] {
        cmdDelete->setEnabled(true);
        cmdView->setEnabled(true);
    });
    ignorandoErrores([&] {
        const QRect r = LstTareas->visualRect(actual);
        Picture2->move(Picture2->x(), LstTareas->y() + LstTareas->viewport()->y() + r.top());
    });
    ignorandoErrores([&] { CmdGenerarOT->setEnabled(fila.ot().trimmed().isEmpty()); });
    ignorandoErrores([&] {
        const auto m = DatosHistorico::leerMensaje(DatosHistorico::Vista::Mensajes, clave);
        Picture2->setPixmap(ModeloMensajes::bandera(m && m->marcado).pixmap(Picture2->size()));
    });
    if (!vertical_ && !horizontal_) return;
    mostrarPrevia();
}

void FrmHistorico::vaciarPrevia() {
    enPrevia_ = {};
    for (QLabel* l : {LblUID, LblAsunto, LblDe, LblFecha, LblPara, LblCC, ImgMarca}) l->clear();
    Adjuntos->cargar(QString());
    RTxtMsj->clear();
    RTxtMsj->show();
    Wb1->hide();
}

void FrmHistorico::nadaElegido() {
    elegido_ = {};
    LstTareas->selectionModel()->clear();
    vaciarPrevia();
    cmdDelete->setEnabled(false);
    cmdView->setEnabled(false);
}

void FrmHistorico::mostrarPrevia() {
    const ClaveMensaje clave = elegido_;
    FrmHistoricoEstado& e = estado();
    std::optional<DatosHistorico::Mensaje> m;
    if (clave.id != 0 || !clave.uidl.isEmpty())
        ignorandoErrores([&] { m = DatosHistorico::leerMensaje(DatosHistorico::Vista::MensajesConOrden, clave); });
    if (!m) {
        // Nothing chosen, or the message is no longer stored: no message shows.
        vaciarPrevia();
        return;
    }
    enPrevia_ = clave;
    const QString uidl = m->uidl;
    LblUID->setText(uidl);
    ignorandoErrores([&] {
        if (ArchivoExiste(e.ArchTemp)) QFile::remove(e.ArchTemp);
    });
    ignorandoErrores([&] {
        const QString& cuerpo = m->cuerpo;
        const PaginaMensaje::Formato formato = PaginaMensaje::formatoPrevia(m->status, cuerpo, m->tipo);
        // Text and rich text are shown as pages too: the engine lays out any text off this
        // thread, where a rich-text box would spend seconds on a hostile one.
        if (formato == PaginaMensaje::Formato::SinCambio) return;
        QString carpeta = PaginaMensaje::carpetaMensaje(e.DirAdjuntos, uidl);
        if (!carpeta.isEmpty()) CrearTemp(carpeta, 1);
        Wb1->setCarpeta(carpeta);
        Wb1->mostrarCuerpo(formato, cuerpo, carpeta.isEmpty() ? QString() : e.ArchTemp);
        Wb1->show();
        RTxtMsj->hide();
    });
    ignorandoErrores([&] {
        LblAsunto->setText(asuntoMostrado(m->asunto.trimmed()));
        LblDe->setText(m->de.trimmed());
        LblFecha->setText(m->fechaHora.trimmed());
        LblPara->setText(m->para.trimmed());
        LblCC->setText(m->cc.trimmed());
    });
    ignorandoErrores([&] { CargaAdjuntos(uidl); });
    ignorandoErrores([&] { ImgMarca->setPixmap(ModeloMensajes::bandera(m->marcado).pixmap(ImgMarca->size())); });
    ignorandoErrores([&] {
        // The search passes over the rows it finds: only a row the user chose is read.
        if (!m->leido && !buscando_) RegistraLeido(uidl, Sesion::instance().UsuarioLogeado);
    });
}

void FrmHistorico::LstTareas_DblClick() {
    if (modelo_.filas() == 0) return;
    cmdView_Click();
}

void FrmHistorico::RegistraLeido(const QString& UIDL, const QString& usuario) {
    if (UIDL.isEmpty()) return;
    Q_UNUSED(usuario);  // the session's user, read when the mark is written
    // A mark waits its turn like any list write (another workstation may hold the database):
    // the rows chosen meanwhile are marked together once it is over.
    if (!leidasEnEspera_.contains(UIDL)) leidasEnEspera_ << UIDL;
    if (!escrituras_.ocupada()) marcarLeidas();
}

void FrmHistorico::CrearTemp(QString& NombreArch, int segundo) {
    const QString nombre = PaginaMensaje::CrearTemp(NombreArch);
    if (segundo == 1) {
        estado().ArchTemp = nombre;
    } else {
        FrmWbCorreoEstado::instance().ArchTmp2 = nombre;
    }
}

bool FrmHistorico::writeStyleCSS(const QString& strDirectorio) { return PaginaMensaje::writeStyleCSS(strDirectorio); }

void FrmHistorico::CargaAdjuntos(const QString& lUIDL) {
    Adjuntos->cargar(PaginaMensaje::carpetaMensaje(estado().DirAdjuntos, lUIDL));
}

bool FrmHistorico::ExisteEnList(const QString& clave) const {
    for (int i = 0; i < modelo_.filas(); ++i) {
        const QString texto = modelo_.data(modelo_.index(i, ModeloMensajes::ColUIDL)).toString();
        if (texto.compare(clave, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

void FrmHistorico::lblAbrirCarpeta_Click() {
    const QString raiz = estado().DirAdjuntos;
    if (raiz.isEmpty()) return;
    const QString carpeta = PaginaMensaje::carpetaMensaje(raiz, LblUID->text().trimmed());
    if (!carpeta.isEmpty()) AperturaArchivos::abrirCarpeta(carpeta, {raiz});
}

void FrmHistorico::LblAdjuntos_Click(int Index) {
    const QString raiz = estado().DirAdjuntos;
    const QString carpeta = PaginaMensaje::carpetaMensaje(raiz, LblUID->text().trimmed());
    if (carpeta.isEmpty() || Index < 0 || Index >= Adjuntos->cantidad()) return;
    AperturaArchivos::abrirArchivo(carpeta + Adjuntos->nombre(Index), {carpeta, raiz});
}

void FrmHistorico::MostrarMensaje(const ClaveMensaje& clave) {
    FrmWbCorreo* v = FrmWbCorreo::instance();
    FrmWbCorreoEstado& ev = FrmWbCorreoEstado::instance();
    try {
        if (const auto m = DatosHistorico::leerMensaje(DatosHistorico::Vista::Mensajes, clave)) {
            if (ArchivoExiste(ev.ArchTmp2)) QFile::remove(ev.ArchTmp2);
            const QString& uidl = m->uidl;
            v->LblUID->setText(uidl);
            v->LblAsunto->setText(asuntoMostrado(m->asunto));
            v->LblDe->setText(m->de);
            v->LblPara->setText(m->para);
            v->LblCC->setText(m->cc);
            v->LblFecha->setText(m->fechaHora);
            const QString& cuerpo = m->cuerpo;
            QString carpeta = PaginaMensaje::carpetaMensaje(estado().DirAdjuntos, uidl);
            if (!carpeta.isEmpty()) CrearTemp(carpeta, 2);
            v->wbExplorer->setCarpeta(carpeta);
            v->wbExplorer->mostrarCuerpo(PaginaMensaje::formatoVentana(m->status, cuerpo, m->tipo), cuerpo,
                                         carpeta.isEmpty() ? QString() : ev.ArchTmp2);
            v->wbExplorer->show();
            v->RTxtMsj->hide();
            v->CargaAdjuntos(uidl);
            v->CargaDatosOT(uidl);
            v->Image1->setPixmap(ModeloMensajes::bandera(m->marcado).pixmap(v->Image1->size()));
            if (!m->leido) RegistraLeido(uidl, Sesion::instance().UsuarioLogeado);
        }
        FrmWbCorreo::mostrar();
    } catch (const BuzonError& e) {
        if (e.info().number != 0) Dialogs::MsgBox(TextoFalla(FormaFalla::ErrorNumero, e), Dialogs::OKOnly);
    }
}

void FrmHistorico::cmdView_Click() {
    cmdView->setEnabled(false);
    const int fila = filaElegida();
    if (fila < 0) return;
    if (modelo_.data(modelo_.index(fila, ModeloMensajes::ColID)).toString().isEmpty()) return;
    MostrarMensaje(claveSeleccionada());
    cmdView->setEnabled(true);
}

void FrmHistorico::LblVerMailOrg_Click() { MostrarMensaje(ClaveMensaje{0, LblTempMail->text().trimmed()}); }
