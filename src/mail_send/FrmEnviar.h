#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "mail_send/DestinatariosEnvio.h"
#include "windows/VentanaUnica.h"

class EngineHost;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class RichTextBox;
class TextBoxArray;
class ServicioEnvio;
struct ResultadoEnvio;

// The composition window "Formulario Envio de eMail": one message (sender, recipients,
// subject, text, attachments, an optional comment), sent over SMTP with the sending account of
// the settings, recorded in the message table, and the outcome shown.
//
// One window per process, created and loaded on first use (instance()); its public variables
// live in FrmEnviarEstado and outlive it. Callers set those variables, then fill the controls
// and drive the window: the page and document mails show it or send at once. Unloading
// destroys the widget; the next use loads a fresh one, which resolves the sending account
// again. The send itself is ServicioEnvio's (the unattended event send uses it without any
// window); the window stays responsive while the server is talked to.
class FrmEnviar : public QWidget, public VentanaUnica<FrmEnviar> {
    Q_OBJECT
    friend class VentanaUnica<FrmEnviar>;

public:
    // instance(): the window, loaded on first use. A failure while loading (the user's row
    // cannot be read) raises a BuzonError and leaves no window behind.
    // Unloads the window, if loaded: hidden at once and destroyed when control returns to the
    // event loop, so a handler of its own may call it. During a send (closing the window, a
    // caller) the send is handed over (EnviosEnCurso), finished and recorded without the window,
    // which is unloaded at once: the next message gets a fresh one.
    static void descargar();

    ~FrmEnviar() override;

    // Sends the message now in the window: once, or once per address chosen in the address
    // book when the recipient box reads "Seleccion Multiple". Also the send button and F2.
    // Starts the sends and returns: each goes on from the event loop and the next recipient's
    // starts at the end of the one before. Meanwhile the window answers the person, and a
    // second send (F2) is ignored. A multiple send that did not reach everyone says whom it
    // reached and whom not, and leaves "Para" at those not reached. F2 to anyone the message on
    // screen went to already asks before sending it again.
    void cmdSend_Click();
    void CmdConsultar_Click();
    void cmdBrowse_Click();
    void cmdExit_Click();

    // Opens a file with the desktop's program for it.
    void AbrirAdjunto(const QString& QueArchivo, bool MostrarVentana);
    // The page-by-page print preview of the message box (margins of 1 twip, portrait).
    void CmdVistaPrevia_Click();
    // Records the send of the message now in the window (see MovimientoEnvio::Grabar).
    void RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador);
    // Marks the message `UIDL` answered by `Usuario`; the account does not narrow it.
    void ActualizaContestado(const QString& Usuario, const QString& UIDL, const QString& CuentaEmail);
    // The page mail: the window, loaded, shows the page `Arch` (an HTML file in Windows-1252)
    // for the user to check and send: the page's text as the message, the page attached, the
    // recipient from the account's additional data (none for a blank account), the sender
    // from the user's row. A blank `Arch` fills the sender only and shows nothing. Failures
    // (a page that cannot be read, a database error) are raised before the window is shown.
    static void EnviarMail_Especial(const QString& Cuenta, const QString& Arch);
    // Writes the mail footer page "PiePag.htm" (the company name in bold) into the temporary
    // folder and returns its path; blank when the operator abandons a failure.
    static QString GeneraArchivoPie();
    // The document mail: prints the voucher `TC` `IdComprobante` (or, for "@CJA", the cash
    // closing of that number) in the format of "eMail_formatoadjunto" and mails it with the
    // texts of the active mail event whose trigger list holds the type: sent at once when the
    // event says so, else the window is shown filled. No event: nothing happens. A blank
    // `Cuenta` becomes the voucher id; `PorPantalla` previews the document instead (once);
    // `ForzarEnvio` mails it without an event (the window is shown) and clears `PorPantalla`.
    static void VerificaeMail(QString& Cuenta, const QString& TC, const QString& IdComprobante, bool& PorPantalla,
                              bool ForzarEnvio = false);
    // The HTML colour "#RRGGBB" of a Windows colour number.
    static QString ColorARGB(const QString& Color);

    // The controls callers fill, named as the window's controls.
    // 0 "De", 1 "Para", 2 "Asunto", 3 "Mensaje". Where the account decides the sender, "De"
    // is read-only and shows the address the mail goes from (CuentaEnvio::remitenteDelEnvio),
    // whatever a caller puts there; the sent row records that address.
    TextBoxArray* TxtFields;
    QLineEdit* txtAttach;
    // The comment and the typed message ("Mensaje") are plain boxes that take a paste of any
    // size: see RichTextBox.
    RichTextBox* TxtComen;
    QRadioButton* OptArriba;
    QRadioButton* OptAbajo;
    // The page to check before sending, shown by the browser engine (its text where the engine
    // cannot run).
    EngineHost* WebBrowser1;
    QPushButton* cmdSend;
    QPushButton* CmdConsultar;
    QPushButton* cmdExit;
    QPushButton* cmdBrowse;
    QPushButton* CmdAbrir;
    QPushButton* CmdVistaPrevia;  // hidden, as the composer's: print preview of the message box
    QListWidget* lstStatus;
    QLabel* lblProgress;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrmEnviar();
    void construir();
    void CargarCuentaEnvio();
    // The "De" box as the account has it (see TxtFields).
    void mostrarRemitente();
    // Starts one message, as the window holds it, through the send service: false when nothing
    // was started. Its end comes to alTerminarEnvio.
    bool enviarUno();
    // The next recipient of a multiple send, or the end of the sends when none is left.
    void siguienteDestinatario();
    void alTerminarEnvio(const ResultadoEnvio& r);
    ServicioEnvio* nuevoServicio();
    void terminarEnvios();
    // A multiple send's end in the status list and, when someone was not reached, in a box: who
    // got the message and who did not; those who did not become the recipients of the next send.
    void decirDestinatarios();
    void MostrarAvance(int valor);
    void AgregarEstado(const QString& texto);
    // The pictures of the page in the browser pane, as their src attributes are written, in
    // the order of the page; none when the pane holds no page.
    QStringList imagenesDePagina() const;
    int campo(const QString& dataField) const;
    QString texto(const QString& dataField) const;

    ServicioEnvio* servicio_;
    bool enviando_ = false;  // from cmdSend_Click to the end of its sends
    bool multiple_ = false;  // the sends go to the chosen list, one by one
    QString destinatario_;   // the recipient of the send under way
    // The list still to send to, who was reached and who not, and who has the message already.
    DestinatariosEnvio destinatarios_;
    QString mensajeOriginal_;    // the message as it was when the sends began
    QString mensajeRegistrado_;  // the message as the last send that went recorded it
    bool abandonado_ = false;    // the operator gave up at an error box
    // The server got it whole and never confirmed it: it may have it, and F2 asks so.
    bool quizasEnviado_ = false;
    QString paginaTemporal_;            // the page of the recipient being sent to
    QString paginaWeb_;                 // the page WebBrowser1 shows ("" for none)
    bool descargarAlTerminar_ = false;  // unloaded during a send
    bool mostrandoRemitente_ = false;   // mostrarRemitente() is writing the "De" box
};
