#include "mailbox/ingreso/IngresoCorreo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <memory>
#include <optional>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/TextTools.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ErrorReporter.h"
#include "errors/ErrorLog.h"
#include "mailbox/ingreso/NombresAdjuntos.h"
#include "mailbox/ingreso/PeriodoIngreso.h"
#include "mailbox/ingreso/ProgresoCorreo.h"
#include "mailbox/ingreso/ReferenciasCid.h"
#include "mailin/ImapAccountSettings.h"
#include "mailin/ImapConnection.h"
#include "mailin/ImapInboxReader.h"
#include "mailin/MailAttachment.h"
#include "mailin/MailItem.h"
#include "workstation/MemoriaAjena.h"

namespace {

const QString kFuente = QStringLiteral("Correo entrante");
const QString kFormatoDia = QStringLiteral("dd/MM/yyyy");
constexpr int kLargoTexto = 250;

const QString kInsertar = QStringLiteral(
    " INSERT INTO V_MA_EMAILMOV (DE,PARA,ASUNTO,MENSAJE,FECHAHORA,USUARIO,"
    " NombreDe,CC,UIDL,IdConversacion,CuentaEmail,Status,Eliminado,Leido,Tipo)"
    " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,0,'R')");

// Text columns keep at most 250 characters, as wide as the narrowest of them.
QString texto250(const QString& texto) { return CommonTools::Truncate(texto, kLargoTexto).trimmed(); }

// An identifier as the UIDL column compares it (ignoring case and trailing blanks).
QString clave(const QString& uidl) {
    qsizetype n = uidl.size();
    while (n > 0 && uidl.at(n - 1).isSpace()) --n;
    return uidl.left(n).toLower();
}

// The duplicate test, for a whole batch in one query: which of `uidls` some row of any
// account already has. A message is stored once, whatever the account it came through.
QSet<QString> yaGuardados(DataAccess& db, const QStringList& uidls) {
    QSet<QString> guardados;
    if (uidls.isEmpty()) return guardados;
    QString marcas;
    QVariantList valores;
    for (const QString& uidl : uidls) {
        marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        valores << uidl;
    }
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE UIDL IN (%1)").arg(marcas), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    for (; !rs.Eof(); rs.MoveNext()) guardados.insert(clave(rs.Fields(0).Text()));
    return guardados;
}

// A refusal that concerns the row alone (a constraint, a trigger, a value): the batch's other
// rows are stored. Anything else fails the whole batch. A duplicate key is no refusal: the
// unique index on the received keys says another mail station stored the message first.
bool rechazoDeLaFila(int numero) {
    return numero == SqlServerNumbers::Constraint || numero == SqlServerNumbers::NullNotAllowed ||
           numero == SqlServerNumbers::Conversion;
}

// What a row's texts hold.
qint64 bytesDeFila(const QVariantList& valores) {
    qint64 bytes = 0;
    for (const QVariant& valor : valores)
        if (valor.typeId() == QMetaType::QString) bytes += valor.toString().size() * qint64(sizeof(QChar));
    return bytes;
}

// Where a batch ends: at MensajesPorTanda messages, or once it holds BytesPorTanda.
qsizetype finDeTanda(const QList<MailItem>& items, qsizetype inicio) {
    qint64 bytes = 0;
    qsizetype fin = inicio;
    while (fin < items.size() && fin - inicio < IngresoCorreo::MensajesPorTanda && bytes < IngresoCorreo::BytesPorTanda)
        bytes += items[fin++].size();
    return fin;
}

}  // namespace

QString IngresoCorreo::TextoIlegible(const QString& texto) {
    return QStringLiteral(
               "Este mensaje no tiene un formato de correo legible: se muestra su texto tal como llegó.\n\n") +
           texto;
}

ErrorInfo IngresoCorreo::SinCorreoEntrante(const QString& cuenta) {
    return ErrorInfo{
        ImapConnection::ErrorNumber,
        QStringLiteral("La cuenta %1 no tiene configurado su servidor de correo entrante.").arg(cuenta.trimmed()),
        kFuente};
}

IngresoCorreo::DatosSesion IngresoCorreo::DatosSesion::actual() {
    return DatosSesion{Sesion::instance().UsuarioLogeado, FechaServidor().date(), Cfg(PeriodoIngreso::clave())};
}

DataAccess& IngresoCorreo::db() const { return db_ ? *db_ : ConexionPrincipal(); }

int IngresoCorreo::informar(const ErrorInfo& e, int botones, const QString& rutina) const {
    // By value: a box shown on another thread may outlive this call's frame.
    std::function<int()> mostrar = [e, botones, rutina] { return CommonTools::ReportError(e, botones, rutina); };
    return cuadros_ ? cuadros_(mostrar) : mostrar();
}

