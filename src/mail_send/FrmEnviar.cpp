#include "mail_send/FrmEnviar.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "commontools/Interaction.h"
#include "core/EstadoCorreo.h"
#include "core/GenTmp.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dialogs/Dialogs.h"
#include "dialogs/FileDialog.h"
#include "fields/FieldHelper.h"
#include "fields/KeyPreview.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "lookup/LookupWindow.h"
#include "mail_send/ConsultaDestinatarios.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/EnviosEnCurso.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/HtmlCorreo.h"
#include "mail_send/MovimientoEnvio.h"
#include "mail_send/ServicioEnvio.h"
#include "motorweb/EngineHost.h"
#include "motorweb/TextoPagina.h"
#include "richtext/RichTextBox.h"
#include "windows/SetupForm.h"
#include "workstation/Workstation.h"

namespace {


FrmEnviarEstado& estado() { return FrmEnviarEstado::instance(); }

QPushButton* boton(const QString& nombre, const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

// The entry boxes of sender, recipient and attachments are light green, as the suite has them.
void verdeClaro(QWidget* w) { w->setStyleSheet(QStringLiteral("background-color: #C0FFC0;")); }

// A box the person writes plain text in, whatever its length (the paste rule of RichTextBox).
RichTextBox* cajaDeTexto(QWidget* parent) {
    auto* caja = new RichTextBox(parent);
    caja->setAcceptRichText(false);
    caja->setTabChangesFocus(true);
    return caja;
}

}  // namespace

void FrmEnviar::descargar() {
    if (!cargada()) return;
    FrmEnviar* ventana = instance();
    if (ventana->enviando_) {
        // The send under way goes on by itself (EnviosEnCurso) and the window is free for the
        // next message; between two sends of a list (a box of the first one open) the window
        // goes when they are over.
        ventana->hide();
        ventana->descargarAlTerminar_ = true;
        if (!ventana->servicio_->enCurso()) return;
        // Its end says what the window would have said: a success only where the window confirms
        // one (a page mail, outside an event's send).
        const FrmEnviarEstado& st = estado();
        EnviosEnCurso::instance().ceder(ventana->servicio_, ventana->destinatarios_.pendientes(),
                                        st.MostrarAntes && st.IdEvento.trimmed().isEmpty());
        ventana->servicio_ = ventana->nuevoServicio();
        ventana->destinatarios_.empezar({});
        ventana->enviando_ = false;
    }
    estado().EnvioManual = false;
    VentanaUnica<FrmEnviar>::descargar();
}

FrmEnviar::FrmEnviar()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    construir();
    servicio_ = nuevoServicio();
    CargarCuentaEnvio();
}

ServicioEnvio* FrmEnviar::nuevoServicio() {
    auto* servicio = new ServicioEnvio(this);
    servicio->setObjectName(QStringLiteral("ServicioEnvio"));
    connect(servicio, &ServicioEnvio::estadoCambiado, this, [this](const QString& linea) {
        lstStatus->clear();
        AgregarEstado(linea);
    });
    connect(servicio, &ServicioEnvio::avanceCambiado, this, &FrmEnviar::MostrarAvance);
    connect(servicio, &ServicioEnvio::terminado, this, &FrmEnviar::alTerminarEnvio);
    return servicio;
}

FrmEnviar::~FrmEnviar() {
    // Deleted by someone else than descargar(): the state must not stay in the manual mode.
    if (cargada() && instance() == this) estado().EnvioManual = false;
}

void FrmEnviar::CmdVistaPrevia_Click() {
    // The preview lives with the utilities, registered at start-up; without them, nothing.
    const auto& mostrar = Registro::vistaPrevia().mostrar;
    const int i = campo(QStringLiteral("Mensaje"));
    auto* mensaje = i >= 0 ? qobject_cast<RichTextBox*>(TxtFields->box(i)) : nullptr;
    if (mostrar && mensaje) mostrar(mensaje->content(), 1, 1, 1, 1, 1);
}

