/*
 * Builds the bytes of an order ticket without touching the port or the database. escrituras walks
 * the sections from heading to cut and hands them to a local writer, which collects each mode
 * change, line and cut as a separate entry of one list, so the order of calls is the order on
 * paper. Amounts are worked out by importeLinea, turned to text by the local numero and set in
 * their column by lineaConImporte.
 */
#include "printing/tickets/TicketCocina.h"

#include <cmath>

#include "commontools/FixedWidth.h"
#include "workstation/Windows1252.h"

namespace {

constexpr char kNormal = 0x00;
constexpr char kDobleAncho = 0x20;
constexpr char kIzquierda = 0x00;
constexpr char kCentro = 0x01;
constexpr char kDerecha = 0x02;
constexpr int kDescripcionPorLinea = 27;  // 34 columns less 7 for the quantity

// Two decimals of a money value (4 decimals), halves away from zero as the suite's number
// patterns print them.
QString numero(double valor, const QString& separador) {
    // Going through whole ten-thousandths first removes binary noise: 1.005 becomes 10050, then
    // (10050 + 50) / 100 = 101, printed as 1,01. The sign is put back only when some cents remain,
    // so -0.004 prints as 0,00 and not as -0,00.
    const qint64 diezMilesimos = std::llround(valor * 10000.0);
    const qint64 centavos = (std::llabs(diezMilesimos) + 50) / 100;
    QString texto = QStringLiteral("%1%2%3%4")
                        .arg(diezMilesimos < 0 && centavos != 0 ? QStringLiteral("-") : QString())
                        .arg(centavos / 100)
                        .arg(separador)
                        .arg(centavos % 100, 2, 10, QLatin1Char('0'));
    return texto;
}

class Escritor {
public:
    void modo(char impresion, char alineacion) {
        // A mode stays in force until the next call, so the lines that follow inherit it. The
        // literal before the alignment is split because \x1ba written together would be read as
        // one hex escape.
        salida_.append(QByteArray("\x1b!", 2) + impresion + '\r' + QByteArray("\x1b" "a", 2) + alineacion);
    }
    void linea(const QString& texto) { salida_.append(Windows1252::encode(texto) + '\n'); }
    void lineasVacias(int cuantas) {
        for (int i = 0; i < cuantas; ++i) linea(QString());
    }
    // The explicit length 3 keeps the closing zero byte, which would be lost if the literal were
    // read as a plain C string.
    void corte() { salida_.append(QByteArray("\x1d" "V\x00", 3)); }
    QList<QByteArray> salida_;
};

}  // namespace

double TicketCocina::importeLinea(double importeUnitario, double cantidad) {
    const qint64 diezMilesimos = std::llround(importeUnitario * cantidad * 10000.0);
    qint64 centavos = diezMilesimos / 100;
    const qint64 resto = diezMilesimos % 100;  // carries the sign of the amount
    const bool impar = (centavos % 2) != 0;
    // Ties go to the even cent: 0.125 gives 12 cents with 50 left and stays 0.12, while 0.135
    // gives 13 with 50 left and becomes 0.14. A negative amount has a negative remainder, so at
    // most one of these two lines acts.
    if (resto > 50 || (resto == 50 && impar)) ++centavos;
    if (resto < -50 || (resto == -50 && impar)) --centavos;
    return static_cast<double>(centavos) / 100.0;
}

QString TicketCocina::lineaConImporte(const QString& texto, double importe, int ancho,
                                      const QString& separadorDecimal) {
    // Two characters go to "$ " and seven to the amount: a width of 33 leaves 24 for the text.
    const int anchoTexto = ancho - 9;
    // Filled with blanks so that the amount column lines up on every line.
    const QString parte = CommonTools::Truncate(texto, anchoTexto).leftJustified(anchoTexto, QLatin1Char(' '));
    return parte + QStringLiteral("$ ") + CommonTools::FixWidth(numero(importe, separadorDecimal), 7);
}

