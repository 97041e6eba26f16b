#include "mailbox/IngresoCorreo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <memory>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/TextTools.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ErrorReporter.h"
#include "mailbox/PeriodoIngreso.h"
#include "mailbox/ProgresoCorreo.h"
#include "mailin/ImapAccountSettings.h"
#include "mailin/ImapConnection.h"
#include "mailin/ImapInboxReader.h"
#include "mailin/MailItem.h"

namespace {

const QString kFuente = QStringLiteral("Correo entrante");
const QString kFormatoDia = QStringLiteral("dd/MM/yyyy");
constexpr int kLargoTexto = 250;
constexpr int kLargoNombreAdjunto = 50;

const QString kInsertar = QStringLiteral(
    " INSERT INTO V_MA_EMAILMOV (DE,PARA,ASUNTO,MENSAJE,FECHAHORA,USUARIO,"
    " NombreDe,CC,UIDL,IdConversacion,CuentaEmail,Eliminado,Leido,Tipo)"
    " VALUES (?,?,?,?,?,?,?,?,?,?,?,0,0,'R')");

// The window's other handlers, its timers and the "Cancelar" button run at these points.
void dejarCorrerEventos() { QCoreApplication::processEvents(); }

// Text columns keep at most 250 characters, as wide as the narrowest of them.
QString texto250(const QString& texto) { return CommonTools::Truncate(texto, kLargoTexto).trimmed(); }

// The duplicate test: a message is stored once, whatever the account it came through.
bool yaGuardado(const QString& uidl) {
    return !ConexionPrincipal()
                .LookupValue(QStringLiteral("V_MA_EMAILMOV"), uidl, QStringLiteral("ID"), QStringLiteral("UIDL"), 8)
                .isNull();
}

}  // namespace

ErrorReporterFn IngresoCorreo::reportador(Avisos avisos) {
    if (avisos == Avisos::Operador)
        return [](const ErrorInfo& e, int botones, const QString& rutina) { return CommonTools::ReportError(e, botones, rutina); };
    return [](const ErrorInfo& e, int, const QString& rutina) {
        LogErrorOnly(e, rutina);
        return static_cast<int>(Dialogs::Abort);
    };
}

QString IngresoCorreo::nombreAdjunto(const QString& nombre, QStringList& usados) {
    QString base = nombre;
    QString extension;
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto > 0) {
        base = nombre.left(punto);
        extension = nombre.mid(punto);  // with its dot
    }
    if (nombre.size() > kLargoNombreAdjunto) base = nombre.left(kLargoNombreAdjunto);
    // Cutting can make two names of one message equal; the second must not replace the first.
    QString elegido = base + extension;
    for (int n = 2; usados.contains(elegido.toLower()); ++n)
        elegido = base + QStringLiteral(" (%1)").arg(n) + extension;
    usados << elegido.toLower();
    return elegido;
}

void IngresoCorreo::LeerOutlook(const QString& cuentaCorreo, QString& desde, QString& hasta, Avisos avisos) {
    // Called from a timer: nothing may escape into the event loop.
    try {
        leer(cuentaCorreo.trimmed(), desde, hasta, avisos);
    } catch (const std::exception& e) {
        reportador(avisos)(ErrorInfo{ErrorNumbers::Generic, QString::fromUtf8(e.what()), kFuente}, Dialogs::OKOnly, QString());
    } catch (...) {
    }
}

void IngresoCorreo::cancelado() {
    progreso_.fijarValor(progreso_.maximo());
    progreso_.mostrarEstado(QStringLiteral("Cancelado"));
}

