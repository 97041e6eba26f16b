#include "core/ValidarUsuario.h"

#include <QStringList>

#include "commontools/Credentials.h"
#include "commontools/NumberText.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

namespace {

// The suite's systems whose users may open this program.
QStringList sistemasDelPrograma() {
    if (NombreEjecutable().compare(QLatin1String("TARVEN"), Qt::CaseInsensitive) == 0) return {QStringLiteral("TARVEN")};
    return {QStringLiteral("qx000pr"), QStringLiteral("ZEDA")};
}

}  // namespace

bool ValidarUsuario(QString& usuario, QString& clave) {
    // No user is let in for merely naming the database: the suite once accepted that with any
    // password, which gave the database's name the power of every password.
    const QStringList sistemas = sistemasDelPrograma();
    QStringList condiciones;
    QVariantList valores{usuario.trimmed()};
    for (const QString& sistema : sistemas) {
        condiciones << QStringLiteral("SISTEMA = ?");
        valores << sistema;
    }
    const QString sql = QStringLiteral("SELECT NOMBRE, SISTEMA, Password FROM TA_USUARIOS WHERE NOMBRE = ? AND (%1)")
                            .arg(condiciones.join(QLatin1String(" OR ")));

    Recordset rs;
    ConexionPrincipal().OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    if (rs.Eof()) {
        rs.Close();
        return false;
    }
    Sesion::instance().UsuarioLogeado = usuario;
    const QString guardada = CommonTools::DecodeText(CommonTools::NullToText(rs.value(QStringLiteral("Password"))));
    rs.Close();
    return guardada.compare(clave, Qt::CaseInsensitive) == 0;
}

std::optional<QString> ClaveGuardada(const QString& usuario) {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ?"), rs,
                                      Ado::adOpenForwardOnly, Ado::adLockReadOnly, QVariantList{usuario});
    if (rs.Eof()) return std::nullopt;
    return CommonTools::DecodeText(rs.text(QStringLiteral("Password")));
}
