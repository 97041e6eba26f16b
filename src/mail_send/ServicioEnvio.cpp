#include "mail_send/ServicioEnvio.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <optional>
#include <vector>

#include "commontools/Interaction.h"
#include "core/EstadoCorreo.h"
#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorLog.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/EnviosEnCurso.h"
#include "mail_send/ErroresEnvio.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/ImagenQueViaja.h"
#include "mail_send/MovimientoEnvio.h"
#include "mail_send/RegistrosPendientes.h"
#include "mail_send/TrabajoEnvio.h"
#include "mailout/ImageType.h"
#include "mailout/MimeBuilder.h"
#include "mailout/SmtpErrors.h"
#include "windows/WriteWait.h"

// One send under way: what the steps read and fill.
struct ServicioEnvio::Envio {
    FrmEnviarEstado* st = nullptr;  // the composition window's send; null for a composed one
    MensajeEnvio entrada;
    QString de;  // the address the message goes from, sent and recorded alike
    QString para;
    std::function<QString()> cuerpo;  // the HTML body before its pictures point at their parts
    QStringList fuentes;              // the pictures, as the page writes them
    QStringList direcciones;          // and resolved against the page
    QSet<QString> insertadas;         // the pictures that travel (ImagenQueViaja): inserted by the user,
    QString carpeta;                  // or inside this folder
    SmtpAccount cuenta;
    OutgoingMessage mensaje;
    struct Imagen {
        QString fuente;
        QString direccion;
        QString contentId;
    };
    std::vector<Imagen> imagenes;     // the pictures that go as parts
    QHash<QString, QString> parteDe;  // a picture's file (or data address) -> its part
    QString parte;                    // the part the step under way adds ("la imagen foto.png"), for an omission
    SendResult fallo = SendResult::success();  // the failure of the last try of the transmission
    bool registrado = false;                   // the send has been recorded
    FrmEnviarEstado estadoCedido;              // the window's state as it was when the window went
    // Tells this send's kept writes from another's (KeptWrites::waiting).
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString usuario = Sesion::instance().UsuarioLogeado;  // who sends it, as the record keeps it
    ResultadoEnvio r;
};

