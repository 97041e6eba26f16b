/*
 * Looks up one mail address per call with a parameterised, read-only query on the main connection,
 * and takes the first row found.
 */
#include "mail_send/DireccionesEnvio.h"

#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

std::optional<QString> DireccionDelUsuario(const QString& usuario) {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT email_usuario FROM ta_usuarios WHERE nombre = ?"), rs,
                                      Ado::adOpenForwardOnly, Ado::adLockReadOnly, {usuario});
    // A missing row gives nullopt and a Null address gives "", so the caller can tell them apart.
    if (rs.Eof()) return std::nullopt;
    return CommonTools::NullToText(rs.value(QStringLiteral("email_usuario")));
}

QString DireccionDeCuenta(const QString& cuenta) {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT mail FROM MA_CUENTASADIC WHERE CODIGO = ?"), rs,
                                      Ado::adOpenForwardOnly, Ado::adLockReadOnly, {cuenta});
    // Here a missing row and a Null address both come out as "".
    return rs.Eof() ? QString() : CommonTools::NullToText(rs.value(QStringLiteral("mail")));
}
