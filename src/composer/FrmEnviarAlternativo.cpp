#include "composer/FrmEnviarAlternativo.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>
#include <functional>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "composer/ComboDesplegable.h"
#include "composer/EnvioAlternativo.h"
#include "composer/FrmEnviarAlternativoEstado.h"
#include "composer/GenerarHTMLTIcket.h"
#include "composer/MovimientoRespuesta.h"
#include "composer/RedaccionDevuelta.h"
#include "core/EstadoCorreo.h"
#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/FileDialog.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/KeyPreview.h"
#include "fields/TextBoxArray.h"
#include "htmleditor/HtmlEditor.h"
#include "lookup/LookupWindow.h"
#include "mail_send/ConsultaDestinatarios.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/EnviosEnCurso.h"
#include "mail_send/RegistrosPendientes.h"
#include "mail_send/ServicioEnvio.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "richtext/RichTextBox.h"
#include "windows/SetupForm.h"

namespace {

const QUrl kPaginaInicial(QStringLiteral("qrc:/composer/HTML_0.htm"));

FrmEnviarAlternativoEstado& estado() { return FrmEnviarAlternativoEstado::instance(); }

QPushButton* boton(const char* nombre, const QString& texto, QWidget* parent, bool negrita = false) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    if (negrita) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

QLabel* etiqueta(const char* nombre, const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// Entry fields, the hidden list and the drop-downs are light green, as the suite has them.
void verdeClaro(QWidget* w) { w->setStyleSheet(QStringLiteral("background-color: #C0FFC0;")); }

// Every step of the load runs, whatever the one before did: a window without its start page
// or its contacts still sends.
void paso(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const BuzonError&) {
    } catch (const std::exception&) {
    }
}

}  // namespace

void FrmEnviarAlternativo::descargar() {
    if (!cargada()) return;
    FrmEnviarAlternativo* w = instance();
    if (w->enviando_) {
        w->hide();
        w->descargarAlTerminar_ = true;
        // The send goes on by itself and the window is free for the next message; one still
        // reading the editor's document is handed over as soon as it starts.
        if (!w->cederEnvio()) return;
    }
    estado().terminarUso();
    VentanaUnica<FrmEnviarAlternativo>::descargar();
    // A message put back while this one was open takes the composer now.
    QTimer::singleShot(0, [] { AbrirRedaccionDevuelta(); });
}

bool FrmEnviarAlternativo::cederEnvio() {
    if (!servicio_->enCurso()) return false;
    // A message the window was filled with by a caller's request goes back on screen if its send
    // does not reach everyone: what was typed is not lost with the window.
    EnviosEnCurso::Devolucion devolucion;
    if (pedido_) {
        devolucion.aviso = AvisoRedaccionDevuelta;
        devolucion.volver = [d = redaccion()](bool llego, const QStringList& faltan) {
            DevolverRedaccion(d, llego, faltan);
        };
    }
    EnviosEnCurso::instance().ceder(servicio_, destinatarios_.pendientes(), estado().IdEvento.isEmpty(),
                                    std::move(devolucion));
    servicio_ = nuevoServicio();
    destinatarios_.empezar({});
    enviando_ = false;
    return true;
}

ServicioEnvio* FrmEnviarAlternativo::nuevoServicio() {
    auto* servicio = new ServicioEnvio(this);
    servicio->setObjectName(QStringLiteral("ServicioEnvio"));
    connect(servicio, &ServicioEnvio::terminado, this, &FrmEnviarAlternativo::alTerminarEnvio);
    return servicio;
}

FrmEnviarAlternativo::FrmEnviarAlternativo()
    : QWidget(nullptr, Qt::Window),
      marcaCita_(QStringLiteral("buzoncita") + QUuid::createUuid().toString(QUuid::Id128)) {
    setObjectName(QStringLiteral("FrmEnviarAlternativo"));
    setWindowTitle(kCaption);
    resize(917, 696);  // 13755 x 10440 twips, the restored size
    construir();
    servicio_ = nuevoServicio();
    Form_Load();
}

FrmEnviarAlternativo::~FrmEnviarAlternativo() {
    *vivo_ = false;
    if (cargada() && instance() == this) estado().terminarUso();
}