namespace {

// What a failure in the send steps shows: the mail box by number, then the error contract.
int reportarErrorEnvio(const ErrorInfo& error, int botones, const QString& rutina) {
    const CajaErrorEnvio caja = CajaErrorEnvio::para(error.number, error.description);
    Dialogs::MsgBox(caja.texto, Dialogs::Critical | Dialogs::OKOnly, caja.titulo);
    CommonTools::SetBusy(false);
    return MostrarError(error, botones, rutina);
}

// The pictures with their bytes in hand: a record kept for later outlives the page and the
// files the send read them from. One that cannot be read stays a path, and its write says so.
QList<InlineImage> conSusBytes(QList<InlineImage> imagenes) {
    for (InlineImage& imagen : imagenes) {
        if (imagen.path.isEmpty()) continue;
        QFile f(imagen.path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        imagen.data = f.readAll();
        if (imagen.fileName.isEmpty()) imagen.fileName = QFileInfo(imagen.path).fileName();
        imagen.path.clear();
    }
    return imagenes;
}

void comprobarArchivo(const QString& ruta) {
    const SendResult r = MimeBuilder::checkFile(ruta);
    if (!r.ok) throw BuzonError(r.toErrorInfo());
}

}  // namespace

QString ResultadoEnvio::avisoEnviado() const {
    if (completo()) return QStringLiteral("Mensaje enviado correctamente");
    QStringList partes;
    if (!sinConfirmar.isEmpty()) partes << sinConfirmar;
    if (!omitidas.isEmpty())
        partes << QStringLiteral("El mensaje se envió, pero sin estas partes:\r\n- ") +
                      omitidas.join(QStringLiteral("\r\n- "));
    if (!trasEnvio.isEmpty())
        partes << QStringLiteral("El mensaje se envió, pero no se pudo completar:\r\n- ") +
                      trasEnvio.join(QStringLiteral("\r\n- "));
    return partes.join(QStringLiteral("\r\n"));
}

bool EnviarOtraVez(bool quizas) {
    return Dialogs::MsgBox(quizas ? QStringLiteral("Este mensaje puede haberse enviado ya. ¿Enviarlo otra vez?")
                                  : QStringLiteral("Este mensaje ya se envió. ¿Enviarlo otra vez?"),
                           Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2,
                           QStringLiteral("Enviar otra vez")) == Dialogs::Yes;
}

ServicioEnvio::~ServicioEnvio() { EnviosEnCurso::instance().quitar(this); }

bool ServicioEnvio::enCurso() const { return trabajo_ != nullptr; }

QString ServicioEnvio::nombre() const {
    if (!envio_) return {};
    const QString asunto = envio_->mensaje.subject.trimmed();
    return QStringLiteral("«%1» a %2")
        .arg(asunto.isEmpty() ? QStringLiteral("(sin asunto)") : asunto, envio_->mensaje.to.trimmed());
}

void ServicioEnvio::ceder() {
    if (!envio_ || cedido_) return;
    cedido_ = true;
    // The state singleton is the next window's from now on: the record reads what this send had.
    if (envio_->st) {
        envio_->estadoCedido = *envio_->st;
        envio_->st = &envio_->estadoCedido;
    }
    trabajo_->soltarVentana();
}

QString ServicioEnvio::cortar() {
    if (!enCurso()) return {};
    const QString cual = nombre();
    trabajo_->cortar(std::make_exception_ptr(
        BuzonError(ErrorNumbers::Generic, QStringLiteral("el programa se cerró antes de grabarlo"))));
    const Envio& e = *envio_;
    QString sabido;
    if (!e.r.enviado)
        sabido =
            QStringLiteral("%1: no se envió (se salió del programa antes de que el servidor lo recibiera).").arg(cual);
    else if (!e.r.sinConfirmar.isEmpty())
        sabido = QStringLiteral("%1: %2").arg(cual, e.r.sinConfirmar);
    else
        sabido = QStringLiteral("%1: se envió.").arg(cual);
    trabajo_->deleteLater();
    trabajo_ = nullptr;
    envio_.reset();
    EnviosEnCurso::instance().quitar(this);
    return sabido;
}

TrabajoEnvio* ServicioEnvio::nuevoTrabajo(ErrorReporterFn reportar) {
    // A part ignored at its error box goes out missing: the end says so.
    // A step after the server took the message that is not done (the answered mark) is told at
    // the end too: the message went out, but not everything the send does.
    auto omitir = [this, reportar = std::move(reportar)](const ErrorInfo& error, int botones, const QString& rutina) {
        // Its window is gone: no question over another window, the send ends and its end says
        // why, naming the message.
        const int respuesta = cedido_ ? (LogErrorOnly(error, QStringLiteral("Envio")), static_cast<int>(Dialogs::Abort))
                                      : reportar(error, botones, rutina);
        if (respuesta == static_cast<int>(Dialogs::Ignore) && envio_ && !envio_->parte.isEmpty())
            envio_->r.omitidas << envio_->parte + QStringLiteral(": ") + error.description;
        else if (respuesta != static_cast<int>(Dialogs::Retry) && envio_ && envio_->r.enviado)
            envio_->r.trasEnvio << error.description;
        return respuesta;
    };
    trabajo_ = new TrabajoEnvio(std::move(omitir), this);
    connect(trabajo_, &TrabajoEnvio::avanceCambiado, this, &ServicioEnvio::avanceCambiado);
    connect(trabajo_, &TrabajoEnvio::transmisionIniciada, this, [this] {
        Q_EMIT estadoCambiado(QStringLiteral("Enviando el mensaje por %1:%2...")
                                  .arg(envio_->cuenta.host.trimmed())
                                  .arg(envio_->cuenta.port));
    });
    connect(trabajo_, &TrabajoEnvio::terminado, this, &ServicioEnvio::alTerminar);
    return trabajo_;
}

bool ServicioEnvio::iniciar(FrmEnviarEstado& st, const MensajeEnvio& entrada) {
    if (enCurso()) return false;
    if (entrada.para.trimmed().isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Debe informar la cuenta del destinatario"), Dialogs::Critical,
                        QStringLiteral("Aviso al Operador"));
        return false;
    }
    envio_ = std::make_shared<Envio>();
    Envio& e = *envio_;
    e.st = &st;
    e.entrada = entrada;
    e.de = st.CuentaEnvio.remitenteDelEnvio(entrada.de);
    e.para = CuerpoEnvio::Destinatarios(entrada.para);
    e.r.intentado = true;
    e.r.mensajeRegistrado = entrada.mensaje;
    e.fuentes = entrada.imagenes;
    for (const QString& fuente : entrada.imagenes)
        e.direcciones << entrada.pagina.resolved(QUrl(fuente)).toString(QUrl::FullyEncoded);
    e.cuerpo = [&e] {
        return CuerpoEnvio::Componer(e.st->EnvioManual, e.st->PosicionComentario, e.st->ComentarioHtml,
                                     e.entrada.mensaje);
    };
    if (entrada.pagina.isLocalFile()) e.carpeta = QFileInfo(entrada.pagina.toLocalFile()).absolutePath();
    nuevoTrabajo(reportarErrorEnvio);
    pasosDeLaVentana();
    CommonTools::SetBusy(true);
    Q_EMIT estadoCambiado(QStringLiteral("Preparando el mensaje..."));
    EnviosEnCurso::instance().poner(this);
    trabajo_->iniciar();
    return true;
}

