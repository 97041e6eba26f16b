/*
 * Turns a message of the HTML composer into the steps the send service runs, and its result into
 * the way the message ended. The body functions first fill the message's HTML, text and pictures;
 * EnvioAlternativo then copies them into the steps, whose callbacks run later, during the send.
 * Picture names and addresses are two parallel lists, so whatever adds to one must add to the
 * other. A shared flag, set when a known failure is reported, is what later separates such an end
 * from the operator leaving.
 */
#include "composer/EnvioAlternativo.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "commontools/Interaction.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorLog.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/HtmlCorreo.h"
#include "mailout/SmtpErrors.h"

namespace {

// "texto" must end inside an open parenthesis, which this closes: number 5 gives "( ERROR : 5)",
// then the description on the next line.
QString cajaNumerada(const char* texto, const ErrorInfo& error) {
    return QString::fromUtf8(texto) + QString::number(error.number) + QStringLiteral(")\r\n") + error.description;
}

// The composer's boxes for a failed step: the server, the login and the account end the
// message with their own texts; any other failure goes to the error contract.
int reportarErrorAlternativo(const ErrorInfo& error, int botones, const QString& rutina, bool& terminado) {
    // The window sets the busy state when a send begins; it is lifted before a box waits for an
    // answer.
    CommonTools::SetBusy(false);
    switch (error.number) {
        case SmtpErrors::AccountInvalid:
        case SmtpErrors::ConnectFailed:
        case SmtpErrors::LoginDenied: LogErrorOnly(error, QStringLiteral("EnviarAlternativo")); break;
        default: break;
    }
    switch (error.number) {
        case SmtpErrors::AccountInvalid:
            // The reason follows: which address was refused, and why.
            Dialogs::MsgBox(
                QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su "
                               "Cuenta\r\n") +
                    error.description,
                Dialogs::Critical, QStringLiteral("Aviso al Operador"));
            // Without the flag, FinDelMensaje would read the abandoned send as the operator
            // leaving, and the window would stop the whole list instead of going on to the next
            // recipient.
            terminado = true;
            return static_cast<int>(Dialogs::Abort);
        case SmtpErrors::ConnectFailed:
            Dialogs::MsgBox(
                cajaNumerada("Nombre del Servidor incorrecto o número de puerto incorrecto ( ERROR : ", error),
                Dialogs::OKOnly);
            terminado = true;
            return static_cast<int>(Dialogs::Abort);
        case SmtpErrors::LoginDenied:
            Dialogs::MsgBox(cajaNumerada("Error en el nombre de usuario o en el password ( ERROR : ", error),
                            Dialogs::OKOnly);
            terminado = true;
            return static_cast<int>(Dialogs::Abort);
        default: return MostrarError(error, botones, rutina);
    }
}

}  // namespace

// The order matters: the stored account first, the preset over it, and the configured host last,
// so that it wins over the preset's.
SmtpAccount CuentaSmtpAlternativo(const ::CuentaEnvio& cuenta) {
    SmtpAccount a = cuenta.smtp();
    a.applyPreset(cuenta.servidor, cuenta.otroServidor, cuenta.puerto, Cfg(QStringLiteral("eMail_SSL")).trimmed());
    const auto servidor = [&](const char* preset, const char* clave) {
        // Compared trimmed and without case, so " gmail " is the Gmail preset. At most one of the
        // two calls below can match, and a blank key leaves the host as it was.
        if (cuenta.servidor.trimmed().compare(QLatin1String(preset), Qt::CaseInsensitive) != 0) return;
        const QString host = Cfg(QString::fromLatin1(clave)).trimmed();
        if (!host.isEmpty()) a.host = host;
    };
    servidor("Hotmail", "eMail_ServidorHotmail");
    servidor("Gmail", "eMail_ServidorGmail");
    return a;
}

QString AsuntoRespuesta(const QString& asunto) {
    // The colon is required: "Re : pedido" is kept as it is, while "Respuesta" becomes
    // "RE:Respuesta".
    static const QRegularExpression prefijo(QStringLiteral("^\\s*re\\s*:"), QRegularExpression::CaseInsensitiveOption);
    return prefijo.match(asunto).hasMatch() ? asunto : QStringLiteral("RE:") + asunto;
}

QString RespuestaHtml(const QString& tecleado) {
    // The empty result is what makes ConRespuesta return the page unchanged, instead of with an
    // empty block at its head.
    if (tecleado.trimmed().isEmpty()) return {};
    return TextoComoHtml(tecleado);
}

