#include "tasks/ObtenerEstadoTarea.h"

#include <optional>

#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"

namespace {

// The newest state among the rows the condition selects; nullopt when there is
// none.
std::optional<QString> estadoMasNuevo(DataAccess& cn, const QString& condicion, const QVariantList& valores) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("select idestado as estado from v_mv_status (nolock) where ") + condicion +
                         QStringLiteral(" ORDER BY NROMOV DESC"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    std::optional<QString> estado;
    if (!rs.Eof()) estado = CommonTools::NullToText(rs.value(QStringLiteral("estado")));
    cn.CloseRecordset(rs);
    return estado;
}

}  // namespace

QString ObtenerEstadoTarea(const QString& tc, const QString& idcomprobante, const QString& idtarea, float secuencia) {
    DataAccess& cn = ConexionPrincipal();
    try {
        if (auto e = estadoMasNuevo(cn,
                                    QStringLiteral("tc = ? and idcomprobante = ? and idtarea = ? and "
                                                   "secuencia = ?"),
                                    {tc, idcomprobante, idtarea, static_cast<double>(secuencia)}))
            return *e;
        if (auto e = estadoMasNuevo(cn, QStringLiteral("tc = ? and idcomprobante = ? and idtarea = ?"),
                                    {tc, idcomprobante, idtarea}))
            return *e;
        if (auto e = estadoMasNuevo(cn, QStringLiteral("tc = ? and idcomprobante = ?"), {tc, idcomprobante})) return *e;
    } catch (const BuzonError&) {
        // The board asks for every task it lists: a failing read must not stop it,
        // and the failure must not linger in the list other statements are judged
        // by.
        cn.Connection().Errors().Clear();
    }
    return QString();
}
