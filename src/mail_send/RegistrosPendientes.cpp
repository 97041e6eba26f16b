/*
 * Turns the records of a send into JSON that KeptWrites can hold, and back into database writes.
 * registroDelEnvio and marcaDeContestado pair a kind with a function that builds the JSON, and
 * guardar hands the pair over. registrar gives each kind its check, its description and its write,
 * and runs before every keep or recover so that the kinds are known. The attachments root stays
 * out of the records: it comes from the function given to ponerRaizAdjuntos.
 */
#include "mail_send/RegistrosPendientes.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QUuid>
#include <utility>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "mail_send/MovimientoEnvio.h"
#include "mail_send/RegistroEnviado.h"
#include "workstation/ProcessState.h"

namespace RegistrosPendientes {

namespace {

// A missing or non-text field reads as "", so the checks below look for missing fields with faltan
// instead.
QString texto(const QJsonObject& o, const char* clave) { return o.value(QLatin1String(clave)).toString(); }

std::function<QString()>& raiz() {
    static std::function<QString()> r;
    // The comma expression makes the reset hook register once, at the first use. After a reset
    // there is no function, and raizAdjuntos gives "".
    static const bool reiniciable = (ProcessState::onReset([] { r = nullptr; }), true);
    (void)reiniciable;
    return r;
}

QJsonObject ajustes() { return QJsonObject{{QStringLiteral("dirAdjuntos"), raizAdjuntos()}}; }

// `dirAdjuntos` is left empty for the writer to fill from the settings; hayError and textoError
// are not part of DatosEnvio and are read apart.
DatosEnvio datosDeJson(const QJsonObject& o) {
    DatosEnvio d;
    d.de = texto(o, "de");
    d.para = texto(o, "para");
    d.asunto = texto(o, "asunto");
    d.mensaje = texto(o, "mensaje");
    d.imagenes = imagenesDeJson(o.value(QLatin1String("imagenes")).toArray());
    d.uidlContestado = texto(o, "uidlContestado");
    d.adjunto = texto(o, "adjunto");
    d.tc = texto(o, "tc");
    d.idComprobante = texto(o, "idComprobante");
    d.cuenta = texto(o, "cuenta");
    d.cuentaEmail = texto(o, "cuentaEmail");
    d.usuario = texto(o, "usuario");
    d.fechaHora = QDateTime::fromString(texto(o, "fechaHora"), Qt::ISODate);
    d.uidl = texto(o, "uidl");
    return d;
}

// A key that is a safe folder name of its own under the attachments root.
bool claveSegura(const QString& clave) {
    // The empty key is tested apart because carpetaMensaje answers it with the root itself.
    // "/raiz" just has to be non-empty; nothing is read or written there.
    return !clave.isEmpty() && clave.size() <= 255 &&
           !RegistroEnviado::carpetaMensaje(QStringLiteral("/raiz"), clave).isEmpty();
}

// Returns the first field that is missing or not text, or "" when all are there; an empty text
// passes. The other checks also answer "" for a good record.
QString faltan(const QJsonObject& o, std::initializer_list<const char*> campos) {
    for (const char* campo : campos)
        if (!o.value(QLatin1String(campo)).isString())
            return QStringLiteral("le falta \"%1\"").arg(QLatin1String(campo));
    return QString();
}

// Each test runs only while no reason was found, so the first one is reported. `adjunto`, `tc`,
// `idComprobante`, `cuenta`, `cuentaEmail` and `textoError` are not tested: when missing they read
// as "".
QString comprobarEnvio(const QJsonObject& o) {
    QString por = faltan(o, {"de", "para", "asunto", "mensaje", "uidlContestado", "usuario"});
    if (por.isEmpty()) por = sinCarpeta(o);
    if (por.isEmpty()) por = comprobarClave(texto(o, "uidl"));
    if (por.isEmpty()) por = comprobarFecha(texto(o, "fechaHora"));
    // Empty means the send answers no message, which is valid.
    if (por.isEmpty() && !texto(o, "uidlContestado").isEmpty() && !claveSegura(texto(o, "uidlContestado")))
        por = QStringLiteral("la clave del mensaje contestado no sirve de nombre de carpeta");
    if (por.isEmpty() && !o.value(QLatin1String("hayError")).isBool()) por = QStringLiteral("le falta \"hayError\"");
    if (por.isEmpty()) por = comprobarImagenes(o.value(QLatin1String("imagenes")));
    return por;
}

// Unlike the key of a kept send, this UIDL need not serve as a folder name; it must just not be
// blank.
QString comprobarMarca(const QJsonObject& o) {
    QString por = faltan(o, {"usuario", "uidl", "para", "asunto"});
    if (por.isEmpty()) por = sinCarpeta(o);
    if (por.isEmpty() && texto(o, "uidl").trimmed().isEmpty()) por = QStringLiteral("no dice qué mensaje marcar");
    return por;
}

}  // namespace

void registrar() {
    // The static runs the block once, however often registrar is called.
    static const bool hecho = [] {
        KeptWrites::Kind envio;
        envio.check = comprobarEnvio;
        envio.describe = [](const QJsonObject& o) {
            return QStringLiteral("el ") + describir(texto(o, "para"), texto(o, "asunto"));
        };
        envio.settings = ajustes;
        envio.write = [](DataAccess& db, const QJsonObject& o, const QJsonObject& a) {
            // The key was fixed when the record was kept, so a row that already holds it is this
            // same send.
            DatosEnvio d = datosDeJson(o);
            // Written by a run that ended before it could remove the file: once is enough.
            if (RegistroEnviado::existeUidl(db, d.uidl)) return;
            d.dirAdjuntos = texto(a, "dirAdjuntos");
            // The last argument is empty because a kept record has no activator code.
            MovimientoEnvio::Escribir(db, d, o.value(QLatin1String("hayError")).toBool(), texto(o, "textoError"),
                                      QString());
        };
        KeptWrites::registerKind(kTipoEnvio, envio);
        KeptWrites::Kind marca;
        marca.check = comprobarMarca;
        marca.describe = envio.describe;
        // This kind sets no `settings` and ignores the third argument, since a mark needs no
        // folder.
        marca.write = [](DataAccess& db, const QJsonObject& o, const QJsonObject&) {
            MovimientoEnvio::MarcarContestado(db, texto(o, "usuario"), texto(o, "uidl"));
        };
        KeptWrites::registerKind(kTipoContestado, marca);
        return true;
    }();
    (void)hecho;
}

void ponerRaizAdjuntos(std::function<QString()> r) { raiz() = std::move(r); }

// The first call gets the stored function and the second runs it, so the root is asked for anew
// each time.
QString raizAdjuntos() { return raiz() ? raiz()() : QString(); }

// The send must already have its `fechaHora` and `uidl`, because comprobarEnvio refuses a record
// without them. The data is copied into the function, but picture files are read when it runs, not
// here. The ISO text of the date drops the milliseconds.
RegistroGuardable registroDelEnvio(const DatosEnvio& d, bool hayError, const QString& textoError) {
    return {kTipoEnvio, [d, hayError, textoError] {
                return QJsonObject{
                    {QStringLiteral("de"), d.de},
                    {QStringLiteral("para"), d.para},
                    {QStringLiteral("asunto"), d.asunto},
                    {QStringLiteral("mensaje"), d.mensaje},
                    {QStringLiteral("imagenes"), imagenesAJson(d.imagenes)},
                    {QStringLiteral("uidlContestado"), d.uidlContestado},
                    {QStringLiteral("adjunto"), d.adjunto},
                    {QStringLiteral("tc"), d.tc},
                    {QStringLiteral("idComprobante"), d.idComprobante},
                    {QStringLiteral("cuenta"), d.cuenta},
                    {QStringLiteral("cuentaEmail"), d.cuentaEmail},
                    {QStringLiteral("usuario"), d.usuario},
                    {QStringLiteral("fechaHora"), d.fechaHora.toString(Qt::ISODate)},
                    {QStringLiteral("uidl"), d.uidl},
                    {QStringLiteral("hayError"), hayError},
                    {QStringLiteral("textoError"), textoError},
                };
            }};
}

// `para` and `asunto` are there to describe the record to the user; the write uses just the user
// and the UIDL.
RegistroGuardable marcaDeContestado(const QString& usuario, const QString& uidl, const QString& para,
                                    const QString& asunto) {
    return {kTipoContestado, [usuario, uidl, para, asunto] {
                return QJsonObject{{QStringLiteral("usuario"), usuario},
                                   {QStringLiteral("uidl"), uidl},
                                   {QStringLiteral("para"), para},
                                   {QStringLiteral("asunto"), asunto}};
            }};
}

// Makes a key without asking the database, so random digits do what the search in nuevoUidl does.
// With no answered message, 2024-03-05 14:07:09 gives the stem "E20240305140709", then "202479",
// then "-" and eight hexadecimal digits.
QString uidlGuardado(const QString& uidlContestado, const QDateTime& fecha) {
    const QString raizClave = uidlContestado.trimmed().isEmpty()
                                  ? QStringLiteral("E") + fecha.toString(QStringLiteral("yyyyMMddHHmmss"))
                                  : uidlContestado;
    return RegistroEnviado::baseUidl(raizClave, fecha, fecha.time()) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

QJsonArray imagenesAJson(const QList<InlineImage>& imagenes) {
    QJsonArray a;
    for (const InlineImage& i : imagenes) {
        QByteArray bytes = i.data;
        QString nombre = i.fileName;
        // A picture kept by its file would be lost with a file that goes: its bytes are kept.
        if (!i.path.isEmpty()) {
            QFile f(i.path);
            // If the file cannot be opened, the bytes in `data` are kept instead.
            if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
            // The path is not stored, so the name is taken from it now or lost.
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

// `path` stays empty, so whoever saves these pictures takes the bytes in `data`.
QList<InlineImage> imagenesDeJson(const QJsonArray& imagenes) {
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

QString comprobarImagenes(const QJsonValue& imagenes) {
    if (!imagenes.isArray()) return QStringLiteral("le falta \"imagenes\"");
    for (const QJsonValue& v : imagenes.toArray()) {
        // An element that is not an object becomes an empty one and fails at "datos".
        const QJsonObject o = v.toObject();
        const QString por = faltan(o, {"datos", "contentId", "mimeType", "fileName"});
        if (!por.isEmpty()) return QStringLiteral("una imagen ") + por;
        if (o.contains(QLatin1String("path"))) return QStringLiteral("una imagen nombra un archivo");
        // Only a name: the row's folder is the one it goes in.
        const QString nombre = texto(o, "fileName");
        // An empty name passes: nombreArchivo makes it "imagen".
        if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) || nombre.contains(QChar(0)) ||
            nombre == QLatin1String("..") || nombre == QLatin1String("."))
            return QStringLiteral("una imagen nombra una carpeta (%1)").arg(nombre);
    }
    return QString();
}

QString comprobarClave(const QString& clave) {
    return claveSegura(clave) ? QString()
                              : QStringLiteral("su clave (\"%1\") no sirve de nombre de carpeta").arg(clave);
}

QString comprobarFecha(const QString& fecha) {
    return QDateTime::fromString(fecha, Qt::ISODate).isValid()
               ? QString()
               : QStringLiteral("no dice cuándo se envió (\"%1\")").arg(fecha);
}

// The field is refused by its presence, whatever its value, so a record cannot choose where its
// pictures go.
QString sinCarpeta(const QJsonObject& o) {
    return o.contains(QLatin1String("dirAdjuntos")) ? QStringLiteral("nombra una carpeta (dirAdjuntos)") : QString();
}

QString describir(const QString& para, const QString& asunto) {
    return QStringLiteral("mensaje enviado a %1 («%2»)").arg(para.trimmed(), asunto.trimmed());
}

// Returns nothing and passes `hecho` on to receive the outcome; the other overload returns the
// outcome itself.
void guardar(const RegistroGuardable& registro, const QString& envio,
             std::function<void(const KeptWrites::Kept&)> hecho) {
    registrar();
    KeptWrites::instance().keep(ConexionPrincipal(), registro.tipo, registro.datos, envio, std::move(hecho));
}

KeptWrites::Kept guardar(const RegistroGuardable& registro, const QString& envio) {
    registrar();
    return KeptWrites::instance().keep(ConexionPrincipal(), registro.tipo, registro.datos, envio);
}

// The kinds must be registered before kept records are taken up again, since their checks and
// writes come from there.
void recuperar() {
    registrar();
    KeptWrites::instance().recover(ConexionPrincipal());
}

}  // namespace RegistrosPendientes
