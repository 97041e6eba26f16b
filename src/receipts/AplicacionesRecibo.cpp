// The left half of a receipt row: the voucher the receipt was applied to, its date, amount,
// the amount applied and its balance.
#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "receipts/ReciboImpresion.h"

namespace {

QString importe(const QVariant& valor) { return FmtMoneda(CommonTools::NullToText(valor), -1, false); }

}  // namespace

void ReciboImpresion::cargarAplicacion(const Aplicacion& a) {
    using CommonTools::NullToText;
    const QString tco = NullToText(a.tcoOrigen);
    const QString suc = NullToText(a.sucursalOrigen);
    const QString num = NullToText(a.numeroOrigen);
    const QString let = NullToText(a.letraOrigen);
    // The stored texts as they stand (trailing blanks kept); any of them missing: no number.
    if (!a.tcoOrigen.isNull() && !a.sucursalOrigen.isNull() && !a.numeroOrigen.isNull() && !a.letraOrigen.isNull())
        columna(2) = tco + QLatin1Char('-') + suc + num + let;

    const QString tipo = CommonTools::PadCode(tco, 4);
    QString filtro;
    QVariantList porCuenta;
    if (!filtroCuenta_.isEmpty()) {
        filtro = QStringLiteral(" AND CUENTA = ?");
        porCuenta << filtroCuenta_;
    }
    const QVariantList porId = QVariantList{tipo, suc + num + let} + porCuenta;
    const QVariantList porPartes = QVariantList{tipo, suc, num, let} + porCuenta;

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
        hallado = compras ? primeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM C_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?") +
                                            filtro + QStringLiteral(" ORDER BY CUENTA"),
                                        porId)
                          : primeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?") +
                                            filtro + QStringLiteral(" ORDER BY IDCOMPLEMENTO"),
                                        porId);
        if (!hallado)
            hallado = primeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                                 "AND LETRA = ?") +
                                      filtro + QStringLiteral(" ORDER BY SECUENCIA, ID"),
                                  porPartes);
        // An origin voucher found nowhere prints without date and amount.
        if (hallado) {
            columna(1) = NullToText(hallado->value(0));
            columna(9) = importe(hallado->value(1));
        }
    } else {
        hallado = primeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?") + filtro +
                                  QStringLiteral(" ORDER BY IDCOMPLEMENTO"),
                              porId);
        if (hallado) {
            columna(1) = NullToText(hallado->value(0));
            columna(9) = importe(hallado->value(1));
        } else {
            hallado = primeraFila(QStringLiteral("SELECT FECHA, CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ? AND "
                                                 "SUCURSAL = ? AND NUMERO = ? AND LETRA = ?") +
                                      filtro + QStringLiteral(" ORDER BY SECUENCIA, ID"),
                                  porPartes);
            if (hallado) {
                const QVariant subdiario = hallado->value(2);
                columna(1) = NullToText(subdiario.isNull() ? hallado->value(0) : subdiario);
                columna(9) = importe(hallado->value(1));
            }
        }
    }

    // A voucher without a balance row, or with an empty balance, owes nothing. The whole id,
    // which the parts make up, lets the engine find the voucher by its key instead of reading
    // every voucher of the type.
    const auto saldo = primeraFila(QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = ? AND SUCURSAL_ORIGEN = ? "
                                                  "AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ? AND IDCOMPROBANTE_ORIGEN = ?") +
                                       filtro + QStringLiteral(" ORDER BY CUENTA"),
                                   QVariantList{tipo, suc, num, let, suc + num + let} + porCuenta);
    columna(11) = (saldo && !saldo->value(0).isNull()) ? importe(saldo->value(0)) : QStringLiteral("0");
    columna(3) = importe(a.importe);
}