void FrmEnviar::construir() {
    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);

    auto* datos = new QGroupBox(QStringLiteral("Datos de email"), this);
    auto* g = new QGridLayout(datos);
    auto linea = [&](const QString& dataField, int largo) {
        auto* box = new QLineEdit(datos);
        box->setMaxLength(largo);
        TxtFields->add(box, dataField);
        return box;
    };
    QLineEdit* de = linea(QStringLiteral("De"), 150);
    // A recipient list filled by a caller may be longer than a person types: a list cut short
    // would send to an address nobody chose.
    QLineEdit* para = linea(QStringLiteral("Para"), 32767);
    QLineEdit* asunto = linea(QStringLiteral("Asunto"), 150);
    verdeClaro(de);
    verdeClaro(para);
    // Whatever a caller puts in the box, it shows the address the mail goes from.
    connect(de, &QLineEdit::textChanged, this, &FrmEnviar::mostrarRemitente);
    txtAttach = new QLineEdit(datos);
    txtAttach->setObjectName(QStringLiteral("txtAttach"));
    verdeClaro(txtAttach);
    cmdBrowse = boton(QStringLiteral("cmdBrowse"), QStringLiteral("..."), datos);
    cmdBrowse->setToolTip(QStringLiteral("Buscar"));
    CmdAbrir = boton(QStringLiteral("CmdAbrir"), QStringLiteral("Abrir"), datos);
    CmdAbrir->setToolTip(QStringLiteral("Abrir"));
    g->addWidget(new QLabel(QStringLiteral(" De:"), datos), 0, 0);
    g->addWidget(de, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Para:"), datos), 1, 0);
    g->addWidget(para, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Asunto:"), datos), 2, 0);
    g->addWidget(asunto, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Adjunto:"), datos), 3, 0);
    g->addWidget(txtAttach, 3, 1);
    g->addWidget(cmdBrowse, 3, 2);
    g->addWidget(CmdAbrir, 3, 3);

    auto* mensaje = new QGroupBox(QStringLiteral("Mensaje"), this);
    auto* m = new QVBoxLayout(mensaje);
    TxtComen = cajaDeTexto(mensaje);
    TxtComen->setObjectName(QStringLiteral("TxtComen"));
    TxtComen->setFixedHeight(70);
    OptArriba = new QRadioButton(QStringLiteral("Arriba del mensaje"), mensaje);
    OptArriba->setObjectName(QStringLiteral("OptArriba"));
    OptAbajo = new QRadioButton(QStringLiteral("Debajo del mensaje"), mensaje);
    OptAbajo->setObjectName(QStringLiteral("OptAbajo"));
    auto* opciones = new QVBoxLayout;
    opciones->addWidget(OptArriba);
    opciones->addWidget(OptAbajo);
    opciones->addStretch();
    auto* comentario = new QHBoxLayout;
    comentario->addWidget(TxtComen, 1);
    comentario->addLayout(opciones);
    RichTextBox* texto = cajaDeTexto(mensaje);
    TxtFields->add(texto, QStringLiteral("Mensaje"));
    WebBrowser1 = new EngineHost(EngineHost::Uso::Lectura, mensaje);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The page is shown, never followed: its links do nothing here.
    WebBrowser1->alEnlace = [](const QUrl&) {};
    m->addLayout(comentario);
    m->addWidget(texto, 1);
    m->addWidget(WebBrowser1, 1);
    // As designed: the comment, its options and the page are hidden; the load decides.
    TxtComen->hide();
    OptArriba->hide();
    OptAbajo->hide();
    WebBrowser1->hide();
    texto->setMinimumSize(560, 220);
    WebBrowser1->setMinimumSize(560, 220);

    auto* estadoEnvio = new QGroupBox(QStringLiteral("Estado"), this);
    auto* e = new QHBoxLayout(estadoEnvio);
    lstStatus = new QListWidget(estadoEnvio);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setStyleSheet(QStringLiteral("background-color: #808080; color: #FFFFFF;"));
    lstStatus->setFixedHeight(50);
    lblProgress = new QLabel(QStringLiteral("%"), estadoEnvio);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setFrameShape(QFrame::Box);
    lblProgress->setMinimumWidth(60);
    e->addWidget(lstStatus, 1);
    e->addWidget(lblProgress);

    cmdSend = boton(QStringLiteral("cmdSend"), QStringLiteral("[F2] Enviar Email"), this);
    CmdConsultar = boton(QStringLiteral("CmdConsultar"), QStringLiteral("[F5] Consultar"), this);
    cmdExit = boton(QStringLiteral("cmdExit"), QStringLiteral("[ESC] Salir"), this);
    CmdVistaPrevia = boton(QStringLiteral("CmdVistaPrevia"), QStringLiteral("Vista previa"), this);
    CmdVistaPrevia->hide();
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdSend);
    botones->addWidget(CmdConsultar);
    botones->addStretch();
    botones->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(datos);
    layout->addWidget(mensaje, 1);
    layout->addWidget(estadoEnvio);
    layout->addLayout(botones);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSend, &QPushButton::clicked, this, &FrmEnviar::cmdSend_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmEnviar::CmdConsultar_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmEnviar::cmdExit_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmEnviar::cmdBrowse_Click);
    connect(CmdAbrir, &QPushButton::clicked, this, [this] { AbrirAdjunto(txtAttach->text(), true); });
    connect(CmdVistaPrevia, &QPushButton::clicked, this, &FrmEnviar::CmdVistaPrevia_Click);
    // Only F2 is the window's own key; the captions' F5 and ESC are not.
    connect(new KeyPreview(this), &KeyPreview::keyDown, this, [this](int* keyCode, Qt::KeyboardModifiers) {
        if (*keyCode == Qt::Key_F2) {
            *keyCode = 0;
            cmdSend_Click();
        }
    });
}

