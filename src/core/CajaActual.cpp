#include "core/CajaActual.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/WriteTurn.h"

namespace {

QString codigo(const QString& caja) { return CommonTools::PadCode(caja.trimmed(), 4); }

QString descripcionAdmin(DataAccess& db, const QString& caja) {
    return CommonTools::NullToText(db.LookupValue(QStringLiteral("@Admin_V_TA_Cajas"), codigo(caja),
                                                  QStringLiteral("Descripcion"), QStringLiteral("IdCajas")));
}

}  // namespace

void RegistrarCaja(const QString& caja) {
    DataAccess& db = ConexionPrincipal();
    if (!descripcionAdmin(db, caja).trimmed().isEmpty()) return;
    // Every window's status bar comes here as it opens: the row waits its turn for the database,
    // at once when it is free, else once another workstation lets it go, never holding the
    // window that opens. Looked up again inside the turn: another window may have added it.
    WriteTurn::startAlone(db, [&db, caja] {
        if (!descripcionAdmin(db, caja).trimmed().isEmpty()) return;
        db.Run(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(?, ?)"),
               {codigo(caja), QStringLiteral("CAJA ") + caja});
    });
}

QString DescripcionCaja(const QString& caja) {
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(
        QStringLiteral("V_TA_Cajas"), codigo(caja), QStringLiteral("Descripcion"), QStringLiteral("IdCajas")));
}
