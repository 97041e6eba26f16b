/*
 * Finds the receipt applied to a voucher, adds its lines up into four payment buckets and turns
 * the result into the footer formula. ObtenerMediosDePago does the database work and returns a
 * plain struct; FormulaPieDePagina needs only that struct and the legend, and shows its amounts
 * through ImporteSimple. Sums and zero tests go through the same rounding to four decimals.
 */
#include "printing/comprobantes/MediosDePago.h"

#include <cmath>

#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace {

// Working view of one bucket: the pointers lead into the MediosDePago being built, so writing
// through them fills the result directly. It must not outlive that struct. `primera` holds the
// description the later lines are compared with.
struct Balde {
    double* total;
    QString* descripcion;
    QString palabra;
    QString primera;
};

// Removes binary residue, so amounts that cancel out compare equal to 0.0: 0.1 + 0.2 - 0.3 leaves
// about 5.6e-17 as doubles and becomes 0 here.
double redondear4(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace

MediosDePago ObtenerMediosDePago(const QString& tc, const QString& idComprobante) {
    MediosDePago m;
    DataAccess& db = ConexionPrincipal();
    const QString recibo = tc.trimmed().compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CBFP")
                                                                                                 : QStringLiteral("CBCT");
    // The id is cut by position into branch (4), number (8) and letter (1): "000100001234A" is
    // looked up as "0001", "00001234" and "A".
    Recordset ap;
    // The first application counts; ID keeps "first" the same on every engine.
    db.OpenRecordset(QStringLiteral("select * from mv_aplicacion where tc = ? and sucursal_origen = ? and numero_origen = ? "
                                    "and letra_origen = ? ORDER BY ID"),
                     ap, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                     {recibo, idComprobante.mid(0, 4), idComprobante.mid(4, 8), idComprobante.mid(12, 1)});
    if (ap.Eof()) return m;
    const QString sucursal = CommonTools::NullToText(ap.value(QStringLiteral("Sucursal")));
    const QString numero = CommonTools::NullToText(ap.value(QStringLiteral("Numero")));
    const QString letra = CommonTools::NullToText(ap.value(QStringLiteral("letra")));
    ap.Close();

    Balde efectivo{&m.efectivo, &m.descEfectivo, QStringLiteral("EFECTIVO"), {}};
    Balde tarjeta{&m.tarjeta, &m.descTarjeta, QStringLiteral("TARJETA"), {}};
    Balde cheque{&m.cheque, &m.descCheque, QStringLiteral("CHEQUE"), {}};
    Balde otros{&m.otros, &m.descOtros, QStringLiteral("OTROS"), {}};

    Recordset rs;
    db.OpenRecordset(QStringLiteral("Select cuenta,importe, mediodepago, [DEBE-HABER], DESCRIPCION  from mv_asientos "
                                    "INNER JOIN ma_cuentas on cuenta = codigo where tc = ? and sucursal = ? and numero = ? "
                                    "and letra = ?  and not MedioDePago is null ORDER BY mv_asientos.ID"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {recibo, sucursal, numero, letra});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString medio = CommonTools::NullToText(rs.value(QStringLiteral("mediodepago"))).trimmed().toUpper();
        // Null media are already excluded by the query; any code other than EF, TJ or CH, an empty
        // one included, counts as "otros".
        Balde& b = medio == QLatin1String("EF")   ? efectivo
                   : medio == QLatin1String("TJ") ? tarjeta
                   : medio == QLatin1String("CH") ? cheque
                                                  : otros;
        const QString descripcion = CommonTools::NullToText(rs.value(QStringLiteral("DESCRIPCION")));
        // The first non-empty description becomes the reference. "Visa" followed by "VISA" leaves
        // "VISA", while "Visa" followed by "Master" leaves the generic "TARJETA".
        if (b.primera.isEmpty()) b.primera = descripcion;
        *b.descripcion = descripcion.compare(b.primera, Qt::CaseInsensitive) == 0 ? descripcion : b.palabra;
        const QVariant valor = rs.value(QStringLiteral("importe"));
        const double importe = valor.isNull() ? 0.0 : valor.toDouble();
        // Only "D" adds; anything else, Null included, subtracts. A 100 debit and a 30 credit
        // leave 70.
        const bool debe = CommonTools::NullToText(rs.value(QStringLiteral("DEBE-HABER"))).trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
        *b.total += debe ? importe : -importe;
    }
    for (double* t : {&m.efectivo, &m.tarjeta, &m.otros, &m.cheque}) *t = redondear4(*t);
    return m;
}

QString ImporteSimple(double importe) {
    if (redondear4(importe) == 0.0) return QString();
    // The fixed four decimals guarantee a point, which stops the removal of zeros before it
    // reaches the whole part: 1200 goes "1200.0000", "1200.", "1200", and 1250.5 ends as "1250,5".
    QString t = QString::number(redondear4(importe), 'f', 4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString FormulaPieDePagina(const MediosDePago& m, const QString& leyendaLeida) {
    QString prefijo = QStringLiteral("Su pago: ");
    if ((m.descEfectivo + m.descTarjeta + m.descOtros + m.descCheque).trimmed().isEmpty()) prefijo.clear();
    QString leyenda = leyendaLeida.trimmed();
    if (!leyenda.isEmpty()) {
        // With nothing paid the legend stands alone without the prefix; otherwise it is set apart
        // by 22 blanks and an arrow, as in "-> (legend)".
        if (redondear4(m.efectivo + m.tarjeta + m.otros + m.cheque) == 0.0) {
            prefijo.clear();
        } else {
            leyenda = QString(22, QLatin1Char(' ')) + QStringLiteral("-> (") + leyenda + QLatin1Char(')');
        }
    }
    const QLatin1Char b(' ');
    // The separating blanks are written even around empty parts, so a voucher without a receipt
    // gives six blanks followed by the legend.
    return QStringLiteral("PieDePagina = '") + prefijo + m.descEfectivo + b + ImporteSimple(m.efectivo) + b + m.descTarjeta + b +
           ImporteSimple(m.tarjeta) + b + m.descOtros + b + ImporteSimple(m.otros) + m.descCheque + b + ImporteSimple(m.cheque) +
           leyenda + QLatin1Char('\'');
}