void FrmEnviar::CargarCuentaEnvio() {
    FrmEnviarEstado& st = estado();
    st.CuentaEnvio = CuentaEnvio::Cargar(Sesion::instance().UsuarioLogeado);
    CommonTools::SetupForm(this, false);
    mostrarRemitente();
    EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()};
    QWidget* mensaje = TxtFields->box(campo(QStringLiteral("Mensaje")));
    if (st.MostrarAntes) {
        WebBrowser1->show();
        // The page reads the pictures of its own folder, as it will when mailed.
        paginaWeb_ = st.ArchivoWeb;
        WebBrowser1->mostrar(QUrl::fromLocalFile(paginaWeb_), QFileInfo(paginaWeb_).absolutePath() + QLatin1Char('/'));
    }
    if (st.EnvioManual) {
        WebBrowser1->hide();
        mensaje->show();
        TxtComen->hide();
        OptArriba->hide();
        OptAbajo->hide();
    } else {
        TxtComen->show();
        OptArriba->show();
        OptAbajo->show();
        mensaje->hide();
    }
}

void FrmEnviar::mostrarRemitente() {
    auto* de = qobject_cast<QLineEdit*>(TxtFields->box(campo(QStringLiteral("De"))));
    const ::CuentaEnvio& cuenta = estado().CuentaEnvio;
    // Setting the box below comes back here through textChanged.
    if (!de || mostrandoRemitente_) return;
    mostrandoRemitente_ = true;
    de->setReadOnly(cuenta.decideRemitente());
    const QString remitente = cuenta.remitenteDelEnvio(de->text());
    if (cuenta.decideRemitente() && de->text() != remitente) de->setText(remitente);
    mostrandoRemitente_ = false;
}

int FrmEnviar::campo(const QString& dataField) const { return FieldHelper::FieldIndex(dataField, *TxtFields); }

QString FrmEnviar::texto(const QString& dataField) const { return TxtFields->text(campo(dataField)); }

void FrmEnviar::cmdSend_Click() {
    // F2 reaches here while a send is pending: the window answers the person meanwhile.
    if (enviando_) return;
    const bool multiple = texto(QStringLiteral("Para")).trimmed().compare(kSeleccionMultiple, Qt::CaseInsensitive) == 0;
    const QStringList lista = multiple ? EstadoCorreo::instance().ListaDestinatarios : QStringList();
    // The server took the message on screen for some of these already, whatever was not
    // completed after: they must not get it twice unless the person says so.
    // The same when the server got it whole and never confirmed it: it may have it.
    if (quizasEnviado_
            ? !EnviarOtraVez(true)
            : !destinatarios_.confirmarReenvio(multiple ? lista : QStringList{texto(QStringLiteral("Para"))}))
        return;
    enviando_ = true;
    quizasEnviado_ = false;
    // Every recipient of a multiple send gets the message as it was when the send began, with
    // the comment once.
    mensajeOriginal_ = texto(QStringLiteral("Mensaje"));
    mensajeRegistrado_ = QString();
    abandonado_ = false;
    multiple_ = multiple;
    destinatarios_.empezar(lista);
    if (multiple_) {
        siguienteDestinatario();
        return;
    }
    destinatario_ = texto(QStringLiteral("Para"));
    // Nothing was sent (no recipient): the window is left as it was, its mode too.
    if (!enviarUno()) enviando_ = false;
}

void FrmEnviar::siguienteDestinatario() {
    while (const std::optional<QString> siguiente = destinatarios_.siguiente()) {
        destinatario_ = *siguiente;
        TxtFields->setText(campo(QStringLiteral("Para")), destinatario_);
        // A fresh page of its own: the caller's page (ArchivoWeb) is neither overwritten nor deleted.
        QString extension = QStringLiteral("htm");
        paginaTemporal_.clear();
        GenTmp(GenTmpModo::Crear, mensajeOriginal_, extension, paginaTemporal_);
        estado().ArchivoWeb = paginaTemporal_;
        if (enviarUno()) return;
        destinatarios_.noLlego(destinatario_, QStringLiteral("no se pudo iniciar el envío"));
        GenTmp(GenTmpModo::Borrar, QString(), extension, paginaTemporal_);
    }
    terminarEnvios();
}