QString ConRespuesta(const QString& html, const QString& respuesta) {
    if (respuesta.isEmpty()) return html;
    // The word boundary keeps a longer tag name that merely begins with "body" from matching; the
    // rest takes in the tag's attributes.
    static const QRegularExpression cuerpo(QStringLiteral("<body\\b[^<>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = cuerpo.match(html);
    if (!m.hasMatch()) return respuesta + html;
    // capturedEnd is the position just past the tag: a 6-character tag that starts at 6 ends at
    // 12, and the answer goes between left(12) and mid(12).
    return html.left(m.capturedEnd()) + respuesta + html.mid(m.capturedEnd());
}

QString ConRespuestaTexto(const QString& texto, const QString& tecleado) {
    if (tecleado.trimmed().isEmpty()) return texto;
    return tecleado + QStringLiteral("\n\n") + texto;
}

void CuerpoDeTexto(MensajeAlternativo& m, const QString& texto, const QString& tecleado) {
    m.texto = ConRespuestaTexto(texto, tecleado);
    // Each part is converted by itself, not from the joined text, so a blank answer adds nothing
    // to the HTML.
    m.html = QStringLiteral("<html><body>") + RespuestaHtml(tecleado) + TextoComoHtml(texto) +
             QStringLiteral("</body></html>");
}

void AgregarImagenes(MensajeAlternativo& m, const QStringList& fuentes, const QUrl& pagina) {
    // A stored page keeps the names of files its message never had: those are no picture to
    // send, and each would be a step of the send.
    QHash<QString, bool> existe;
    for (const QString& fuente : fuentes) {
        const QUrl leida(CuerpoEnvio::FuenteLeida(fuente));
        // A relative address means nothing outside its page, so it is resolved against it; an
        // absolute one is taken as it is.
        const QUrl url = leida.isRelative() ? pagina.resolved(leida) : leida;
        if (url.isLocalFile()) {
            const QString archivo = url.toLocalFile();
            // Remembers the disk test by path: a picture used fifty times in a page is looked for
            // once.
            auto visto = existe.constFind(archivo);
            if (visto == existe.cend()) visto = existe.insert(archivo, QFileInfo(archivo).isFile());
            if (!*visto) continue;
        }
        // The name is kept as the markup writes it, beside the resolved address. Addresses that
        // are not local files get here without any test.
        m.imagenes << fuente;
        m.direcciones << url;
    }
}

void PaginaGuardada(MensajeAlternativo& m, const QString& guardada, const QString& respuesta, const QUrl& pagina) {
    m.html = ConRespuesta(guardada, respuesta);
    // The pictures are looked for in the stored page alone: the typed answer is escaped text and
    // brings none.
    AgregarImagenes(m, CuerpoEnvio::FuentesDeImagenes(guardada), pagina);
}

void DocumentoConCita(MensajeAlternativo& m, const DocumentoLeido& d,
                      const std::function<QUrl(const QString&)>& direccion, const QUrl& pagina) {
    m.html = d.html;
    qsizetype antes = d.imagenes.size();
    // Stays -1 when there is no mark or it is not found in the markup; the quote is then left out
    // along with its pictures.
    const qsizetype donde = d.antes >= 0 && !d.marca.isEmpty() ? m.html.indexOf(d.marca) : -1;
    if (donde >= 0) {
        m.html.replace(donde, d.marca.size(), d.cita);
        // Keeps the count within the list, which at() below requires.
        antes = std::min(d.antes, antes);
    }
    const auto delDocumento = [&](qsizetype desde, qsizetype hasta) {
        for (qsizetype i = desde; i < hasta; ++i) {
            m.imagenes << d.imagenes.at(i);
            m.direcciones << direccion(d.imagenes.at(i));
        }
    };
    // With five pictures, two of them before the mark, the order is those two, the quote's, then
    // the other three. Without a mark "antes" is five: this call adds them all and the last one
    // none.
    delDocumento(0, antes);
    if (donde >= 0) AgregarImagenes(m, CuerpoEnvio::FuentesDeImagenes(d.cita), pagina);
    delDocumento(antes, d.imagenes.size());
    // The answer goes in last, so the mark is searched for in the document and not in what was
    // typed.
    m.html = ConRespuesta(m.html, d.respuesta);
}

EnvioCompuesto EnvioAlternativo(const ::CuentaEnvio& datosCuenta, const MensajeAlternativo& entrada,
                                std::shared_ptr<bool> terminado,
                                std::function<void(const ResultadoEnvio& enviado)> registrarRespuesta) {
    EnvioCompuesto envio;
    // Captures copies, since it runs when the service calls it and the window may have changed or
    // closed by then. The account is built at that moment, with the keys as they stand.
    envio.encabezar = [datosCuenta, entrada](SmtpAccount& cuenta, OutgoingMessage& mensaje) {
        cuenta = CuentaSmtpAlternativo(datosCuenta);
        mensaje.to = entrada.para;
        mensaje.fromAddress = datosCuenta.remitenteDelEnvio(entrada.de);
        if (!entrada.nombre.isEmpty()) {
            mensaje.fromName = entrada.nombre;
        } else {
            // No display name: the address alone, without the account's name either.
            cuenta.displayName.clear();
        }
        mensaje.subject = entrada.asunto;
        // Normal priority and importance, as every message of the composer.
        mensaje.extraHeaders = {{"X-Priority", QStringLiteral("3")},
                                {"Priority", QStringLiteral("normal")},
                                {"Importance", QStringLiteral("normal")}};
    };
    envio.html = entrada.html;
    envio.texto = entrada.texto;
    envio.imagenes = entrada.imagenes;
    envio.direcciones = entrada.direcciones;
    envio.insertadas = entrada.insertadas;
    envio.carpeta = entrada.carpetaContestado;
    envio.adjuntos = entrada.adjuntos;
    // Holds its own share of the flag, which therefore lives as long as either the send or the
    // window needs it.
    envio.reportar = [terminado](const ErrorInfo& error, int botones, const QString& rutina) {
        return reportarErrorAlternativo(error, botones, rutina, *terminado);
    };
    envio.registrarRespuesta = std::move(registrarRespuesta);
    return envio;
}

FinMensaje FinDelMensaje(const ResultadoEnvio& r, bool terminado) {
    // Whatever failed after the server took it, the customer has it.
    if (r.enviado) return FinMensaje::Enviado;
    // Nothing is shown here, as the failing step already had its box.
    if (r.abandonado) return terminado ? FinMensaje::Terminado : FinMensaje::Abandonado;
    // What is left is a send neither taken by the server nor abandoned; the number and text come
    // from the result.
    LogErrorOnly(ErrorInfo{r.numero, r.texto, QStringLiteral("buzon")}, QStringLiteral("EnviarAlternativo"));
    Dialogs::MsgBox(r.texto, Dialogs::Critical, QStringLiteral(" Error al enviar el mail "));
    Dialogs::MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + r.texto,
                    Dialogs::OKOnly);
    return FinMensaje::Fallido;
}