bool ServicioEnvio::iniciar(const EnvioCompuesto& compuesto) {
    if (enCurso()) return false;
    envio_ = std::make_shared<Envio>();
    Envio& e = *envio_;
    e.r.intentado = true;
    e.fuentes = compuesto.imagenes;
    for (int i = 0; i < compuesto.imagenes.size() && i < compuesto.direcciones.size(); ++i)
        e.direcciones << compuesto.direcciones.at(i).toString(QUrl::FullyEncoded);
    e.fuentes = e.fuentes.mid(0, e.direcciones.size());
    e.insertadas = compuesto.insertadas;
    e.carpeta = compuesto.carpeta;
    // A text body goes as text, and beside it as the HTML its caller made of it, which the
    // record keeps.
    e.cuerpo = [&e, html = compuesto.html, texto = compuesto.texto] {
        if (!texto.isEmpty() || html.isEmpty()) e.mensaje.text = texto;
        return html;
    };
    nuevoTrabajo(compuesto.reportar);
    pasosCompuestos(compuesto);
    EnviosEnCurso::instance().poner(this);
    trabajo_->iniciar();
    return true;
}

// The composition window's steps: its comment, the account and sender, the body, the
// transmission, the answered mark and the record.
void ServicioEnvio::pasosDeLaVentana() {
    Envio& e = *envio_;
    trabajo_->agregarPaso([&e] {
        e.st->ComentarioHtml = CuerpoEnvio::ComentarioHtml(e.entrada.comentario);
        e.st->PosicionComentario = e.entrada.comentarioArriba ? CuerpoEnvio::kArriba : CuerpoEnvio::kAbajo;
    });
    pasosDelMensaje(
        [&e](SmtpAccount& cuenta, OutgoingMessage& mensaje) {
            cuenta = e.st->CuentaEnvio.smtp();
            mensaje.to = e.para;
            mensaje.fromAddress = e.de;
            if (e.st->CuentaEnvio.decideRemitente()) mensaje.fromName = e.st->CuentaEnvio.nombre;
            mensaje.subject = e.entrada.asunto;
        },
        e.entrada.adjuntos);
    trabajo_->agregarPaso(
        [&e] { e.r.mensajeRegistrado = e.entrada.comentario + QStringLiteral("\n\n\n") + e.entrada.mensaje; });
    agregarTransmision();
    // The suite marks the answer with the database login, as its other programs do.
    const QString usuario = ConexionPrincipal().User;
    const QString uidl = e.st->UIDLContestado;
    trabajo_->agregarEscritura(
        ConexionPrincipal(),
        [&e, usuario, uidl] {
            if (e.r.enviado) MovimientoEnvio::MarcarContestado(usuario, uidl);
        },
        [this, &e, usuario, uidl](std::exception_ptr falla) {
            if (!e.r.enviado) return;
            quedaPendiente(QStringLiteral("la marca de contestado del "),
                           RegistrosPendientes::marcaDeContestado(usuario, uidl, e.para, e.entrada.asunto), falla);
        });
    // The record of the send, sent or failed; its boxes come once it is written or rolled back.
    trabajo_->agregarEscritura(
        ConexionPrincipal(),
        [this, &e] {
            e.registrado = true;
            MovimientoEnvio::Escribir(datosDelRegistro(), !e.r.enviado, e.fallo.errorText, QString());
        },
        [this, &e](std::exception_ptr falla) {
            quedaPendiente(QStringLiteral("el registro del "), registroGuardado(!e.r.enviado, e.fallo.errorText),
                           falla);
        });
}

