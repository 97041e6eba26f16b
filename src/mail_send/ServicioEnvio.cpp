#include "mail_send/ServicioEnvio.h"

#include <QEventLoop>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commontools/Interaction.h"
#include "core/EstadoCorreo.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/ErroresEnvio.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/MovimientoEnvio.h"
#include "mailout/MimeBuilder.h"
#include "mailout/OutgoingMessage.h"
#include "mailout/SmtpErrors.h"
#include "mailout/SmtpSender.h"

namespace {

// What a failure in the send steps shows: the mail box by number, then the error contract.
int reportarErrorEnvio(const ErrorInfo& error, int botones, const QString& rutina) {
    const CajaErrorEnvio caja = CajaErrorEnvio::para(error.number, error.description);
    Dialogs::MsgBox(caja.texto, Dialogs::Critical | Dialogs::OKOnly, caja.titulo);
    CommonTools::SetBusy(false);
    return MostrarError(error, botones, rutina);
}

void comprobarArchivo(const QString& ruta) {
    const SendResult r = MimeBuilder::checkFile(ruta);
    if (!r.ok) throw BuzonError(r.toErrorInfo());
}

// The conversation with the server on a thread of its own: libcurl blocks until the server
// has answered everything, which with a slow server is long enough for a window to stop
// painting. The calling thread meanwhile runs its event loop. The account and the message are
// copies, and SmtpSender touches no database, settings or widget.
SendResult enviarFueraDelHilo(const SmtpAccount& cuenta, const OutgoingMessage& mensaje) {
    SendResult resultado;
    QEventLoop espera;
    std::unique_ptr<QThread> hilo(QThread::create([&resultado, cuenta, mensaje] { resultado = SmtpSender().send(cuenta, mensaje); }));
    // Queued to this thread: the end cannot be missed, even if the send is over before exec().
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    espera.exec();
    // exec() also returns when the application quits meanwhile: the result is still needed.
    hilo->wait();
    return resultado;
}

}  // namespace

