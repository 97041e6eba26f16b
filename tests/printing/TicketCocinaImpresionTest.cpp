/*
 * Prints kitchen and full tickets through a pair of linked serial ports and compares the bytes
 * that arrive at the far end. The fixture stores one order, fixes the clock and writes the printer
 * record that the printing code looks up for this machine and user. An environment variable then
 * points the configured COM port at a real device or at a path that does not exist. The record and
 * the variable must be in place before each print call. The second test covers the failures, where
 * the operator's dialog is checked.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSerialPort>

#include "dialogs/Dialogs.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SerialPair.h"
#include "fixtures/TestDatabase.h"
#include "printing/tickets/ComanderasArchivo.h"
#include "printing/tickets/TicketCocinaImpresion.h"
#include "workstation/Clock.h"
#include "workstation/Workstation.h"

namespace {

// The literal is broken before the a because a hex escape swallows all hex digits after it, so an
// unbroken \x1ba would be read as one character.
const QByteArray kModoTotal("\x1b!\x20\r\x1b" "a\x02", 7);

class ImprimeEnComanderaTest : public DatabaseTest {
protected:
    // The base SetUp comes first, since seed() needs its database. Line IDs are stored out of
    // order, article XXX has no row in the article table, and the fourth line belongs to another
    // order and must not be printed.
    void SetUp() override {
        DatabaseTest::SetUp();
        seed(QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, transporte, IdVendedor, NOMBRE, Importe)"
            " VALUES ('PE', '0001000000042', '7', '3', 'Ana', 55.5);"
            "INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('3', 'Rodolfo Ñancupil González');"
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Pesable, talledefault) VALUES ('MIL', 0, 'C'), ('CER', 0, 'B');"
            "INSERT INTO V_MV_CPTEINSUMOS (ID, TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD,"
            " Cantidadpreparada, CANTIDADAFACTURAR, IMPORTE) VALUES"
            " (2, 'PE', '0001000000042', 'CER', 'Cerveza', 2, 0, 0, 4.5),"
            " (1, 'PE', '0001000000042', 'MIL', 'Milanesa', 3, 1, 0, 15.5),"
            " (3, 'PE', '0001000000042', 'XXX', 'Sin artículo', 1, 0, 0, 1),"
            " (4, 'PE', '0001000000099', 'MIL', 'Otro pedido', 1, 0, 0, 1);"));
        // The ticket prints the current time, so it is fixed for the expected bytes to match.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(22, 10)));
    }
    void TearDown() override {
        Clock::setFixed(QDateTime());
        // The printer file has one path for every test; left behind, it would configure a printer
        // for those that expect none.
        QFile::remove(ComanderasArchivo::ruta());
        DatabaseTest::TearDown();
    }

    // Replaces the whole file with a single record, so each call leaves just this printer
    // configured. The QFile closes on return, which puts the bytes on disk before the print call
    // reads them.
    static void configurar(const QString& impresora, const QString& puerto) {
        RegistroComandera r;
        // The record is keyed by machine and user, joined by a bar.
        r.Clave = Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName();
        r.Impresora = impresora;
        r.Puerto = puerto;
        r.ImprimeEncabezado1 = QStringLiteral("S");
        r.Encabezado1 = QStringLiteral("Parrilla");
        r.ImprimePie = QStringLiteral("S");
        r.Pie = QStringLiteral("Gracias");
        QFile archivo(ComanderasArchivo::ruta());
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(r.aBytes());
    }

    static QByteArray leer(QSerialPort& lector) {
        // The cut ends every ticket.
        QByteArray recibido;
        // Data that has already arrived is checked first, because waitForReadyRead only reports
        // new data. After 5 seconds of silence the loop ends and returns what came, so a broken
        // ticket shows up in the comparison and does not hang the test.
        while (!recibido.endsWith(QByteArray("\x1d" "V\x00", 3)) &&
               (lector.bytesAvailable() > 0 || lector.waitForReadyRead(5000))) {
            recibido += lector.readAll();
        }
        return recibido;
    }

    ScopedEnvironment entorno;
};

TEST_F(ImprimeEnComanderaTest, LosTicketsDeCocinaYCompletosLleganALaImpresoraPorLaLineaSerie) {
    SerialPair par;
    BUZON_REQUIRE_SERVER(par.start(), par);
    // The port is given in lower case, the variable set next in upper case; both must lead to the
    // same device.
    configurar(QStringLiteral("COCINA"), QStringLiteral("com9"));
    entorno.set("BUZON_COM9", par.endA().toLocal8Bit());
    QSerialPort lector;
    lector.setPortName(par.endB());
    ASSERT_TRUE(lector.open(QIODevice::ReadOnly)) << lector.errorString().toStdString();

    ModImprimeEnComandera::ImprimeEnComandera(db, QStringLiteral("PE"), QStringLiteral("0001000000042"),
                                              QStringLiteral("comandera : Cocina "), true, false);
    // Only Milanesa has C among its sizes: 3 ordered less 1 prepared prints 2,00. The waiter's
    // name is cut to 15 characters, and its Ñ travels as the single byte D1.
    const QByteArray cocina = QByteArray("\x1b!\x20\r\x1b" "a\x01", 7) + "Parrilla\n" +
                              QByteArray("\x1b!\x00\r\x1b" "a\x02", 7) + "\n20/05/26 22:10\n" +
                              "MESA:7  Mozo:Rodolfo \xD1" "ancupi\n" + "2,00  Milanesa\n\n\n" + kModoTotal +
                              "\n\n** COCINA **\n\n\n\n\n\n" + QByteArray("\x1d" "V\x00", 3);
    EXPECT_EQ(leer(lector), cocina);

    ModImprimeEnComandera::ImprimeEnComandera(db, QStringLiteral("PE"), QStringLiteral("0001000000042"),
                                              QStringLiteral("Comandera : COCINA"), false, false);
    const QByteArray completo = leer(lector);
    // The full ticket charges the whole quantity, 3 by 15,50, not the 2 still to prepare. Price
    // and description together are cut or padded to 24 characters before the $ sign.
    EXPECT_TRUE(completo.contains("[3,00 X $ 15,50] Milanes$   46,50\n"));
    EXPECT_TRUE(completo.contains("[2,00 X $ 4,50] Cerveza $    9,00\n"));
    EXPECT_TRUE(completo.contains(QByteArray("[1,00 X $ 1,00] Sin art\xED$    1,00\n")));
    EXPECT_FALSE(completo.contains("Otro pedido"));
    // The total comes from the order's header; the lines add up to 56,50.
    EXPECT_TRUE(completo.contains("TOTAL $    55,50\n"));
    EXPECT_TRUE(completo.contains("Gracias\n"));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ImprimeEnComanderaTest, LasFallasDetienenElTicketYAvisanAlOperador) {
    struct Caso {
        const char* nombre;
        QString impresora, puerto, destino;
        QByteArray dispositivo;
        int respuesta;
        // When empty, only the appearance of one dialog is checked, not its contents.
        QString titulo;
        QString texto;  // the start of the message
    };
    const Caso casos[] = {
        {"no printer of that name", "BARRA", "COM9", "Comandera : COCINA", "/nonexistent/ttyZ", Dialogs::OK,
         "Aviso al operador!!! - 7", "No se ha configurado una comandera en este equipo"},
        {"\"Comandera\" alone names the printer Comandera", "BARRA", "COM9", "Comandera", "/nonexistent/ttyZ",
         Dialogs::OK, "Aviso al operador!!! - 7", "No se ha configurado"},
        {"port cannot open", "COCINA", "COM9", "Comandera : COCINA", "/nonexistent/ttyZ", Dialogs::OK,
         "Aviso al operador!!", "Error de Comunicacion con el Puerto seleccionado (COM9 ) verifiquelo"},
        {"no COM port", "COCINA", "LPT1", "Comandera : COCINA", "/nonexistent/ttyZ", Dialogs::Abort, "", ""},
    };
    for (const Caso& c : casos) {
        configurar(c.impresora, c.puerto);
        entorno.set("BUZON_COM9", c.dispositivo);
        // The reply has to be queued before printing, because the dialog opens inside the print
        // call.
        answers.answer(c.respuesta);
        // Dialogs pile up over the cases, so the count is taken anew to prove that each failure
        // shows exactly one.
        const size_t antes = answers.shown().size();
        ModImprimeEnComandera::ImprimeEnComandera(db, QStringLiteral("PE"), QStringLiteral("0001000000042"),
                                                  c.destino, false, false);
        ASSERT_EQ(answers.shown().size(), antes + 1) << c.nombre;
        const auto& caja = answers.shown().back();
        if (!c.titulo.isEmpty()) {
            EXPECT_EQ(caja.title, c.titulo) << c.nombre;
            EXPECT_TRUE(caja.text.startsWith(c.texto)) << c.nombre << ": " << caja.text.toStdString();
            // The mask keeps only the icon bits of the style, so the buttons do not affect the
            // comparison.
            EXPECT_EQ(caja.style & 0x70, Dialogs::Critical) << c.nombre;
        }
    }
}

}  // namespace
