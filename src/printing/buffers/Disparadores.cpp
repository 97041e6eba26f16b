/*
 * Asks sqlite_master for a trigger on one of the given tables, with the names in upper case on
 * both sides; one row is enough for a yes, and an empty list finds none.
 */
#include "printing/buffers/Disparadores.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

bool TieneDisparadores(DataAccess& db, const QStringList& tablas) {
    QStringList marcas;
    QVariantList valores;
    for (const QString& t : tablas) {
        marcas << QStringLiteral("?");
        valores << t.toUpper();
    }
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND UPPER(tbl_name) IN (%1)")
                         .arg(marcas.join(QStringLiteral(", "))),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    return !rs.Eof();
}
