/*
 * Reads a grid's query over the main connection, with no state kept between calls: its columns,
 * its row count and one page. The count and the page open can each fall back to a plainer read
 * when the server rejects the first statement, and the connection's errors are cleared before that
 * second try.
 */
#include "grid/LecturaGrid.h"

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace LecturaGrid {

std::vector<CampoSonda> Sondear(const QString& sentencia) {
    DataAccess& principal = ConexionPrincipal();
    std::vector<CampoSonda> campos;
    Recordset rs;
    principal.OpenRecordset(sentencia, rs);
    for (int i = 0; i < rs.FieldCount(); ++i) campos.push_back({rs.Fields(i).Name(), rs.Fields(i).Type()});
    principal.CloseRecordset(rs);
    return campos;
}

qint64 ContarFilas(const QString& consulta, QStringList& campos) {
    DataAccess& principal = ConexionPrincipal();
    qint64 total = -1;
    // A text with "exec " anywhere skips the wrapped count, so total stays -1, not counted, as
    // after a failed one; 0 means counted and empty.
    if (!consulta.contains(QLatin1String("exec "), Qt::CaseInsensitive)) {
        try {
            Recordset cuenta;
            principal.OpenRecordset(
                QStringLiteral("SELECT COUNT(*) AS Cuenta FROM (") + SinOrden(consulta) + QStringLiteral(") AS Cuenta"),
                cuenta);
            total = static_cast<qint64>(cuenta.Fields(0).Number());
        } catch (const DbFailure&) {
            principal.Connection().Errors().Clear();
        }
    }
    if (total > 0) return total;
    Recordset rs;
    principal.OpenRecordset(consulta, rs);
    // The names are also given for an uncounted query, even when it has rows.
    for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Name();
    if (total < 0) {
        total = 0;
        for (; !rs.Eof(); rs.MoveNext()) ++total;
    }
    return total;
}

void AbrirPagina(QString& sentencia, const QString& consulta, bool& sinLista, Recordset& rs) {
    DataAccess& principal = ConexionPrincipal();
    try {
        principal.OpenRecordset(sentencia, rs);
    } catch (const DbFailure& f) {
        // Only an invalid column is retried, and only while sinLista is false; the rest reaches
        // the caller.
        if (f.nativeError() != SqlServerNumbers::InvalidColumn || sinLista) throw;
        principal.Connection().Errors().Clear();
        sinLista = true;
        sentencia = consulta;
        principal.OpenRecordset(sentencia, rs);
    }
}

}  // namespace LecturaGrid