void FrmEnviarAlternativo::construir() {
    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);

    Frame5 = new QGroupBox(QStringLiteral("Datos de email"), this);
    Frame5->setObjectName(QStringLiteral("Frame5_0"));
    auto* g = new QGridLayout(Frame5);
    auto linea = [&](QWidget* padre, const QString& dataField, int largo) {
        auto* box = new QLineEdit(padre);
        box->setMaxLength(largo);
        verdeClaro(box);
        TxtFields->add(box, dataField);
        return box;
    };
    QLineEdit* de = linea(Frame5, QStringLiteral("De"), 150);
    // The sender is the account's, as the mail settings give it: a box that could be edited
    // would say one address while the mail goes from another.
    de->setReadOnly(true);
    // A recipient list filled by a caller may be longer than a person types.
    QLineEdit* para = linea(Frame5, QStringLiteral("Para"), 32767);
    cmdSend = boton("cmdSend", QStringLiteral("[F2] Enviar Email"), Frame5, true);
    cmdExit = boton("cmdExit", QStringLiteral("[ESC] Salir"), Frame5, true);
    CmdConsultar = boton("CmdConsultar", QStringLiteral("[F5] Seleccionar"), Frame5, true);
    LblEnviandoMensaje = etiqueta("LblEnviandoMensaje", QStringLiteral("Enviando Mensaje..."), Frame5);
    LblEnviandoMensaje->setFont(QFont(QStringLiteral("Tahoma"), 9));
    LblEnviandoMensaje->hide();
    txtServer = new QLineEdit(Frame5);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtServer->hide();
    QLabel* label1 = etiqueta("Label1", QStringLiteral("SMTP"), Frame5);
    label1->hide();
    g->addWidget(etiqueta("lblFrom_0", QStringLiteral(" De:"), Frame5), 0, 0);
    g->addWidget(de, 0, 1);
    g->addWidget(cmdSend, 0, 2);
    g->addWidget(cmdExit, 0, 3);
    g->addWidget(etiqueta("lblTo_0", QStringLiteral("Para:"), Frame5), 1, 0);
    g->addWidget(para, 1, 1);
    g->addWidget(CmdConsultar, 1, 2);
    g->addWidget(LblEnviandoMensaje, 1, 3);

    Frame3 = new QGroupBox(QStringLiteral("Mensaje"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* m = new QGridLayout(Frame3);
    QLineEdit* asunto = linea(Frame3, QStringLiteral("Asunto"), 150);
    txtAttach = new QLineEdit(Frame3);
    txtAttach->setObjectName(QStringLiteral("txtAttach"));
    verdeClaro(txtAttach);
    cmdBrowse = boton("cmdBrowse", QStringLiteral("..."), Frame3);
    m->addWidget(etiqueta("lblSubject", QStringLiteral("Asunto:"), Frame3), 0, 0);
    m->addWidget(asunto, 0, 1, 1, 2);
    m->addWidget(etiqueta("lblAttach", QStringLiteral("Adjunto"), Frame3), 1, 0);
    m->addWidget(txtAttach, 1, 1);
    m->addWidget(cmdBrowse, 1, 2);

    // The editing toolbars; their buttons and drop-downs belong to the editing commands.
    Toolbar1 = new QToolBar(Frame3);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    tbToolBar = new QToolBar(Frame3);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->addWidget(etiqueta("Label23", QStringLiteral("Importe"), tbToolBar));
    CmbFuente = new ComboDesplegable(Frame3);
    CmbFuente->setObjectName(QStringLiteral("CmbFuente"));
    CmbTamanio = new ComboDesplegable(Frame3);
    CmbTamanio->setObjectName(QStringLiteral("CmbTamanio"));
    verdeClaro(CmbFuente);
    verdeClaro(CmbTamanio);
    auto* barras = new QHBoxLayout;
    barras->addWidget(Toolbar1);
    barras->addWidget(CmbFuente);
    barras->addWidget(CmbTamanio);
    barras->addWidget(tbToolBar, 1);
    tbToolBar2 = new QToolBar(Frame3);
    tbToolBar2->setObjectName(QStringLiteral("tbToolBar2"));
    auto* filas = new QVBoxLayout;
    filas->setSpacing(0);
    filas->addLayout(barras);
    filas->addWidget(tbToolBar2);
    m->addLayout(filas, 2, 0, 1, 3);

    Text1 = new RichTextBox(Frame3);
    Text1->setAcceptRichText(false);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setTabChangesFocus(true);
    Text1->setFixedHeight(60);
    LblImagenesCita = etiqueta("LblImagenesCita",
                               QStringLiteral("Las imágenes más grandes del mensaje citado no se muestran aquí; "
                                              "se envían completas."),
                               Frame3);
    LblImagenesCita->setWordWrap(true);
    LblImagenesCita->hide();
    WebBrowser1 = new HtmlEditor(Frame3);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->hide();
    TxtMensaje = new RichTextBox(Frame3);
    TxtMensaje->setObjectName(QStringLiteral("TxtMensaje"));
    CmdCargarImg = boton("CmdCargarImg", QStringLiteral("Cargar Imagen"), Frame3);
    CmdCargarImg->hide();
    CmdVistaPrevia = boton("CmdVistaPrevia", QStringLiteral("Vista previa"), Frame3);
    CmdVistaPrevia->hide();
    // The completion list floats over the message under the "Para" box (placed when shown).
    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    // Every entry is one line of the same font: the list need not measure each of thousands.
    List3->setUniformItemSizes(true);
    verdeClaro(List3);
    List3->hide();
    m->addWidget(Text1, 3, 0, 1, 3);
    m->addWidget(WebBrowser1, 4, 0, 1, 3);
    m->addWidget(TxtMensaje, 5, 0, 1, 3);
    m->addWidget(LblImagenesCita, 6, 0, 1, 3);
    m->setRowStretch(4, 1);
    m->setRowStretch(5, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame5);
    layout->addWidget(Frame3, 1);
    crearBarras();

    connect(cmdSend, &QPushButton::clicked, this, &FrmEnviarAlternativo::cmdSend_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmEnviarAlternativo::cmdExit_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmEnviarAlternativo::CmdConsultar_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmEnviarAlternativo::cmdBrowse_Click);
    connect(CmdVistaPrevia, &QPushButton::clicked, this, &FrmEnviarAlternativo::CmdVistaPrevia_Click);
    connect(CmdCargarImg, &QPushButton::clicked, this, &FrmEnviarAlternativo::CmdCargarImg_Click);
    // What the user writes or changes is a message not sent yet (sinEnviar).
    const auto cambio = [this] { cambiado_ = true; };
    for (int i = 0; i < TxtFields->count(); ++i) {
        if (auto* box = qobject_cast<QLineEdit*>(TxtFields->box(i))) {
            connect(box, &QLineEdit::textChanged, this, [this, i] { TxtFields_Change(i); });
            connect(box, &QLineEdit::textEdited, this, cambio);
        }
    }
    connect(Text1, &QTextEdit::textChanged, this, cambio);
    connect(TxtMensaje, &QTextEdit::textChanged, this, cambio);
    connect(txtAttach, &QLineEdit::textEdited, this, cambio);
    connect(WebBrowser1, &HtmlEditor::escrito, this, cambio);
    connect(TxtFields, &TextBoxArray::keyDown, this, [this](int index, int* keyCode, Qt::KeyboardModifiers shift) {
        TxtFields_KeyDown(index, *keyCode, shift);
    });
    // The captions promise F2, F5 and ESC: they act from whichever field has the focus.
    connect(new KeyPreview(this), &KeyPreview::keyDown, this, [this](int* keyCode, Qt::KeyboardModifiers modifiers) {
        switch (*keyCode) {
        case Qt::Key_F2:
            *keyCode = 0;
            cmdSend_Click();
            break;
        case Qt::Key_F5:
            *keyCode = 0;
            CmdConsultar_Click();
            break;
        case Qt::Key_Escape:
            *keyCode = 0;
            cmdExit_Click();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (List3->hasFocus()) {
                *keyCode = 0;
                List3_KeyDown(Qt::Key_Return, modifiers);
            }
            break;
        default:
            break;
        }
    });
}

void FrmEnviarAlternativo::Form_Load() {
    paso([this] { LeerConfigCorreo(); });
    // Dropping a file on the editor would open it in place of the message.
    WebBrowser1->setAcceptDrops(false);
    paso([this] { WebBrowser1->cargarPagina(kPaginaInicial); });
    WebBrowser1->setDesignMode(true);
    WebBrowser1->show();
    paso([this] {
        contactos_.clear();
        contactos_ = LeerContactosConCorreo();
    });
}

void FrmEnviarAlternativo::LeerConfigCorreo() {
    FrmEnviarAlternativoEstado& st = estado();
    // The account of the database login, read afresh at every load: a name a caller put in
    // for one message (the ticket sender) never signs the next one.
    st.CuentaEnvio = ::CuentaEnvio::Cargar(ConexionPrincipal().User);
    st.Cfg_email_Nombre = st.CuentaEnvio.nombre;
    CommonTools::SetupForm(this, false);
    EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()};
    if (st.EnvioManual) WebBrowser1->hide();
}

