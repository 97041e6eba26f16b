/*
 * Builds, fills and saves the window for the mail account, its incoming IMAP access and some
 * additional settings. The constructor makes the widgets and then fills them from MailSettings and
 * ImapAccountSettings; accepting gathers them again, checks the incoming part, and writes the
 * general settings before the IMAP account. Values that no widget can show, such as the
 * unreadable-password flags, are held in members between loading and saving. The login test runs
 * on a thread of its own that may outlast the window, so it shares nothing with it but a result
 * object.
 */
#include "mail_send/FrmConfig.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <QApplication>
#include <QHideEvent>
#include <QThread>
#include <memory>
#include <utility>

#include "commontools/Interaction.h"
#include "core/Sesion.h"
#include "core_ui/IniciarFormulario.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "mail_send/CuentaEnvio.h"
#include "mail_send/MailSettings.h"
#include "mailin/ImapConnection.h"
#include "richtext/RichTextBox.h"
#include "windows/SaveInTurn.h"
#include "windows/SetupForm.h"

namespace {

// The incoming mail is kept under the account the sends are recorded under, so that the mail
// station reads the inbox of each account the message table knows: the sender's address (the
// login when it is one, else "De:", else the login).
QString cuentaDelCorreoEntrante(const QString& login, const QString& de) {
    // The rule is taken from CuentaEnvio and not repeated here, so the key of the incoming account
    // cannot drift away from the one the sends use.
    CuentaEnvio c;
    c.usuario = login;
    c.de = de;
    return c.cuentaDelRegistro();
}

QLabel* nota(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    // The hints are long; without wrapping each would stretch the window to the width of its full
    // line.
    l->setWordWrap(true);
    return l;
}

}  // namespace

int FrmConfig::mostrarModal(int tab) {
    FrmConfig* w = instance();
    w->SSTab1->setCurrentIndex(tab);
    // Blocks until the window closes. Hiding it hands it to liberar, so `w` is not touched after
    // this call.
    return w->exec();
}

FrmConfig::FrmConfig() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmConfig"));
    setWindowTitle(kCaption);
    // Comes first because Inicializa writes into these widgets. Their signals are connected by
    // then, so filling the combo boxes already runs the handlers.
    construir();
    IniciarFormulario(this);
    CommonTools::SetupForm(this, false);
    CommonTools::SetBusy(false);
    Inicializa();
}

FrmConfig::~FrmConfig() {
    // A login still under way ends on its own and then deletes its thread.
    for (QThread* hilo : findChildren<QThread*>(Qt::FindDirectChildrenOnly)) {
        // A running QThread deleted by its parent is a fatal error in Qt. Taking it out of the
        // window's children before ~QObject runs avoids that, and the thread goes on without an
        // owner.
        if (hilo->isRunning()) hilo->setParent(nullptr);
    }
    // Clears the busy state for a window closed in the middle of a test; the thread's own
    // `finished` handler calls this again later.
    CommonTools::SetBusy(false);
}

// A spontaneous hide comes from the window system, for instance on minimising, and has to leave
// the window alive. Only a hide made by the program, such as close(), lets it go.
void FrmConfig::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Closing releases the window at once: the next opening builds a fresh one, filled again.
    if (!event->spontaneous()) liberar(this);
}

void FrmConfig::construir() {
    // Needed before construirCuenta, which adds its text boxes to this array.
    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(construirCuenta(), QStringLiteral("Cuenta"));
    SSTab1->addTab(construirAdicionales(), QStringLiteral("Datos Adicionales"));

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Push buttons in a dialog are auto-default, so Enter in a line edit would click one and save
    // or close the window in the middle of typing.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmConfig::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmConfig::CmdCancelar_Click);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(botones);
    // Ties the window to the size its layout asks for, so it grows and shrinks by itself when the
    // signature frame is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(TxtFields, &TextBoxArray::gotFocus, this, &FrmConfig::TxtFields_GotFocus);
    connect(TxtFields, &TextBoxArray::keyDown, this, &FrmConfig::TxtFields_KeyDown);
    connect(TxtFields, &TextBoxArray::keyPress, this, &FrmConfig::TxtFields_KeyPress);
}

