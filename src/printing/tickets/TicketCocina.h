#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "printing/tickets/ComanderasRegistro.h"

// One item row of the voucher, with the article's fields (empty when the article is gone).
struct ItemTicketCocina {
    QString descripcion;
    double cantidad = 0;
    double cantidadPreparada = 0;
    double cantidadAFacturar = 0;
    double importe = 0;             // unit amount
    bool pesable = false;
    QString talleDefault;           // stations that prepare it: "C" kitchen, "B" bar (any case)
};

// What an order ticket shows, already read from the voucher, the waiter and the settings.
struct DatosTicketCocina {
    QString tc;
    QString idComprobante;
    bool cocina = false;            // kitchen ticket: items still to prepare, no amounts
    bool barra = false;             // bar ticket: items not yet invoiced, no amounts
    QString mesa;                   // the voucher's table number (transporte)
    QString mozo;                   // the waiter's name
    QString cliente;
    double total = 0;
    QString empresa;                // "NOMBRE"
    QString calle, numero, localidad;
    QDateTime momento;              // the workstation's date and time
    QString separadorDecimal = QStringLiteral(",");
    QList<ItemTicketCocina> items;
};

// The ESC/POS ticket of a voucher for a serial ticket printer, as the list of writes that go
// to the port in order: a mode prefix, each line with its LF, and the final cut. Texts are
// Windows-1252, one byte per character.
class TicketCocina {
public:
    static constexpr int kAnchoLinea = 33;

    static QList<QByteArray> escrituras(const RegistroComandera& comandera, const DatosTicketCocina& datos);
    // An item line with its amount column: the text cut or filled to ancho - 9 characters,
    // "$ " and the amount right-aligned in 7.
    static QString lineaConImporte(const QString& texto, double importe, int ancho,
                                   const QString& separadorDecimal);
    // The line amount: unit amount times quantity as money (4 decimals), then 2 decimals,
    // halves to the even digit.
    static double importeLinea(double importeUnitario, double cantidad);
};