void IngresoCorreo::leer(const QString& cuenta, QString& desde, QString& hasta, Avisos avisos) {
    if (cuenta.isEmpty()) {
        const QString texto = QStringLiteral("Debe configurar al menos 1 cuenta");
        if (avisos == Avisos::Operador)
            Dialogs::MsgBox(texto, Dialogs::OKOnly | Dialogs::Critical, QStringLiteral("Aviso al Operador"));
        else
            LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, texto, kFuente});
        return;
    }
    if (dirAdjuntos_.trimmed().isEmpty()) {
        reportador(avisos)(ErrorInfo{ErrorNumbers::FileNotFound,
                                     QStringLiteral("No hay carpeta de adjuntos configurada: el correo de la cuenta %1 "
                                                    "queda en el servidor hasta que se configure una.")
                                         .arg(cuenta),
                                     kFuente},
                           Dialogs::OKOnly | Dialogs::Critical, QString());
        return;
    }

    const StepRunner pasos(QString(), reportador(avisos));
    std::unique_ptr<ImapInboxReader> lector;
    const StepsOutcome abierta = pasos.run({
        [&] {
            const ImapAccountSettings datos = ImapAccountSettings::load(cuenta);
            if (!datos.isConfigured())
                throw BuzonError(ImapConnection::ErrorNumber,
                                 QStringLiteral("La cuenta %1 no tiene configurado su servidor de correo entrante.").arg(cuenta),
                                 kFuente);
            lector = std::make_unique<ImapInboxReader>(datos);
        },
        [&] {
            if (!lector) return;
            if (ErrorInfo e = lector->open(QStringLiteral("Bandeja de entrada")); e.number) throw BuzonError(e);
        },
    });
    if (abierta == StepsOutcome::Left || !lector) return;

    if (progreso_.tomarCancelacion()) return cancelado();

    const QDate hoy = FechaServidor().date();
    QDate primero, ultimo;
    if (!PeriodoIngreso::limites(Cfg(PeriodoIngreso::clave()), hoy, primero, ultimo)) {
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
    if (!listada) return;

    progreso_.mostrarEstado(QStringLiteral("Sincronizando..."));
    progreso_.fijarRango(0, static_cast<int>(items.size()));
    int procesados = 0;
    dejarCorrerEventos();

    for (const MailItem& item : items) {
        progreso_.fijarValor(++procesados);
        progreso_.mostrarEstado(item.subject().trimmed());
        dejarCorrerEventos();

        // Tested before the content is fetched, so known messages cost no download.
        if (item.entryId().isEmpty()) continue;
        bool nuevo = false;
        if (!pasos.step([&] { nuevo = !yaGuardado(item.entryId()); })) return;
        if (!nuevo) continue;

        if (progreso_.tomarCancelacion()) return cancelado();

        // A message whose content could not be fetched is left for the next run rather than
        // stored without its body and attachments.
        if (!pasos.step([&] {
                if (ErrorInfo e = item.fetchContent(); e.number) throw BuzonError(e);
            }))
            return;
        if (!item.contentFetched()) continue;

        guardarAdjuntos(item);
        // A message that cannot be read is not stored, and so is tried again on every run.
        if (item.isUnusable()) continue;
        // Tested again right before the insert: an error box shown since the first test runs
        // an event loop, and a mail-station tick inside it may have stored the message.
        nuevo = false;
        if (!pasos.step([&] { nuevo = !yaGuardado(item.entryId()); })) return;
        if (nuevo) insertar(item, cuenta, avisos);
    }
    progreso_.fijarValor(progreso_.maximo());
}

void IngresoCorreo::guardarAdjuntos(const MailItem& item) const {
    const QList<MailAttachment> adjuntos = item.attachments();
    if (adjuntos.isEmpty()) return;
    const QString carpeta = CommonTools::WithBackslash(dirAdjuntos_) + item.entryId();
    QStringList usados;
    for (const MailAttachment& adjunto : adjuntos) {
        // An attachment that cannot be written does not hold back its message; the log keeps
        // the trace, since nobody may be there to see a box.
        ErrorInfo error;
        if (adjunto.saveTo(carpeta, nombreAdjunto(adjunto.fileName(), usados), &error).isEmpty())
            LogErrorOnly(error.number ? error
                                      : ErrorInfo{ErrorNumbers::Generic,
                                                  QStringLiteral("No se pudo guardar el adjunto %1.").arg(adjunto.fileName()),
                                                  kFuente});
    }
}

void IngresoCorreo::insertar(const MailItem& item, const QString& cuenta, Avisos avisos) const {
    const QString html = item.htmlBody();
    const QVariantList valores{
        texto250(item.senderAddress()),
        texto250(item.to()),
        texto250(item.subject()),
        html.isEmpty() ? item.textBody() : html,
        item.receivedTime(),
        Sesion::instance().UsuarioLogeado,
        texto250(item.senderName()),
        texto250(item.cc()),
        item.entryId(),
        item.conversationId(),
        cuenta,
    };
    DataAccess& db = ConexionPrincipal();
    if (db.Execute(kInsertar, valores)) return;
    // The row is left out and the message offered again on the next run.
    const DbErrors& errores = db.Connection().Errors();
    ErrorInfo error{ErrorNumbers::DatabaseError, QStringLiteral("No se pudo guardar el mensaje."), kFuente};
    if (errores.Count()) {
        const DbError& ultimo = errores.Item(errores.Count() - 1);
        error.description = ultimo.Description;
        if (ultimo.NativeError) error.number = ultimo.NativeError;
    }
    if (avisos == Avisos::Operador)
        Dialogs::MsgBox(error.description, Dialogs::OKOnly);
    else
        LogErrorOnly(error);
}
