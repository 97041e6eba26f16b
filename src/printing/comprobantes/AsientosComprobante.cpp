/*
 * Builds report selections for accounting entries and prints them through the shared
 * SalidaReportes. ImprimirAsientosComprobante finds the distinct entries of a voucher with a query
 * on bound values, copies them into a list, and passes each one to ImprimirAsiento, which writes
 * its values into the selection text, sets the destination, prints and resets. The destination
 * must be set before the print and the reset must follow it, because the output object is shared.
 * A value of the wrong type throws BuzonError 13 and nothing here catches it, so the remaining
 * entries are not printed.
 */
#include "printing/comprobantes/AsientosComprobante.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"
#include "printing/comprobantes/SalidaReportes.h"
#include "reports/ReportPrinter.h"

namespace {

// A value that goes bare into the selection: a whole number, or the selection would take
// whatever text came.
QString entero(const QString& valor, const QString& que) {
    const QString t = valor.trimmed();
    bool ok = false;
    t.toLongLong(&ok);
    if (!ok) throw BuzonError(13, QStringLiteral("No coinciden los tipos: %1 \"%2\" no es un número entero").arg(que, valor),
                              QStringLiteral("ImprimirAsiento"));
    // The checked text goes out, not the parsed number: " 07 " is returned as "07", while "7 OR 1"
    // or a blank text throws.
    return t;
}

// Tries ISO on the first ten characters, then day/month/year on the text before the first space,
// so a time part is ignored in both: "5/3/2024 10:30" fails as ISO and is read as 5 March 2024.
QDate leerFecha(const QString& t) {
    const QString s = t.trimmed();
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(s.section(QLatin1Char(' '), 0, 0), QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) throw BuzonError(13, QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha").arg(t), QStringLiteral("ImprimirAsientosComprobante"));
    return d;
}

}  // namespace

void ImprimirAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                     const QString& mesOperativo, const QString& numeroAsiento, const QVariant& periodo,
                     bool conCentroDeCosto, bool enPantalla, bool formato80mm) {
    const DataAccess& cn = ConexionPrincipal();
    const auto q = [&](const QVariant& v) { return cn.SqlValue(v, QStringLiteral("'")); };
    bool ok = false;
    // The number only decides the branch below; the selection itself gets the period as the caller
    // passed it.
    const qlonglong nPeriodo = CommonTools::NullToText(periodo).trimmed().toLongLong(&ok);
    const QString cpte = QStringLiteral("{MV_ASIENTOS.TC} = ") + q(tc.trimmed()) + QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") +
                         q(sucursal.trimmed()) + QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + q(numero.trimmed()) +
                         QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + q(letra.trimmed());
    QString seleccion;
    if (!ok || nPeriodo == 0) {
        seleccion = cpte;
    } else {
        // The month and the entry number are checked only here, so with period 0 they may be
        // blank.
        seleccion = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + q(periodo) + QStringLiteral(" AND ") + cpte +
                    QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + entero(mesOperativo, QStringLiteral("el mes operativo")) +
                    QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + entero(numeroAsiento, QStringLiteral("el número de asiento"));
    }
    SalidaReportes& salida = salidaReportes();
    salida.setDestination(enPantalla ? ReportPrinter::ScreenDestination : ReportPrinter::PrinterDestination);
    salida.setPrintOption(true);
    QString reporte = QStringLiteral("Asientos"), subreporte;
    // The cost centre report wins over the 80 mm one when both flags are set.
    if (conCentroDeCosto) {
        reporte = QStringLiteral("AsientoCCosto");
        subreporte = QStringLiteral("AsientoSueldosCC");
    } else if (formato80mm) {
        reporte = QStringLiteral("Asientos_80mm");
    }
    const QString empresa = QStringLiteral("EMPRESA = '") + Cfg(QStringLiteral("NOMBRE")) + QLatin1Char('\'');
    salida.PrintReport(reporte, {QString()}, seleccion, {empresa, QStringLiteral("ENQUEMONEDA = '1'"), {}, {}, {}},
                       {subreporte, {}, {}});
    salida.ResetAfterPrint(10);
}

void ImprimirAsientosComprobante(const QString& tc, const QString& idComprobante, const QString& fecha, bool conCentroDeCosto) {
    // "000100001234A" splits into "0001", "00001234" and "A".
    const QString sucursal = idComprobante.mid(0, 4), numero = idComprobante.mid(4, 8), letra = idComprobante.mid(12, 1);
    QString sql = QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM @ADMIN_MV_ASIENTOS "
                                 "with(nolock) WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
    QVariantList valores{tc, sucursal, numero, letra};
    // The callers pass no date: then the voucher's key alone finds its entries (a blank date
    // would match none).
    if (!fecha.trimmed().isEmpty()) {
        const QDate dia = leerFecha(fecha);
        // A half-open day: 5 March becomes from 5 March 00:00 up to, but not including, 6 March
        // 00:00, so entries with a time of day are found too.
        sql += QStringLiteral(" AND FECHA >= ? AND FECHA < ?");
        valores << QDateTime(dia, QTime(0, 0)) << QDateTime(dia.addDays(1), QTime(0, 0));
    }
    // Rows that share these columns collapse into one entry, and the lowest ID of each group sets
    // the order of the previews.
    sql += QStringLiteral(" GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO "
                          "ORDER BY MIN(ID)");
    DataAccess& db = ConexionPrincipal();
    Recordset rs;
    db.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    // Read first: each print runs its own query on the same connection.
    struct Asiento {
        QString mes, numero;
        QVariant periodo;
    };
    QList<Asiento> asientos;
    for (; !rs.Eof(); rs.MoveNext()) {
        asientos.append({CommonTools::NullToText(rs.value(QStringLiteral("Mes_Operativo"))),
                         CommonTools::NullToText(rs.value(QStringLiteral("numero asiento"))),
                         CommonTools::NullToText(rs.value(QStringLiteral("Periodo")))});
    }
    db.CloseRecordset(rs);
    for (const Asiento& a : asientos) {
        ImprimirAsiento(tc, sucursal, numero, letra, a.mes, a.numero, a.periodo, conCentroDeCosto, true, false);
    }
}
