#include "core/CajaActual.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

namespace {

QString codigo(const QString& caja) { return CommonTools::PadCode(caja.trimmed(), 4); }

}  // namespace

void RegistrarCaja(const QString& caja) {
    DataAccess& db = ConexionPrincipal();
    const QString admin = CommonTools::NullToText(db.LookupValue(
        QStringLiteral("@Admin_V_TA_Cajas"), codigo(caja), QStringLiteral("Descripcion"), QStringLiteral("IdCajas")));
    if (!admin.trimmed().isEmpty()) return;
    db.Run(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(?, ?)"),
           {codigo(caja), QStringLiteral("CAJA ") + caja});
}

QString DescripcionCaja(const QString& caja) {
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(
        QStringLiteral("V_TA_Cajas"), codigo(caja), QStringLiteral("Descripcion"), QStringLiteral("IdCajas")));
}
