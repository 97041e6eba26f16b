/*
 * Composes the report name, record selection and formulas for one accounting entry and returns
 * them; nothing is printed here. The selection starts from the voucher's four fields and is
 * narrowed further only when a period is given. Text values are quoted through the main
 * connection, while whole numbers are checked and written bare.
 */
#include "numbering/ImprimirAsiento.h"

#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "errors/ErrorInfo.h"

namespace {

// The month and the entry number go into the selection bare: anything but digits is refused.
QString numeroEntero(const QString& texto, const QString& que) {
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0)
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("El %1 del asiento debe ser un número entero: \"%2\".").arg(que, texto),
                         QStringLiteral("ImprimirAsiento"));
    // Writing back the parsed value drops spaces and leading zeros: " 0007 " gives 7.
    return QString::number(n);
}

}  // namespace

PedidoImpresionAsiento ImprimirAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra, const QString& mesOperativo, const QString& numeroAsiento,
                                       const QVariant& periodo, bool centroCosto, bool vistaPrevia, bool formato80mm) {
    DataAccess& cn = ConexionPrincipal();
    // The selection is plain text without bound parameters, so each text value put into it goes
    // through this quoting.
    const auto q = [&](const QVariant& v) { return cn.SqlValue(v, QStringLiteral("'")); };
    const QString textoPeriodo = periodo.toString().trimmed();
    const bool sinPeriodo = textoPeriodo.isEmpty() || textoPeriodo.toDouble() == 0;

    PedidoImpresionAsiento p;
    const QString comprobante = QStringLiteral("{MV_ASIENTOS.TC} = ") + q(tc.trimmed()) +
                                QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + q(sucursal.trimmed()) +
                                QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + q(numero.trimmed()) +
                                QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + q(letra.trimmed());
    if (sinPeriodo) {
        p.seleccion = comprobante;
    } else {
        // The month and entry number are checked only in this branch; without a period they are
        // ignored, even when they are not numbers.
        p.seleccion = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + q(periodo) + QStringLiteral(" AND ") + comprobante +
                      QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + numeroEntero(mesOperativo, QStringLiteral("mes operativo")) +
                      QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") +
                      numeroEntero(numeroAsiento, QStringLiteral("número"));
    }
    p.pantalla = vistaPrevia;
    // The cost-centre form wins over `formato80mm`, which is looked at only in the other branch.
    if (centroCosto) {
        p.reporte = QStringLiteral("AsientoCCosto");
        p.subreporte = QStringLiteral("AsientoSueldosCC");
    } else {
        p.reporte = formato80mm ? QStringLiteral("Asientos_80mm") : QStringLiteral("Asientos");
    }
    QString empresa = Cfg(QStringLiteral("NOMBRE"));
    // An empty name becomes one space, so the quoting below never receives an empty text.
    if (empresa.isEmpty()) empresa = QStringLiteral(" ");
    p.formulaEmpresa = QStringLiteral("EMPRESA = ") + q(empresa);
    p.formulaMoneda = QStringLiteral("ENQUEMONEDA = '1'");
    return p;
}
