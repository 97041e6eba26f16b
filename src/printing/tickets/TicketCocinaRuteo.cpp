/*
 * Decides where an order is printed and with which items. imprimirEnComandera sends a voucher to
 * the ticket printer once pedidoPara has turned its type into a ticket type and a station.
 * impresorasDeCocina is a separate path that prints nothing itself: for each configured printer it
 * builds a filter from the row's two code lists, asks which of the voucher's items pass it, and
 * returns those items as a report condition.
 */
#include "printing/tickets/TicketCocinaRuteo.h"

#include <QSet>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "printing/tickets/TicketCocinaImpresion.h"

namespace TicketCocinaRuteo {

namespace {

// The trimmed, non-blank codes of a comma-separated list, fitted to four characters as the
// families and units are stored.
QStringList codigos(const QString& lista) {
    QStringList salida;
    for (const QString& codigo : lista.split(QLatin1Char(','))) {
        // "5,,12" gives two codes, not three; a blank one kept here would add a condition of its
        // own to the filter.
        if (!codigo.trimmed().isEmpty()) salida << CommonTools::PadCode(codigo.trimmed(), 4);
    }
    return salida;
}

// "(campo = ? OR campo = ?)" with the codes bound; empty without codes.
QString condicion(const QString& campo, const QStringList& valores, QVariantList& enlaces) {
    if (valores.isEmpty()) return QString();
    QStringList partes;
    for (const QString& valor : valores) {
        // Each mark and its value are added together, so values follow the order of the marks and
        // several calls can share one list.
        partes << campo + QStringLiteral(" = ?");
        enlaces << valor;
    }
    return QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

}  // namespace

PedidoComandera pedidoPara(const QString& tc) {
    const QString tipo = tc.trimmed().toUpper();
    if (!tipo.startsWith(QLatin1String("PE"))) return {tc, false, false};
    // Only the whole type picks a station: another PE type, such as "PEX", gets a full ticket as
    // "PE".
    return {QStringLiteral("PE"), tipo == QLatin1String("PECO"),
            tipo == QLatin1String("PEBA") || tipo == QLatin1String("PEBR")};
}

bool imprimirEnComandera(DataAccess& db, const QString& tc, const QString& idComprobante,
                         const QString& destinoDefault) {
    if (!destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) return false;
    const PedidoComandera pedido = pedidoPara(tc);
    ModImprimeEnComandera::ImprimeEnComandera(db, pedido.tc, idComprobante, destinoDefault, pedido.cocina,
                                              pedido.barra);
    // True means the voucher was routed here, even if ImprimeEnComandera ended with a message and
    // printed nothing.
    return true;
}

QList<ImpresoraCocina> impresorasDeCocina(DataAccess& db, const QString& tc, const QString& idComprobante) {
    QList<ImpresoraCocina> impresoras;
    Recordset filas;
    db.OpenRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'"), filas);
    for (; !filas.Eof(); filas.MoveNext()) {
        const QString aux = CommonTools::NullToText(filas.value(QStringLiteral("valoraux"))).trimmed();
        const qsizetype barra = aux.indexOf(QLatin1Char('|'));
        if (barra < 0) continue;  // not a usable printer row

        // With "5,12|3" the values are tc, idComprobante, two families and one unit, in the order
        // of the marks in the query. Swapping the two calls below would bind units to the family
        // marks.
        QVariantList enlaces{tc, idComprobante};
        const QString rubros = condicion(QStringLiteral("c.idrubro"), codigos(aux.left(barra)), enlaces);
        const QString unidades = condicion(QStringLiteral("a.unegocio"), codigos(aux.mid(barra + 1)), enlaces);
        QStringList filtro;
        if (!rubros.isEmpty()) filtro << rubros;
        if (!unidades.isEmpty()) filtro << unidades;
        // An empty filter would also leave the query ending in AND. One empty side is fine: "|3"
        // filters by unit alone.
        if (filtro.isEmpty()) continue;  // a printer of nothing prints nothing

        Recordset items;
        db.OpenRecordset(
            QStringLiteral("SELECT a.TC,a.IDCOMPROBANTE,a.unegocio,b.IDARTICULO,b.descripcion, c.idrubro "
                           "FROM V_MV_Cpte a LEFT JOIN V_MV_CpteInsumos b ON a.TC=b.TC AND a.IDCOMPROBANTE = "
                           "b.IDCOMPROBANTE AND a.IDCOMPLEMENTO = b.IDCOMPLEMENTO LEFT JOIN V_MA_ARTICULOS c ON "
                           "b.IDARTICULO=c.IDARTICULO WHERE a.TC = ? AND a.IDCOMPROBANTE = ? AND ") +
                filtro.join(QStringLiteral(" AND ")),
            items, Ado::adOpenForwardOnly, Ado::adLockReadOnly, enlaces);
        // Every item of the printer, not only the last one; the supply rows of the print
        // buffer carry their article in COLUMNA1.
        QStringList articulos;
        QSet<QString> vistos;
        for (; !items.Eof(); items.MoveNext()) {
            const QString articulo = CommonTools::NullToText(items.value(QStringLiteral("IDARTICULO"))).trimmed();
            // The outer joins can give a row without an article, and an article on several rows
            // needs only one condition.
            if (articulo.isEmpty() || vistos.contains(articulo)) continue;
            vistos.insert(articulo);
            // A quote inside the code is doubled so that it does not end the quoted text.
            articulos << QStringLiteral("{AUX_MV_CPTE.COLUMNA1} = '") + QString(articulo).replace(
                                                                            QLatin1Char('\''), QStringLiteral("''")) +
                             QLatin1Char('\'');
        }
        if (articulos.isEmpty()) continue;
        // The parentheses hold the OR list together when it is appended to another selection.
        impresoras.append({CommonTools::NullToText(filas.value(QStringLiteral("Valor"))),
                           QStringLiteral(" AND (") + articulos.join(QStringLiteral(" OR ")) + QLatin1Char(')')});
    }
    return impresoras;
}

}  // namespace TicketCocinaRuteo
