#include "composer/MovimientoRespuesta.h"

#include <QDateTime>

#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "workstation/Clock.h"

namespace {

bool existeUidl(DataAccess& db, const QString& uidl) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_MA_EMAILMOV WHERE UIDL = ?"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {uidl});
    return !rs.Eof() && rs.value(QStringLiteral("N")).toInt() > 0;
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
    const QString base = raiz + QString::number(fecha.date().year()) + QString::number(reloj.minute()) + QString::number(reloj.second());
    QString nuevo = base;
    for (int n = 2; existeUidl(db, nuevo); ++n) nuevo = base + QLatin1Char('-') + QString::number(n);
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (STATUS, De, Para, Asunto, Mensaje, FechaHora, Usuario, UIDL, Tipo, "
                          "CuentaEmail, IdConversacion, Leido) VALUES ('HTML', ?, ?, ?, ?, ?, ?, ?, 'E', ?, ?, 1)"),
           {de, para, asunto, mensaje, FechaServidor(), Sesion::instance().UsuarioLogeado, nuevo, cuentaEmail, conversacion});
    guard.commit();
    return nuevo;
}
