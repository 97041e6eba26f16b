/*
 * Records a sent message as a row of V_MA_EMAILMOV and, when it answers a stored message, marks
 * that one with the user who answered. The same record turns to JSON and back, and tipoPendiente
 * supplies the functions that check, describe and write it in that form. That write ends in the
 * same grabar as a direct one. A record that carries its key in uidlEnviado is inserted under it,
 * and a key already stored adds no second row.
 */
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

QString MovimientoRespuesta::grabar() const { return grabar(ConexionPrincipal()); }

QString MovimientoRespuesta::grabar(DataAccess& db) const {
    // A record with its own time keeps it however late it is written; an invalid one takes the
    // server's.
    const QDateTime fecha = fechaHora.isValid() ? fechaHora : FechaServidor();
    const QTime reloj = Clock::now().time();
    const bool respuesta = !uidl.trimmed().isEmpty();

    Transaction guard(db);
    // Written by a run that ended before it could remove its kept file: once is enough.
    if (!uidlEnviado.isEmpty() && RegistroEnviado::existeUidl(db, uidlEnviado)) return uidlEnviado;
    QString conversacion;
    if (respuesta) {
        Recordset rs;
        // Several rows may share the UIDL: the lowest ID gives the conversation. With no row it
        // stays null and the insert still goes ahead.
        db.OpenRecordset(QStringLiteral("SELECT IdConversacion FROM V_MA_EMAILMOV WHERE UIDL = ? ORDER BY ID"), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
        if (!rs.Eof()) conversacion = rs.text(QStringLiteral("IdConversacion"));
        rs.Close();
        db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET ContestadoPor = ? WHERE UIDL = ?"), {usuario.trimmed(), uidl});
    }
    // A new message sent on 5 March 2024 at 14:07:09 gets the root "E20240305140709"; a reply's
    // root is the answered UIDL. A key already set leaves the root unused.
    const QString raiz = respuesta ? uidl : QStringLiteral("E") + fecha.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString nuevo = uidlEnviado.isEmpty() ? RegistroEnviado::nuevoUidl(db, raiz, fecha, reloj) : uidlEnviado;
    // The pictures beside the row, the body naming them there.
    RegistroEnviado::ImagenesGuardadas guardadas;
    const QString cuerpo = guardadas.guardar(mensaje, imagenes, dirAdjuntos, nuevo);
    // The logged-in user stands in only when usuarioEnvio is null and no key came with the record.
    // With a key, the sender is stored as given, since the session may by then be another user's.
    db.Run(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (STATUS, De, Para, Asunto, Mensaje, FechaHora, Usuario, UIDL, Tipo, "
                       "CuentaEmail, IdConversacion, Leido) VALUES ('HTML', ?, ?, ?, ?, ?, ?, ?, 'E', ?, ?, 1)"),
        {de, para, asunto, cuerpo, fecha,
         usuarioEnvio.isNull() && uidlEnviado.isEmpty() ? Sesion::instance().UsuarioLogeado : usuarioEnvio, nuevo,
         cuentaEmail, conversacion});
    // The pictures are confirmed only after the commit: an insert that throws never reaches
    // conservar().
    guard.commit();
    guardadas.conservar();
    return nuevo;
}

// dirAdjuntos is left out: the write takes it from the settings. ISODate drops the milliseconds,
// and an invalid time becomes an empty string.
QJsonObject MovimientoRespuesta::aJson() const {
    return QJsonObject{
        {QStringLiteral("usuario"), usuario},
        {QStringLiteral("uidl"), uidl},
        {QStringLiteral("cuentaEmail"), cuentaEmail},
        {QStringLiteral("mensaje"), mensaje},
        {QStringLiteral("imagenes"), RegistrosPendientes::imagenesAJson(imagenes)},
        {QStringLiteral("de"), de},
        {QStringLiteral("para"), para},
        {QStringLiteral("asunto"), asunto},
        {QStringLiteral("usuarioEnvio"), usuarioEnvio},
        {QStringLiteral("fechaHora"), fechaHora.toString(Qt::ISODate)},
        {QStringLiteral("uidlEnviado"), uidlEnviado},
    };
}

// An absent or non-string text reads as empty instead of failing, so check has to refuse such an
// object beforehand.
MovimientoRespuesta MovimientoRespuesta::deJson(const QJsonObject& o) {
    const auto texto = [&o](const char* clave) { return o.value(QLatin1String(clave)).toString(); };
    MovimientoRespuesta r;
    r.usuario = texto("usuario");
    r.uidl = texto("uidl");
    r.cuentaEmail = texto("cuentaEmail");
    r.mensaje = texto("mensaje");
    r.imagenes = RegistrosPendientes::imagenesDeJson(o.value(QLatin1String("imagenes")).toArray());
    r.de = texto("de");
    r.para = texto("para");
    r.asunto = texto("asunto");
    r.usuarioEnvio = texto("usuarioEnvio");
    r.fechaHora = QDateTime::fromString(texto("fechaHora"), Qt::ISODate);
    r.uidlEnviado = texto("uidlEnviado");
    return r;
}

KeptWrites::Kind MovimientoRespuesta::tipoPendiente() {
    KeptWrites::Kind k;
    // Returns the reason for refusal, or an empty string when the object is acceptable. An empty
    // text passes the loop, which asks only for a string; the later tests run until one gives a
    // reason.
    k.check = [](const QJsonObject& o) {
        for (const char* campo : {"usuario", "uidl", "cuentaEmail", "mensaje", "de", "para", "asunto", "usuarioEnvio"})
            if (!o.value(QLatin1String(campo)).isString())
                return QStringLiteral("le falta \"%1\"").arg(QLatin1String(campo));
        QString por = RegistrosPendientes::sinCarpeta(o);
        if (por.isEmpty()) por = RegistrosPendientes::comprobarClave(o.value(QLatin1String("uidlEnviado")).toString());
        if (por.isEmpty()) por = RegistrosPendientes::comprobarFecha(o.value(QLatin1String("fechaHora")).toString());
        if (por.isEmpty()) por = RegistrosPendientes::comprobarImagenes(o.value(QLatin1String("imagenes")));
        return por;
    };
    k.describe = [](const QJsonObject& o) {
        return QStringLiteral("el ") + RegistrosPendientes::describir(o.value(QLatin1String("para")).toString(),
                                                                      o.value(QLatin1String("asunto")).toString());
    };
    k.settings = [] { return QJsonObject{{QStringLiteral("dirAdjuntos"), RegistrosPendientes::raizAdjuntos()}}; };
    // The folder must be set before grabar, which saves the pictures under it.
    k.write = [](DataAccess& db, const QJsonObject& o, const QJsonObject& ajustes) {
        MovimientoRespuesta r = deJson(o);
        r.dirAdjuntos = ajustes.value(QLatin1String("dirAdjuntos")).toString();
        r.grabar(db);
    };
    return k;
}