int IngresoCorreo::aviso(const QString& texto, int estilo, const QString& titulo) const {
    std::function<int()> mostrar = [texto, estilo, titulo] { return Dialogs::MsgBox(texto, estilo, titulo); };
    return cuadros_ ? cuadros_(mostrar) : mostrar();
}

void IngresoCorreo::LeerOutlook(const QString& cuentaCorreo, QString& desde, QString& hasta) {
    resultado_ = Resultado{};
    // Called from a timer or as a thread's whole work: nothing may escape.
    try {
        leer(cuentaCorreo.trimmed(), desde, hasta);
    } catch (const std::exception& e) {
        anotarFalla(QString::fromUtf8(e.what()));
        informar(ErrorInfo{ErrorNumbers::Generic, QString::fromUtf8(e.what()), kFuente}, Dialogs::OKOnly);
    } catch (...) {
        anotarFalla(QStringLiteral("Error inesperado al leer el correo."));
    }
}

void IngresoCorreo::anotarFalla(const QString& motivo) {
    if (!resultado_.completo) return;
    resultado_.completo = false;
    resultado_.motivo = motivo.trimmed();
}

void IngresoCorreo::cancelado() {
    progreso_.fijarValor(progreso_.maximo());
    progreso_.mostrarEstado(QStringLiteral("Cancelado"));
}

void IngresoCorreo::leer(const QString& cuenta, QString& desde, QString& hasta) {
    if (cuenta.isEmpty()) {
        anotarFalla(QStringLiteral("Debe configurar al menos 1 cuenta"));
        aviso(QStringLiteral("Debe configurar al menos 1 cuenta"), Dialogs::OKOnly | Dialogs::Critical,
              QStringLiteral("Aviso al Operador"));
        return;
    }
    if (dirAdjuntos_.trimmed().isEmpty()) {
        const ErrorInfo sinCarpeta{ErrorNumbers::FileNotFound,
                                   QStringLiteral("No hay carpeta de adjuntos configurada: el correo de la cuenta %1 "
                                                  "queda en el servidor hasta que se configure una.")
                                       .arg(cuenta),
                                   kFuente};
        anotarFalla(sinCarpeta.description);
        informar(sinCarpeta, Dialogs::OKOnly | Dialogs::Critical);
        return;
    }

    const StepRunner pasos(QString(), [this](const ErrorInfo& e, int botones, const QString& rutina) {
        // A wait for the server the operator stopped ("Cancelar", closing the mailbox): no
        // failure to tell; the account is left and what it had not stored waits on the server.
        if (progreso_.cancelacionPedida()) return static_cast<int>(Dialogs::Abort);
        anotarFalla(e.description);
        return informar(e, botones, rutina);
    });
    // Where a step left the account: a cancel is said as such.
    const auto dejada = [this] {
        if (progreso_.tomarCancelacion()) cancelado();
    };
    std::unique_ptr<ImapInboxReader> lector;
    const StepsOutcome abierta = pasos.run({
        [&] {
            const ImapAccountSettings datos = ImapAccountSettings::load(cuenta);
            if (!datos.isConfigured()) throw BuzonError(SinCorreoEntrante(cuenta));
            lector = std::make_unique<ImapInboxReader>(datos);
            // Every wait for the server looks at the cancel at least every second, so a server
            // that stops answering, or answers a byte at a time, holds a close no longer.
            lector->setStopRequested([p = &progreso_] { return p->cancelacionPedida(); });
        },
        [&] {
            if (!lector) return;
            if (ErrorInfo e = lector->open(QStringLiteral("Bandeja de entrada")); e.number) throw BuzonError(e);
        },
    });
    if (abierta == StepsOutcome::Left || !lector) return dejada();

    if (progreso_.tomarCancelacion()) return cancelado();

    const DatosSesion sesion = sesion_ ? *sesion_ : DatosSesion::actual();
    usuario_ = sesion.usuario;
    const QDate hoy = sesion.hoy;
    QDate primero, ultimo;
    if (!PeriodoIngreso::limites(sesion.periodo, hoy, primero, ultimo)) {
        // A period the program does not know: the caller's days, or today when it gave none.
        primero = TextoAFecha(desde).date();
        ultimo = TextoAFecha(hasta).date();
        if (!primero.isValid()) primero = hoy;
        if (!ultimo.isValid()) ultimo = hoy;
    }
    desde = primero.toString(kFormatoDia);
    hasta = ultimo.toString(kFormatoDia);

    // The whole of both days: a message received at midnight sharp belongs to its day too.
    QList<MailItem> items;
    const bool listada = pasos.step([&] {
        if (ErrorInfo e = lector->list(QDateTime(primero, QTime(0, 0, 0)), QDateTime(ultimo, QTime(23, 59, 59)), items);
            e.number)
            throw BuzonError(e);
    });
    if (!listada) return dejada();

    // Decided once: whether the customers' files may be kept from the machine's other users.
    const MailAttachment::Access acceso = MailAttachment::accessFor(dirAdjuntos_);
    progreso_.mostrarEstado(QStringLiteral("Sincronizando..."));
    progreso_.fijarRango(0, static_cast<int>(items.size()));
    Tanda tanda{*lector, pasos, cuenta, acceso};
    for (qsizetype inicio = 0; inicio < items.size();) {
        const qsizetype fin = finDeTanda(items, inicio);
        const FinTanda paso = leerTanda(items.mid(inicio, fin - inicio), tanda);
        inicio = fin;
        if (paso == FinTanda::Dejada) return dejada();
        if (paso == FinTanda::Cancelada) return cancelado();
    }
    progreso_.fijarValor(progreso_.maximo());
}

