/*
 * Checks how an order finds its printers: the order type selects the kitchen or the bar,
 * configuration rows assign article families and business units to printers, and a destination may
 * lead to the ticket path in place of a report. The first test needs no database. The others use
 * the fixture's, because the printers and their item filters are worked out from stored orders,
 * articles and settings.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "fixtures/TestDatabase.h"
#include "printing/tickets/ComanderasArchivo.h"
#include "printing/tickets/TicketCocinaRuteo.h"

using TicketCocinaRuteo::ImpresoraCocina;

TEST(TicketCocinaRuteo, LosTiposDePedidoEligenLaEstacion) {
    // PECO, PEBA and PEBR, in either case, are sent as PE with one station marked; other types
    // pass unchanged with none.
    struct Caso { const char* tc; const char* enviado; bool cocina, barra; };
    const Caso casos[] = {{"PECO", "PE", true, false}, {"PEBA", "PE", false, true}, {"pebr", "PE", false, true},
                          {"PE", "PE", false, false},  {"PEXX", "PE", false, false}, {"FC", "FC", false, false}};
    for (const Caso& c : casos) {
        const auto pedido = TicketCocinaRuteo::pedidoPara(QString::fromLatin1(c.tc));
        EXPECT_EQ(pedido.tc, QString::fromLatin1(c.enviado)) << c.tc;
        EXPECT_EQ(pedido.cocina, c.cocina) << c.tc;
        EXPECT_EQ(pedido.barra, c.barra) << c.tc;
    }
}

class ImpresorasDeCocinaTest : public DatabaseTest {};

TEST_F(ImpresorasDeCocinaTest, CadaImpresoraRecibeLosArticulosDeSusFamiliasYUnidades) {
    // ValorAux holds families, a bar and business units; the order is of unit 2. COCINA lists
    // families 1 and 3 with stray spaces and no unit, so it applies to any unit. VACIA names
    // neither, SINBARRA has no bar and OTRAUNIDAD is for unit 5, so these three give no printer.
    seed(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, UNEGOCIO) VALUES ('NP', '0001000000007', '   2');"
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, idrubro) VALUES ('MIL', '   1'), ('PAPA', '   1'), ('O''K', '   3'), ('CER', '  12');"
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION) VALUES"
        " ('NP', '0001000000007', 'MIL', 'Milanesa'), ('NP', '0001000000007', 'PAPA', 'Papas'),"
        " ('NP', '0001000000007', 'O''K', 'Flan'), ('NP', '0001000000007', 'CER', 'Cerveza'),"
        " ('NP', '0001000000099', 'MIL', 'Otra nota');"
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux) VALUES"
        " ('NPS_IMPRESION_COCINA', 'Cocina|COM1', ' 1, 3 |'),"
        " ('NPS_IMPRESION_VACIA', 'Nada|COM2', '|'),"
        " ('NPS_IMPRESION_SINBARRA', 'Mala|COM3', '1'),"
        " ('NPS_IMPRESION_OTRAUNIDAD', 'Salon|COM4', '12|5'),"
        " ('NPS_IMPRESION_BARRA', 'Barra|COM5', '12|2'),"
        " ('NPS_IMPRESION_UNIDAD', 'Todo|COM6', '|2');"));
    const QList<ImpresoraCocina> impresoras =
        TicketCocinaRuteo::impresorasDeCocina(db, QStringLiteral("NP"), QStringLiteral("0001000000007"));
    ASSERT_EQ(impresoras.size(), 3);
    EXPECT_EQ(impresoras[0].impresora, QStringLiteral("Cocina|COM1"));
    // The quote in O'K must stay doubled inside the filter, or the text would end early.
    EXPECT_EQ(impresoras[0].condicionItems,
              QStringLiteral(" AND ({AUX_MV_CPTE.COLUMNA1} = 'MIL' OR {AUX_MV_CPTE.COLUMNA1} = 'PAPA' OR "
                             "{AUX_MV_CPTE.COLUMNA1} = 'O''K')"));
    EXPECT_EQ(impresoras[1].impresora, QStringLiteral("Barra|COM5"));
    EXPECT_EQ(impresoras[1].condicionItems, QStringLiteral(" AND ({AUX_MV_CPTE.COLUMNA1} = 'CER')"));
    EXPECT_EQ(impresoras[2].impresora, QStringLiteral("Todo|COM6"));
    // With units but no families, the printer receives all four articles of the order.
    EXPECT_EQ(impresoras[2].condicionItems.count(QStringLiteral("COLUMNA1")), 4);
}

TEST_F(ImpresorasDeCocinaTest, UnDestinoComanderaTomaElCaminoDelTicket) {
    // False with no dialog shown means that this destination was left for the report.
    EXPECT_FALSE(TicketCocinaRuteo::imprimirEnComandera(db, QStringLiteral("PECO"), QStringLiteral("0001000000007"),
                                                        QStringLiteral("Impresora")));
    EXPECT_TRUE(answers.shown().empty());
    // No printer is configured here: the ticket path tells the operator and the report is skipped.
    QFile::remove(ComanderasArchivo::ruta());
    answers.answer(Dialogs::OK);
    // The answer is true even though nothing was printed, because it says which path was taken and
    // not whether the printing worked.
    EXPECT_TRUE(TicketCocinaRuteo::imprimirEnComandera(db, QStringLiteral("PECO"), QStringLiteral("0001000000007"),
                                                       QStringLiteral("COMANDERA : Cocina")));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown().back().title, QStringLiteral("Aviso al operador!!! - 7"));
}
