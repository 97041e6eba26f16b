#include "composer/EnvioAlternativo.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commontools/Interaction.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mail_send/CuerpoEnvio.h"
#include "mailout/MimeBuilder.h"
#include "mailout/OutgoingMessage.h"
#include "mailout/SmtpErrors.h"
#include "mailout/SmtpSender.h"

namespace {

// libcurl blocks until the server has answered everything; meanwhile the window must paint.
SendResult enviarFueraDelHilo(const SmtpAccount& cuenta, const OutgoingMessage& mensaje) {
    SendResult resultado;
    QEventLoop espera;
    std::unique_ptr<QThread> hilo(QThread::create([&resultado, cuenta, mensaje] { resultado = SmtpSender().send(cuenta, mensaje); }));
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    espera.exec();
    hilo->wait();
    return resultado;
}

void comprobarArchivo(const QString& ruta) {
    const SendResult r = MimeBuilder::checkFile(ruta);
    if (!r.ok) throw BuzonError(r.toErrorInfo());
}

QString cajaNumerada(const char* texto, const ErrorInfo& error) {
    return QString::fromUtf8(texto) + QString::number(error.number) + QStringLiteral(")\r\n") + error.description;
}

}  // namespace

SmtpAccount CuentaSmtpAlternativo(const ::CuentaEnvio& cuenta) {
    SmtpAccount a = cuenta.smtp();
    a.applyPreset(cuenta.servidor, cuenta.otroServidor, cuenta.puerto, Cfg(QStringLiteral("eMail_SSL")).trimmed());
    const auto servidor = [&](const char* preset, const char* clave) {
        if (cuenta.servidor.trimmed().compare(QLatin1String(preset), Qt::CaseInsensitive) != 0) return;
        const QString host = Cfg(QString::fromLatin1(clave)).trimmed();
        if (!host.isEmpty()) a.host = host;
    };
    servidor("Hotmail", "eMail_ServidorHotmail");
    servidor("Gmail", "eMail_ServidorGmail");
    return a;
}

bool ImagenPermitida(const QString& archivo, const QSet<QString>& insertadas, const QString& carpetaContestado) {
    const QString canonica = QFileInfo(archivo).canonicalFilePath();
    if (canonica.isEmpty() || !QFileInfo(canonica).isFile()) return false;
    bool permitida = insertadas.contains(canonica);
    if (!permitida && !carpetaContestado.trimmed().isEmpty()) {
        const QString carpeta = QFileInfo(carpetaContestado).canonicalFilePath();
        permitida = !carpeta.isEmpty() && canonica.startsWith(QDir(carpeta).absolutePath() + QLatin1Char('/'));
    }
    // Only pictures: a file named like one but holding anything else stays home.
    return permitida && !QImageReader::imageFormat(canonica).isEmpty();
}