QList<QByteArray> TicketCocina::escrituras(const RegistroComandera& comandera, const DatosTicketCocina& datos) {
    using R = RegistroComandera;
    const bool soloPedido = datos.cocina || datos.barra;
    const QString& sep = datos.separadorDecimal;
    Escritor t;

    if (R::marcado(comandera.ImprimeEncabezado1)) {
        t.modo(kDobleAncho, kCentro);
        const QString texto = R::valor(comandera.Encabezado1).trimmed();
        // A blank heading falls back to the business name, which ImprimeEnComandera fills in under
        // the same test.
        t.linea(texto.isEmpty() ? datos.empresa : texto);
    }
    if (R::marcado(comandera.ImprimeEncabezado2)) {
        t.modo(kNormal, kCentro);
        const QString texto = R::valor(comandera.Encabezado2).trimmed();
        t.linea(texto.isEmpty() ? datos.calle + QLatin1Char(' ') + datos.numero + QStringLiteral(" - ") + datos.localidad
                                : texto);
    }
    t.modo(kNormal, kDerecha);
    t.lineasVacias(1);
    t.linea(datos.momento.toString(QStringLiteral("dd/MM/yy HH:mm")));
    t.linea(QStringLiteral("MESA:") + datos.mesa.trimmed() + QStringLiteral("  Mozo:") +
            CommonTools::Truncate(datos.mozo, 15).trimmed());
    if (R::marcado(comandera.ImprimeComprobante)) {
        t.modo(kNormal, kDerecha);
        t.linea(datos.tc + QLatin1Char(' ') + datos.idComprobante);
    }
    if (R::marcado(comandera.ImprimeCliente)) {
        t.modo(kNormal, kIzquierda);
        t.linea(datos.cliente.trimmed());
        t.lineasVacias(2);
    }

    const bool dosLineas = R::marcado(comandera.DetalleEnDosLineas);
    for (const ItemTicketCocina& item : datos.items) {
        double cantidad = item.cantidad;
        if (datos.cocina) {
            // Five ordered and three prepared leave two to print; with nothing left, or without a
            // C among the stations, the item is passed over.
            cantidad = item.cantidad - item.cantidadPreparada;
            if (cantidad == 0 || !item.talleDefault.contains(QLatin1Char('C'), Qt::CaseInsensitive)) continue;
        }
        if (datos.barra) {
            // If both flags are set, an item must pass both tests and this quantity replaces the
            // kitchen's.
            cantidad = item.cantidad - item.cantidadAFacturar;
            if (cantidad == 0 || !item.talleDefault.contains(QLatin1Char('B'), Qt::CaseInsensitive)) continue;
        }
        // A weighed article's row already carries the weight as its quantity.
        const double importe = importeLinea(item.importe, cantidad);
        const QString precio = QStringLiteral("[") + numero(cantidad, sep) + QStringLiteral(" X $ ") +
                               numero(item.importe, sep) + QStringLiteral("]");
        if (soloPedido) {
            if (dosLineas) t.modo(kNormal, kIzquierda);
            t.linea(numero(cantidad, sep) + QStringLiteral("  ") + item.descripcion.left(kDescripcionPorLinea));
            // A long description goes on for at most two more lines: 60 characters print as 27, 27
            // and 6, and text beyond 81 is dropped.
            for (int desde = kDescripcionPorLinea; desde < 3 * kDescripcionPorLinea && desde < item.descripcion.size();
                 desde += kDescripcionPorLinea) {
                t.linea(QStringLiteral("      ") + item.descripcion.mid(desde, kDescripcionPorLinea));
            }
        } else if (dosLineas) {
            t.modo(kNormal, kIzquierda);
            t.linea(precio);
            t.linea(lineaConImporte(item.descripcion, importe, kAnchoLinea, sep));
        } else {
            t.linea(lineaConImporte(precio + QLatin1Char(' ') + item.descripcion, importe, kAnchoLinea, sep));
        }
    }

    t.lineasVacias(2);
    t.modo(kDobleAncho, kDerecha);
    // An order ticket sends an empty line in place of the total, so the lines below keep their
    // distance.
    t.linea(soloPedido ? QString() : QStringLiteral("TOTAL $") + CommonTools::FixWidth(numero(datos.total, sep), 9));
    t.lineasVacias(1);
    if (datos.cocina) t.linea(QStringLiteral("** COCINA **"));
    if (datos.barra) t.linea(QStringLiteral("** BARRA **"));
    t.lineasVacias(2);
    if (R::marcado(comandera.ImprimePie) && !soloPedido) {
        t.modo(kNormal, kCentro);
        t.linea(R::valor(comandera.Pie).trimmed());
    }
    t.lineasVacias(3);
    t.corte();
    return t.salida_;
}