ResultadoEnvio ServicioEnvio::enviar(FrmEnviarEstado& st, const MensajeEnvio& entrada) {
    ResultadoEnvio r;
    if (enCurso_) return r;
    if (entrada.para.trimmed().isEmpty()) {
        r.numero = SmtpErrors::MissingData;
        r.texto = QStringLiteral("Debe informar la cuenta del destinatario");
        Dialogs::MsgBox(r.texto, Dialogs::Critical, QStringLiteral("Aviso al Operador"));
        return r;
    }
    struct EnCurso {
        bool& bandera;
        explicit EnCurso(bool& b) : bandera(b) { bandera = true; }
        ~EnCurso() { bandera = false; }
    } enCurso(enCurso_);
    r.intentado = true;
    CommonTools::SetBusy(true);
    Q_EMIT avanceCambiado(0);
    Q_EMIT estadoCambiado(QStringLiteral("Preparando el mensaje..."));

    const QString para = CuerpoEnvio::Destinatarios(entrada.para);
    r.mensajeRegistrado = entrada.mensaje;
    SmtpAccount cuenta;
    OutgoingMessage mensaje;
    SendResult fallo;          // the failure of the last try of the send, if any
    bool registrado = false;   // the send has been recorded
    struct Imagen {
        QString fuente;     // as the page writes it
        QString direccion;  // resolved against the page
        QString contentId;
    };
    std::vector<Imagen> imagenes;

    const auto registrar = [&](bool hayError, const QString& textoError) {
        DatosEnvio datos;
        datos.de = entrada.de;
        datos.para = para;
        datos.asunto = entrada.asunto;
        datos.mensaje = r.mensajeRegistrado;
        datos.adjunto = entrada.adjuntos;
        datos.tc = st.TC;
        datos.idComprobante = st.IdComprobante;
        datos.cuenta = st.Cuenta;
        datos.cuentaEmail = st.CuentaEnvio.usuario;
        MovimientoEnvio::Grabar(datos, hayError, textoError, QString());
    };

    std::vector<std::function<void()>> pasos;
    pasos.push_back([&] {
        st.ComentarioHtml = CuerpoEnvio::ComentarioHtml(entrada.comentario);
        st.PosicionComentario = entrada.comentarioArriba ? CuerpoEnvio::kArriba : CuerpoEnvio::kAbajo;
    });
    pasos.push_back([&] {
        cuenta = st.CuentaEnvio.smtp();
        mensaje = OutgoingMessage();
        mensaje.to = para;
        if (!st.CuentaEnvio.usuario.trimmed().isEmpty()) {
            mensaje.fromAddress = st.CuentaEnvio.usuario.trimmed();
            mensaje.fromName = st.CuentaEnvio.nombre;
        } else {
            mensaje.fromAddress = entrada.de;
        }
        mensaje.subject = entrada.asunto;
    });
    for (int j = 0; j < entrada.imagenes.size(); ++j) {
        pasos.push_back([&, j] {
            const QString fuente = entrada.imagenes.at(j);
            const QString direccion = entrada.pagina.resolved(QUrl(fuente)).toString(QUrl::FullyEncoded);
            const std::optional<InlineImage> imagen = CuerpoEnvio::ImagenEnLinea(direccion, j);
            if (!imagen) return;
            comprobarArchivo(imagen->path);
            mensaje.inlineImages.append(*imagen);
            imagenes.push_back({fuente, direccion, imagen->contentId});
        });
    }
    pasos.push_back([&] {
        QString html = CuerpoEnvio::Componer(st.EnvioManual, st.PosicionComentario, st.ComentarioHtml, entrada.mensaje);
        for (const Imagen& i : imagenes) {
            html = CuerpoEnvio::ReferenciarImagen(html, i.fuente, i.contentId);
            html = CuerpoEnvio::ReferenciarImagen(html, i.direccion, i.contentId);
        }
        mensaje.html = html;
    });
    for (const QString& archivo : CuerpoEnvio::Adjuntos(entrada.adjuntos)) {
        pasos.push_back([&, archivo] {
            comprobarArchivo(archivo);
            mensaje.attachments.append(archivo);
        });
    }
    pasos.push_back([&] { r.mensajeRegistrado = entrada.comentario + QStringLiteral("\n\n\n") + entrada.mensaje; });
    pasos.push_back([&] {
        fallo = SendResult::success();
        CommonTools::SetBusy(true);
        Q_EMIT estadoCambiado(QStringLiteral("Enviando el mensaje por %1:%2...").arg(cuenta.host.trimmed()).arg(cuenta.port));
        const SendResult resultado = enviarFueraDelHilo(cuenta, mensaje);
        CommonTools::SetBusy(false);
        if (!resultado.ok) {
            fallo = resultado;
            throw BuzonError(resultado.toErrorInfo());
        }
        r.enviado = true;
    });
    pasos.push_back([&] {
        if (!fallo.ok) return;
        Q_EMIT estadoCambiado(QStringLiteral("Mensaje enviado!"));
        // The suite marks the answer with the database login, as its other programs do.
        MovimientoEnvio::MarcarContestado(ConexionPrincipal().User, st.UIDLContestado);
    });
    pasos.push_back([&] {
        registrado = true;
        if (fallo.ok) {
            st.seEnvio = true;
            registrar(false, QString());
            if (st.IdEvento.trimmed().isEmpty() && EstadoCorreo::instance().ListaDestinatarios.size() <= 2 && st.MostrarAntes)
                Dialogs::MsgBox(QStringLiteral("Mensaje enviado correctamente"), Dialogs::Information,
                                QStringLiteral("Estado de envío"));
        } else {
            // A failure the operator ignored is still a failure: it is shown and recorded so.
            st.seEnvio = false;
            Dialogs::MsgBox(fallo.errorText, Dialogs::Critical, QStringLiteral(" Error al enviar el amil "));
            if (st.MostrarAntes)
                Dialogs::MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + fallo.errorText,
                                Dialogs::OKOnly);
            CommonTools::SetBusy(false);
            registrar(true, fallo.errorText);
        }
    });

    // Every step done moves the share on; a step retried counts once.
    const int total = static_cast<int>(pasos.size());
    for (int i = 0; i < total; ++i) {
        pasos[static_cast<size_t>(i)] = [this, paso = std::move(pasos[static_cast<size_t>(i)]), i, total] {
            paso();
            Q_EMIT avanceCambiado((i + 1) * 100 / total);
        };
    }

    const StepRunner runner(QString(), reportarErrorEnvio);
    r.abandonado = runner.run(pasos) != StepsOutcome::Completed;
    CommonTools::SetBusy(false);
    if (!fallo.ok) {
        r.numero = fallo.errorNumber;
        r.texto = fallo.errorText;
    } else if (r.abandonado && !r.enviado) {
        r.numero = runner.lastError().number;
        r.texto = runner.lastError().description;
    }
    if (r.abandonado && !registrado) {
        // Given up: the attempt is still recorded.
        st.seEnvio = r.enviado;
        registrar(!r.enviado, r.texto);
    }
    Q_EMIT terminado(r);
    return r;
}