int FrmEnviarAlternativo::indice(const QString& dataField) const { return FieldHelper::FieldIndex(dataField, *TxtFields); }

QString FrmEnviarAlternativo::campo(const QString& dataField) const { return TxtFields->text(indice(dataField)); }

void FrmEnviarAlternativo::setCampo(const QString& dataField, const QString& texto) {
    const int i = indice(dataField);
    TxtFields->setText(i, texto);
    if (i == indice(QStringLiteral("De"))) mostrarRemitente();
}

void FrmEnviarAlternativo::mostrarRemitente() {
    const FrmEnviarAlternativoEstado& st = estado();
    const int i = indice(QStringLiteral("De"));
    const QString remitente = st.CuentaEnvio.remitenteDelEnvio(TxtFields->text(i));
    if (TxtFields->text(i) != remitente) TxtFields->setText(i, remitente);
}

void FrmEnviarAlternativo::mostrarModal() {
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
    QEventLoop espera;
    connect(this, &QObject::destroyed, &espera, &QEventLoop::quit);
    espera.exec();
}

void FrmEnviarAlternativo::cmdSend_Click() {
    if (enviando_) return;
    const bool multiple = campo(QStringLiteral("Para")).trimmed().compare(kSeleccionMultiple, Qt::CaseInsensitive) == 0;
    const QStringList lista = multiple ? EstadoCorreo::instance().ListaDestinatarios : QStringList();
    // The server took it for some of these already, whatever was not completed after: they
    // must not get it twice unless the person says so.
    // The same when the server got it whole and never confirmed it: it may have it.
    if (quizasEnviado_
            ? !EnviarOtraVez(true)
            : !destinatarios_.confirmarReenvio(multiple ? lista : QStringList{campo(QStringLiteral("Para"))}))
        return;
    enviando_ = true;
    fallido_ = false;
    multiple_ = multiple;
    quizasEnviado_ = false;
    LblEnviandoMensaje->setText(QStringLiteral("Enviando Mensaje..."));
    LblEnviandoMensaje->show();
    destinatarios_.empezar(lista);
    if (multiple_) {
        siguienteDestinatario();
        return;
    }
    destinatario_ = campo(QStringLiteral("Para"));
    enviarUno();
}

