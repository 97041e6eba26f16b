// The left half of a receipt row: the voucher the receipt was applied to, its date, amount,
// the amount applied and its balance.
#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "receipts/ReciboImpresion.h"

namespace {

// The key of an origin voucher among the balances: its type as the tables compare it (case
// and trailing blanks aside) and the three parts of its id.
QString claveSaldo(const QString& tipo, const QString& suc, const QString& num, const QString& let) {
    QString t = tipo;
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t.toUpper() + QChar(0x1f) + suc + QChar(0x1f) + num + QChar(0x1f) + let;
}

}  // namespace

ReciboImpresion::ConsultasOrigen ReciboImpresion::consultasOrigen(const QString& filtroCuenta) {
    // The texts are the same for every voucher of the receipt: made once, so each look-up
    // finds its kept statement without building its text again.
    const QString filtro = filtroCuenta.isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ?");
    return {
        QStringLiteral("SELECT FECHA, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?") + filtro +
            QStringLiteral(" ORDER BY IDCOMPLEMENTO"),
        QStringLiteral("SELECT FECHA, IMPORTE FROM C_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?") + filtro +
            QStringLiteral(" ORDER BY CUENTA"),
        QStringLiteral(
            "SELECT FECHA, IMPORTE FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?") +
            filtro + QStringLiteral(" ORDER BY SECUENCIA, ID"),
        QStringLiteral("SELECT FECHA, CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND "
                       "NUMERO = ? AND LETRA = ?") +
            filtro + QStringLiteral(" ORDER BY SECUENCIA, ID")};
}

QString ReciboImpresion::consultaSaldos() {
    return QStringLiteral(
        "SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, SALDO FROM VE_SALDOAPLICACION "
        "WHERE IDCOMPROBANTE_ORIGEN IN (SELECT CONCAT(SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) FROM "
        "MV_APLICACION WHERE TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ?) ORDER BY CUENTA");
}

QString ReciboImpresion::consultaAplicaciones(bool conCuenta) {
    // Each application finds its balance and its first V_MV_CPTE row as its own look-ups
    // would, in the statement that reads it: a statement a voucher cost the run more than the
    // reading. The padded type is worked out here as PadCode does it (the caller checks it
    // against its own and looks a voucher up on its own where they differ). SQLite carries a
    // voucher's key into each half of the balance view only when the view is read without an
    // order, so the view's rows are read in a subquery of their own (LIMIT -1 keeps it apart)
    // and ordered outside it: ordered directly, the view was worked out whole for every voucher.
    const QString sCuenta = conCuenta ? QStringLiteral(" AND s.CUENTA = ?3") : QString();
    const QString wCuenta = conCuenta ? QStringLiteral(" AND w.CUENTA = ?3") : QString();
    return QStringLiteral(
               "SELECT a.CUENTA, a.TCO_ORIGEN, a.IMPORTE, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN, a.TIPO, "
               "(SELECT o.SALDO FROM (SELECT s.SALDO, s.CUENTA FROM VE_SALDOAPLICACION s WHERE s.TCO_ORIGEN = a.TIPO "
               "AND s.IDCOMPROBANTE_ORIGEN = a.ID AND s.SUCURSAL_ORIGEN = a.SUC COLLATE BINARY AND s.NUMERO_ORIGEN = "
               "a.NUM COLLATE BINARY AND s.LETRA_ORIGEN = a.LET COLLATE BINARY") +
           sCuenta +
           QStringLiteral(
               " LIMIT -1) o ORDER BY o.CUENTA LIMIT 1) AS SALDO, v.rowid, v.FECHA, v.IMPORTE "
               "FROM (SELECT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, SUCURSAL_ORIGEN, "
               "NUMERO_ORIGEN, LETRA_ORIGEN, CASE WHEN TRIM(IFNULL(TCO_ORIGEN, '')) = '' OR TRIM(IFNULL(TCO_ORIGEN, "
               "'')) GLOB '*[^0-9]*' THEN TRIM(IFNULL(TCO_ORIGEN, '')) ELSE printf('%4s', TRIM(TCO_ORIGEN)) END AS "
               "TIPO, IFNULL(SUCURSAL_ORIGEN, '') || IFNULL(NUMERO_ORIGEN, '') || IFNULL(LETRA_ORIGEN, '') AS ID, "
               "IFNULL(SUCURSAL_ORIGEN, '') AS SUC, IFNULL(NUMERO_ORIGEN, '') AS NUM, IFNULL(LETRA_ORIGEN, '') AS LET "
               "FROM MV_APLICACION WHERE TC_PRINT = ?1 AND IDCOMPROBANTE_PRINT = ?2 GROUP BY CUENTA, TCO_ORIGEN, "
               "IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) a "
               "LEFT JOIN V_MV_CPTE v ON v.rowid = (SELECT w.rowid FROM V_MV_CPTE w WHERE w.TC = a.TIPO AND "
               "w.IDCOMPROBANTE = a.ID") +
           wCuenta +
           QStringLiteral(
               " ORDER BY w.IDCOMPLEMENTO LIMIT 1) ORDER BY a.TCO_ORIGEN, a.IDCOMPROBANTE_ORIGEN, a.CUENTA, "
               "a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN");
}

