#pragma once
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>

#include "dialogs/StepRunner.h"
#include "mail_send/RegistrosPendientes.h"
#include "mailout/OutgoingMessage.h"
#include "mailout/SmtpAccount.h"

struct DatosEnvio;
struct FrmEnviarEstado;
struct ResultadoEnvio;
class TrabajoEnvio;

// One message to send, as its caller holds it when the send begins. The service keeps its own
// copy: what the caller's boxes say afterwards changes neither what goes out nor the record.
struct MensajeEnvio {
    QString de;       // the sender box; counts only where the account does not decide (CuentaEnvio::remitenteDelEnvio)
    QString para;     // the recipients, as a person types them ("a@x; b@y"); a final ";" is dropped
    QString asunto;
    QString mensaje;  // the HTML to send, or typed text when the state's EnvioManual is set
    QString adjuntos;    // the attachment box: file paths separated by ";"
    QString comentario;  // a comment typed apart, plain text; "" for none
    bool comentarioArriba = false;  // the comment goes above the message, else below
    // The pictures of the page the message shows, as the page's src attributes write them and in
    // page order, and the page's address they are relative to: local files of the page's folder
    // (ImagenQueViaja) go as related parts and the body points at them. None for a message
    // without a page.
    QStringList imagenes;
    QUrl pagina;
};

// A message another sender composed (the HTML composer), sent through the same steps: its own
// account and headers, its body as it stands, its own boxes for a failed step, and its own
// record of the answer once the server took the message; the service adds no row of its own.
struct EnvioCompuesto {
    // The account, and From, To, Subject and further headers of the message (a step).
    std::function<void(SmtpAccount& cuenta, OutgoingMessage& mensaje)> encabezar;
    QString html;  // the HTML body; empty: `texto` is the plain-text body
    QString texto;
    // The pictures as the markup writes them and their addresses resolved against the page, in
    // document order; of the local files, those ImagenQueViaja places (inserted by the user in
    // `insertadas`, canonical paths, or inside the answered message's folder `carpeta`) travel
    // as parts when their bytes are a picture; the others stay addresses.
    QStringList imagenes;
    QList<QUrl> direcciones;
    QSet<QString> insertadas;
    QString carpeta;
    QString adjuntos;          // file paths separated by ";"
    ErrorReporterFn reportar;  // the boxes and the answer of a failed step
    // The record of the message, given what went out (the result's htmlEnviado and
    // imagenesEnviadas): a write after a message the server took, inside the write turn, which
    // shows nothing and raises on a failure. One the database does not take is kept and written
    // when it can (RegistrosPendientes), and the end says so.
    std::function<void(const ResultadoEnvio& enviado)> registrarRespuesta;
    // The same record as data (RegistrosPendientes): what is kept, in this run and in its file,
    // while the database does not take it. None: nothing is kept, and the end says so.
    std::function<RegistroGuardable(const ResultadoEnvio& enviado)> registroGuardable;
};

// How a send ended.
struct ResultadoEnvio {
    bool intentado = false;   // false: nothing was done, nothing recorded (no recipient, told in a
                              // box; or this service is in the middle of another send)
    bool enviado = false;     // the server took the message
    bool abandonado = false;  // the operator gave up at an error box; what happened is recorded
    int numero = 0;           // the failure: a number of SmtpErrors or of the step that failed
    QString texto;            // its Spanish text, as recorded; "" when the message went out
    QString mensajeRegistrado;  // the message text as the window holds it after the send (comment, then message)
    QString htmlEnviado;        // the HTML body as it went out (pictures pointing at their parts)
    QList<InlineImage> imagenesEnviadas;  // the pictures that went out as related parts
    // The parts that did not go out, each with why (a picture that cannot be read, an attachment
    // ignored at its error box): a message the server took without them is not sent whole.
    QStringList omitidas;
    // What failed after the server took the message (the answered mark, the record), each with
    // why: each was told in its box and logged, and the end does not call the send a success.
    QStringList trasEnvio;
    // The whole message went to the server but no answer came (SmtpErrors::MaybeDelivered): the
    // server may have it. Counted as sent (`enviado`, recorded so: a mail that went has its row),
    // never as a failure that invites a resend; its text, "" when the server answered.
    QString sinConfirmar;
    // When the server took the message (the server's time): what its record keeps, whenever it
    // is written.
    QDateTime enviadoEn;

    // Every part went out, everything after it was done and the server said it took it.
    bool completo() const { return omitidas.isEmpty() && trasEnvio.isEmpty() && sinConfirmar.isEmpty(); }
    // What the window tells of a message the server took: "Mensaje enviado correctamente" when
    // it is complete, else what was not and why.
    QString avisoEnviado() const;
};