void FrmEnviarAlternativo::siguienteDestinatario() {
    if (const std::optional<QString> siguiente = destinatarios_.siguiente()) {
        destinatario_ = *siguiente;
        setCampo(QStringLiteral("Para"), destinatario_);
        enviarUno();
        return;
    }
    terminarEnvios(true);
}

bool FrmEnviarAlternativo::enviando() const { return enviando_; }

void FrmEnviarAlternativo::enviarUno() {
    cmdSend->setEnabled(false);
    CommonTools::SetBusy(true);
    QString para = campo(QStringLiteral("Para")).trimmed();
    if (para.endsWith(QLatin1Char(';'))) {
        para.chop(1);
        setCampo(QStringLiteral("Para"), para);
    }
    // A caller may have named a sender since the window showed: the box says whom it goes from.
    mostrarRemitente();
    QPointer<FrmEnviarAlternativo> yo(this);
    // The editor's document comes from the engine's process, after every key typed before:
    // the send goes on when it is here, the window answering meanwhile.
    mensajeEnPantalla([yo, vivo = vivo_](const std::optional<MensajeAlternativo>& m) {
        if (*vivo && yo) yo->enviarMensaje(m);
    });
}

namespace {

// What the record of a reply keeps of `m` before it goes out (its body and pictures come from
// the send); none for a ticket or a resend, which record nothing.
std::optional<MovimientoRespuesta> respuestaARegistrar(const FrmEnviarAlternativoEstado& st,
                                                       const MensajeAlternativo& m) {
    if (st.EsTicket || st.Reenviar) return std::nullopt;
    // The answer is recorded as the message was when it went out.
    MovimientoRespuesta registro;
    registro.usuario = ConexionPrincipal().User;
    registro.uidl = st.UIDLContestado;
    registro.cuentaEmail = st.CmbCuenta.trimmed().compare(QLatin1String("Todas"), Qt::CaseInsensitive) == 0
                               ? st.CuentaEnvio.cuentaDelRegistro()
                               : st.CmbCuenta.trimmed();
    registro.de = m.de;
    registro.para = m.para;
    registro.asunto = m.asunto;
    registro.dirAdjuntos = FrmHistoricoEstado::instance().DirAdjuntos;
    registro.usuarioEnvio = Sesion::instance().UsuarioLogeado;
    return registro;
}

}  // namespace

