#include "mail_send/RegistrosPendientes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLockFile>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <utility>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/WriteTurn.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorLog.h"
#include "mail_send/MovimientoEnvio.h"
#include "workstation/DataFolder.h"
#include "workstation/ProcessState.h"

namespace {

constexpr int kFormato = 1;
const QString kTipoEnvio = QStringLiteral("envio");
const QString kTipoContestado = QStringLiteral("contestado");

QString texto(const QJsonObject& o, const char* clave) { return o.value(QLatin1String(clave)).toString(); }

DatosEnvio datosDeJson(const QJsonObject& o) {
    DatosEnvio d;
    d.de = texto(o, "de");
    d.para = texto(o, "para");
    d.asunto = texto(o, "asunto");
    d.mensaje = texto(o, "mensaje");
    d.imagenes = RegistrosPendientes::imagenesDeJson(o.value(QLatin1String("imagenes")).toArray());
    d.dirAdjuntos = texto(o, "dirAdjuntos");
    d.uidlContestado = texto(o, "uidlContestado");
    d.adjunto = texto(o, "adjunto");
    d.tc = texto(o, "tc");
    d.idComprobante = texto(o, "idComprobante");
    d.cuenta = texto(o, "cuenta");
    d.cuentaEmail = texto(o, "cuentaEmail");
    return d;
}

// The kinds of kept writes a file may hold, the send's own known from the start. Not reset with
// the process's state: they are code, registered once.
QHash<QString, RegistrosPendientes::Escritor>& tipos() {
    static QHash<QString, RegistrosPendientes::Escritor> t{
        {kTipoEnvio,
         [](const QJsonObject& o) {
             MovimientoEnvio::Escribir(datosDeJson(o), o.value(QLatin1String("hayError")).toBool(),
                                       texto(o, "textoError"), QString());
         }},
        {kTipoContestado,
         [](const QJsonObject& o) { MovimientoEnvio::MarcarContestado(texto(o, "usuario"), texto(o, "uidl")); }},
    };
    return t;
}

// The database a kept write belongs to: the main connection's.
QString servidor() { return ConexionPrincipal().Server; }
QString base() { return ConexionPrincipal().Database; }

void registrar(const QString& texto, const QString& archivo = QString()) {
    LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, archivo.isEmpty() ? texto : texto + QStringLiteral(": ") + archivo,
                           QStringLiteral("buzon")},
                 QStringLiteral("RegistrosPendientes"));
}

// The file of a kept write, written whole under a name of its own that sorts in the order the
// writes were kept; "" when it could not be written (told in DUZUD.LOG: the write stays kept in
// memory all the same).
QString escribirArchivo(const QString& que, const RegistroGuardable& registro, const QString& envio) {
    const QString carpeta = RegistrosPendientes::carpeta();
    if (!QDir().mkpath(carpeta)) {
        registrar(QStringLiteral("No se pudo crear la carpeta de registros pendientes"), carpeta);
        return {};
    }
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const QString archivo =
        QDir(carpeta).filePath(ahora.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-') +
                               QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json"));
    const QJsonObject contenido{
        {QStringLiteral("formato"), kFormato},   {QStringLiteral("servidor"), servidor()},
        {QStringLiteral("base"), base()},        {QStringLiteral("que"), que},
        {QStringLiteral("envio"), envio},        {QStringLiteral("guardado"), ahora.toString(Qt::ISODateWithMs)},
        {QStringLiteral("tipo"), registro.tipo}, {QStringLiteral("datos"), registro.datos},
    };
    QSaveFile f(archivo);
    // Private before anything is in it: it holds the message and who it went to.
    const bool escrito = f.open(QIODevice::WriteOnly) && f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                         f.write(QJsonDocument(contenido).toJson(QJsonDocument::Compact)) >= 0 && f.commit();
    if (!escrito) {
        registrar(QStringLiteral("No se pudo guardar el registro pendiente (%1)").arg(f.errorString()), archivo);
        return {};
    }
    return archivo;
}

}  // namespace

RegistrosPendientes& RegistrosPendientes::instance() {
    // Never destroyed: a turn may still wait when the program ends, and nothing of it then runs.
    static RegistrosPendientes* keeper = [] {
        auto* k = new RegistrosPendientes;
        ProcessState::onReset([k] { k->olvidar(); });
        return k;
    }();
    return *keeper;
}

RegistrosPendientes::RegistrosPendientes() {
    reintento_.setSingleShot(true);
    connect(&reintento_, &QTimer::timeout, this, &RegistrosPendientes::intentar);
}

RegistrosPendientes::~RegistrosPendientes() = default;