ResultadoMensaje EnviarMensajeAlternativo(const ::CuentaEnvio& datosCuenta, const MensajeAlternativo& entrada) {
    ResultadoMensaje r;
    SmtpAccount cuenta;
    OutgoingMessage mensaje;
    bool terminado = false;          // a known failure ended the message
    bool transmisionFallida = false;  // the send step failed (and was ignored, if we get past it)
    struct Imagen {
        QString fuente;
        QString direccion;
        QString contentId;
    };
    std::vector<Imagen> imagenes;

    std::vector<std::function<void()>> pasos;
    pasos.push_back([&] {
        cuenta = CuentaSmtpAlternativo(datosCuenta);
        mensaje = OutgoingMessage();
        mensaje.to = entrada.para;
        if (!entrada.nombre.isEmpty()) {
            mensaje.fromName = entrada.nombre;
            mensaje.fromAddress = datosCuenta.remitente();
        } else {
            // No display name: the sender box alone, without the account's name either.
            cuenta.displayName.clear();
            mensaje.fromAddress = entrada.de.trimmed();
        }
        mensaje.subject = entrada.asunto;
    });
    for (int i = 0; i < entrada.imagenes.size() && i < entrada.direcciones.size(); ++i) {
        pasos.push_back([&, i] {
            const QString direccion = entrada.direcciones.at(i).toString(QUrl::FullyEncoded);
            const std::optional<InlineImage> imagen = CuerpoEnvio::ImagenEnLinea(direccion, i);
            if (!imagen || !ImagenPermitida(imagen->path, entrada.insertadas, entrada.carpetaContestado)) return;
            comprobarArchivo(imagen->path);
            mensaje.inlineImages.append(*imagen);
            imagenes.push_back({entrada.imagenes.at(i), direccion, imagen->contentId});
        });
    }
    pasos.push_back([&] {
        if (entrada.html.isEmpty()) {
            mensaje.text = entrada.texto;
            return;
        }
        QString html = entrada.html;
        for (const Imagen& i : imagenes) {
            html = CuerpoEnvio::ReferenciarImagen(html, i.fuente, i.contentId);
            html = CuerpoEnvio::ReferenciarImagen(html, i.direccion, i.contentId);
        }
        mensaje.html = html;
        r.htmlEnviado = html;
    });
    for (const QString& archivo : CuerpoEnvio::Adjuntos(entrada.adjuntos)) {
        pasos.push_back([&, archivo] {
            comprobarArchivo(archivo);
            mensaje.attachments.append(archivo);
        });
    }
    pasos.push_back([&] {
        // Normal priority and importance, as every message of the composer.
        mensaje.extraHeaders = {{"X-Priority", QStringLiteral("3")},
                                {"Priority", QStringLiteral("normal")},
                                {"Importance", QStringLiteral("normal")}};
    });
    pasos.push_back([&] {
        transmisionFallida = false;
        CommonTools::SetBusy(true);
        const SendResult resultado = enviarFueraDelHilo(cuenta, mensaje);
        CommonTools::SetBusy(false);
        if (!resultado.ok) {
            transmisionFallida = true;
            r.numero = resultado.errorNumber;
            r.texto = resultado.errorText;
            throw BuzonError(resultado.toErrorInfo());
        }
    });

    const auto reportar = [&](const ErrorInfo& error, int botones, const QString& rutina) {
        CommonTools::SetBusy(false);
        switch (error.number) {
        case SmtpErrors::AccountInvalid:
            // The reason follows: which address was refused, and why.
            Dialogs::MsgBox(
                QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su "
                               "Cuenta\r\n") +
                    error.description,
                Dialogs::Critical, QStringLiteral("Aviso al Operador"));
            terminado = true;
            return static_cast<int>(Dialogs::Abort);
        case SmtpErrors::ConnectFailed:
            Dialogs::MsgBox(cajaNumerada("Nombre del Servidor incorrecto o número de puerto incorrecto ( ERROR : ", error), Dialogs::OKOnly);
            terminado = true;
            return static_cast<int>(Dialogs::Abort);
        case SmtpErrors::LoginDenied:
            Dialogs::MsgBox(cajaNumerada("Error en el nombre de usuario o en el password ( ERROR : ", error), Dialogs::OKOnly);
            terminado = true;
            return static_cast<int>(Dialogs::Abort);
        default:
            return MostrarError(error, botones, rutina);
        }
    };
    const StepRunner runner(QString(), reportar);
    const StepsOutcome fin = runner.run(pasos);
    CommonTools::SetBusy(false);
    if (fin == StepsOutcome::Left) {
        r.fin = terminado ? FinMensaje::Terminado : FinMensaje::Abandonado;
        if (!transmisionFallida) {
            r.numero = runner.lastError().number;
            r.texto = runner.lastError().description;
        }
        return r;
    }
    if (transmisionFallida) {
        // Ignoring the failure does not make the message sent: it is told as failed.
        Dialogs::MsgBox(r.texto, Dialogs::Critical, QStringLiteral(" Error al enviar el mail "));
        Dialogs::MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + r.texto, Dialogs::OKOnly);
        r.fin = FinMensaje::Fallido;
        return r;
    }
    r.fin = FinMensaje::Enviado;
    return r;
}