bool FrmEnviar::enviarUno() {
    const int para = campo(QStringLiteral("Para"));
    const QString destinatarios = CuerpoEnvio::Destinatarios(texto(QStringLiteral("Para")));
    if (destinatarios != texto(QStringLiteral("Para"))) TxtFields->setText(para, destinatarios);

    MensajeEnvio mensaje;
    mensaje.de = texto(QStringLiteral("De"));
    mensaje.para = destinatarios;
    mensaje.asunto = texto(QStringLiteral("Asunto"));
    mensaje.mensaje = mensajeOriginal_;
    mensaje.adjuntos = txtAttach->text();
    mensaje.comentario = TxtComen->Text();
    mensaje.comentarioArriba = OptArriba->isChecked();
    mensaje.imagenes = imagenesDePagina();
    mensaje.pagina = paginaWeb_.isEmpty() ? QUrl() : QUrl::fromLocalFile(paginaWeb_);

    cmdSend->setEnabled(false);
    if (servicio_->iniciar(estado(), mensaje)) return true;
    cmdSend->setEnabled(true);
    return false;
}

void FrmEnviar::alTerminarEnvio(const ResultadoEnvio& r) {
    if (r.enviado)
        destinatarios_.llego(destinatario_);
    else
        destinatarios_.noLlego(destinatario_, r.texto);
    if (!r.sinConfirmar.isEmpty()) quizasEnviado_ = true;
    // A message the server took is sent, whatever came after it.
    abandonado_ = r.abandonado && !r.enviado;
    if (r.enviado) mensajeRegistrado_ = r.mensajeRegistrado;
    // An event's window is never seen; hidden, it waits for its caller to unload it.
    if (r.enviado && !r.abandonado && !estado().IdEvento.trimmed().isEmpty()) hide();
    lblProgress->clear();
    if (!multiple_) {
        terminarEnvios();
        return;
    }
    QString extension = QStringLiteral("htm");
    GenTmp(GenTmpModo::Borrar, QString(), extension, paginaTemporal_);
    if (r.abandonado) {
        // Given up: the recipients not reached yet did not get it either.
        destinatarios_.dejar(QStringLiteral("no se intentó: el envío se abandonó"));
        terminarEnvios();
        return;
    }
    siguienteDestinatario();
}

void FrmEnviar::terminarEnvios() {
    FrmEnviarEstado& st = estado();
    enviando_ = false;
    cmdSend->setEnabled(true);
    if (multiple_) decirDestinatarios();
    if (!destinatarios_.noAlcanzados().isEmpty()) {
        // A failure, ignored or not, keeps the window as the person left it: the message as
        // typed (never the comment joined to it, which a second send would add again), the
        // comment, the mode and the message it answers, so F2 sends it again as it was.
        TxtFields->setText(campo(QStringLiteral("Mensaje")), mensajeOriginal_);
        if (descargarAlTerminar_) descargar();
        return;
    }
    if (!mensajeRegistrado_.isNull()) TxtFields->setText(campo(QStringLiteral("Mensaje")), mensajeRegistrado_);
    st.EnvioManual = false;
    st.UIDLContestado.clear();
    // One the server may not have stays on screen, F2 asking first.
    if (descargarAlTerminar_ || (st.MostrarAntes && !abandonado_ && !quizasEnviado_)) descargar();
}

void FrmEnviar::decirDestinatarios() {
    const QStringList enviados = destinatarios_.alcanzados();
    const QStringList sinEnviar = destinatarios_.noAlcanzados();
    if (!enviados.isEmpty()) AgregarEstado(QStringLiteral("Enviado a: ") + enviados.join(QStringLiteral("; ")));
    if (sinEnviar.isEmpty()) return;
    AgregarEstado(QStringLiteral("No se envió a: ") + sinEnviar.join(QStringLiteral("; ")));
    // The next send goes to those alone: the address itself, or the list of them.
    EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()} + sinEnviar;
    TxtFields->setText(campo(QStringLiteral("Para")), sinEnviar.size() == 1 ? sinEnviar.first() : kSeleccionMultiple);
    Dialogs::MsgBox(destinatarios_.resumen(), Dialogs::Exclamation, QStringLiteral("Estado de envío"));
}