QWidget* FrmConfig::construirCuenta() {
    auto* tab = new QWidget;
    const QStringList& keys = MailSettings::accountKeys();
    // Makes the box of index `i` and registers it under the key at the same position. The calls
    // below run from 0 to 6 in order, and other methods rely on those numbers: 0 is the login, 1
    // the password, 2 the sender's address. A new box in between would shift them.
    auto caja = [&](int i) {
        QWidget* box = i == 6 ? static_cast<QWidget*>(new QPlainTextEdit) : static_cast<QWidget*>(new QLineEdit);
        TxtFields->add(box, keys.at(i));
        TextBox::setMaxLength(box, i == 6 ? 250 : 150);
        if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
            // Tab moves on to the next widget instead of being typed into the message.
            multi->setTabChangesFocus(true);
            multi->setFixedHeight(70);
        }
        return box;
    };

    auto* remotos = new QGroupBox(QStringLiteral("Datos remotos"), tab);
    auto* r = new QGridLayout(remotos);
    CmbServidor = new QComboBox(remotos);
    CmbServidor->setObjectName(QStringLiteral("CmbServidor"));
    CmbServidor->addItems(MailSettings::serverPresets());
    // Filling an empty combo box selects its first entry. Going back to -1 shows that nothing is
    // chosen, and doing it before the connections below keeps the port handler from running.
    CmbServidor->setCurrentIndex(-1);
    connect(CmbServidor, &QComboBox::currentIndexChanged, this, &FrmConfig::CmbServidor_Click);
    // Choosing the entry already shown changes no index, but is a click all the same: it puts
    // the preset's port back over what was typed.
    connect(CmbServidor, &QComboBox::activated, this, &FrmConfig::CmbServidor_Click);
    QWidget* usuario = caja(0);
    // The cast holds because `caja` makes a QLineEdit for each index but 6.
    auto* password = static_cast<QLineEdit*>(caja(1));
    password->setEchoMode(QLineEdit::Password);
    txtOtroServer = new QLineEdit(remotos);
    txtOtroServer->setObjectName(QStringLiteral("txtOtroServer"));
    TxtPuerto = new QLineEdit(remotos);
    TxtPuerto->setObjectName(QStringLiteral("TxtPuerto"));
    ChkSSL = new QCheckBox(QStringLiteral("UsaSSL"), remotos);
    ChkSSL->setObjectName(QStringLiteral("ChkSSL"));
    r->addWidget(new QLabel(QStringLiteral("Servidor SMTP"), remotos), 0, 0);
    r->addWidget(CmbServidor, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Usuario"), remotos), 1, 0);
    r->addWidget(usuario, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("Password:"), remotos), 2, 0);
    r->addWidget(password, 2, 1);
    r->addWidget(new QLabel(QStringLiteral("Servidor"), remotos), 3, 0);
    r->addWidget(txtOtroServer, 3, 1);
    r->addWidget(nota(QStringLiteral("En caso de seleccionar \"Otro\" en servidor smtp, indicar cual es el servidor de mail."), remotos), 4, 0, 1, 2);
    r->addWidget(new QLabel(QStringLiteral("Puerto"), remotos), 5, 0);
    auto* puerto = new QHBoxLayout;
    puerto->addWidget(TxtPuerto);
    puerto->addWidget(ChkSSL);
    r->addLayout(puerto, 5, 1);
    r->addWidget(nota(QStringLiteral("Puertos recomendados: GMAIL = 465 ¦ OTRO=25 ¦ OTRO 465  tildar  usaSSL "), remotos), 6, 0, 1, 2);

    auto* datos = new QGroupBox(QStringLiteral("Datos de email"), tab);
    auto* d = new QFormLayout(datos);
    d->addRow(QStringLiteral("Ingresar la cuenta de correo del remitente... De:"), caja(2));
    d->addRow(QStringLiteral("Nombre a Mostrar:"), caja(3));
    d->addRow(QStringLiteral("Enviar una copia de todos los correo a la siguiente cuenta.:"), caja(4));

    auto* adjunto = new QGroupBox(QStringLiteral("Enviar Adjunto Como :"), tab);
    auto* a = new QVBoxLayout(adjunto);
    OptAdjunto = new QButtonGroup(this);
    const QStringList opciones = {QStringLiteral("*.RTF ( Word )"), QStringLiteral("*.Html ( Pagina Web )"), QStringLiteral("*.xls ( Excel )"),
                                  QStringLiteral("*.pdf (Acrobat)"), QStringLiteral("Ninguno")};
    // The button's id is its position in the list, which is also the number MailSettings keeps: 0
    // is RTF, 3 is PDF and 4 is "Ninguno". Reordering the texts would change the meaning of
    // settings already stored.
    for (int i = 0; i < opciones.size(); ++i) {
        auto* opcion = new QRadioButton(opciones.at(i), adjunto);
        opcion->setObjectName(QStringLiteral("OptAdjunto_%1").arg(i));
        opcion->setProperty("Tag", MailSettings::attachmentTag(i));
        OptAdjunto->addButton(opcion, i);
        a->addWidget(opcion);
    }

    auto* mensaje = new QGroupBox(QStringLiteral("Mensaje"), tab);
    auto* m = new QFormLayout(mensaje);
    m->addRow(QStringLiteral("Asunto:"), caja(5));
    m->addRow(QStringLiteral("Mensaje"), caja(6));

    // In place of the local mail client's option: this program reads the account's mail itself.
    QWidget* entrante = construirEntrante(tab);

    auto* grid = new QGridLayout(tab);
    grid->addWidget(remotos, 0, 0);
    grid->addWidget(datos, 0, 1);
    grid->addWidget(adjunto, 1, 0);
    grid->addWidget(mensaje, 1, 1);
    grid->addWidget(entrante, 2, 0, 1, 2);
    return tab;
}

