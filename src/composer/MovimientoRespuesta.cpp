#include "composer/MovimientoRespuesta.h"

#include <QDateTime>
#include <QJsonArray>

#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "mail_send/RegistroEnviado.h"
#include "mail_send/RegistrosPendientes.h"
#include "workstation/Clock.h"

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
    const QString nuevo = RegistroEnviado::nuevoUidl(db, raiz, fecha, reloj);
    // The pictures beside the row, the body naming them there.
    RegistroEnviado::ImagenesGuardadas guardadas;
    const QString cuerpo = guardadas.guardar(mensaje, imagenes, dirAdjuntos, nuevo);
    db.Run(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (STATUS, De, Para, Asunto, Mensaje, FechaHora, Usuario, UIDL, Tipo, "
                       "CuentaEmail, IdConversacion, Leido) VALUES ('HTML', ?, ?, ?, ?, ?, ?, ?, 'E', ?, ?, 1)"),
        {de, para, asunto, cuerpo, FechaServidor(), Sesion::instance().UsuarioLogeado, nuevo, cuentaEmail,
         conversacion});
    guard.commit();
    guardadas.conservar();
    return nuevo;
}

QJsonObject MovimientoRespuesta::aJson() const {
    return QJsonObject{
        {QStringLiteral("usuario"), usuario},
        {QStringLiteral("uidl"), uidl},
        {QStringLiteral("cuentaEmail"), cuentaEmail},
        {QStringLiteral("mensaje"), mensaje},
        {QStringLiteral("imagenes"), RegistrosPendientes::imagenesAJson(imagenes)},
        {QStringLiteral("dirAdjuntos"), dirAdjuntos},
        {QStringLiteral("de"), de},
        {QStringLiteral("para"), para},
        {QStringLiteral("asunto"), asunto},
    };
}

MovimientoRespuesta MovimientoRespuesta::deJson(const QJsonObject& o) {
    const auto texto = [&o](const char* clave) { return o.value(QLatin1String(clave)).toString(); };
    MovimientoRespuesta r;
    r.usuario = texto("usuario");
    r.uidl = texto("uidl");
    r.cuentaEmail = texto("cuentaEmail");
    r.mensaje = texto("mensaje");
    r.imagenes = RegistrosPendientes::imagenesDeJson(o.value(QLatin1String("imagenes")).toArray());
    r.dirAdjuntos = texto("dirAdjuntos");
    r.de = texto("de");
    r.para = texto("para");
    r.asunto = texto("asunto");
    return r;
}