IngresoCorreo::FinTanda IngresoCorreo::leerTanda(const QList<MailItem>& items, Tanda& t) {
    // Tested before the content is fetched, so known messages cost no download.
    QStringList uidls;
    for (const MailItem& item : items)
        if (!item.entryId().isEmpty()) uidls << item.entryId();
    QSet<QString> guardados;
    bool probados = false;
    if (!t.pasos.step([&] {
            guardados = yaGuardados(db(), uidls);
            probados = true;
        }))
        return FinTanda::Dejada;
    QList<MailItem> nuevos;
    QSet<QString> esNuevo;
    for (const MailItem& item : items) {
        if (probados && !item.entryId().isEmpty() && !guardados.contains(clave(item.entryId()))) {
            nuevos << item;
            esNuevo.insert(item.entryId());
        }
    }

    // What the batch holds while it is read is the intake's, not the page shown's, for the
    // memory budget of the pages (the intake runs in the same process): declared before it
    // grows, the sizes the server listed as the fetch begins, then what came and each message's
    // parse (ImapInboxReader::fetchContents), each row as it is made, and the store's copy while
    // it runs; each message's content is let go once its row is made.
    MemoriaAjena::Reserva memoriaTanda;
    // Whatever way the batch ends, its messages' content goes before the declaration does: the
    // listing, kept for the whole account, holds their headers alone from then on.
    const auto soltarContenido = qScopeGuard([&] {
        for (const MailItem& item : std::as_const(nuevos)) item.releaseContent();
    });

    // The batch's new messages in one request. One that could not be fetched is left for
    // the next run rather than stored without its body and attachments.
    if (!nuevos.isEmpty()) {
        if (progreso_.tomarCancelacion()) return FinTanda::Cancelada;
        // Stopped while it arrives, the whole batch stays on the server: no message of it
        // gets its content, so none is stored half. One the server lists but does not return
        // keeps none of the others from being stored.
        QList<MailItem> sinContenido;
        if (!t.pasos.step([&] {
                sinContenido.clear();
                if (ErrorInfo e = t.lector.fetchContents(nuevos, &sinContenido, &memoriaTanda); e.number)
                    throw BuzonError(e);
            }))
            return FinTanda::Dejada;
        noDevueltos(sinContenido, t.cuenta);
    }

    QList<Fila> filas;
    bool cancelar = false;
    QString carpetaAdjuntos;
    QSet<QString> conAdjuntos;
    for (const MailItem& item : items) {
        progreso_.fijarValor(++t.procesados);
        progreso_.mostrarEstado(item.subject().trimmed());
        if (!esNuevo.contains(item.entryId())) continue;
        if (progreso_.tomarCancelacion()) {
            cancelar = true;
            break;
        }
        if (!item.contentFetched()) continue;
        QString falla;
        QStringList guardados;
        if (const QString carpeta = guardarAdjuntos(item, t.acceso, guardados, falla); !carpeta.isEmpty()) {
            carpetaAdjuntos = carpeta;
            conAdjuntos.insert(item.entryId());
        }
        // Its row would stand for a file that is not there, and the message would never be
        // read again: it stays on the server instead, and the log and the status line say why.
        if (!falla.isEmpty()) {
            const QString texto =
                falla + QStringLiteral(" El mensaje \"%1\" queda en el servidor y se leerá en el próximo ingreso.")
                            .arg(item.subject().trimmed());
            LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, texto, kFuente});
            anotarFalla(texto);
            progreso_.mostrarEstado(texto);
            continue;
        }
        // A message the parser cannot read is stored all the same, as the text that came,
        // and the log says which: never skipped, never fetched again at every intake.
        if (item.isUnusable())
            LogErrorOnly(
                ErrorInfo{ErrorNumbers::Generic,
                          QStringLiteral("El mensaje recibido el %1 en la cuenta %2 no se pudo leer como correo (%3) "
                                         "y se guardó su texto tal como llegó.")
                              .arg(item.receivedTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), t.cuenta,
                                   item.unusableReason()),
                          kFuente});
        // The row may copy the bodies (its pictures named, an unreadable message's line): that
        // much is declared before it is made, then what it holds; the message's content then goes.
        const qint64 contenido = item.contentBytes();
        const qint64 cuerpos = (item.htmlBody().size() + item.textBody().size()) * qint64(sizeof(QChar));
        memoriaTanda.sumar(cuerpos);
        filas << fila(item, t.cuenta, guardados);
        memoriaTanda.sumar(bytesDeFila(filas.last().valores) - cuerpos);
        item.releaseContent();
        // What a large message freed goes back to the system before it is no longer declared:
        // its parts stay in the allocator's arena of this thread otherwise.
        if (contenido >= MemoriaAjena::kDevolverDesde) MemoriaAjena::devolverAlSistema();
        memoriaTanda.sumar(-contenido);
    }

    // The batch's attachments reach the disk before its rows are committed: a row never
    // stands for files the machine lost. One call for the whole file system; when it fails,
    // the messages with attachments wait on the server for the next intake.
    if (!carpetaAdjuntos.isEmpty() && !MailAttachment::syncFolder(carpetaAdjuntos)) {
        const QString texto = QStringLiteral(
                                  "No se pudieron asegurar en el disco los adjuntos guardados en %1: los mensajes "
                                  "con adjuntos quedan en el servidor y se leerán en el próximo ingreso.")
                                  .arg(dirAdjuntos_);
        LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, texto, kFuente});
        anotarFalla(texto);
        filas.removeIf([&](const Fila& f) { return conAdjuntos.contains(f.uidl); });
    }
    // What was read before a cancel is stored all the same.
    Rechazos rechazadas;
    bool grabada = true;
    qint64 deFilas = 0;
    for (const Fila& f : std::as_const(filas)) deFilas += bytesDeFila(f.valores);
    if (!filas.isEmpty() && !t.pasos.step([&] {
            // The database copies each row's text as it stores it (into its own encoding, then
            // its record): as much again, while the store runs (not while a box is shown).
            const MemoriaAjena::Reserva copia(deFilas);
            grabada = grabar(filas, rechazadas);
        }))
        return FinTanda::Dejada;
    // Cancelled while another workstation held the database: the batch waits on the server.
    if (!grabada) {
        progreso_.tomarCancelacion();
        return FinTanda::Cancelada;
    }
    // The row is left out and the message offered again on the next run.
    for (const auto& [f, texto] : std::as_const(rechazadas)) {
        const QString aviso = QStringLiteral("No se pudo guardar el mensaje \"%1\": %2").arg(f.asunto, texto);
        anotarFalla(aviso);
        this->aviso(aviso, Dialogs::OKOnly);
    }
    return cancelar ? FinTanda::Cancelada : FinTanda::Seguir;
}

