/*
 * Runs a dialog over one FTP session object, mFTP, which holds the connection, the current
 * directory and the last listing. The constructor builds the widgets, wires their signals and ends
 * in Form_Load, which creates the session and fills in the stored settings. A command takes its
 * target from the selected row, a dialog box or a text field, calls the session and then has
 * ListarDirectorioFTP redraw the list from what the session reports. Downloads and uploads run
 * inside their click handler between durante(true) and durante(false), and transfiriendo_ keeps
 * other commands and closing out meanwhile. For failures, a handler notes the session's error
 * count before the call so that mostrarErrorDe can tell a new error from an old one.
 */
#include "ftp/frmMainFTP.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

#include "commontools/Credentials.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core_ui/Skins.h"
#include "dialogs/Dialogs.h"
#include "ftp/BarraProgreso.h"
#include "ftp/FrmMsg.h"
#include "ftp/FrmNotificacionRecepcioon.h"
#include "windows/Twips.h"
#include "ftp/cFTP.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"
#include "workstation/Workstation.h"

namespace {

const QString kTituloAviso = QStringLiteral("Aviso al Operador");

// Builds a new IniFile on each call, so nothing holds the settings open between uses and every
// reader and writer here goes to the same file in the data folder.
IniFile ajustes() { return IniFile(DataFolder::file(QStringLiteral("QX000PR.INI"))); }

// Trimming and lowercasing make one key out of the ways a user may type the same host: "
// FTP.Ejemplo.com " and "ftp.ejemplo.com" both give "SinTLS_ftp.ejemplo.com". Reading and writing
// the permission must both go through here, or an answer given once would not be found again.
QString claveSinTLS(const QString& servidor) { return QStringLiteral("SinTLS_") + servidor.trimmed().toLower(); }

// An invalid date gives an empty string, so a file without a known time shows a blank cell.
QString fechaHora(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Gives nine cells of three characters in a fixed order, with a dash where the flag is off, so a
// letter keeps its position from row to row. A file with only Archive and ReadOnly set reads " A
// -  -  -  -  -  R  -  - ".
QString atributos(const cDirItem& e) {
    const auto celda = [](bool on, char letra) {
        return on ? QStringLiteral(" %1 ").arg(QLatin1Char(letra)) : QStringLiteral(" - ");
    };
    return celda(e.Archive, 'A') + celda(e.Compressed, 'C') + celda(e.Directory, 'D') + celda(e.Hidden, 'H') +
           celda(e.Normal, 'N') + celda(e.Offline, 'O') + celda(e.ReadOnly, 'R') + celda(e.System, 'S') +
           celda(e.Temporary, 'T');
}

}  // namespace

frmMainFTP::frmMainFTP()
    : QDialog(nullptr,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMainFTP"));
    setFixedSize(Twips::px(8925), Twips::px(7185));
    move(Twips::px(2400), Twips::px(480));

    auto* frame = new QGroupBox(QStringLiteral("Propiedades de Conexion"), this);
    frame->setGeometry(Twips::rect(120, 0, 8655, 2655));
    const auto etiqueta = [](QWidget* padre, const char* nombre, const QString& texto, QRect r) {
        auto* l = new QLabel(texto, padre);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setGeometry(r);
        return l;
    };
    const auto texto = [](QWidget* padre, const char* nombre, QRect r, bool oculto) {
        auto* t = new QLineEdit(padre);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setGeometry(r);
        if (oculto) t->setEchoMode(QLineEdit::Password);
        return t;
    };
    const auto boton = [this](QWidget* padre, const char* nombre, const QString& caption, QRect r) {
        auto* b = new QPushButton(caption, padre);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setGeometry(r);
        // In a QDialog push buttons are auto-default, so Enter in a text field could click one of
        // them. With this off, Enter in TxtDir only reaches TxtDir_Enter.
        b->setAutoDefault(false);
        return b;
    };
    etiqueta(frame, "Label1", QStringLiteral("Server:"), Twips::rect(120, 360, 975, 255));
    txtServer = texto(frame, "txtServer", Twips::rect(1200, 360, 2295, 285), false);
    etiqueta(frame, "Label2", QStringLiteral("Usuario:"), Twips::rect(3720, 360, 855, 255));
    txtUser = texto(frame, "txtUser", Twips::rect(4560, 360, 1935, 285), false);
    etiqueta(frame, "Label3", QStringLiteral("Password:"), Twips::rect(3720, 720, 975, 255));
    txtPassword = texto(frame, "txtPassword", Twips::rect(4560, 720, 1935, 285), true);

    // Radio buttons exclude each other within the same parent. The transfer type and the
    // connection mode therefore need a group box each: in a shared one, choosing ASCII would clear
    // the active or passive choice.
    auto* Frame2 = new QGroupBox(QStringLiteral("Modo de Transferecia de archivos"), frame);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Twips::rect(240, 840, 3375, 855));
    optBin = new QRadioButton(QStringLiteral("Transferencia de archivos binarios"), Frame2);
    optBin->setObjectName(QStringLiteral("optBin"));
    optBin->setGeometry(Twips::rect(360, 240, 2895, 255));
    optAscii = new QRadioButton(QStringLiteral("Transferencia de archivos ASCII"), Frame2);
    optAscii->setObjectName(QStringLiteral("optAscii"));
    optAscii->setGeometry(Twips::rect(360, 480, 2895, 255));
    auto* Frame3 = new QGroupBox(QStringLiteral("Modo de conexion"), frame);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(Twips::rect(240, 1680, 3375, 855));
    optActive = new QRadioButton(QStringLiteral("Conexion Activa"), Frame3);
    optActive->setObjectName(QStringLiteral("optActive"));
    optActive->setGeometry(Twips::rect(360, 240, 2535, 255));
    optPassive = new QRadioButton(QStringLiteral("Conexion Pasiva"), Frame3);
    optPassive->setObjectName(QStringLiteral("optPassive"));
    optPassive->setGeometry(Twips::rect(360, 480, 2295, 255));