// A composed message's steps: its account and headers, the body, the transmission and, once
// the server took it, its own record of the answer.
void ServicioEnvio::pasosCompuestos(const EnvioCompuesto& compuesto) {
    Envio& e = *envio_;
    pasosDelMensaje(compuesto.encabezar, compuesto.adjuntos);
    agregarTransmision();
    if (compuesto.registrarRespuesta) {
        const auto& registrar = compuesto.registrarRespuesta;
        const auto& guardable = compuesto.registroGuardable;
        trabajo_->agregarEscritura(
            ConexionPrincipal(),
            [&e, registrar] {
                if (e.r.enviado) registrar(e.r);
            },
            [this, &e, guardable](std::exception_ptr falla) {
                if (!e.r.enviado) return;
                ResultadoEnvio enviado = e.r;
                enviado.imagenesEnviadas = conSusBytes(enviado.imagenesEnviadas);
                quedaPendiente(QStringLiteral("el registro del "), guardable ? guardable(enviado) : RegistroGuardable{},
                               falla);
            });
    }
}

// The message itself, made the same way for every sender: the account and headers its sender
// gives, the pictures as related parts (each by its bytes and the type they say), the HTML body
// pointing at them, the attachments.
void ServicioEnvio::pasosDelMensaje(std::function<void(SmtpAccount&, OutgoingMessage&)> encabezar,
                                    const QString& adjuntos) {
    Envio& e = *envio_;
    trabajo_->agregarPaso([&e, encabezar = std::move(encabezar)] {
        e.mensaje = OutgoingMessage();
        encabezar(e.cuenta, e.mensaje);
    });
    for (int j = 0; j < e.fuentes.size(); ++j) {
        trabajo_->agregarPaso([&e, j] {
            e.parte.clear();
            const QString& direccion = e.direcciones.at(j);
            // A picture goes out once however many times the page names it: by its file, or
            // by its bytes when the page holds them.
            std::optional<InlineImage> imagen = CuerpoEnvio::ImagenDeDatos(direccion, j);
            QString clave = direccion;
            if (!imagen) {
                imagen = CuerpoEnvio::ImagenEnLinea(direccion, j);
                if (!imagen || !ImagenQueViaja::enSuLugar(imagen->path, e.insertadas, e.carpeta)) return;
                clave = QFileInfo(imagen->path).canonicalFilePath();
            }
            const auto ya = clave.isEmpty() ? e.parteDe.constEnd() : e.parteDe.constFind(clave);
            if (ya != e.parteDe.constEnd()) {
                e.imagenes.push_back({e.fuentes.at(j), direccion, *ya});
                return;
            }
            if (!imagen->path.isEmpty()) {
                e.parte = QStringLiteral("la imagen ") + imagen->fileName;
                comprobarArchivo(imagen->path);
                // The type its bytes say, as the reader will show it; a file that is no picture
                // is told, never sent as one nor dropped without a word.
                imagen->mimeType = ImageType::mimeTypeOfFile(imagen->path);
                if (imagen->mimeType.isEmpty()) {
                    e.r.omitidas << e.parte + QStringLiteral(
                                                  ": no es una imagen PNG, JPEG, GIF, WebP, AVIF, BMP, "
                                                  "ICO ni SVG");
                    e.parte.clear();
                    return;
                }
                e.parte.clear();
            }
            e.mensaje.inlineImages.append(*imagen);
            if (!clave.isEmpty()) e.parteDe.insert(clave, imagen->contentId);
            e.imagenes.push_back({e.fuentes.at(j), direccion, imagen->contentId});
        });
    }
    // The body is as long as what was pasted into it: its pictures are pointed at their parts
    // off the window's thread.
    trabajo_->agregarPasoAparte([&e]() -> TrabajoEnvio::Trabajo {
        QString html = e.cuerpo();
        if (html.isEmpty()) return {};
        QHash<QString, QString> contentIds;
        for (const Envio::Imagen& i : e.imagenes) {
            contentIds.insert(i.fuente, i.contentId);
            contentIds.insert(i.direccion, i.contentId);
        }
        return [envio = &e, html = std::move(html), contentIds = std::move(contentIds)]() -> TrabajoEnvio::Resultado {
            QString hecho = CuerpoEnvio::DeclararUtf8(CuerpoEnvio::ReferenciarImagenes(html, contentIds));
            return [envio, hecho = std::move(hecho)] {
                envio->mensaje.html = hecho;
                envio->r.htmlEnviado = hecho;
                envio->r.imagenesEnviadas = envio->mensaje.inlineImages;
            };
        };
    });
    for (const QString& archivo : CuerpoEnvio::Adjuntos(adjuntos)) {
        trabajo_->agregarPaso([&e, archivo] {
            e.parte = QStringLiteral("el adjunto ") + QFileInfo(archivo).fileName();
            comprobarArchivo(archivo);
            e.mensaje.attachments.append(archivo);
            e.parte.clear();
        });
    }
}

