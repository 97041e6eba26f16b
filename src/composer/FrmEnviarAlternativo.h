#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "composer/ContactosConCorreo.h"
#include "core/Registro.h"
#include "mail_send/DestinatariosEnvio.h"
#include "windows/VentanaUnica.h"

class HtmlEditor;
class QIcon;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;
class RichTextBox;
struct MensajeAlternativo;
struct MovimientoRespuesta;
class ServicioEnvio;
struct RedaccionDevuelta;
struct ResultadoEnvio;
class TextBoxArray;

// The HTML composer "Formulario Envio de Mail": a new message, a reply or a resend written in
// an HTML editor and sent over SMTP with the sending account of the login user; a reply is
// recorded in the message table and its message marked answered.
//
// One window per process, loaded on first use (instance()); its public variables live in
// FrmEnviarAlternativoEstado and outlive it. Loading reads the sending account afresh, puts
// the blank start page into the editor (editable) and reads the contacts. Callers fill the
// state and the controls, then show the window or, for the ticket-opened notice, send on it
// hidden. F2 sends, F5 chooses recipients and ESC leaves, from any field.
class FrmEnviarAlternativo : public QWidget, public VentanaUnica<FrmEnviarAlternativo> {
    Q_OBJECT
    friend class VentanaUnica<FrmEnviarAlternativo>;
    // From F2 to the end of the sends it started, the read of the editor's document included.
    Q_PROPERTY(bool enviando READ enviando)

public:
    static inline const QString kCaption = QStringLiteral("Formulario Envio de Mail");

    // Unloads the window. During a send the send is handed over (EnviosEnCurso) and goes on to
    // its end and its record without the window, which is unloaded at once: the next message
    // gets a fresh one. A send still reading the editor's document is handed over once it starts.
    static void descargar();
    ~FrmEnviarAlternativo() override;

    // Sends the message on screen: once, or once per chosen address when the recipients read
    // "Seleccion Multiple". Starts the sends and returns; they go on from the event loop, one
    // after the other, through the send service (the window answers meanwhile). A multiple
    // send that did not reach everyone says whom it reached and whom not, and leaves "Para" at
    // those not reached. F2 to anyone the message on screen went to already asks first.
    void cmdSend_Click();
    bool enviando() const;
    void cmdExit_Click();
    void CmdConsultar_Click();
    // Adds the files chosen in a multiple-selection dialog to the attachments box.
    void cmdBrowse_Click();
    // Puts a picture file chosen in a dialog into the rich-text box, at the cursor.
    void CmdCargarImg_Click();
    void CmdVistaPrevia_Click();
    // Records the message just sent as a reply (a blank UIDL: a new message) and marks the
    // answered message: a write of the send's write turn, which shows nothing and raises on a
    // failure (the send keeps the record and writes it when the database can take it).
    static void ActualizaContestado(const MovimientoRespuesta& registro);
    // Records nothing (the send's endings call it).
    void RegistrarEnvio(bool HayError, const QString& TextoError, const QString& CodigoActivador, const QString& Tipo);

    // The caller's request the window was filled from, kept so that a message whose send is
    // handed over can be put back as it was (RedaccionDevuelta).
    void recordarPedido(const Registro::PedidoRedaccion& pedido) {
        pedido_ = pedido;
        cambiado_ = false;
    }
    // Whether the window holds something the user wrote or changed since it was filled or last
    // sent whole: another message is put over it only when the user says so.
    bool sinEnviar() const { return cambiado_; }
    // The message as the window holds it now (its editor's page written to a file of its own),
    // and the same put back into a window filled from its request: the recipients, the answer,
    // the body, and who has the message already.
    RedaccionDevuelta redaccion() const;
    void ponerRedaccion(const RedaccionDevuelta& redaccion);

    // The texts of the address block by field name ("De", "Para", "Asunto"). The "De" box is
    // read-only and shows the address the mail goes from (CuentaEnvio::remitenteDelEnvio): what a
    // caller puts there counts only when the account has no login.
    QString campo(const QString& dataField) const;
    void setCampo(const QString& dataField, const QString& texto);
    // Shown modal: returns when the window is closed or unloaded.
    void mostrarModal();
    // The document mail of the composer: the voucher printed as an HTML page, shown here and
    // handed to the composition window as the message, sent at once or shown modal by its
    // mail event; then this window is unloaded (a preview, `PorPantalla`, leaves it loaded).
    static void VerificaeMail(QString& Cuenta, const QString& TC, const QString& IdComprobante, bool& PorPantalla,
                              bool ForzarEnvio = false);

    // The editing toolbars: Toolbar1 over the HTML editor, its buttons by position 1 to 20
    // (the separators 4, 11 and 16 counted); tbToolBar over the rich-text box, by key.
    void Toolbar1_ButtonClick(int Index);
    void tbToolBar_ButtonClick(const QString& Key);
    // The font-name and font-size lists open the drop-down pickers under themselves; the
    // choice goes to the editor's selection.
    void CmbFuente_DropDown();
    void CmbTamanio_DropDown();
    // The icon of a toolbar image key "k1" to "k18" (none for another key).
    static QIcon IconoBarra(const QString& clave);
    // Pastes an empty table of that many columns and rows at the editor's cursor.
    void InsertarTabla(long columnas, long filas);
    static QString HtmlTabla(long columnas, long filas);
    // What is typed into Text1, as HTML, ahead of the page: only that place at the head of the
    // body changes, never the page under it.
    void Text1_Change();
    // Shows the toolbar of the editing surface that is visible; where the editor is a plain box
    // (the engine cannot run) its buttons, which act on a page, are disabled.
    void Form_Resize();
    // What a page body sends in place of the quote the editor shows (Registro::PedidoRedaccion's
    // paginaEnvio and citaEnvio; empty: the editor's page as it stands), and whether the
    // editor's page leaves out pictures that go out all the same (the window says so).
    void ponerEnvioDePagina(const QString& pagina, const QString& cita, bool imagenesOmitidas);