    cmdConnect = boton(frame, "cmdConnect", QStringLiteral("&Conectar"), Twips::rect(7080, 960, 1455, 375));
    cmdDisconnect = boton(frame, "cmdDisconnect", QStringLiteral("&Desconectar"), Twips::rect(7080, 1440, 1455, 375));
    etiqueta(frame, "Label4", QStringLiteral("Proxy:"), Twips::rect(3840, 1680, 855, 255));
    TxtProxy = texto(frame, "TxtProxy", Twips::rect(4680, 1680, 1815, 285), true);
    etiqueta(frame, "Label5", QStringLiteral("Password:"), Twips::rect(3840, 2040, 855, 255));
    TxtProxyPass = texto(frame, "TxtProxyPass", Twips::rect(4680, 2040, 1815, 285), true);
    chkOcultarMsg = new QCheckBox(QStringLiteral("Ocultar mensajes del servidor"), frame);
    chkOcultarMsg->setObjectName(QStringLiteral("chkOcultarMsg"));
    chkOcultarMsg->setGeometry(Twips::rect(3840, 2370, 4500, 255));

    TxtDir = texto(this, "TxtDir", Twips::rect(120, 2760, 8655, 285), false);
    lv = new QTreeWidget(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setGeometry(Twips::rect(120, 3000, 8655, 2775));
    lv->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Last Accessed"),
                         QStringLiteral("Attributes")});
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse events over the rows are delivered to the tree's viewport, not to the tree itself, so
    // a filter installed on lv would not see the double-clicks.
    lv->viewport()->installEventFilter(this);

    cmdDownload =
        boton(this, "cmdDownload", QStringLiteral("Bajar Archivo del Servidor"), Twips::rect(120, 5880, 2175, 375));
    cmdDelete = boton(this, "cmdDelete", QStringLiteral("Eliminar Item"), Twips::rect(2400, 5880, 1935, 375));
    cmdRefresh = boton(this, "cmdRefresh", QStringLiteral("Refrescar Lista"), Twips::rect(6600, 5880, 2175, 375));
    cmdUpload = boton(this, "cmdUpload", QStringLiteral("Subir Archivo al Server"), Twips::rect(120, 6360, 2175, 375));
    cmdRename = boton(this, "cmdRename", QStringLiteral("Renombrar Archivo"), Twips::rect(2400, 6360, 1935, 375));
    cmdCreateDir =
        boton(this, "cmdCreateDir", QStringLiteral("Crear un Directorio"), Twips::rect(6600, 6360, 2175, 375));
    pb = new BarraProgreso(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(Twips::rect(120, 6840, 8655, 375));
    pb->hide();

    connect(cmdConnect, &QPushButton::clicked, this, &frmMainFTP::cmdConnect_Click);
    connect(cmdDisconnect, &QPushButton::clicked, this, &frmMainFTP::cmdDisconnect_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmMainFTP::cmdRefresh_Click);
    connect(cmdCreateDir, &QPushButton::clicked, this, &frmMainFTP::cmdCreateDir_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmMainFTP::cmdRename_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMainFTP::cmdDelete_Click);
    connect(cmdDownload, &QPushButton::clicked, this, &frmMainFTP::cmdDownload_Click);
    connect(cmdUpload, &QPushButton::clicked, this, &frmMainFTP::cmdUpload_Click);
    connect(TxtDir, &QLineEdit::returnPressed, this, &frmMainFTP::TxtDir_Enter);
    // The lambdas read mFTP when they run, not when they are connected, which is why they can be
    // wired before Form_Load has created the session. The radio buttons use clicked, which
    // setChecked does not emit: the code that checks an option must set the session's mode itself,
    // as Form_Load does.
    connect(optActive, &QRadioButton::clicked, this, [this] { mFTP->SetModeActive(); });
    connect(optPassive, &QRadioButton::clicked, this, [this] { mFTP->SetModePassive(); });
    connect(optAscii, &QRadioButton::clicked, this, [this] { mFTP->SetTransferASCII(); });
    connect(optBin, &QRadioButton::clicked, this, [this] { mFTP->SetTransferBinary(); });
    connect(chkOcultarMsg, &QCheckBox::toggled, this, [this](bool on) { mFTP->setOcultarMsg(on); });
    // Must stay last: it fills widgets created above and gives mFTP its value, which the handlers
    // use without a null check.
    Form_Load();
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete cFTP
// type and the header only declares it.
frmMainFTP::~frmMainFTP() = default;

// The user name is uppercased so that "ana" and "Ana" share one section, "DIVUZOvevova_ANA".
// Changing this text would leave the settings already stored under the old section unread.
QString frmMainFTP::SeccionAjustes() { return QStringLiteral("DIVUZOvevova_") + Workstation::UserName().toUpper(); }

// Creates the session and brings window and session to the same starting state. The message
// windows and the progress signal are attached before any connection can be opened, so the first
// transfer already reports to them.
void frmMainFTP::Form_Load() {
    mFTP = std::make_unique<cFTP>();
    mFTP->setVentanaMensajes(FrmMsg::instance());
    mFTP->setVentanaRecepcion(FrmNotificacionRecepcioon::instance());
    connect(mFTP.get(), &cFTP::FileTransferProgress, this, &frmMainFTP::mFTP_FileTransferProgress);
    const IniFile ini = ajustes();
    txtServer->setText(ini.read(SeccionAjustes(), QStringLiteral("Server")));
    txtUser->setText(ini.read(SeccionAjustes(), QStringLiteral("User")));
    // The file holds the output of EncodeText, written by guardarAjustes, so the two calls must
    // stay a matching pair.
    txtPassword->setText(CommonTools::DecodeText(ini.read(SeccionAjustes(), QStringLiteral("Password"))));
    mFTP->SetModePassive();
    mFTP->SetTransferBinary();
    // The session starts passive: the option shows what the session does.
    optPassive->setChecked(true);
    optBin->setChecked(true);
    lv->clear();
    setWindowTitle(QStringLiteral("No Conectado."));
    CargarSkin(this);
}

// The connection is closed while the session still exists, and descargar() is the last statement:
// nothing here touches the window after it.
void frmMainFTP::closeEvent(QCloseEvent* e) {
    // A transfer runs inside this window's handlers: the window stays until it ends.
    if (transfiriendo_) {
        e->ignore();
        return;
    }
    mFTP->CloseConnection();
    QDialog::closeEvent(e);
    descargar();
}

// Turns a double-click on the list into lv_DblClick. The event position is already in viewport
// coordinates, as itemAt expects; over empty space itemAt gives null, which lv_DblClick accepts.
// The event is consumed even during a transfer, so the tree's own double-click handling does not
// run.
bool frmMainFTP::eventFilter(QObject* o, QEvent* e) {
    if (o == lv->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        if (!transfiriendo_) lv_DblClick(lv->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint()));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Only a stored "SI", in any letter case, grants the permission. Any other value counts as a
// refusal, so the user is asked.
bool frmMainFTP::sinTLSPermitido(const QString& servidor) const {
    return ajustes().read(SeccionAjustes(), claveSinTLS(servidor)).compare(QStringLiteral("SI"), Qt::CaseInsensitive) ==
           0;
}

void frmMainFTP::permitirSinTLS(const QString& servidor) {
    ajustes().write(SeccionAjustes(), claveSinTLS(servidor), QStringLiteral("SI"));
}

// Stores the login fields. It is called after a successful connection, so a mistyped server or
// password does not replace values that worked.
void frmMainFTP::guardarAjustes() {
    IniFile ini = ajustes();
    ini.write(SeccionAjustes(), QStringLiteral("Server"), txtServer->text());
    ini.write(SeccionAjustes(), QStringLiteral("User"), txtUser->text());
    try {
        // EncodeText runs before the write, so if it throws nothing new has been stored. The
        // password from an earlier login would still be there, though, next to the new server and
        // user, which is why the handler removes the key.
        ini.write(SeccionAjustes(), QStringLiteral("Password"), CommonTools::EncodeText(txtPassword->text()));
    } catch (const BuzonError& e) {
        // Without the key file the password is not remembered at all: never in clear.
        ini.removeKey(SeccionAjustes(), QStringLiteral("Password"));
        MostrarError(e.info(), Dialogs::OKOnly | Dialogs::Exclamation, QStringLiteral("cmdConnect_Click"));
    }
}

// Tries to connect with the permission stored for this server and, only if the session reports a
// refusal for lack of TLS, asks the user and tries a second time. Other failures, and a "No" to
// the question, end in the same general message, with title, list and settings left as they were.
void frmMainFTP::cmdConnect_Click() {
    if (transfiriendo_) return;
    const QString servidor = txtServer->text();
    // Set on every attempt, in both directions: the session object outlives a connection, so a
    // permission granted for one server would otherwise still apply to the next.
    mFTP->setPermitirSinTLS(sinTLSPermitido(servidor));
    bool ok = mFTP->OpenConnection(servidor, txtUser->text(), txtPassword->text(), Puerto);
    if (!ok && mFTP->rechazadoSinTLS()) {
        // DefaultButton2 puts the default on "No", so pressing Enter without reading does not
        // accept an unencrypted login.
        const int r = Dialogs::MsgBox(
            QStringLiteral("El servidor %1 no ofrece conexión segura (TLS).\n\n¿Permite conectarse sin cifrar a este "
                           "servidor? El usuario, la contraseña y los archivos viajarán sin cifrar por la red, y "
                           "cualquiera en el camino podrá leerlos.")
                .arg(servidor.trimmed()),
            Dialogs::YesNo | Dialogs::Exclamation | Dialogs::DefaultButton2, kTituloAviso);
        if (r == Dialogs::Yes) {
            // Stored before the second attempt, so the answer is kept even if that attempt fails
            // for another reason.
            permitirSinTLS(servidor);
            mFTP->setPermitirSinTLS(true);
            ok = mFTP->OpenConnection(servidor, txtUser->text(), txtPassword->text(), Puerto);
        }
    }
    if (!ok) {
        Dialogs::MsgBox(QStringLiteral("No se pudo conectar"), Dialogs::Critical, kTituloAviso);
        return;
    }
    // Starts at the root whatever directory the server places the user in. It must come before the
    // listing, which shows the session's current directory.
    mFTP->SetFTPDirectory(QStringLiteral("/"));
    setWindowTitle(QStringLiteral("Conectado a ") + servidor + QStringLiteral(" como ") + txtUser->text() +
                   QStringLiteral(" a la hora: ") + fechaHora(QDateTime::currentDateTime()));
    ListarDirectorioFTP();
    guardarAjustes();
}

// The rows are cleared along with the connection, since they name files of a session that is now
// closed.
void frmMainFTP::cmdDisconnect_Click() {
    if (transfiriendo_) return;
    mFTP->CloseConnection();
    lv->clear();
    setWindowTitle(QStringLiteral("No Conectado"));
}

void frmMainFTP::TxtDir_Enter() {
    if (transfiriendo_) return;
    // If the session does not accept the path, the list stays as it was and so does the typed
    // text, ready to be corrected. On success ListarDirectorioFTP replaces the text with the
    // directory the session reports.
    if (mFTP->SetFTPDirectory(TxtDir->text())) ListarDirectorioFTP();
}

// Selection is single, so the first item is the only one. The ".." row comes back like any other
// name, so callers that act on a file or folder must rule it out themselves.
QString frmMainFTP::seleccionado() const {
    const QList<QTreeWidgetItem*> items = lv->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

// Answers from the session's cDirList, so the result is as recent as that listing. Contains is
// asked first so that Item is only called for a listed name; a name that is not listed counts as
// not being a directory.
bool frmMainFTP::esDirectorio(const QString& nombre) {
    const cDirList& lista = mFTP->Directory();
    return lista.Contains(nombre) && lista.Item(nombre).Directory;
}

// erroresAntes must be read from numeroDeErrores() just before the command. If it was 4 and is now
// 5, the session's message belongs to this command and is shown; if it is still 4, propio is
// shown.
void frmMainFTP::mostrarErrorDe(quint64 erroresAntes, const QString& propio) {
    // A command that failed without a new failure of its own says so in its own words, never
    // with the text an earlier command left behind.
    Dialogs::MsgBox(mFTP->numeroDeErrores() != erroresAntes ? mFTP->GetLastErrorMessage() : propio, Dialogs::OKOnly);
}

// Uses the notice function registered in Registro when there is one, and a message box otherwise,
// so a finished transfer is announced either way.
void frmMainFTP::aviso(const QString& texto) {
    if (const auto& mostrar = Registro::aviso().mostrar)
        mostrar(Dialogs::defaultTitle(), texto, 0);
    else
        Dialogs::MsgBox(texto, Dialogs::OKOnly);
}

void frmMainFTP::cmdCreateDir_Click() {
    if (transfiriendo_) return;
    const auto respuesta = Dialogs::InputBox(QStringLiteral("Por Favor ingrese el nombre para el directorio:"));
    // Cancelling gives no value and becomes an empty string, so cancel, an empty answer and one of
    // only spaces all stop at the next line.
    const QString nombre = respuesta.value_or(QString()).trimmed();
    if (nombre.isEmpty()) return;
    const quint64 antes = mFTP->numeroDeErrores();
    if (mFTP->CreateFTPDirectory(nombre)) {
        Dialogs::MsgBox(QStringLiteral("El Directorio ") + nombre + QStringLiteral(" fue creado correctamente"),
                        Dialogs::Information);
        ListarDirectorioFTP();
    } else {
        mostrarErrorDe(antes, QStringLiteral("No se pudo crear el directorio ") + nombre);
    }
}

void frmMainFTP::cmdRename_Click() {
    if (transfiriendo_) return;
    const QString nombre = seleccionado();
    // Only files are renamed here: no selection, the parent row and directories are left without a
    // message.
    if (nombre.isEmpty() || nombre == QStringLiteral("..") || esDirectorio(nombre)) return;
    const QString nuevo = Dialogs::InputBox(QStringLiteral("Por favor ingrese un nuevo nombre para este archivo:"))
                              .value_or(QString())
                              .trimmed();
    if (nuevo.isEmpty()) return;
    const quint64 antes = mFTP->numeroDeErrores();
    if (mFTP->RenameFTPFile(nombre, nuevo)) {
        Dialogs::MsgBox(QStringLiteral("Se ha renombrado al archivo correctamente"), Dialogs::OKOnly);
        ListarDirectorioFTP();
    } else {
        mostrarErrorDe(antes, QStringLiteral("No se pudo renombrar el archivo ") + nombre);
    }
}

void frmMainFTP::cmdDelete_Click() {
    if (transfiriendo_) return;
    const QString nombre = seleccionado();
    if (nombre.isEmpty() || nombre == QStringLiteral("..")) return;
    // Anything but an explicit Yes, including closing the box, leaves the item alone.
    if (Dialogs::MsgBox(QStringLiteral("Esta usted seguro que desea eliminar") + nombre + QStringLiteral("?"),
                        Dialogs::Question | Dialogs::YesNo, QStringLiteral("Delete?")) != Dialogs::Yes)
        return;
    const quint64 antes = mFTP->numeroDeErrores();
    // Decided before the deletion, while the listing still contains the item. The value picks the
    // session call, as directories and files are removed by different ones, and later the wording
    // of the message.
    const bool directorio = esDirectorio(nombre);
    const bool ok = directorio ? mFTP->RemoveFTPDirectory(nombre) : mFTP->DeleteFTPFile(nombre);
    if (!ok) {
        mostrarErrorDe(antes, QStringLiteral("No se pudo eliminar ") + nombre);
        return;
    }
    Dialogs::MsgBox(directorio
                        ? QStringLiteral("El directorio ") + nombre + QStringLiteral(" fue eliminado correctamente")
                        : QStringLiteral("El Archivo ") + nombre + QStringLiteral(" fue eliminado correctamente."),
                    Dialogs::Information);
    ListarDirectorioFTP();
}

// Brackets a transfer: call it with true just before and with false just after. Besides disabling
// the widgets it sets the flag that the handlers test, which also stops calls made directly to
// these public methods.
void frmMainFTP::durante(bool activo) {
    // While a transfer runs its blocks let the window's events through: every command waits
    // for it to end, so none can start on the session's open file.
    transfiriendo_ = activo;
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtServer, txtUser, txtPassword, optBin, optAscii, optActive, optPassive, chkOcultarMsg, cmdConnect,
             cmdDisconnect, TxtDir, lv, cmdDownload, cmdDelete, cmdRefresh, cmdUpload, cmdRename, cmdCreateDir})
        w->setEnabled(!activo);
    // The choice depends on OcultarMsg. As chkOcultarMsg is disabled during the transfer, the user
    // cannot change it there, and the closing call hides the same window that the opening call
    // showed. The casts give both branches of the conditional a common type.
    QDialog* progreso = mFTP->OcultarMsg() ? static_cast<QDialog*>(FrmNotificacionRecepcioon::instance())
                                           : static_cast<QDialog*>(FrmMsg::instance());
    pb->setVisible(activo);
    progreso->setVisible(activo);
}

// Checks the selection, asks where to save, and only then locks the window and transfers. The
// early returns all come before durante(true), so none of them can leave the window disabled.
void frmMainFTP::cmdDownload_Click() {
    if (transfiriendo_) return;
    QString remoto = seleccionado();
    if (remoto.isEmpty() || remoto == QStringLiteral("..") || esDirectorio(remoto)) return;
    Dialogs::FileRequest pedido;
    pedido.title = QStringLiteral("Guardar ") + remoto;
    pedido.save = true;
    const auto elegido = Dialogs::FileName(pedido);
    if (!elegido) return;  // cancelled: nothing is transferred
    QString local = elegido->trimmed();
    if (local.isEmpty()) return;
    const quint64 antes = mFTP->numeroDeErrores();
    QElapsedTimer reloj;
    reloj.start();
    durante(true);
    const bool ok = mFTP->FTPDownloadFile(local, remoto);
    // The window is unlocked before any result is shown, so the progress window is gone when the
    // notice or error appears.
    durante(false);
    // Nanoseconds to seconds: 2,500,000,000 becomes 2.5, shown with two decimals and the locale's
    // separator, as "2,50" or "2.50".
    const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
    if (ok)
        aviso(QStringLiteral("Bajada completada en ") + QLocale().toString(segundos, 'f', 2) +
              QStringLiteral(" Segundos."));
    else
        mostrarErrorDe(antes, QStringLiteral("No se pudo bajar el archivo ") + remoto +
                                  QStringLiteral(": no está en el servidor o está vacío."));
    // Redrawn after a failure too, so the list shows what the server has now.
    ListarDirectorioFTP();
}

void frmMainFTP::cmdUpload_Click() {
    if (transfiriendo_) return;
    Dialogs::FileRequest pedido;
    pedido.title = QStringLiteral("Subir archivo al servidor");
    const auto elegido = Dialogs::FileName(pedido);
    if (!elegido) return;  // cancelled: nothing is transferred
    QString local = *elegido;
    // The server gets only the file's own name: "C:/datos/informe.txt" is sent as "informe.txt". A
    // path ending in a slash has no file name and stops at the next line.
    QString remoto = QFileInfo(local.trimmed()).fileName().trimmed();
    if (remoto.isEmpty()) return;
    const quint64 antes = mFTP->numeroDeErrores();
    QElapsedTimer reloj;
    reloj.start();
    durante(true);
    const bool ok = mFTP->FTPUploadFile(local, remoto);
    durante(false);
    const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
    if (ok)
        aviso(QStringLiteral("Subida de archivos completa en ") + QLocale().toString(segundos, 'f', 2) +
              QStringLiteral(" segundos."));
    else
        mostrarErrorDe(antes, QStringLiteral("No se pudo subir el archivo ") + local);
    ListarDirectorioFTP();
}

// Opens a folder, goes up on "..", or downloads a file; a null item, from a click on empty space,
// only refreshes the list.
void frmMainFTP::lv_DblClick(QTreeWidgetItem* item) {
    if (transfiriendo_) return;
    if (item) {
        // cmdDownload_Click takes its file from the selection, not from an argument, so the
        // clicked row has to be made current first.
        lv->setCurrentItem(item);
        // A copy of the name, because a download redraws the list, which deletes the item. item
        // must not be used after cmdDownload_Click.
        const QString nombre = item->text(0);
        if (nombre == QStringLiteral("..")) {
            mFTP->SetFTPDirectory(QStringLiteral(".."));
        } else if (esDirectorio(nombre)) {
            mFTP->SetFTPDirectory(nombre);
        } else {
            cmdDownload_Click();
        }
    }
    // Whether a directory change succeeded is not checked: the redraw shows the directory the
    // session is really in.
    ListarDirectorioFTP();
}

// Updates the bar in this window and the one in FrmMsg, whichever is visible. Each range is
// compared on its own and reset only when the total differs, normally at the start of another
// file.
void frmMainFTP::mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes) {
    FrmMsg* msg = FrmMsg::instance();
    if (msg->pb->maximo() != lTotalBytes) msg->setRango(0, lTotalBytes);
    if (pb->maximo() != lTotalBytes) pb->setRango(0, lTotalBytes);
    // The bar stops one step short of its end, as it always has: the notice says when it is done.
    if (lCurrentBytes < lTotalBytes) {
        pb->setValor(lCurrentBytes);
        msg->setValor(lCurrentBytes);
    }
}