// Asked before a message that went (`quizas`: that the server may have) goes again: "Este mensaje
// ya se envió. ¿Enviarlo otra vez?" (or "puede haberse enviado ya"), No by default; true for Yes.
bool EnviarOtraVez(bool quizas);

// The one send pipeline, as a job: started, it composes the message (the sending account of the
// state, the HTML body with its comment and footer, the pictures of the page and the
// attachments), sends it over SMTP on a worker thread, marks the message it answers and records
// the send in V_MA_EMAILMOV, then emits terminado(). The composition window, the unattended
// event send and the HTML composer (EnvioCompuesto) send through here; nothing else calls SMTP.
//
// The state object is the window's public variables, read and set as the window does:
//  - read: CuentaEnvio (resolve it first, CuentaEnvio::Cargar), EnvioManual, UIDLContestado,
//    MostrarAntes, IdEvento, and TC / IdComprobante / Cuenta / DirAdjuntos for the record;
//  - set: ComentarioHtml and PosicionComentario (by the composition), seEnvio (the outcome).
// It must outlive the send. The caller resets EnvioManual and UIDLContestado when its sends
// are over.
//
// Boxes, on the calling thread and through the dialog layer as the window always showed them,
// never while a write holds the database:
//  - a blank recipient: "Debe informar la cuenta del destinatario", nothing else happens;
//  - a failing step before the server took the message (a picture or attachment that cannot be
//    read, the server's refusal): the box of the mail error by its number, then the error
//    contract (Retry repeats the step, Ignore goes on, any other answer gives up; a send given
//    up is still recorded, in the write turn, as failed);
//  - once the server took the message, nothing asks again: the answered mark and the record
//    wait for their turn (the window's line, with "Cancelar"), and one the database does not
//    take is kept (RegistrosPendientes) and told at the end, "El mensaje se envió, pero no se
//    pudo completar: ...";
//  - at the end, once the record is written or rolled back: a refusal the operator ignored, its
//    text, then, for a page mail (MostrarAntes), why it failed; a page mail sent to at most one
//    chosen address outside the event send, or a send not completed: "Mensaje enviado
//    correctamente", or what was not done.
//
// Threads: start it on the thread that owns the main database connection (the GUI thread).
// The account, the settings and the record are read and written there, in steps run from the
// caller's event loop; only the conversation with the SMTP server runs on a thread of its own.
// iniciar() returns at once (or once the steps before the transmission are done, their boxes
// answered), and the end comes as terminado(): a caller with no event loop running (the
// unattended event send) runs one at its top level until then. A second iniciar() while a send
// is under way does nothing and returns false.
class ServicioEnvio : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ServicioEnvio() override;

    // False: nothing was started (no recipient, told in a box; or a send is under way).
    bool iniciar(FrmEnviarEstado& estado, const MensajeEnvio& mensaje);
    bool iniciar(const EnvioCompuesto& envio);
    bool enCurso() const;
    // The message under way, for the words that name it: "«subject» a recipients".
    QString nombre() const;

    // The window that started the send goes while it runs (EnviosEnCurso::ceder): from now on
    // the send shows no box and touches neither the window nor its state (it goes on with a
    // copy of the state as it stands), and a failing step ends it without a question; whoever
    // takes it tells its end.
    void ceder();
    // Ends the send now, for a program that quits (TrabajoEnvio::cortar): what the server took,
    // or may have, keeps its records for the next start (RegistrosPendientes). Returns what is
    // known of the message, in Spanish, naming it; terminado is not emitted.
    QString cortar();

Q_SIGNALS:
    // What the send is doing now, one line for a status list ("Mensaje enviado!" at the end of
    // a send the server took).
    void estadoCambiado(const QString& texto);
    // The share of the send's steps done, 0 to 100.
    void avanceCambiado(int porcentaje);
    // The end of every send that was started, with its result: sent, failed or given up.
    void terminado(const ResultadoEnvio& resultado);

private:
    struct Envio;
    TrabajoEnvio* nuevoTrabajo(ErrorReporterFn reportar);
    void pasosDeLaVentana();
    void pasosCompuestos(const EnvioCompuesto& compuesto);
    void pasosDelMensaje(std::function<void(SmtpAccount&, OutgoingMessage&)> encabezar, const QString& adjuntos);
    void agregarTransmision();
    DatosEnvio datosDelRegistro() const;
    RegistroGuardable registroGuardado(bool fallido, const QString& texto) const;
    void quedaPendiente(const QString& que, const RegistroGuardable& guardable, std::exception_ptr falla);
    void avisarFin();
    void alTerminar(bool abandonado);
    void fin();

    std::shared_ptr<Envio> envio_;
    TrabajoEnvio* trabajo_ = nullptr;
    bool cedido_ = false;
    // Kept records whose files are being written: the end waits for them, to say whether each
    // is kept.
    int guardando_ = 0;
    bool finEsperando_ = false;
};
