/*
 * Tests the ticket layout by itself, with no database or printer: TicketCocina::escrituras takes a
 * printer record and the order's data and returns the list of byte strings to write, in order. The
 * tests change flags in the record and fields in the data, then compare either the whole list or a
 * slice of it. The station flags decide between an order-only ticket and a full one with prices.
 * The last test checks the rounding of line amounts directly.
 */
#include <gtest/gtest.h>

#include "printing/tickets/TicketCocina.h"

namespace {

const QByteArray kModoTitulo("\x1b!\x20\r\x1b" "a\x01", 7);
// The explicit length is required here: built from the literal alone, the array would stop at the
// first zero byte.
const QByteArray kModoDerecha("\x1b!\x00\r\x1b" "a\x02", 7);
const QByteArray kModoTotal("\x1b!\x20\r\x1b" "a\x02", 7);
const QByteArray kModoIzquierda("\x1b!\x00\r\x1b" "a\x00", 7);
const QByteArray kCorte("\x1d" "V\x00", 3);

// The values exercise the formatting: the table number has spaces to trim, the waiter's name is
// longer than the 15 characters printed, and the accented letters must come out as single bytes.
DatosTicketCocina datosBase() {
    DatosTicketCocina d;
    d.tc = QStringLiteral("PE");
    d.idComprobante = QStringLiteral("0001000001230");
    d.mesa = QStringLiteral(" 12 ");
    d.mozo = QStringLiteral("Juan Carlos Fernández");
    d.total = 1234.5;
    d.empresa = QStringLiteral("Café Ñandú");
    d.momento = QDateTime(QDate(2026, 3, 7), QTime(21, 5));
    return d;
}

// By default nothing is prepared or invoiced, so the full quantity is still pending for whichever
// stations the size letters name.
ItemTicketCocina item(const QString& descripcion, double cantidad, const QString& talle, double preparada = 0,
                      double aFacturar = 0, double importe = 10) {
    ItemTicketCocina i;
    i.descripcion = descripcion;
    i.cantidad = cantidad;
    i.cantidadPreparada = preparada;
    i.cantidadAFacturar = aFacturar;
    i.importe = importe;
    i.talleDefault = talle;
    return i;
}

// The item lines of an order-only ticket without prefixes: what lies between the table line
// and the two empty lines before the total.
QList<QByteArray> lineasDeItems(const QList<QByteArray>& escrituras) {
    // The search relies on the table and waiter set in datosBase(); a test that changes either
    // cannot use this helper.
    const qsizetype desde = escrituras.indexOf(QByteArray("MESA:12  Mozo:Juan Carlos Fer\n")) + 1;
    const qsizetype hasta = escrituras.lastIndexOf(kModoTotal) - 2;
    return escrituras.mid(desde, hasta - desde);
}

}  // namespace

// The first heading is switched on but has no text, so the company name takes its place. With no
// items, the two empty lines before the total follow the table line directly.
TEST(TicketCocina, TicketCompletoSinArticulosEnviaLosBytesExactos) {
    RegistroComandera comandera;
    comandera.ImprimeEncabezado1 = QStringLiteral("S");
    const QList<QByteArray> escrituras = TicketCocina::escrituras(comandera, datosBase());
    const QList<QByteArray> esperado = {
        kModoTitulo, QByteArray("Caf\xE9 \xD1" "and\xFA\n"), kModoDerecha, "\n", "07/03/26 21:05\n",
        "MESA:12  Mozo:Juan Carlos Fer\n", "\n", "\n", kModoTotal, "TOTAL $  1234,50\n",
        "\n", "\n", "\n", "\n", "\n", "\n", kCorte,
    };
    EXPECT_EQ(escrituras, esperado);
}

TEST(TicketCocina, EncabezadoTextosPieYClienteSiguenSusIndicadores) {
    RegistroComandera comandera;
    // A lower-case s switches the option on just as S does.
    comandera.ImprimeEncabezado1 = QStringLiteral("s");
    comandera.Encabezado1 = QStringLiteral("  Bar Central  ");
    comandera.ImprimeEncabezado2 = QStringLiteral("S");
    comandera.ImprimeComprobante = QStringLiteral("S");
    comandera.ImprimeCliente = QStringLiteral("S");
    comandera.ImprimePie = QStringLiteral("S");
    comandera.Pie = QStringLiteral("Gracias");
    DatosTicketCocina d = datosBase();
    d.calle = QStringLiteral("Mitre");
    d.numero = QStringLiteral("100");
    d.localidad = QStringLiteral("Rosario");
    d.cliente = QStringLiteral(" Ana ");
    d.mozo.clear();
    const QList<QByteArray> full = TicketCocina::escrituras(comandera, d);
    EXPECT_EQ(full.mid(0, 4), (QList<QByteArray>{kModoTitulo, "Bar Central\n", QByteArray("\x1b!\x00\r\x1b" "a\x01", 7),
                                                 "Mitre 100 - Rosario\n"}));
    EXPECT_TRUE(full.contains("MESA:12  Mozo:\n"));
    EXPECT_TRUE(full.contains("PE 0001000001230\n"));
    // The slice starts one write before the customer's name to prove that left alignment is set
    // first.
    EXPECT_EQ(full.mid(full.indexOf(QByteArray("Ana\n")) - 1, 4), (QList<QByteArray>{kModoIzquierda, "Ana\n", "\n", "\n"}));
    EXPECT_TRUE(full.contains("Gracias\n"));

    d.cocina = true;  // order-only: no total, no footer, the station's mark
    const QList<QByteArray> cocina = TicketCocina::escrituras(comandera, d);
    EXPECT_FALSE(cocina.contains("Gracias\n"));
    const qsizetype total = cocina.indexOf(kModoTotal);
    // The total's mode is still sent, but an empty line stands where the amount would be.
    EXPECT_EQ(cocina.mid(total, 4), (QList<QByteArray>{kModoTotal, "\n", "\n", "** COCINA **\n"}));
}

