#include "printing/buffers/LecturasCorrida.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "printing/buffers/Disparadores.h"

#include <functional>

namespace {

bool esEntero(const QVariant& valor) {
    switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return true;
        default: return false;
    }
}

// One reading over the vouchers `v`: `consulta` gets them as "v" (%V); `fila` takes each row.
// Raises when the reading fails. The voucher's key is compared as "+v.IDCOMPROBANTE" on SQLite:
// the comparison is the other table's column's, as with a bound key, and the planner then looks
// each voucher's rows up by the key instead of scanning the range of the selection once a
// voucher.
void leerComprobantes(DataAccess& db, const QString& consulta, const LecturasCorrida::Comprobantes& v,
                      const QVariantList& despues, const std::function<void(Recordset&)>& fila) {
    QString sql = consulta;
    sql.replace(QStringLiteral("%V"), v.sql);
    sql.replace(QStringLiteral("%+"), db.dialect() == SqlDialect::SQLite ? QStringLiteral("+") : QString());
    Recordset rs;
    db.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, v.valores + despues);
    for (; !rs.Eof(); rs.MoveNext()) fila(rs);
}

// The same for the whole run: false when the reading failed, and nothing of it counts.
bool leerTodas(DataAccess& db, const QString& consulta, const LecturasCorrida::Comprobantes& v,
               const QVariantList& despues, const std::function<void(Recordset&)>& fila) {
    try {
        leerComprobantes(db, consulta, v, despues, fila);
        return true;
    } catch (const BuzonError&) {
        return false;
    }
}

}  // namespace