void FrmEnviar::RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador) {
    const FrmEnviarEstado& st = estado();
    DatosEnvio datos;
    datos.de = st.CuentaEnvio.remitenteDelEnvio(texto(QStringLiteral("De")));
    datos.para = texto(QStringLiteral("Para"));
    datos.asunto = texto(QStringLiteral("Asunto"));
    datos.mensaje = texto(QStringLiteral("Mensaje"));
    datos.adjunto = txtAttach->text();
    datos.tc = st.TC;
    datos.idComprobante = st.IdComprobante;
    datos.cuenta = st.Cuenta;
    datos.cuentaEmail = st.CuentaEnvio.cuentaDelRegistro();
    MovimientoEnvio::Grabar(datos, HayError, TextoError, CodigoActivador);
}

void FrmEnviar::ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString&) {
    MovimientoEnvio::MarcarContestado(Usuario, UIDL);
}

QString FrmEnviar::ColorARGB(const QString& Color) { return ColorAHtml(Color); }

void FrmEnviar::CmdConsultar_Click() {
    const std::optional<QStringList> valores = ConsultarDestinatarios();
    if (!valores) return;
    QString destinatario;
    if (!valores->isEmpty()) {
        for (const QString& valor : *valores) destinatario = destinatario.isEmpty() ? valor : kSeleccionMultiple;
    }
    TxtFields->setText(campo(QStringLiteral("Para")), destinatario);
}

void FrmEnviar::cmdBrowse_Click() {
    FileDialog dialogo;
    dialogo.DialogTitle = QStringLiteral("Select File Attachment(s)");
    dialogo.Filter = QStringLiteral(
        "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
    if (!dialogo.ShowOpen()) {
        // The suite's dialog reports a cancel as an error, and the window shows it.
        Dialogs::MsgBox(QStringLiteral("Se seleccionó Cancelar."), Dialogs::Critical, QStringLiteral("Error"));
        return;
    }
    const QString actual = txtAttach->text();
    txtAttach->setText(actual.isEmpty() ? dialogo.FileName : actual + QLatin1Char(';') + dialogo.FileName);
}

void FrmEnviar::cmdExit_Click() {
    estado().EnvioManual = false;
    descargar();
}

void FrmEnviar::closeEvent(QCloseEvent* event) {
    event->accept();
    descargar();
}

void FrmEnviar::AbrirAdjunto(const QString& QueArchivo, bool) {
    QString archivo = QueArchivo;
    if (!archivo.contains(QLatin1Char('"')) && archivo.contains(QLatin1Char(' ')))
        archivo = QLatin1Char('"') + archivo + QLatin1Char('"');
    Workstation::ShellOpen(archivo);
}

void FrmEnviar::MostrarAvance(int valor) { lblProgress->setText(QString::number(valor) + QLatin1Char('%')); }

void FrmEnviar::AgregarEstado(const QString& linea) {
    lstStatus->addItem(linea);
    lstStatus->setCurrentRow(lstStatus->count() - 1);
    lstStatus->clearSelection();
}

QStringList FrmEnviar::imagenesDePagina() const {
    if (paginaWeb_.isEmpty()) return {};
    // Read from the file, in one pass: the page may be a stored reply of any shape.
    QFile pagina(paginaWeb_);
    if (!pagina.open(QIODevice::ReadOnly)) return {};
    QStringList fuentes = TextoPagina::imagenes(TextoPagina::decodificar(pagina.readAll()));
    // The message goes out as stored, and so do its pictures: the page shown leaves out those
    // past the preview's bounds (or of a kind it cannot measure), the mail carries every one of
    // the files beside the page, by the names the message gives them.
    const QString carpeta = QFileInfo(QFileInfo(paginaWeb_).absolutePath()).canonicalFilePath() + QLatin1Char('/');
    const QUrl base = QUrl::fromLocalFile(paginaWeb_);
    for (const QString& fuente : CuerpoEnvio::FuentesDeImagenes(mensajeOriginal_)) {
        if (fuentes.contains(fuente)) continue;
        const QUrl url = base.resolved(QUrl(CuerpoEnvio::FuenteLeida(fuente)));
        if (!url.isLocalFile()) continue;
        const QString archivo = QFileInfo(url.toLocalFile()).canonicalFilePath();
        if (!archivo.isEmpty() && archivo.startsWith(carpeta) && QFileInfo(archivo).isFile()) fuentes << fuente;
    }
    return fuentes;
}