void FrmEnviarAlternativo::enviarMensaje(const std::optional<MensajeAlternativo>& m) {
    if (!m) {
        // Never a body the editor did not hand over whole: nothing goes out, the window stays.
        Dialogs::MsgBox(WebBrowser1->error(), Dialogs::Critical, QStringLiteral(" Error al enviar el mail "));
        destinatarios_.noLlego(destinatario_, WebBrowser1->error());
        destinatarios_.dejar(QStringLiteral("no se intentó: el envío se interrumpió"));
        terminarEnvios(false);
        return;
    }
    terminadoMensaje_ = std::make_shared<bool>(false);
    EnvioCompuesto envio = EnvioAlternativo(estado().CuentaEnvio, *m, terminadoMensaje_, registroDeRespuesta(*m));
    if (const std::optional<MovimientoRespuesta> registro = respuestaARegistrar(estado(), *m)) {
        // Kept in a file while the database cannot take it: the program may end first.
        envio.registroGuardable = [registro = *registro](const ResultadoEnvio& enviado) mutable {
            registro.mensaje = enviado.htmlEnviado;
            registro.imagenes = enviado.imagenesEnviadas;
            // Kept with the send's own time and a key chosen now, which the row will carry.
            registro.fechaHora = enviado.enviadoEn.isValid() ? enviado.enviadoEn : FechaServidor();
            registro.uidlEnviado = RegistrosPendientes::uidlGuardado(registro.uidl, registro.fechaHora);
            return RegistroGuardable{MovimientoRespuesta::kTipoPendiente, [registro] { return registro.aJson(); }};
        };
    }
    if (!servicio_->iniciar(envio)) {
        destinatarios_.noLlego(destinatario_, QStringLiteral("no se pudo iniciar el envío"));
        destinatarios_.dejar(QStringLiteral("no se intentó: el envío se interrumpió"));
        terminarEnvios(false);
        return;
    }
    // Closed while its message was read: the send is handed over now that it runs.
    if (descargarAlTerminar_ && enviando_) descargar();
}

void FrmEnviarAlternativo::ponerEnvioDePagina(const QString& pagina, const QString& cita, bool imagenesOmitidas) {
    paginaEnvio_ = pagina;
    citaEnvio_ = cita;
    LblImagenesCita->setVisible(imagenesOmitidas);
    // Where the engine cannot run, the quote is shown as text and sent from its stored page:
    // the box that shows it is not where the answer is written.
    WebBrowser1->setTextoSoloLectura(!pagina.isEmpty());
}