void LecturasCorrida::leer(DataAccess& db, const QString& seleccion, const QVariantList& valores, const QString& tc,
                           bool conTareas, bool maderera) {
    if (db.dialect() != SqlDialect::SQLite) return;
    try {
        if (TieneDisparadores(db, {QStringLiteral("AUX_MV_CPTE"), QStringLiteral("AUX_MV_CPTEQR")})) return;
    } catch (const BuzonError&) {
        return;
    }
    activa_ = true;
    const QVariantList tipo{tc};

    const Comprobantes todos = deLaCorrida(seleccion, valores);
    try {
        notas_ = leerNotas(db, todos, tc);
        notasLeidas_ = true;
    } catch (const BuzonError&) {
        notasLeidas_ = false;
    }
    try {
        for (const auto& [id, cae] : leerCae(db, todos, tc)) {
            if (cae_.contains(id)) caeRepetido_.insert(id);
            cae_.insert(id, cae);
        }
        caeLeido_ = true;
    } catch (const BuzonError&) {
        cae_.clear();
        caeRepetido_.clear();
        caeLeido_ = false;
    }

    // Which vouchers have any task or supply line: the same tables and columns as the voucher's
    // own reading, so a reading that cannot be made fails here too and each voucher then reads.
    const auto conLineas = [&](const QString& existe, QSet<qint64>& con) {
        QSet<qint64> leidos;
        const bool ok = leerTodas(db,
                                  QStringLiteral("SELECT v.ID FROM %V WHERE EXISTS (") + existe +
                                      QStringLiteral(" x.TC = ? AND x.IDCOMPROBANTE = %+v.IDCOMPROBANTE AND "
                                                     "x.IDCOMPLEMENTO = %+v.IDCOMPLEMENTO)"),
                                  todos, tipo,
                                  [&leidos](Recordset& rs) { leidos.insert(rs.Fields(0).Value().toLongLong()); });
        if (ok) con = std::move(leidos);
        return ok;
    };
    if (conTareas) tareasLeidas_ = conLineas(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS x WHERE"), conTareas_);
    insumosLeidos_ =
        conLineas(maderera ? QStringLiteral("SELECT x.* FROM V_MV_CPTEINSUMOS x WHERE")
                           : QStringLiteral("SELECT x.*, (SELECT a.CodigoArtProveedor FROM V_MA_ARTICULOS a WHERE "
                                            "a.IDARTICULO = x.IDARTICULO) FROM V_MV_CPTEINSUMOS x WHERE"),
                  conInsumos_);
}

LecturasCorrida::Comprobantes LecturasCorrida::deLaCorrida(const QString& seleccion, const QVariantList& valores) {
    return {QStringLiteral("(SELECT ID, IDCOMPROBANTE, IDCOMPLEMENTO FROM V_MV_CPTE WHERE ") + seleccion +
                QStringLiteral(") v"),
            valores};
}

LecturasCorrida::Comprobantes LecturasCorrida::uno(const QString& idComprobante, qint64 idComplemento) {
    return {QStringLiteral("(SELECT 0 AS ID, ? AS IDCOMPROBANTE, ? AS IDCOMPLEMENTO) v"), {idComprobante, idComplemento}};
}

QHash<qint64, Corrida::NotasComprobante> LecturasCorrida::leerNotas(DataAccess& db, const Comprobantes& v,
                                                                    const QString& tc) {
    // The kind is told by the column's own comparison, so "en" or "EN " count as the header
    // notes they always were.
    QHash<qint64, Corrida::NotasComprobante> notas;
    leerComprobantes(
        db,
        QStringLiteral("SELECT v.ID, CASE WHEN o.Tipo_Obs = 'EN' THEN 1 WHEN o.Tipo_Obs = 'PP' THEN 2 ELSE 3 END, "
                       "o.Observacion, o.IdComprobante, o.Importe, o.Importe_S_IVA, o.fechavj, o.NroViaje FROM %V "
                       "JOIN V_MV_CPTE_Observ o ON o.TC = ? AND o.IDCOMPROBANTE = %+v.IDCOMPROBANTE AND "
                       "o.IDCOMPLEMENTO = %+v.IDCOMPLEMENTO AND o.Tipo_Obs IN ('EN', 'PP', 'OC') ORDER BY v.ID, o.ID"),
        v, {tc}, [&notas](Recordset& rs) {
            Corrida::NotasComprobante& n = notas[rs.Fields(0).Value().toLongLong()];
            switch (rs.Fields(1).Value().toInt()) {
                case 1: n.en << rs.Fields(2).Text(); break;
                case 2: n.pp << rs.Fields(2).Text(); break;
                default:
                    n.oc.push_back(Corrida::NotaOC{rs.Fields(3).Text(), rs.Fields(4).Value(), rs.Fields(5).Value(),
                                                   rs.Fields(2).Text(), rs.Fields(6).Value(), rs.Fields(7).Value()});
            }
        });
    return notas;
}

QList<QPair<qint64, QString>> LecturasCorrida::leerCae(DataAccess& db, const Comprobantes& v, const QString& tc) {
    QList<QPair<qint64, QString>> cae;
    leerComprobantes(db,
                     QStringLiteral("SELECT v.ID, e.CAE FROM %V JOIN V_MV_CPTE_ELECTRONICOS e ON "
                                    "e.IDCOMPROBANTE = %+v.IDCOMPROBANTE AND e.TC = ?"),
                     v, {tc}, [&cae](Recordset& rs) { cae.append({rs.Fields(0).Value().toLongLong(), rs.Fields(1).Text()}); });
    return cae;
}

std::optional<qint64> LecturasCorrida::clave(Recordset& fila) const {
    if (!activa_) return std::nullopt;
    try {
        const QVariant id = fila.Fields(QStringLiteral("ID")).Value();
        const QVariant comprobante = fila.Fields(QStringLiteral("IdComprobante")).Value();
        const QVariant complemento = fila.Fields(QStringLiteral("IdComplemento")).Value();
        if (!esEntero(id) || !esEntero(complemento) || comprobante.typeId() != QMetaType::QString) return std::nullopt;
        const QString texto = comprobante.toString();
        if (texto.size() > 13 || texto != texto.trimmed()) return std::nullopt;
        // The complement as the voucher's look-up binds it: its text read as a number.
        if (fila.Fields(QStringLiteral("IdComplemento")).Text().trimmed().toLongLong() != complemento.toLongLong())
            return std::nullopt;
        return id.toLongLong();
    } catch (const BuzonError&) {
        return std::nullopt;
    }
}

std::optional<Corrida::NotasComprobante> LecturasCorrida::notas(qint64 id) {
    if (!notasLeidas_) return std::nullopt;
    return notas_.take(id);
}

std::optional<QString> LecturasCorrida::cae(qint64 id) const {
    if (!caeLeido_ || caeRepetido_.contains(id)) return std::nullopt;
    return cae_.value(id);
}