// Rebuilds path and rows from the session, so the window does not keep a directory state of its
// own. Call it after whatever changes the directory or its contents.
void frmMainFTP::ListarDirectorioFTP() {
    TxtDir->setText(mFTP->GetFTPDirectory().trimmed());
    mFTP->GetDirectoryListing(QStringLiteral("*.*"));
    // Deletes the row objects, so no QTreeWidgetItem pointer may be kept across a call to this
    // method.
    lv->clear();
    const QIcon carpeta = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon archivo = style()->standardIcon(QStyle::SP_FileIcon);
    // Added by hand as the first row in every directory, the root included, and not looked up in
    // the listing. The handlers recognise it by this exact text.
    auto* arriba = new QTreeWidgetItem(lv, {QStringLiteral("..")});
    arriba->setIcon(0, carpeta);
    for (const cDirItem& e : mFTP->Directory()) {
        // Passing lv as parent appends the row and gives the tree ownership of it, so there is
        // nothing to delete here.
        auto* fila = new QTreeWidgetItem(lv);
        // This text is also the key: seleccionado reads it back and the session receives it as the
        // file name, so it must stay exactly as listed, without decoration.
        fila->setText(0, e.Filename);
        // Directories get a marker in place of a size and leave the last two columns empty. The
        // marker is only for display; the code asks esDirectorio.
        if (e.Directory) {
            fila->setIcon(0, carpeta);
            fila->setText(1, QStringLiteral("< DIRECTORIO >"));
        } else {
            fila->setIcon(0, archivo);
            fila->setText(1, QString::number(e.FileSize));
            fila->setText(2, fechaHora(e.LastWriteTime));
            fila->setText(3, atributos(e));
        }
    }
}