void IngresoCorreo::noDevueltos(const QList<MailItem>& items, const QString& cuenta) {
    // Asked for again at every intake, and told in the log the first time only: the station
    // would write it every minute. A set of this process, since each intake is a new object.
    static QMutex cerrojo;
    static QSet<QString> avisados;
    for (const MailItem& item : items) {
        const QString texto = QStringLiteral(
                                  "El servidor lista el mensaje \"%1\" (recibido el %2) de la cuenta %3 pero no lo "
                                  "entrega: queda en el servidor y se vuelve a pedir en cada ingreso.")
                                  .arg(item.subject().trimmed(),
                                       item.receivedTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), cuenta);
        anotarFalla(texto);
        const QMutexLocker l(&cerrojo);
        if (avisados.contains(item.entryId())) continue;
        avisados.insert(item.entryId());
        LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, texto, kFuente});
    }
}

QString IngresoCorreo::guardarAdjuntos(const MailItem& item, MailAttachment::Access acceso, QStringList& guardados,
                                       QString& falla) const {
    guardados.clear();
    const QList<MailAttachment> adjuntos = item.attachments();
    if (adjuntos.isEmpty()) return QString();
    const QString carpeta = CommonTools::WithBackslash(dirAdjuntos_) + item.entryId();
    QStringList nombres;
    nombres.reserve(adjuntos.size());
    for (const MailAttachment& adjunto : adjuntos) nombres << adjunto.fileName();
    nombres = NombresAdjuntos::nombrar(nombres);
    // A program that died while writing here left its part-written file behind; the message is
    // being saved again now.
    MailAttachment::removePartials(carpeta);
    QStringList escritos;
    for (qsizetype i = 0; i < adjuntos.size(); ++i) {
        const MailAttachment& adjunto = adjuntos.at(i);
        ErrorInfo error;
        const QString ruta = adjunto.saveTo(carpeta, nombres.at(i), &error, MailAttachment::Sync::Later, acceso);
        if (!ruta.isEmpty()) {
            escritos << ruta;
            guardados << QFileInfo(ruta).fileName();
            continue;
        }
        falla = error.description.isEmpty()
                    ? QStringLiteral("No se pudo guardar el adjunto \"%1\".").arg(adjunto.fileName())
                    : error.description;
        // The message is read again next time: what it left here would only take the room.
        for (const QString& escrito : std::as_const(escritos)) QFile::remove(escrito);
        QDir().rmdir(carpeta);
        guardados.clear();
        return QString();
    }
    return carpeta;
}