QVariant ReciboImpresion::saldoDe(const QString& tipo, const QString& suc, const QString& num, const QString& let) {
    // The balance view sums every voucher's applications: asked once per voucher it is worked
    // out again each time, so the balances of all the receipt's vouchers are read in one go.
    if (!saldosLeidos_) {
        paso([&] {
            saldos_.clear();
            Recordset rs;
            db_.OpenRecordset(consultaSaldos(), rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                              {tipoPadded_, idRecibo()});
            for (; !rs.Eof(); rs.MoveNext()) {
                using CommonTools::NullToText;
                saldos_[claveSaldo(NullToText(rs.Fields(0).Value()), NullToText(rs.Fields(1).Value()),
                                   NullToText(rs.Fields(2).Value()), NullToText(rs.Fields(3).Value()))]
                    .append({NullToText(rs.Fields(4).Value()), rs.Fields(5).Value()});
            }
        });
        saldosLeidos_ = true;
    }
    // The first row in account order; a payment order's only of its own account.
    for (const auto& [cuenta, saldo] : saldos_.value(claveSaldo(tipo, suc, num, let))) {
        if (filtroCuenta_.isEmpty() || cuenta.trimmed().compare(filtroCuenta_, Qt::CaseInsensitive) == 0) return saldo;
    }
    return QVariant();
}

std::pair<QString, QString> ReciboImpresion::claveOrigen(const Aplicacion& a) {
    using CommonTools::NullToText;
    return {CommonTools::PadCode(NullToText(a.tcoOrigen), 4),
            NullToText(a.sucursalOrigen) + NullToText(a.numeroOrigen) + NullToText(a.letraOrigen)};
}

std::optional<QVariantList> ReciboImpresion::ventaDe(const Aplicacion& a, const QVariantList& porId) {
    if (a.datos) return a.datos->venta;
    return primeraFila(consultas_.venta, porId);
}

QString ReciboImpresion::importe(const QVariant& valor) const {
    return moneda_.texto(CommonTools::NullToText(valor), false);
}

void ReciboImpresion::cargarAplicacion(const Aplicacion& a) {
    using CommonTools::NullToText;
    const QString tco = NullToText(a.tcoOrigen);
    const QString suc = NullToText(a.sucursalOrigen);
    const QString num = NullToText(a.numeroOrigen);
    const QString let = NullToText(a.letraOrigen);
    // The stored texts as they stand (trailing blanks kept); any of them missing: no number.
    if (!a.tcoOrigen.isNull() && !a.sucursalOrigen.isNull() && !a.numeroOrigen.isNull() && !a.letraOrigen.isNull())
        columna(2) = tco + QLatin1Char('-') + suc + num + let;

    const std::pair<QString, QString> clave = claveOrigen(a);
    const QString& tipo = clave.first;
    QVariantList porId{tipo, clave.second};
    if (!filtroCuenta_.isEmpty()) porId << filtroCuenta_;
    auto porPartes = [&] {
        QVariantList v{tipo, suc, num, let};
        if (!filtroCuenta_.isEmpty()) v << filtroCuenta_;
        return v;
    };

    // Several rows may match (complements, entry lines, accounts): each look-up is ordered, so
    // the row shown is always the same one.
    std::optional<QVariantList> hallado;
    if (aplicacionesGuian_) {
        if (!sistemas_.contains(tco)) {
            QString sistema;
            paso([&] {
                sistema = NullToText(db_.LookupValue(QStringLiteral("V_TA_CPTE"), tco, QStringLiteral("SISTEMA"),
                                                     QStringLiteral("Codigo"), 8))
                              .trimmed();
            });
            sistemas_.insert(tco, sistema);
        }
        const bool compras = sistemas_.value(tco).compare(QLatin1String("COMPRAS"), Qt::CaseInsensitive) == 0;
        hallado = compras ? primeraFila(consultas_.compra, porId) : ventaDe(a, porId);
        if (!hallado) hallado = primeraFila(consultas_.asiento, porPartes());
        // An origin voucher found nowhere prints without date and amount.
        if (hallado) {
            columna(1) = NullToText(hallado->value(0));
            columna(9) = importe(hallado->value(1));
        }
    } else {
        hallado = ventaDe(a, porId);
        if (hallado) {
            columna(1) = NullToText(hallado->value(0));
            columna(9) = importe(hallado->value(1));
        } else {
            hallado = primeraFila(consultas_.asientoCabecera, porPartes());
            if (hallado) {
                const QVariant subdiario = hallado->value(2);
                columna(1) = NullToText(subdiario.isNull() ? hallado->value(0) : subdiario);
                columna(9) = importe(hallado->value(1));
            }
        }
    }

    // A voucher without a balance row, or with an empty balance, owes nothing.
    const QVariant saldo = a.datos ? a.datos->saldo : saldoDe(tipo, suc, num, let);
    columna(11) = saldo.isNull() ? QStringLiteral("0") : importe(saldo);
    columna(3) = importe(a.importe);
}