void ServicioEnvio::agregarTransmision() {
    Envio& e = *envio_;
    trabajo_->agregarTransmision(e.cuenta, e.mensaje, [this, &e](const SendResult& respuesta) {
        e.fallo = respuesta;
        if (respuesta.errorNumber == SmtpErrors::MaybeDelivered) {
            // The whole message went: the server may have it, so it is no failure to try again
            // at a box. It is recorded as sent, and its end says the server did not confirm it.
            LogErrorOnly(respuesta.toErrorInfo(), QStringLiteral("Envio"));
            e.fallo = SendResult::success();
            e.r.sinConfirmar = respuesta.errorText;
        } else if (!respuesta.ok) {
            throw BuzonError(respuesta.toErrorInfo());
        }
        e.r.enviado = true;
        e.r.enviadoEn = FechaServidor();
        e.para = e.mensaje.to;
        Q_EMIT estadoCambiado(QStringLiteral("Mensaje enviado!"));
    });
}

// What the record of a window's send keeps, as the send stands now.
DatosEnvio ServicioEnvio::datosDelRegistro() const {
    const Envio& e = *envio_;
    const FrmEnviarEstado& st = *e.st;
    DatosEnvio datos;
    datos.de = e.de;
    datos.para = e.para;
    datos.asunto = e.entrada.asunto;
    // What went out, as the composer's rows keep it, as a document the history reads as HTML; a
    // send that failed before its body was made keeps the text typed.
    datos.mensaje = e.r.htmlEnviado.isEmpty() ? e.r.mensajeRegistrado : CuerpoEnvio::Documento(e.r.htmlEnviado);
    // Its own bytes: a write kept for later must not depend on a page that goes with the send.
    datos.imagenes = conSusBytes(e.r.imagenesEnviadas);
    datos.dirAdjuntos = st.DirAdjuntos;
    datos.uidlContestado = st.UIDLContestado;
    datos.adjunto = e.entrada.adjuntos;
    datos.tc = st.TC;
    datos.idComprobante = st.IdComprobante;
    datos.cuenta = st.Cuenta;
    datos.cuentaEmail = st.CuentaEnvio.cuentaDelRegistro();
    datos.usuario = e.usuario;
    datos.fechaHora = e.r.enviadoEn;
    return datos;
}

// The record of a window's send as it is kept: its key chosen now, and its time the send's (or
// now, for a send that never went).
RegistroGuardable ServicioEnvio::registroGuardado(bool fallido, const QString& texto) const {
    DatosEnvio datos = datosDelRegistro();
    if (!datos.fechaHora.isValid()) datos.fechaHora = FechaServidor();
    datos.uidl = RegistrosPendientes::uidlGuardado(datos.uidlContestado, datos.fechaHora);
    return RegistrosPendientes::registroDelEnvio(datos, fallido, texto);
}

// A write after the server took the message that the database did not take: kept, to be written
// when it can, and told at the end with the message as sent; kept in its file, or said not to be.
void ServicioEnvio::quedaPendiente(const QString& que, const RegistroGuardable& guardable, std::exception_ptr falla) {
    ErrorInfo por{ErrorNumbers::Generic, QString(), QStringLiteral("buzon")};
    try {
        std::rethrow_exception(falla);
    } catch (const BuzonError& error) {
        por = error.info();
    } catch (const std::exception& error) {
        por.description = QString::fromLocal8Bit(error.what());
    }
    const QString cual = que + RegistrosPendientes::describir(
                                   envio_->para, envio_->st ? envio_->entrada.asunto : envio_->mensaje.subject);
    LogErrorOnly(
        ErrorInfo{por.number ? por.number : ErrorNumbers::Generic,
                  QStringLiteral("Queda pendiente de grabar %1: %2").arg(cual, por.description.trimmed()), por.source},
        QStringLiteral("RegistrosPendientes"));
    if (guardable.tipo.isEmpty()) {
        envio_->r.trasEnvio << QStringLiteral("no se grabó %1 (%2)").arg(cual, por.description.trimmed());
        return;
    }
    // Its file is written off the window's thread; the end waits for it to say whether it is kept.
    ++guardando_;
    QPointer<ServicioEnvio> yo(this);
    RegistrosPendientes::guardar(
        guardable, envio_->id,
        [yo, envio = envio_, cual, porque = por.description.trimmed()](const KeptWrites::Kept& k) {
            envio->r.trasEnvio << (k.inFile ? QStringLiteral("no se grabó %1 (%2); se grabará cuando la base de datos "
                                                             "lo permita")
                                                  .arg(cual, porque)
                                            : QStringLiteral("no se grabó %1 (%2), ni se pudo guardar para grabarlo "
                                                             "después (%3): se volverá a intentar mientras el programa "
                                                             "siga abierto")
                                                  .arg(cual, porque, k.failure));
            if (!yo) return;
            --yo->guardando_;
            if (yo->guardando_ == 0 && yo->finEsperando_ && yo->envio_ == envio) {
                yo->finEsperando_ = false;
                yo->fin();
            }
        });
}

