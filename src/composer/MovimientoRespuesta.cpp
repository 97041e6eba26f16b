#include "composer/MovimientoRespuesta.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "errors/ErrorInfo.h"
#include "mail_send/CuerpoEnvio.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "workstation/Clock.h"

namespace {

bool existeUidl(DataAccess& db, const QString& uidl) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_MA_EMAILMOV WHERE UIDL = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
    return !rs.Eof() && rs.value(QStringLiteral("N")).toInt() > 0;
}

QByteArray bytesDe(const InlineImage& imagen) {
    if (imagen.path.isEmpty()) return imagen.data;
    QFile f(imagen.path);
    if (!f.open(QIODevice::ReadOnly))
        throw BuzonError(0,
                         QStringLiteral("No se pudo leer la imagen enviada %1: %2").arg(imagen.path, f.errorString()));
    return f.readAll();
}

// A plain file name for the picture in the sent row's folder, once per name.
QString nombreGuardado(const InlineImage& imagen, QSet<QString>& usados) {
    static const QRegularExpression ajeno(QStringLiteral("[^A-Za-z0-9._-]"));
    QString nombre = QFileInfo(imagen.fileName.isEmpty() ? imagen.path : imagen.fileName).fileName();
    nombre.replace(ajeno, QStringLiteral("_"));
    if (nombre.isEmpty() || nombre.startsWith(QLatin1Char('.'))) nombre.prepend(QStringLiteral("imagen"));
    const QFileInfo partes(nombre);
    QString unico = nombre;
    for (int n = 2; usados.contains(unico.toLower()); ++n)
        unico = partes.completeBaseName() + QLatin1Char('-') + QString::number(n) +
                (partes.suffix().isEmpty() ? QString() : QLatin1Char('.') + partes.suffix());
    usados.insert(unico.toLower());
    return unico;
}

}  // namespace

QString MovimientoRespuesta::grabar() const {
    DataAccess& db = ConexionPrincipal();
    const QDateTime fecha = FechaServidor();
    const QTime reloj = Clock::now().time();
    const bool respuesta = !uidl.trimmed().isEmpty();

    Transaction guard(db);
    QString conversacion;
    if (respuesta) {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT IdConversacion FROM V_MA_EMAILMOV WHERE UIDL = ? ORDER BY ID"), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
        if (!rs.Eof()) conversacion = rs.text(QStringLiteral("IdConversacion"));
        rs.Close();
        db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET ContestadoPor = ? WHERE UIDL = ?"), {usuario.trimmed(), uidl});
    }
    const QString raiz = respuesta ? uidl : QStringLiteral("E") + fecha.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString base =
        raiz + QString::number(fecha.date().year()) + QString::number(reloj.minute()) + QString::number(reloj.second());
    QString nuevo = base;
    for (int n = 2; existeUidl(db, nuevo); ++n) nuevo = base + QLatin1Char('-') + QString::number(n);
    // The pictures beside the row, the body naming them there.
    QString cuerpo = mensaje;
    if (!imagenes.isEmpty()) {
        const QString carpeta = PaginaMensaje::carpetaMensaje(dirAdjuntos, nuevo);
        QHash<QString, QString> fuentes;
        QSet<QString> usados;
        for (const InlineImage& imagen : imagenes) {
            const QByteArray bytes = bytesDe(imagen);
            QString fuente;
            if (carpeta.isEmpty()) {
                fuente = QStringLiteral("data:") + imagen.mimeType + QStringLiteral(";base64,") +
                         QString::fromLatin1(bytes.toBase64());
            } else {
                fuente = nombreGuardado(imagen, usados);
                QFile archivo(carpeta + fuente);
                if (!QDir().mkpath(carpeta) || !archivo.open(QIODevice::WriteOnly) ||
                    archivo.write(bytes) != bytes.size())
                    throw BuzonError(0, QStringLiteral("No se pudo guardar la imagen enviada en %1: %2")
                                            .arg(carpeta + fuente, archivo.errorString()));
            }
            fuentes.insert(QStringLiteral("cid:") + imagen.contentId, fuente);
        }
        cuerpo = CuerpoEnvio::ReemplazarFuentes(cuerpo, fuentes);
    }
    db.Run(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (STATUS, De, Para, Asunto, Mensaje, FechaHora, Usuario, UIDL, Tipo, "
                       "CuentaEmail, IdConversacion, Leido) VALUES ('HTML', ?, ?, ?, ?, ?, ?, ?, 'E', ?, ?, 1)"),
        {de, para, asunto, cuerpo, FechaServidor(), Sesion::instance().UsuarioLogeado, nuevo, cuentaEmail,
         conversacion});
    guard.commit();
    return nuevo;
}