    // Address completion: a change of box `Index` lists under "Para" the contacts whose name
    // begins as the typed text says (read as a Like pattern); Down in any box goes into the
    // list, Enter there puts the chosen contact's address into "Para".
    void TxtFields_Change(int Index);
    void TxtFields_KeyDown(int Index, int KeyCode, Qt::KeyboardModifiers Shift);
    void List3_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);

    // A contact with an address, as the load reads them for address completion.
    using Contacto = ContactoConCorreo;
    const QList<Contacto>& contactos() const { return contactos_; }

    // The controls, named as the window's controls.
    QGroupBox* Frame5;
    QGroupBox* Frame3;
    TextBoxArray* TxtFields;  // 0 "De", 1 "Para", 2 "Asunto"
    QLineEdit* txtAttach;
    QLineEdit* txtServer;
    QPushButton* cmdSend;
    QPushButton* cmdExit;
    QPushButton* CmdConsultar;
    QPushButton* cmdBrowse;
    QPushButton* CmdCargarImg;
    QPushButton* CmdVistaPrevia;
    QLabel* LblEnviandoMensaje;
    QToolBar* Toolbar1;
    QToolBar* tbToolBar;
    // The second row of tbToolBar's commands (they stay tbToolBar's actions): one row of them
    // is wider than a 1024-pixel screen, and a tool bar outside a main window cannot open the
    // rest from its "»".
    QToolBar* tbToolBar2;
    QComboBox* CmbFuente;
    QComboBox* CmbTamanio;
    RichTextBox* Text1;
    // Under the answer box: the quote's pictures the editor leaves out still go out.
    QLabel* LblImagenesCita;
    HtmlEditor* WebBrowser1;
    RichTextBox* TxtMensaje;
    QListWidget* List3;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    FrmEnviarAlternativo();
    void construir();
    void Form_Load();
    void LeerConfigCorreo();
    // Starts the send of the next recipient of the list, or ends the sends when none is left.
    void siguienteDestinatario();
    // Starts one message, as the window holds it, through the send service.
    void enviarUno();
    // Hands `listo` the message as the window holds it, the editor's document as the engine
    // gives it after every change asked before; nothing when the editor could not hand it over
    // (`WebBrowser1->error()` says why). Nothing is waited for on the window's thread.
    void mensajeEnPantalla(std::function<void(const std::optional<MensajeAlternativo>&)> listo) const;
    // Starts the send of `m`, or tells why there is nothing to send.
    void enviarMensaje(const std::optional<MensajeAlternativo>& m);
    // The "De" box made to show the address the message goes from.
    void mostrarRemitente();
    // The reply record, a step of the send once the server took the message; none for a
    // ticket or a resend.
    std::function<void(const ResultadoEnvio& enviado)> registroDeRespuesta(const MensajeAlternativo& m) const;
    void alTerminarEnvio(const ResultadoEnvio& r);
    ServicioEnvio* nuevoServicio();
    // Hands the send under way over to EnviosEnCurso; false when none runs yet.
    bool cederEnvio();
    // What one message's end means for the window; false when the operator left at an error box.
    bool alTerminarUno(const ResultadoEnvio& r);
    void terminarEnvios(bool seguir);
    // A multiple send that did not reach everyone: "Para" left at those not reached, and one
    // box saying whom it reached and whom not.
    void decirDestinatarios();
    int indice(const QString& dataField) const;

    void mostrarLista3();
    void crearBarras();
    void CorregirOrtografia();
    // The colour and table buttons of Toolbar1: the picker under the button, shown pressed.
    void BotonConSelector(int Index, const QString& comando);
    void WebBrowser1_Finalizado();

    QList<Contacto> contactos_;
    QString ultimaImagen_;  // the picture dialog opens where it was left
    ServicioEnvio* servicio_;
    bool enviando_ = false;  // from cmdSend_Click to the end of its sends
    bool fallido_ = false;   // a message of the sends under way did not go out
    bool multiple_ = false;  // the sends go to the chosen list, one by one
    // The server got it whole and never confirmed it (ResultadoEnvio::sinConfirmar): it may have
    // it; the window stays and F2 asks so.
    bool quizasEnviado_ = false;
    bool descargarAlTerminar_ = false;
    QString destinatario_;  // the recipient of the message under way
    std::optional<Registro::PedidoRedaccion> pedido_;
    bool cambiado_ = false;
    // The chosen recipients still to send to, who was reached and who not, and who has the
    // message already.
    DestinatariosEnvio destinatarios_;
    std::shared_ptr<bool> terminadoMensaje_;  // a known failure ended the message being sent
    QString paginaEnvio_;                     // see ponerEnvioDePagina
    // The answer box's held paste as the editor's head shows it, and the box's count it was
    // written at.
    QString htmlRetenido_;
    quint64 generacionRetenida_ = 0;
    QString citaEnvio_;
    // Stands for the quote in the document the editor hands over; drawn at random per window.
    QString marcaCita_;
    // False from the destructor on: the editor's answers that come while the window goes (a
    // page deleted hands its pending answers empty) reach nobody.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
