#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

struct FrmEnviarEstado;

// One message to send, as its caller holds it when the send begins. The service keeps its own
// copy: what the caller's boxes say afterwards changes neither what goes out nor the record.
struct MensajeEnvio {
    QString de;       // the sender typed; the sending account's user goes first when it has one
    QString para;     // the recipients, as a person types them ("a@x; b@y"); a final ";" is dropped
    QString asunto;
    QString mensaje;  // the HTML to send, or typed text when the state's EnvioManual is set
    QString adjuntos;    // the attachment box: file paths separated by ";"
    QString comentario;  // a comment typed apart, plain text; "" for none
    bool comentarioArriba = false;  // the comment goes above the message, else below
    // The pictures of the page the message shows, as the page's src attributes write them and in
    // page order, and the page's address they are relative to: local files go as related parts
    // and the body points at them. None for a message without a page.
    QStringList imagenes;
    QUrl pagina;
};

// How a send ended.
struct ResultadoEnvio {
    bool intentado = false;   // false: nothing was done, nothing recorded (no recipient, told in a
                              // box; or this service is in the middle of another send)
    bool enviado = false;     // the server took the message
    bool abandonado = false;  // the operator gave up at an error box; what happened is recorded
    int numero = 0;           // the failure: a number of SmtpErrors or of the step that failed
    QString texto;            // its Spanish text, as recorded; "" when the message went out
    QString mensajeRegistrado;  // the message text as the record holds it (comment, then message)
};

// The send pipeline of the composition window, without a window: composes the message (the
// sending account of the state, the HTML body with its comment and footer, the pictures of the
// page and the attachments), sends it over SMTP, marks the message it answers and records the
// send in V_MA_EMAILMOV. The composition window, the unattended event send and any later caller
// (a composer, a ticket mail) send through here.
//
// The state object is the window's public variables, read and set as the window does:
//  - read: CuentaEnvio (resolve it first, CuentaEnvio::Cargar), EnvioManual, UIDLContestado,
//    MostrarAntes, IdEvento, and TC / IdComprobante / Cuenta for the record;
//  - set: ComentarioHtml and PosicionComentario (by the composition), seEnvio (the outcome).
// The caller resets EnvioManual and UIDLContestado when its sends are over.
//
// Boxes, on the calling thread and through the dialog layer as the window always showed them:
//  - a blank recipient: "Debe informar la cuenta del destinatario", nothing else happens;
//  - a failing step (a picture or attachment that cannot be read, the server's refusal, the
//    answered mark, the record): the box of the mail error by its number, then the error
//    contract (Retry repeats the step, Ignore goes on, any other answer gives up; a send given
//    up is still recorded, as sent or failed);
//  - a refusal the operator ignored: its text, then, for a page mail (MostrarAntes), why it
//    failed; it is recorded as failed;
//  - a page mail sent to at most one chosen address, outside the event send: "Mensaje enviado
//    correctamente".
//
// Threads: call it on the thread that owns the main database connection (the GUI thread).
// The account, the settings and the record are read and written there; only the conversation
// with the SMTP server runs on a thread of its own, while the calling thread keeps processing
// its events (the window paints and answers; timers run). enviar() returns when everything is
// over, so callers of a window must expect their other handlers to run meanwhile. A second
// enviar() on the same service while one is running does nothing (intentado false).
class ServicioEnvio : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ResultadoEnvio enviar(FrmEnviarEstado& estado, const MensajeEnvio& mensaje);
    bool enCurso() const { return enCurso_; }

Q_SIGNALS:
    // What the send is doing now, one line for a status list ("Mensaje enviado!" at the end of
    // a send the server took).
    void estadoCambiado(const QString& texto);
    // The share of the send's steps done, 0 to 100.
    void avanceCambiado(int porcentaje);
    // The end of every send that was attempted, with its result (also returned by enviar()).
    void terminado(const ResultadoEnvio& resultado);

private:
    bool enCurso_ = false;
};