void RegistrosPendientes::registrarTipo(const QString& tipo, Escritor escritor) { tipos().insert(tipo, escritor); }

QString RegistrosPendientes::carpeta() { return DataFolder::path() + QStringLiteral("/pendientes"); }

void RegistrosPendientes::guardar(const QString& que, const ErrorInfo& por, std::function<void()> escritura,
                                  const RegistroGuardable& registro, const QString& envio) {
    // A write of no kind has no file: nothing could write it again.
    const QString archivo = registro.tipo.isEmpty() ? QString() : escribirArchivo(que, registro, envio);
    pendientes_.push_back(
        {que, std::move(escritura), archivo, envio, archivo.isEmpty() ? nullptr : tomarCerrojo(archivo)});
    LogErrorOnly(
        ErrorInfo{por.number ? por.number : ErrorNumbers::Generic,
                  QStringLiteral("Queda pendiente de grabar %1: %2").arg(que, por.description.trimmed()), por.source},
        QStringLiteral("RegistrosPendientes"));
    // Not now: the database has just refused it, and the caller is still in its own write.
    if (!intentando_ && !reintento_.isActive()) reintento_.start(intervaloMs);
}

int RegistrosPendientes::mensajes() const {
    QSet<QString> envios;
    for (const Pendiente& p : pendientes_) envios.insert(p.envio.isEmpty() ? p.archivo + p.que : p.envio);
    return static_cast<int>(envios.size());
}

void RegistrosPendientes::recuperar() {
    QSet<QString> tenidos;
    for (const Pendiente& p : pendientes_) tenidos.insert(p.archivo);
    const QDir carpeta(RegistrosPendientes::carpeta());
    int leidos = 0;
    // By name: in the order they were kept (a send's answered mark before its row).
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString archivo = carpeta.filePath(nombre);
        if (tenidos.contains(archivo) || ilegibles_.contains(archivo)) continue;
        // Another run of the program keeps it: that one writes it.
        std::shared_ptr<QLockFile> cerrojo = tomarCerrojo(archivo);
        if (!cerrojo) continue;
        QFile f(archivo);
        QJsonParseError error{};
        const QJsonDocument doc =
            f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &error) : QJsonDocument();
        const QJsonObject o = doc.object();
        const QString tipo = texto(o, "tipo");
        QString falla;
        if (!f.isOpen())
            falla = f.errorString();
        else if (error.error != QJsonParseError::NoError)
            falla = error.errorString();
        else if (o.value(QLatin1String("formato")).toInt() != kFormato || !o.value(QLatin1String("datos")).isObject())
            falla = QStringLiteral("no es un registro pendiente de este programa");
        else if (!tipos().contains(tipo))
            falla = QStringLiteral("no se sabe grabar \"%1\"").arg(tipo);
        if (!falla.isEmpty()) {
            // Left as it is: what it holds may be the only record of a message that went.
            ilegibles_.insert(archivo);
            registrar(QStringLiteral("No se pudo leer el registro pendiente (%1); queda en su lugar").arg(falla),
                      archivo);
            continue;
        }
        // Another database's: its own run writes it.
        if (texto(o, "servidor") != servidor() || texto(o, "base") != base()) continue;
        const Escritor escritor = tipos().value(tipo);
        const QJsonObject datos = o.value(QLatin1String("datos")).toObject();
        pendientes_.push_back(
            {texto(o, "que"), [escritor, datos] { escritor(datos); }, archivo, texto(o, "envio"), std::move(cerrojo)});
        ++leidos;
    }
    if (leidos && !intentando_) reintento_.start(0);
}

void RegistrosPendientes::intentar() {
    if (intentando_ || pendientes_.empty()) return;
    intentando_ = true;
    // The turn that ended last is done with: its own try has returned.
    turno_ = std::make_unique<WriteTurn>(ConexionPrincipal(), pendientes_.front().escritura,
                                         [this](std::exception_ptr falla) { alTerminar(falla); });
    turno_->start();
}

void RegistrosPendientes::alTerminar(std::exception_ptr falla) {
    intentando_ = false;
    if (pendientes_.empty()) return;
    if (falla) {
        // The next try begins with the next one: a write the database never takes (a picture
        // that cannot be written) holds none of the others back.
        std::rotate(pendientes_.begin(), pendientes_.begin() + 1, pendientes_.end());
        reintento_.start(intervaloMs);
        return;
    }
    const Pendiente hecho = pendientes_.front();
    pendientes_.erase(pendientes_.begin());
    quitarArchivo(hecho.archivo);
    Q_EMIT escrito(hecho.que);
    if (!pendientes_.empty()) reintento_.start(0);
}