// What goes out is what the window shows: the answer typed in Text1, as a paragraph of its own,
// then whatever holds the quote or the message (the engine's page, the rich-text box, the plain
// box where the engine cannot run). A quote the editor shows bounded (pictures past the pane's
// bounds, generated text) goes out from the page stored for it, whole: the editor keeps it in
// an element the user writes around, not inside, so the edits made in the engine's page (text
// typed before or after the quote, its formatting, pictures inserted) are kept, and the quote
// is sent as it was given. Where the engine's page was dropped (its renderer ended, or it passed
// the memory budget), the editor's model of what was written goes out in its place; where the
// editor holds nothing written (the engine cannot run, or the page was dropped before it was
// read), the stored page goes out alone after the answer: the engine is needed to show a page,
// never to send one.
void FrmEnviarAlternativo::mensajeEnPantalla(
    std::function<void(const std::optional<MensajeAlternativo>&)> listo) const {
    const FrmEnviarAlternativoEstado& st = estado();
    MensajeAlternativo m;
    m.de = st.CuentaEnvio.remitenteDelEnvio(campo(QStringLiteral("De")));
    m.nombre = st.Cfg_email_Nombre;
    m.para = campo(QStringLiteral("Para"));
    m.asunto = campo(QStringLiteral("Asunto"));
    m.adjuntos = txtAttach->text().trimmed();
    m.carpetaContestado = st.CarpetaContestado;
    const QString tecleado = Text1->Text();
    const QString respuesta = RespuestaHtml(tecleado);
    // A send may come before the editor first showed its page: whether the engine can run here
    // is found out now, so that where it cannot the plain box's text goes out, not an error.
    WebBrowser1->motorDisponible();
    const bool sinPagina = WebBrowser1->sinMotor() || (WebBrowser1->cargada() && !WebBrowser1->paginaEnPantalla() &&
                                                       !WebBrowser1->guardaLoEscrito());
    if (st.EnvioManual && st.EsTicket) {
        m.html = ConRespuesta(GenerarHTMLTIcket(st.lCpteOT, st.lMensajeOT), respuesta);
    } else if (st.EnvioManual) {
        CuerpoDeTexto(m, TxtMensaje->Text(), tecleado);
    } else if (WebBrowser1->isHidden() && !TxtMensaje->isHidden()) {
        // A plain-text or rich-text reply is written in the rich-text box, the editor hidden
        // and untouched: what goes out (and is recorded) is what the user sees and typed.
        m.html = ConRespuesta(TxtMensaje->htmlCompacto(), respuesta);
    } else if (sinPagina && !paginaEnvio_.isEmpty()) {
        PaginaGuardada(m, paginaEnvio_, respuesta, WebBrowser1->pagina());
    } else if (WebBrowser1->sinMotor()) {
        // The engine cannot run here: the editor is a plain box, and what was written there goes
        // out as plain text.
        CuerpoDeTexto(m, WebBrowser1->textoPlano(), tecleado);
    } else {
        m.insertadas = WebBrowser1->imagenesInsertadas();
        const auto alLeer = [editor = QPointer<HtmlEditor>(WebBrowser1), m, cita = citaEnvio_, pagina = paginaEnvio_,
                             marca = marcaCita_, respuesta,
                             listo = std::move(listo)](const std::optional<HtmlEditor::Documento>& d) mutable {
            if (!editor) return listo(std::nullopt);
            // The page was dropped before anything of it was read: the stored one goes out.
            if (!pagina.isEmpty() && !editor->paginaEnPantalla() && !editor->guardaLoEscrito()) {
                PaginaGuardada(m, pagina, respuesta, editor->pagina());
                return listo(m);
            }
            if (!d) return listo(std::nullopt);
            const auto direccion = [&editor](const QString& imagen) { return editor->direccion(imagen); };
            DocumentoConCita(m, {d->html, d->imagenes, d->imagenesAntes, marca, cita, respuesta}, direccion,
                             editor->pagina());
            listo(m);
        };
        WebBrowser1->leerParaEnviar(citaEnvio_.isEmpty() ? QString() : Registro::kAtributoCita, marcaCita_,
                                    std::move(alLeer));
        return;
    }
    listo(m);
}

std::function<void(const ResultadoEnvio&)> FrmEnviarAlternativo::registroDeRespuesta(
    const MensajeAlternativo& m) const {
    const std::optional<MovimientoRespuesta> base = respuestaARegistrar(estado(), m);
    if (!base) return {};
    return [registro = *base](const ResultadoEnvio& enviado) mutable {
        registro.mensaje = enviado.htmlEnviado;
        registro.imagenes = enviado.imagenesEnviadas;
        registro.fechaHora = enviado.enviadoEn;
        ActualizaContestado(registro);
    };
}

void FrmEnviarAlternativo::alTerminarEnvio(const ResultadoEnvio& r) {
    if (!alTerminarUno(r)) {
        destinatarios_.dejar(QStringLiteral("no se intentó: el envío se abandonó"));
        terminarEnvios(false);
        return;
    }
    siguienteDestinatario();
}