IngresoCorreo::Fila IngresoCorreo::fila(const MailItem& item, const QString& cuenta,
                                        const QStringList& guardados) const {
    // The inline pictures are named by the files they were saved as (ReferenciasCid).
    QList<QPair<QString, QString>> partes;
    const QList<MailAttachment> adjuntos = item.attachments();
    for (qsizetype i = 0; i < adjuntos.size() && i < guardados.size(); ++i)
        partes.append({adjuntos.at(i).contentId(), guardados.at(i)});
    const QString html = ReferenciasCid::nombrarPartes(item.htmlBody(), partes);
    // The mailbox previews a body by its Status: a page for "HTML", the text box for "TXT".
    const QString status = html.isEmpty() ? QStringLiteral("TXT") : QStringLiteral("HTML");
    const QString texto = item.isUnusable() ? TextoIlegible(item.textBody()) : item.textBody();
    return Fila{item.entryId(), item.subject().trimmed(),
                QVariantList{
                    texto250(item.senderAddress()),
                    texto250(item.to()),
                    texto250(item.subject()),
                    html.isEmpty() ? texto : html,
                    item.receivedTime(),
                    usuario_,
                    texto250(item.senderName()),
                    texto250(item.cc()),
                    item.entryId(),
                    item.conversationId(),
                    cuenta,
                    status,
                }};
}

bool IngresoCorreo::grabar(const QList<Fila>& filas, Rechazos& rechazadas) {
    DataAccess& db = this->db();
    rechazadas.clear();
    QStringList guardadas;
    {
        // Another workstation writing now holds the lock: the wait shows on the status line, and
        // "Cancelar" (or closing the mailbox) stops it between tries (the batch stays on the server).
        bool esperando = false;
        bool rendido = false;
        const auto mientrasEspera = [&] {
            if (!esperando)
                progreso_.mostrarEstado(
                    QStringLiteral("Esperando que otro usuario termine de grabar en la base de datos..."));
            esperando = true;
            rendido = progreso_.cancelacionPedida();
            return !rendido;
        };
        std::optional<Transaction> guardia;
        try {
            guardia.emplace(db, mientrasEspera);
        } catch (const DbFailure&) {
            if (rendido) return false;
            throw;
        }
        // The write lock first (the transaction took it on SQLite; this takes it on the
        // servers): the duplicate test below then cannot miss a row another workstation is
        // storing at this moment (nor can this one's write start from a read that went stale).
        db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET UIDL = UIDL WHERE 0 = 1"));
        // Tested again right before the insert: while an error box was shown since the first
        // test, another intake (this workstation's or another's) may have stored the message.
        QStringList uidls;
        for (const Fila& f : filas) uidls << f.uidl;
        const QSet<QString> yaEstan = yaGuardados(db, uidls);
        for (const Fila& f : filas) {
            if (yaEstan.contains(clave(f.uidl))) continue;
            try {
                db.Run(kInsertar, f.valores);
                guardadas << f.uidl;
            } catch (const DbFailure& e) {
                // Stored meanwhile by another workstation: already stored, nothing to say.
                if (e.nativeError() == SqlServerNumbers::DuplicateKey) continue;
                if (!rechazoDeLaFila(e.nativeError())) throw;
                rechazadas << qMakePair(f, e.error().Description);
            }
        }
        guardia->commit();
    }
    if (alGuardar_ && !guardadas.isEmpty()) alGuardar_(guardadas);
    return true;
}