QWidget* FrmConfig::construirEntrante(QWidget* parent) {
    auto* grupo = new QGroupBox(QStringLiteral("Correo entrante (IMAP) de la cuenta del remitente"), parent);
    grupo->setObjectName(QStringLiteral("FraCorreoEntrante"));
    auto linea = [grupo](const char* nombre) {
        auto* c = new QLineEdit(grupo);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    TxtImapServidor = linea("TxtImapServidor");
    TxtImapPuerto = linea("TxtImapPuerto");
    TxtImapPuerto->setMaximumWidth(70);
    CboImapSeguridad = new QComboBox(grupo);
    CboImapSeguridad->setObjectName(QStringLiteral("CboImapSeguridad"));
    // In the order of ImapAccountSettings::Security.
    CboImapSeguridad->addItems({QStringLiteral("SSL/TLS"), QStringLiteral("STARTTLS"), QStringLiteral("Ninguna (sin cifrar)")});
    TxtImapUsuario = linea("TxtImapUsuario");
    TxtImapClave = linea("TxtImapClave");
    TxtImapClave->setEchoMode(QLineEdit::Password);
    CmdProbarImap = new QPushButton(QStringLiteral("Probar"), grupo);
    CmdProbarImap->setObjectName(QStringLiteral("CmdProbarImap"));
    CmdProbarImap->setAutoDefault(false);
    connect(CmdProbarImap, &QPushButton::clicked, this, &FrmConfig::CmdProbarImap_Click);
    // A port left empty or at a default (993, 143) follows the security chosen.
    connect(CboImapSeguridad, &QComboBox::currentIndexChanged, this, [this](int indice) {
        const QString puerto = TxtImapPuerto->text().trimmed();
        // A port such as 1993 was typed on purpose and stays. The connection is made after the
        // list was filled, so that first selection writes no port and an account never set up
        // shows the box empty.
        if (!puerto.isEmpty() && puerto != QLatin1String("993") && puerto != QLatin1String("143")) return;
        TxtImapPuerto->setText(QString::number(ImapAccountSettings::defaultPort(static_cast<ImapAccountSettings::Security>(indice))));
    });

    auto* g = new QGridLayout(grupo);
    g->addWidget(new QLabel(QStringLiteral("Servidor"), grupo), 0, 0);
    g->addWidget(TxtImapServidor, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Puerto"), grupo), 0, 2);
    g->addWidget(TxtImapPuerto, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Seguridad"), grupo), 0, 4);
    g->addWidget(CboImapSeguridad, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Usuario"), grupo), 1, 0);
    g->addWidget(TxtImapUsuario, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Contraseña"), grupo), 1, 2);
    g->addWidget(TxtImapClave, 1, 3, 1, 2);
    g->addWidget(CmdProbarImap, 1, 5);
    return grupo;
}

QWidget* FrmConfig::construirAdicionales() {
    auto* tab = new QWidget;
    TxtCarpetaAdjuntos = new QLineEdit(tab);
    TxtCarpetaAdjuntos->setObjectName(QStringLiteral("TxtCarpetaAdjuntos"));
    TxtDias = new QLineEdit(tab);
    TxtDias->setObjectName(QStringLiteral("TxtDias"));
    ChkServerMail = new QCheckBox(QStringLiteral("Actua Como Servidor Mail (sincroniza de Outlook automáticamente)"), tab);
    ChkServerMail->setObjectName(QStringLiteral("ChkServerMail"));
    CmbActualizaOutlook = new QComboBox(tab);
    CmbActualizaOutlook->setObjectName(QStringLiteral("CmbActualizaOutlook"));
    // A stored period outside the suggested list can be shown and typed this way; loading and
    // saving go by the text, not by the index.
    CmbActualizaOutlook->setEditable(true);
    CmbActualizaOutlook->addItems(MailSettings::intakePeriods());
    CmbActualizaOutlook->setCurrentIndex(-1);
    ChkEmail = new QCheckBox(QStringLiteral("Enviar Email automáticamente al cliente al cargar una OT"), tab);
    ChkEmail->setObjectName(QStringLiteral("ChkEmail"));
    RtextMsj = new RichTextBox(tab);
    RtextMsj->setObjectName(QStringLiteral("RtextMsj"));
    RtextMsj->setTabChangesFocus(true);
    RtextMsj->setFixedHeight(90);
    CmdMostrar = new QPushButton(QStringLiteral("Mostrar Firma"), tab);
    CmdMostrar->setObjectName(QStringLiteral("CmdMostrar"));
    CmdMostrar->setAutoDefault(false);
    connect(CmdMostrar, &QPushButton::clicked, this, &FrmConfig::CmdMostrar_Click);
    Frame4 = new QGroupBox(QStringLiteral("Firma"), tab);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    RTxtFirma = new RichTextBox(Frame4);
    RTxtFirma->setObjectName(QStringLiteral("RTxtFirma"));
    RTxtFirma->setTabChangesFocus(true);
    RTxtFirma->setFixedHeight(90);
    (new QVBoxLayout(Frame4))->addWidget(RTxtFirma);
    // Hidden at first to agree with the button's caption, which CmdMostrar_Click takes as the
    // current state.
    Frame4->hide();

    auto* dias = new QHBoxLayout;
    dias->addWidget(new QLabel(QStringLiteral("Mostrar OT Ultimos"), tab));
    dias->addWidget(TxtDias);
    dias->addWidget(new QLabel(QStringLiteral("Días"), tab));
    dias->addStretch();
    auto* sincronizar = new QHBoxLayout;
    sincronizar->addWidget(new QLabel(QStringLiteral("Sincronizar Outlook"), tab));
    sincronizar->addWidget(CmbActualizaOutlook);
    sincronizar->addStretch();

    auto* v = new QVBoxLayout(tab);
    v->addWidget(nota(QStringLiteral("Carpeta de adjuntos ( si no se informa se creara una carpeta EMAIL\\ADJUNTOS\\ en la carpeta del sistema) "), tab));
    v->addWidget(TxtCarpetaAdjuntos);
    v->addWidget(nota(QStringLiteral("IMPORTANTE: Si se utiliza un servidor central se debera informar la ruta de red (ej. \\\\servidor\\adjuntos)"), tab));
    v->addLayout(dias);
    v->addWidget(ChkServerMail);
    v->addLayout(sincronizar);
    v->addWidget(ChkEmail);
    v->addWidget(new QLabel(QStringLiteral("Texto Email automático al cliente por inicio de Ticket"), tab));
    v->addWidget(RtextMsj);
    v->addWidget(CmdMostrar, 0, Qt::AlignLeft);
    v->addWidget(Frame4);
    v->addStretch();
    return tab;
}

void FrmConfig::Inicializa() {
    FieldHelper::SetMaxLengths(*TxtFields, QStringLiteral("ta_configuracion"), ConexionPrincipal());
    const MailSettings::Values v = MailSettings::Leer();
    // value(i) gives "" past the end of the list, so a shorter stored list leaves the remaining
    // boxes empty.
    for (int i = 0; i < TxtFields->count(); ++i) TxtFields->setText(i, v.account.value(i));
    // Kept for CmdAceptar_Click, which passes it on with the boxes: an empty password box may
    // stand for a stored password that could not be read, not for one the person erased.
    claveIlegible_ = v.passwordUnreadable;
    if (claveIlegible_) {
        if (auto* clave = qobject_cast<QLineEdit*>(TxtFields->box(1)))
            clave->setPlaceholderText(QStringLiteral("La contraseña guardada no se puede leer en este equipo"));
    }
    // The server's name goes into its box only for the "Otro" preset; with any other preset the
    // box stays empty.
    if (v.preset == QLatin1String("Otro")) txtOtroServer->setText(v.otherServer);
    // Selecting the preset suggests its port; a stored port then replaces the suggestion.
    CmbServidor->setCurrentIndex(static_cast<int>(MailSettings::serverPresets().indexOf(v.preset)));
    // Relies on a number from 0 to 4, since button() returns null for an id the group does not
    // have.
    OptAdjunto->button(v.attachment)->setChecked(true);
    TxtPuerto->setText(v.port);

    RTxtFirma->setTextRTF(v.signature);
    TxtCarpetaAdjuntos->setText(v.attachmentsFolder);
    ChkServerMail->setChecked(v.mailStation);
    CmbActualizaOutlook->setEditText(v.intakePeriod);
    TxtDias->setText(v.days);
    ChkSSL->setChecked(v.ssl);
    // No widget shows this value. It is held so that saving writes back what was loaded.
    outlook_ = v.outlook;
    // The key comes from the stored login and sender, the same pair cuentaEntrante later reads
    // from the boxes. If either is edited before saving, the incoming account may be saved under a
    // different key than the one loaded here.
    const QString cuenta = cuentaDelCorreoEntrante(v.account.value(0), v.account.value(2));
    if (!cuenta.isEmpty()) {
        const ImapAccountSettings imap = ImapAccountSettings::load(cuenta);
        // An account not set up leaves server, user and password blank, which CmdAceptar_Click
        // reads as no incoming mail to save.
        if (imap.isConfigured()) {
            TxtImapServidor->setText(imap.server);
            // The security goes before the port because changing the index runs the port handler.
            // An account stored as STARTTLS on 993 would have its port replaced by the default if
            // the two lines were swapped.
            CboImapSeguridad->setCurrentIndex(static_cast<int>(imap.security));
            TxtImapPuerto->setText(QString::number(imap.port));
            TxtImapUsuario->setText(imap.user);
            TxtImapClave->setText(imap.password);
            claveImapIlegible_ = imap.passwordUnreadable;
            if (claveImapIlegible_)
                TxtImapClave->setPlaceholderText(QStringLiteral("La contraseña guardada no se puede leer en este equipo"));
        }
    }
    // With no automatic mail stored, the check box and its text stay as built, unchecked and
    // empty. Whatever has to be filled in every case belongs above this return.
    if (!v.autoMailSet) return;
    ChkEmail->setChecked(v.autoMail);
    // Stored as rich text: shown with its formatting (plain text of older versions as it is).
    RtextMsj->setTextRTF(v.autoMailText);
}

// Replaces whatever the port box holds. Picking a different entry fires both connected signals, so
// this runs twice with the same result; a step that adds up would count double here.
void FrmConfig::CmbServidor_Click() { TxtPuerto->setText(MailSettings::portForPreset(CmbServidor->currentText())); }

void FrmConfig::CmdMostrar_Click() {
    // The caption is the only record of whether the signature is shown, so changing its text
    // elsewhere means changing this comparison too.
    const bool mostrar = CmdMostrar->text().compare(QLatin1String("Mostrar Firma"), Qt::CaseInsensitive) == 0;
    CmdMostrar->setText(mostrar ? QStringLiteral("Ocultar Firma") : QStringLiteral("Mostrar Firma"));
    Frame4->setVisible(mostrar);
}

// Nothing is written until "Aceptar", so closing is enough to discard what was typed.
void FrmConfig::CmdCancelar_Click() { close(); }

// Goes from what can be refused without harm to what cannot be taken back: the boxes are gathered,
// the incoming account is checked, the record is prepared, the settings are written, and the IMAP
// account is saved last. Each early return leaves the window open with its contents.
void FrmConfig::CmdAceptar_Click() {
    MailSettings::Values v;
    for (int i = 0; i < TxtFields->count(); ++i) {
        if (!CampoValida(i)) return;
        // Appended in index order, the order in which Inicializa reads the list back into the
        // boxes.
        v.account << TxtFields->text(i);
    }
    v.passwordUnreadable = claveIlegible_;
    // No preset chosen is saved as an empty text.
    v.preset = CmbServidor->currentIndex() >= 0 ? CmbServidor->currentText() : QString();
    v.otherServer = txtOtroServer->text();
    v.port = TxtPuerto->text();
    // checkedId() is -1 when no option is marked, which is saved as 4, "Ninguno".
    v.attachment = OptAdjunto->checkedId() < 0 ? 4 : OptAdjunto->checkedId();
    v.ssl = ChkSSL->isChecked();
    v.outlook = outlook_;
    // The incoming-mail boxes are checked first: a refusal there writes nothing.
    const bool hayEntrante = !TxtImapServidor->text().trimmed().isEmpty() || !TxtImapUsuario->text().trimmed().isEmpty() ||
                             !TxtImapClave->text().isEmpty();
    // A server, a user or a password is enough to count as incoming mail; port and security alone
    // are not. With those three empty `entrante` stays unset and save() is not called, so clearing
    // the boxes does not delete an account stored earlier.
    std::optional<ImapAccountSettings> entrante;
    // The assignment is intended: it keeps the checked account for the save further down, and
    // stops here when cuentaEntrante has already told why it was refused.
    if (hayEntrante && !(entrante = cuentaEntrante(true))) return;
    v.signature = RTxtFirma->Text();
    v.mailStation = ChkServerMail->isChecked();
    v.intakePeriod = CmbActualizaOutlook->currentText();
    v.autoMail = ChkEmail->isChecked();
    v.autoMailText = RtextMsj->TextRTF();
    v.days = TxtDias->text();
    v.attachmentsFolder = TxtCarpetaAdjuntos->text();
    MailSettings::Grabacion grabacion;
    try {
        // `v` is moved from here on; what was prepared is read through grabacion.values.
        grabacion = MailSettings::PrepararGrabacion(std::move(v));
    } catch (const BuzonError& e) {
        // The password could not be protected: nothing was written and the window stays open.
        CommonTools::ReportError(e.info(), Dialogs::Critical);
        return;
    }
    // Every setting in one write, in its turn for the database: the window paints while another
    // workstation writes, "Cancelar" leaves nothing half written, and a failure is told once the
    // lock is let go, with what was typed still in the window ("Reintentar" writes it again).
    bool escrito = false;
    const StepRunner paso(QStringLiteral("CmdAceptar_Click"),
                          [](const ErrorInfo& e, int botones, const QString& rutina) {
                              return CommonTools::ReportError(e, botones, rutina);
                          });
    // `escrito` is set after SaveInTurn returns without an exception, so a failure that is given
    // up leaves it false and the window open. A repeated attempt writes the same `grabacion`,
    // without reading the boxes again.
    paso.step([&] {
        SaveInTurn(this, ConexionPrincipal(), [&] { MailSettings::Grabar(grabacion); });
        escrito = true;
    });
    if (!escrito) return;
    // By now the general settings are written. A failure here does not undo them; the window stays
    // open and "Aceptar" can be pressed again.
    if (entrante) {
        if (const ErrorInfo e = entrante->save(); e.number) {
            CommonTools::ReportError(e, Dialogs::Critical);
            return;
        }
    }
    // The prepared value may differ from the typed one, and the box has to show what was stored if
    // the window stays open.
    TxtDias->setText(grabacion.values.days);
    if (!grabacion.stayOnFolder) {
        close();
        return;
    }
    // The attachments folder must be fixed: the window stays open on it.
    SSTab1->setCurrentWidget(TxtCarpetaAdjuntos->parentWidget());
    TxtCarpetaAdjuntos->setFocus(Qt::OtherFocusReason);
    TxtCarpetaAdjuntos->selectAll();
}

// Reads the incoming-mail boxes into a settings object, or tells what is wrong, puts the focus on
// the box at fault and returns nothing. `paraGuardar` adds the one rule that only saving needs: an
// account name to store it under.
std::optional<ImapAccountSettings> FrmConfig::cuentaEntrante(bool paraGuardar) {
    auto rechazo = [this](const QString& texto, QWidget* caja) {
        Dialogs::MsgBox(texto, Dialogs::Exclamation, QStringLiteral("Correo entrante"));
        // The boxes passed in are on the first tab, which must be showing before one of them can
        // take the focus.
        SSTab1->setCurrentIndex(0);
        caja->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    };
    ImapAccountSettings s;
    s.account = cuentaDelCorreoEntrante(TxtFields->text(0), TxtFields->text(2));
    s.server = TxtImapServidor->text().trimmed();
    // With nothing selected the index is -1, which is raised to 0, the first security of the list,
    // before the cast.
    s.security = static_cast<ImapAccountSettings::Security>(std::max(0, CboImapSeguridad->currentIndex()));
    s.user = TxtImapUsuario->text().trimmed();
    s.password = TxtImapClave->text();
    s.passwordUnreadable = claveImapIlegible_;
    if (s.server.isEmpty()) return rechazo(QStringLiteral("Indique el servidor de correo entrante (IMAP)."), TxtImapServidor);
    const QString puerto = TxtImapPuerto->text().trimmed();
    bool ok = true;
    // An empty box takes the default port and leaves `ok` true. "abc" fails in toInt, while
    // "70000" is converted and then falls outside the range below.
    s.port = puerto.isEmpty() ? ImapAccountSettings::defaultPort(s.security) : puerto.toInt(&ok);
    if (!ok || s.port < 1 || s.port > 65535)
        return rechazo(QStringLiteral("El puerto del correo entrante debe ser un número entre 1 y 65535."), TxtImapPuerto);
    if (s.user.isEmpty()) return rechazo(QStringLiteral("Indique el usuario del correo entrante."), TxtImapUsuario);
    if (!paraGuardar && s.account.isEmpty()) s.account = s.user;  // only names it in the messages
    if (paraGuardar && s.account.isEmpty())
        return rechazo(QStringLiteral("El correo entrante se guarda con la cuenta del remitente: indique la cuenta de correo "
                                      "del remitente (De:)."),
                       TxtFields->box(2));
    return s;
}

void FrmConfig::CmdProbarImap_Click() {
    // Asked without saving in mind, so a login can be tried before the sender's address is filled
    // in.
    const std::optional<ImapAccountSettings> cuenta = cuentaEntrante(false);
    if (!cuenta) return;
    // Shared by the thread and the window's handler: if the window goes first, the thread still
    // has somewhere to write.
    auto resultado = std::make_shared<ErrorInfo>();
    CommonTools::SetBusy(true);
    // One test at a time; alTerminarPruebaImap enables the button again.
    CmdProbarImap->setEnabled(false);
    // Captures the result pointer and a copy of the account, never `this`, since the window may be
    // gone while the login waits for the server.
    QThread* hilo = QThread::create([resultado, cuenta = *cuenta] {
        ImapConnection conexion;
        conexion.setTimeoutSeconds(20);
        *resultado = conexion.open(cuenta);
        conexion.close();
    });
    // The window's while the window lasts; a window closed meanwhile neither waits for it nor
    // hears from it, and the thread deletes itself when it ends.
    hilo->setParent(this);
    // The context is the thread object, which belongs to the thread that made it, so the busy
    // state is cleared there even when the window no longer exists.
    connect(hilo, &QThread::finished, hilo, [] { CommonTools::SetBusy(false); });
    // With `this` as context Qt drops the connection when the window is destroyed, and no box
    // appears for a closed window.
    connect(hilo, &QThread::finished, this,
            [this, resultado, servidor = cuenta->server] { alTerminarPruebaImap(*resultado, servidor); });
    connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
}

void FrmConfig::alTerminarPruebaImap(const ErrorInfo& resultado, const QString& servidor) {
    // Done before the message box, which blocks until it is answered.
    CmdProbarImap->setEnabled(true);
    if (resultado.number == 0) {
        Dialogs::MsgBox(
            QStringLiteral("El servidor de correo entrante %1 aceptó el usuario y la contraseña.").arg(servidor),
            Dialogs::Information, QStringLiteral("Correo entrante"));
    } else {
        Dialogs::MsgBox(resultado.description, Dialogs::Critical, QStringLiteral("Correo entrante"));
    }
    // Sent after the box is answered, so a listener hears of the end only once the person has seen
    // the result.
    Q_EMIT pruebaImapTerminada();
}

void FrmConfig::TxtFields_GotFocus(int index) { campoActual_ = index; }

void FrmConfig::TxtFields_KeyDown(int index, int* keyCode, Qt::KeyboardModifiers) {
    if (!FieldHelper::IsNavigationKey(*keyCode, TxtFields->box(index))) return;
    // The field is checked before the focus moves, so one that failed the check would keep it.
    if (!CampoValida(index)) return;
    FieldHelper::NextField(*keyCode, TxtFields->box(index));
}

void FrmConfig::TxtFields_KeyPress(int index, QChar* key) { FieldHelper::FilterKey(TxtFields->box(index), *key); }

// No field of this window is refused.
bool FrmConfig::CampoValida(int) {
    // The result is true for each index. Saving and moving between fields both ask here first, so
    // a rule added at this point would hold back both.
    hayError_ = false;
    return !hayError_;
}
