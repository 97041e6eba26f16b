#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "mail_send/CuentaEnvio.h"
#include "mail_send/ServicioEnvio.h"
#include "mailout/SmtpAccount.h"

// The SMTP account of the HTML composer: host, port and SSL by the account's preset, with the
// key "eMail_SSL" (read now) deciding SSL for the named presets when it is not blank ("SI":
// on); the providers' hosts of "Hotmail" and "Gmail" are the keys "eMail_ServidorHotmail" and
// "eMail_ServidorGmail" when set.
SmtpAccount CuentaSmtpAlternativo(const ::CuentaEnvio& cuenta);

// One message of the HTML composer, as the window holds it when the message goes out.
struct MensajeAlternativo {
    QString de;      // the address the message goes from (CuentaEnvio::remitenteDelEnvio)
    QString nombre;  // the sender's display name; empty: the From carries none
    QString para;
    QString asunto;
    QString html;     // the HTML body; empty: the text body
    QString texto;
    // The editor's pictures as the markup writes them, and their addresses resolved against
    // the page, in document order.
    QStringList imagenes;
    QList<QUrl> direcciones;
    // The only local pictures that may travel: those inserted in this session (canonical
    // paths) and the image files inside the answered message's own attachments folder. Any
    // other local address (a quoted mail pointing at a file of this machine) stays an address.
    QSet<QString> insertadas;
    QString carpetaContestado;
    QString adjuntos;  // the attachment box: paths separated by ";", empty pieces skipped
};

// How one message ended.
enum class FinMensaje {
    Enviado,     // the server took it
    Fallido,     // the transmission failed and the operator ignored it: its failure boxes shown
    Terminado,   // a known failure (server, login, account) ended this message: its box shown
    Abandonado,  // the operator left at the error box
};

// One message as steps of the send service: From, To and Subject, the allowed pictures as
// related parts named by their file name and index (Content-ID), the body, the attachments,
// normal priority, then `registrarRespuesta` (the record of the answer, a write that raises)
// once the server took it; one the database does not take is kept and written later, and the
// end says so. A failing step before that shows its box through the dialog layer: the
// unreachable server and the refused login their own texts, a sender that is not an address
// the account's, any other the error contract (Retry repeats the step, Ignore goes on without
// it, any other answer leaves). `*terminado` is set when a known failure ended the message.
EnvioCompuesto EnvioAlternativo(const ::CuentaEnvio& cuenta, const MensajeAlternativo& mensaje,
                                std::shared_ptr<bool> terminado,
                                std::function<void(const ResultadoEnvio& enviado)> registrarRespuesta);

// How the message ended, from the service's result. A message the server took is sent, whatever
// came after it. A transmission that failed and that the operator ignored is told here, in its
// two boxes, and its line goes to DUZUD.LOG: ignoring it does not make it sent.
FinMensaje FinDelMensaje(const ResultadoEnvio& resultado, bool terminado);

// The subject of a reply or a resend of a message whose subject is `asunto`: "RE:" ahead of it,
// once: a subject that already begins with it (any case, blanks around it) keeps its own.
QString AsuntoRespuesta(const QString& asunto);

// The answer typed in the box above the quote, as the mail's HTML (TextoComoHtml: a block of its
// own, its characters escaped, its lines, blanks and tabs kept); "" when nothing but blanks was
// typed.
QString RespuestaHtml(const QString& tecleado);
// `html` with `respuesta` at the head of its body (before everything when it has no <body>).
QString ConRespuesta(const QString& html, const QString& respuesta);
// The same for a plain-text body: the answer, a blank line, then the text.
QString ConRespuestaTexto(const QString& texto, const QString& tecleado);
// `m`'s body as the typed text `texto` after the answer `tecleado`: as text, and as the HTML the
// one text writer makes of both (what the record keeps).
void CuerpoDeTexto(MensajeAlternativo& m, const QString& texto, const QString& tecleado);
// Puts the pictures `fuentes` (as a stored page writes them, relative to `pagina`) into `m`.
void AgregarImagenes(MensajeAlternativo& m, const QStringList& fuentes, const QUrl& pagina);
// `m`'s body as the stored page `guardada` (its pictures relative to `pagina`) after the
// answer `respuesta`: what goes out where the editor holds no page.
void PaginaGuardada(MensajeAlternativo& m, const QString& guardada, const QString& respuesta, const QUrl& pagina);

// The editor's document as the send reads it (HtmlEditor::leerParaEnviar): its markup, with
// the quote's element replaced by `marca`, and its pictures, `antes` of them before the mark
// (-1: no mark).
struct DocumentoLeido {
    QString html;
    QStringList imagenes;
    qsizetype antes = -1;
    QString marca;
    QString cita;  // what goes out in the mark's place: the stored quote
    QString respuesta;
};
// `m`'s body as `d` (its pictures resolved by `direccion`), the stored quote in the mark's
// place (its pictures relative to `pagina`, between the document's before and after it), after
// the answer.
void DocumentoConCita(MensajeAlternativo& m, const DocumentoLeido& d,
                      const std::function<QUrl(const QString&)>& direccion, const QUrl& pagina);