// The boxes of a window's send, once its writes are over: nothing is shown while one holds the
// database.
void ServicioEnvio::avisarFin() {
    Envio& e = *envio_;
    FrmEnviarEstado& st = *e.st;
    st.seEnvio = e.r.enviado;
    if (e.r.abandonado) return;
    if (e.fallo.ok) {
        const bool entero = e.r.completo();
        if (st.IdEvento.trimmed().isEmpty() &&
            ((EstadoCorreo::instance().ListaDestinatarios.size() <= 2 && st.MostrarAntes) || !e.r.trasEnvio.isEmpty() ||
             !e.r.sinConfirmar.isEmpty()))
            Dialogs::MsgBox(e.r.avisoEnviado(), entero ? Dialogs::Information : Dialogs::Exclamation,
                            QStringLiteral("Estado de envío"));
        return;
    }
    // A failure the operator ignored is still a failure: it is shown (and was recorded) so.
    Dialogs::MsgBox(e.fallo.errorText, Dialogs::Critical, QStringLiteral(" Error al enviar el amil "));
    if (st.MostrarAntes)
        Dialogs::MsgBox(QStringLiteral("El envío del Email falló por las posibles razones:: \r\n") + e.fallo.errorText,
                        Dialogs::OKOnly);
    CommonTools::SetBusy(false);
}

void ServicioEnvio::alTerminar(bool abandonado) {
    Envio& e = *envio_;
    e.r.abandonado = abandonado;
    if (!e.fallo.ok) {
        e.r.numero = e.fallo.errorNumber;
        e.r.texto = e.fallo.errorText;
    } else if (abandonado && !e.r.enviado) {
        e.r.numero = trabajo_->ultimoError().number;
        e.r.texto = trabajo_->ultimoError().description;
    }
    if (!e.st || !abandonado || e.registrado) {
        fin();
        return;
    }
    // Given up: the attempt is still recorded, as it stood, in the write turn like every other
    // write of the window (its key chosen inside the transaction), and told only once it is over.
    e.registrado = true;
    const DatosEnvio datos = datosDelRegistro();
    const bool fallido = !e.r.enviado;
    const QString texto = e.r.texto;
    const auto escritura = [datos, fallido, texto] { MovimientoEnvio::Escribir(datos, fallido, texto, QString()); };
    QPointer<ServicioEnvio> yo(this);
    WriteWait::start(TrabajoEnvio::ventanaDe(parent()), ConexionPrincipal(), escritura,
                     [yo, fallido, texto](std::exception_ptr falla) {
                         if (!yo || !yo->envio_) return;  // gone, or cut at a quit
                         if (falla)
                             yo->quedaPendiente(QStringLiteral("el registro abandonado del "),
                                                yo->registroGuardado(fallido, texto), falla);
                         yo->fin();
                     });
}

void ServicioEnvio::fin() {
    if (guardando_ > 0) {
        finEsperando_ = true;
        return;
    }
    if (envio_->st && !cedido_) avisarFin();
    const std::shared_ptr<Envio> fin = std::move(envio_);
    trabajo_->deleteLater();
    trabajo_ = nullptr;
    // A send its window handed over stays under way until whoever took it has told its end.
    if (!cedido_) EnviosEnCurso::instance().quitar(this);
    Q_EMIT terminado(fin->r);
}