std::shared_ptr<QLockFile> RegistrosPendientes::tomarCerrojo(const QString& archivo) {
    auto cerrojo = std::make_shared<QLockFile>(archivo + QStringLiteral(".lock"));
    // Held by a run that has ended (its process gone), it is taken over at once; one of a run
    // that lives never grows stale with age.
    cerrojo->setStaleLockTime(0);
    if (!cerrojo->tryLock(0)) return nullptr;
    return cerrojo;
}

void RegistrosPendientes::quitarArchivo(const QString& archivo) {
    // Left behind, the next run would write it twice.
    if (!archivo.isEmpty() && !QFile::remove(archivo) && QFileInfo::exists(archivo))
        registrar(QStringLiteral("Se grabó un registro pendiente, pero no se pudo borrar su archivo"), archivo);
}

int RegistrosPendientes::intentarAlSalir() {
    reintento_.stop();
    // A turn waiting for the lock is given up: the try below is the last one.
    if (turno_ && turno_->waiting()) turno_->giveUp();
    reintento_.stop();
    while (!pendientes_.empty()) {
        std::exception_ptr falla;
        WriteTurn turno(ConexionPrincipal(), pendientes_.front().escritura,
                        [&falla](std::exception_ptr f) { falla = std::move(f); });
        turno.start();
        turno.giveUp();
        // The database takes none now: the rest wait for the next run as well.
        if (falla) break;
        const Pendiente hecho = pendientes_.front();
        pendientes_.erase(pendientes_.begin());
        quitarArchivo(hecho.archivo);
        Q_EMIT escrito(hecho.que);
    }
    return mensajes();
}

void RegistrosPendientes::olvidar() {
    reintento_.stop();
    pendientes_.clear();
    ilegibles_.clear();
    // A turn still waiting is dropped with its write: it calls nobody.
    turno_.reset();
    intentando_ = false;
    intervaloMs = kIntervaloMs;
}

RegistroGuardable RegistrosPendientes::registroDelEnvio(const DatosEnvio& d, bool hayError, const QString& textoError) {
    return {kTipoEnvio, QJsonObject{
                            {QStringLiteral("de"), d.de},
                            {QStringLiteral("para"), d.para},
                            {QStringLiteral("asunto"), d.asunto},
                            {QStringLiteral("mensaje"), d.mensaje},
                            {QStringLiteral("imagenes"), imagenesAJson(d.imagenes)},
                            {QStringLiteral("dirAdjuntos"), d.dirAdjuntos},
                            {QStringLiteral("uidlContestado"), d.uidlContestado},
                            {QStringLiteral("adjunto"), d.adjunto},
                            {QStringLiteral("tc"), d.tc},
                            {QStringLiteral("idComprobante"), d.idComprobante},
                            {QStringLiteral("cuenta"), d.cuenta},
                            {QStringLiteral("cuentaEmail"), d.cuentaEmail},
                            {QStringLiteral("hayError"), hayError},
                            {QStringLiteral("textoError"), textoError},
                        }};
}

RegistroGuardable RegistrosPendientes::marcaDeContestado(const QString& usuario, const QString& uidl) {
    return {kTipoContestado, QJsonObject{{QStringLiteral("usuario"), usuario}, {QStringLiteral("uidl"), uidl}}};
}

QJsonArray RegistrosPendientes::imagenesAJson(const QList<InlineImage>& imagenes) {
    QJsonArray a;
    for (const InlineImage& i : imagenes) {
        QByteArray bytes = i.data;
        QString nombre = i.fileName;
        // A picture kept by its file would be lost with a file that goes: its bytes are kept.
        if (!i.path.isEmpty()) {
            QFile f(i.path);
            if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
            if (nombre.isEmpty()) nombre = QFileInfo(i.path).fileName();
        }
        a.append(QJsonObject{
            {QStringLiteral("datos"), QString::fromLatin1(bytes.toBase64())},
            {QStringLiteral("contentId"), i.contentId},
            {QStringLiteral("mimeType"), i.mimeType},
            {QStringLiteral("fileName"), nombre},
        });
    }
    return a;
}

QList<InlineImage> RegistrosPendientes::imagenesDeJson(const QJsonArray& imagenes) {
    QList<InlineImage> l;
    for (const QJsonValue& v : imagenes) {
        const QJsonObject o = v.toObject();
        InlineImage i;
        i.data = QByteArray::fromBase64(texto(o, "datos").toLatin1());
        i.contentId = texto(o, "contentId");
        i.mimeType = texto(o, "mimeType");
        i.fileName = texto(o, "fileName");
        l.append(i);
    }
    return l;
}
