#pragma once
#include <QList>
#include <QString>

class DataAccess;

// Sends orders to the kitchen and the bar: a voucher type whose default destination names an
// order-ticket printer goes there as a ticket, and an order note printed as a report is
// printed again on each kitchen printer with only the items that printer prepares.
namespace TicketCocinaRuteo {

// The ticket an order-ticket printer receives for a voucher type: every "PE..." type goes as
// "PE", the kitchen for "PECO", the bar for "PEBA" and "PEBR"; other types go as they are.
struct PedidoComandera {
    QString tc;
    bool cocina = false;
    bool barra = false;
};
PedidoComandera pedidoPara(const QString& tc);

// When `destinoDefault` names an order-ticket printer ("Comandera", any case), prints the
// ticket there and returns true: the voucher then prints no report.
bool imprimirEnComandera(DataAccess& db, const QString& tc, const QString& idComprobante,
                         const QString& destinoDefault);

// One kitchen printer ("NPS_IMPRESION_" rows of TA_CONFIGURACION) that prepares items of the
// voucher: its "name|port" text and the condition that keeps only those items in the print
// buffer's report (" AND (...)", to append to the voucher's selection).
struct ImpresoraCocina {
    QString impresora;
    QString condicionItems;
};
// The printers that prepare at least one item of the voucher, in configuration order.
QList<ImpresoraCocina> impresorasDeCocina(DataAccess& db, const QString& tc, const QString& idComprobante);

}  // namespace TicketCocinaRuteo