TEST(TicketCocina, LosTicketsSoloDePedidoEligenSusArticulosYPartenLasDescripcionesLargas) {
    RegistroComandera comandera;
    const QString treinta = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    QString cien;
    // Repeats the alphabet up to 100 characters, more than the description lines can hold.
    for (int i = 0; i < 100; ++i) cien += QChar(u'a' + i % 26);
    DatosTicketCocina d = datosBase();
    d.items = {
        item(QStringLiteral("Milanesa"), 2, QStringLiteral("C"), 2),      // all prepared
        item(QStringLiteral("Cerveza"), 3, QStringLiteral("B"), 0, 1),    // bar only
        item(QStringLiteral("Papas"), 3, QStringLiteral("cb"), 1, 3),     // both stations
        item(treinta, 1, QStringLiteral("C")),
        item(cien, 1.5, QStringLiteral("c")),
        item(QStringLiteral("Sin artículo"), 1, QString()),
    };
    d.cocina = true;
    // Papas prints 3 less 1 prepared, and Milanesa, 2 less 2, disappears. Descriptions break every
    // 27 characters, with 6 spaces under the quantity, and stop after three lines, so the last 19
    // of the 100 characters are dropped. The item without a size belongs to no station.
    EXPECT_EQ(lineasDeItems(TicketCocina::escrituras(comandera, d)),
              (QList<QByteArray>{"2,00  Papas\n", "1,00  ABCDEFGHIJKLMNOPQRSTUVWXYZ0\n", "      123\n",
                                 "1,50  " + cien.left(27).toLatin1() + "\n", "      " + cien.mid(27, 27).toLatin1() + "\n",
                                 "      " + cien.mid(54, 27).toLatin1() + "\n"}));
    d.cocina = false;
    d.barra = true;  // Papas: 3 ordered, 3 to invoice: nothing left for the bar
    // The bar subtracts the quantity to invoice, not the prepared one, so Cerveza prints 3 less 1.
    EXPECT_EQ(lineasDeItems(TicketCocina::escrituras(comandera, d)), (QList<QByteArray>{"2,00  Cerveza\n"}));

    // On an order-only ticket the two-line option changes only the alignment written before the
    // items, since there is no price to put on a line of its own.
    comandera.DetalleEnDosLineas = QStringLiteral("S");
    EXPECT_EQ(lineasDeItems(TicketCocina::escrituras(comandera, d)),
              (QList<QByteArray>{kModoIzquierda, "2,00  Cerveza\n"}));
}

TEST(TicketCocina, LosFormatosDeArticuloDelTicketCompletoLlevanElImporteDeLinea) {
    RegistroComandera comandera;
    DatosTicketCocina d = datosBase();
    // At one line per item, the price block of 15 characters and a space leave 8 for the
    // description, hence Empanada.
    d.items = {item(QStringLiteral("Empanada de carne"), 3, QString(), 0, 0, 1.255),
               item(QStringLiteral("Sin artículo"), 1, QString(), 0, 0, 2)};
    // The unit amount prints 1,255 as 1,26; the line amount 3,765 goes to the even cent.
    EXPECT_EQ(lineasDeItems(TicketCocina::escrituras(comandera, d)),
              (QList<QByteArray>{"[3,00 X $ 1,26] Empanada$    3,76\n", QByteArray("[1,00 X $ 2,00] Sin art\xED$    2,00\n")}));
    // With the price on its own line the description has all 24 characters, so it prints whole and
    // padded.
    comandera.DetalleEnDosLineas = QStringLiteral("S");
    EXPECT_EQ(lineasDeItems(TicketCocina::escrituras(comandera, d)).mid(0, 3),
              (QList<QByteArray>{kModoIzquierda, "[3,00 X $ 1,26]\n", "Empanada de carne       $    3,76\n"}));
}

TEST(TicketCocina, ElImporteDeLineaRedondeaLasMitadesAlPar) {
    struct Caso { double unitario, cantidad, esperado; };
    // A half goes to the even cent: 0,125 drops to 0,12 while 0,135 rises to 0,14, and negatives
    // mirror this. The product is what gets rounded: 19,99 by 0,5 is 9,995 and becomes 10,00.
    const Caso casos[] = {{1.255, 3, 3.76}, {0.125, 1, 0.12}, {0.135, 1, 0.14}, {-0.125, 1, -0.12}, {19.99, 0.5, 10.0}};
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(TicketCocina::importeLinea(c.unitario, c.cantidad), c.esperado) << c.unitario;
}