bool FrmEnviarAlternativo::alTerminarUno(const ResultadoEnvio& r) {
    FrmEnviarAlternativoEstado& st = estado();
    CommonTools::SetBusy(false);
    const FinMensaje fin = FinDelMensaje(r, *terminadoMensaje_);
    if (fin == FinMensaje::Enviado)
        destinatarios_.llego(destinatario_);
    else
        destinatarios_.noLlego(destinatario_, r.texto);
    switch (fin) {
        case FinMensaje::Abandonado: fallido_ = true; return false;
        case FinMensaje::Terminado:
            fallido_ = true;
            LblEnviandoMensaje->setText(QStringLiteral("..."));
            st.Enviado = false;
            return true;
        case FinMensaje::Fallido:
            fallido_ = true;
            LblEnviandoMensaje->hide();
            cmdSend->setEnabled(true);
            RegistrarEnvio(true, r.texto, QString(), QString());
            st.Enviado = false;
            return true;
        case FinMensaje::Enviado: break;
    }
    LblEnviandoMensaje->hide();
    if (!r.sinConfirmar.isEmpty()) quizasEnviado_ = true;
    RegistrarEnvio(false, QString(), QString(), st.EnvioManual ? QStringLiteral("M") : QString());
    if (!st.IdEvento.isEmpty()) {
        hide();
    } else if (EstadoCorreo::instance().ListaDestinatarios.size() <= 2 || !r.completo()) {
        Dialogs::MsgBox(r.avisoEnviado(), r.completo() ? Dialogs::Information : Dialogs::Exclamation,
                        QStringLiteral("Estado de envío"));
    }
    st.Enviado = true;
    st.lCuentaEnviada = campo(QStringLiteral("Para"));
    return true;
}

void FrmEnviarAlternativo::terminarEnvios(bool seguir) {
    FrmEnviarAlternativoEstado& st = estado();
    enviando_ = false;
    CommonTools::SetBusy(false);
    cmdSend->setEnabled(true);
    if (multiple_) decirDestinatarios();
    // A message that did not go out keeps the window, its mode and everything typed in it, as
    // every mail program does: the user sends again, or leaves. So does one the server may not
    // have: what was typed stays on screen, and F2 asks first.
    if (!seguir || fallido_ || quizasEnviado_) {
        // Left at the error box: the window stays as it was, ready to try again.
        LblEnviandoMensaje->hide();
        if (descargarAlTerminar_) descargar();
        return;
    }
    const bool cerrar = st.MostrarAntes;
    st.terminarUso();
    cambiado_ = false;
    if (cerrar || descargarAlTerminar_) descargar();
}

void FrmEnviarAlternativo::decirDestinatarios() {
    const QStringList sinEnviar = destinatarios_.noAlcanzados();
    if (sinEnviar.isEmpty()) return;
    // The next send goes to those alone: the address itself, or the list of them.
    EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()} + sinEnviar;
    setCampo(QStringLiteral("Para"), sinEnviar.size() == 1 ? sinEnviar.first() : kSeleccionMultiple);
    Dialogs::MsgBox(destinatarios_.resumen(), Dialogs::Exclamation, QStringLiteral("Estado de envío"));
}

void FrmEnviarAlternativo::ActualizaContestado(const MovimientoRespuesta& registro) { registro.grabar(); }

void FrmEnviarAlternativo::RegistrarEnvio(bool, const QString&, const QString&, const QString&) {}

void FrmEnviarAlternativo::cmdExit_Click() {
    estado().EnvioManual = false;
    descargar();
}

void FrmEnviarAlternativo::closeEvent(QCloseEvent* event) {
    event->accept();
    descargar();
}

void FrmEnviarAlternativo::CmdConsultar_Click() {
    const std::optional<QStringList> valores = ConsultarDestinatarios();
    if (!valores || valores->isEmpty()) return;
    setCampo(QStringLiteral("Para"), valores->size() == 1 ? valores->first() : kSeleccionMultiple);
}

void FrmEnviarAlternativo::CmdVistaPrevia_Click() {
    if (const auto& mostrar = Registro::vistaPrevia().mostrar) mostrar(TxtMensaje->content(), 1, 1, 1, 1, 1);
}
