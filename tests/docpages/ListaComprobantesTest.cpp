// The document list page against a small seeded set of documents: every filter as one table,
// the item lines, credit notes and cancelled documents, hostile text in each filter, and the
// error contract.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dataaccess/Transaction.h"
#include "docpages/GeneradorListaComprobantes.h"
#include "fixtures/PaginaDeReferencia.h"
#include "fixtures/SesionDatabaseTest.h"
#include "workstation/Windows1252.h"

namespace {

// Each test seeds five documents, has the generator write a list page into a temporary folder, and
// reads the file back as bytes. Those bytes are compared with a stored page, cut into rows, or
// reduced to the type and number carried by each row's link. Failures arrive through the error
// callback and gather in one list of messages, so a test checks the page and the number of
// messages separately. The list and the folder belong to the fixture, and neither outlives its
// test.
class ListaComprobantesTest : public SesionDatabaseTest {
protected:
    // The base SetUp runs first because the inserts below need its open database. The clock is
    // fixed so that code reading it sees the same moment on every run, which a comparison with a
    // stored page depends on.
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        QCoreApplication::setApplicationName(QStringLiteral("buzon"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 15)));
        ASSERT_TRUE(carpeta.isValid());
        ruta = carpeta.filePath("Lista.htm");
        // Currency codes are right-aligned in four characters, and the documents below carry the
        // same padded form. Their seller codes are padded likewise, which is why the filter case
        // with " 1 " is expected to find '   1'.
        db.Run("INSERT INTO ta_monedas (Codigo, Descripcion) VALUES ('   1', 'Pesos'), ('   2', 'Dólares')");
        // 1: an invoice with two equal lines and a third; 2: a credit note; 3: a cancelled
        // invoice with lines; 4: a payment order (never listed); 5: an invoice without lines,
        // with a Null cancelled flag and a currency missing from ta_monedas.
        db.Run("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, MONEDA, USUARIO, "
               "IdVendedor, ANULADA) VALUES "
               "('FC', '000100000001A', 0, '2026-12-01 10:30:00', 'C001', 'Cliente Uno', 1000, '   1', 'ana', '   1', 0), "
               "('NC', '000100000002A', 0, '2026-12-02 00:00:00', 'C001', 'Cliente Uno', 100, '   1', 'juan', '   2', 0), "
               "('FC', '000200000123B', 0, '2026-12-03 00:00:00', 'C002', 'Cliente O''Hara 50% _x', 500, '   2', 'ana', NULL, 1), "
               "('PG', '000100000009X', 0, '2026-12-04 00:00:00', 'C001', 'Cliente Uno', 70, '   1', 'ana', '   1', 0), "
               "('FC', '000100000003A', 0, '2026-12-05 00:00:00', 'C003', 'Otro <b>', 250.5, '   9', 'pedro', '   1', NULL)");
        // The two ART1 lines of the first invoice are equal in every inserted column, so a query
        // that dropped duplicates would lose one. The cancelled invoice gets two lines so that a
        // detailed list can prove they do not multiply its row.
        db.Run("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, COSTO, IMPORTE, "
               "TOTAL, ALICIVA) VALUES "
               "('FC', '000100000001A', 'ART1', 'Cable', 'UN', 2, 1, 10, 12.1, 21), "
               "('FC', '000100000001A', 'ART1', 'Cable', 'UN', 2, 1, 10, 12.1, 21), "
               "('FC', '000100000001A', 'ART2', 'Ficha', 'UN', 1, 3, 5, 6.05, 21), "
               "('NC', '000100000002A', 'ART3', 'Devolución', 'UN', 1, 50, 100, 121, 21), "
               "('FC', '000200000123B', 'ART1', 'Cable', 'UN', 4, 1, 20, 24.2, 21), "
               "('FC', '000200000123B', 'ART2', 'Ficha', 'UN', 4, 1, 20, 24.2, 21)");
    }

    // Answers every failure with 3, the Abort answer, so the list stops at its first error. The
    // callback captures the fixture and must not outlive it.
    ErrorReporterFn reportero() {
        return [this](const ErrorInfo& e, int, const QString& rutina) {
            errores << rutina + ": " + e.description;
            return 3;
        };
    }

    // The generator is a temporary, gone before the file is opened for reading. A file that cannot
    // be opened gives empty bytes, which look the same as a list without rows, so a test that must
    // tell them apart also checks errores or the page's ending.
    QByteArray lista(const FiltroListaComprobantes& f, const QString& destino = QString()) {
        const QString r = destino.isEmpty() ? ruta : destino;
        GeneradorListaComprobantes(sesion.ConexionPrincipal(), reportero(), escritor).Generar(r, "Comprobantes", f);
        QFile file(r);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The rows of a page: each row's line (after its "<TR>").
    static QStringList filas(const QByteArray& pagina) {
        QStringList r;
        // The generator puts "<TR>" on a line of its own, so a row is recognised by its first
        // cell. The prefix matches TableRow2 and TableRow3 alike but not the TableCaption cells of
        // the heading.
        for (const QString& l : Windows1252::decode(pagina).split("\r\n"))
            if (l.startsWith("<TD CLASS=TableRow")) r << l;
        return r;
    }
    // The documents listed, "TC ID" per row, in order.
    static QString documentos(const QByteArray& pagina) {
        // The closing quote in the pattern makes the second capture run to the end of the link, so
        // an identifier is never accepted cut short.
        static const QRegularExpression kEnlace("_TCorigen_(\\w+)_CpteOrigen_(\\w+)\"");
        QStringList r;
        for (const QString& f : filas(pagina)) {
            const auto m = kEnlace.match(f);
            // A row without a readable link becomes "?" instead of being skipped, so it makes the
            // comparison fail rather than vanish from the list.
            r << (m.hasMatch() ? m.captured(1) + ' ' + m.captured(2) : QStringLiteral("?"));
        }
        // Without rows the result is an empty string, the value the filter table uses for "nothing
        // listed".
        return r.join(',');
    }

    clsConsCptesVtas escritor;
    QTemporaryDir carpeta;
    QString ruta;
    // Messages add up over all the lists a test generates; a test that counts them for one later
    // step clears the list first.
    QStringList errores;
};

using F = FiltroListaComprobantes&;
// Starts from a default filter and lets the lambda change it by reference, so each case sets only
// the fields it is about and still fits in a table entry as one expression.
template <typename Fn>
FiltroListaComprobantes filtro(Fn ajustar) {
    FiltroListaComprobantes f;
    ajustar(f);
    return f;
}

TEST_F(ListaComprobantesTest, CadaFiltroListaSusComprobantes) {
    // In date order, as an unfiltered list must give them. The payment order of 04/12 is absent
    // even when its own type is asked for.
    const char* const todos = "FC 000100000001A,NC 000100000002A,FC 000200000123B,FC 000100000003A";
    // Both ends of a range are inclusive: "3/12/2026" keeps the invoice stored at midnight of that
    // day. The hostile account values are chosen to match nothing as plain text: "Z'..." sorts
    // after C003, and a value starting with an apostrophe sorts before C001. Any row listed would
    // mean the text had acted as part of the query.
    const struct {
        const char* caso;
        FiltroListaComprobantes filtro;
        // The documents expected without lines; the loop below derives the expectation with lines
        // from it.
        const char* documentos;
    } casos[] = {
        {"sin filtro: por fecha, sin PG", {}, todos},
        {"tipo FC", filtro([](F f) { f.Tc_Origen = "FC"; }), "FC 000100000001A,FC 000200000123B,FC 000100000003A"},
        {"tipo NC", filtro([](F f) { f.Tc_Origen = "NC"; }), "NC 000100000002A"},
        {"tipo PG lista como ningún tipo", filtro([](F f) { f.Tc_Origen = "PG"; }), todos},
        {"tipo OPG también", filtro([](F f) { f.Tc_Origen = "OPG"; }), todos},
        {"desde el 02/12", filtro([](F f) { f.Fecha_Desde = "02/12/2026"; }), "NC 000100000002A,FC 000200000123B,FC 000100000003A"},
        {"hasta el 03/12", filtro([](F f) { f.Fecha_Hasta = "3/12/2026"; }), "FC 000100000001A,NC 000100000002A,FC 000200000123B"},
        {"cuenta desde C002", filtro([](F f) { f.Cuenta_Desde = "C002"; }), "FC 000200000123B,FC 000100000003A"},
        {"cuenta hasta C001 sola", filtro([](F f) { f.Cuenta_Hasta = "C001"; }), "FC 000100000001A,NC 000100000002A"},
        {"cuentas C001 a C002", filtro([](F f) { f.Cuenta_Desde = "C001", f.Cuenta_Hasta = "C002"; }),
         "FC 000100000001A,NC 000100000002A,FC 000200000123B"},
        {"nombre exacto", filtro([](F f) { f.NombreLike = "Cliente Uno"; }), "FC 000100000001A,NC 000100000002A"},
        {"nombre con asterisco", filtro([](F f) { f.NombreLike = "Cliente*"; }), "FC 000100000001A,NC 000100000002A,FC 000200000123B"},
        {"nombre con % y _ y apóstrofo", filtro([](F f) { f.NombreLike = "*O'Hara 50% _x"; }), "FC 000200000123B"},
        {"un _ del patrón es literal", filtro([](F f) { f.NombreLike = "Client_*"; }), ""},
        {"sucursal 2 es 0002", filtro([](F f) { f.Suc_Origen = "2"; }), "FC 000200000123B"},
        {"número 123 es 00000123", filtro([](F f) { f.Numero_Origen = "123"; }), "FC 000200000123B"},
        {"letra", filtro([](F f) { f.Letra_Origen = "B"; }), "FC 000200000123B"},
        {"sucursal 0001 y número 2", filtro([](F f) { f.Suc_Origen = "0001", f.Numero_Origen = "2"; }), "NC 000100000002A"},
        {"usuario exacto", filtro([](F f) { f.Usuario = "ana"; }), "FC 000100000001A,FC 000200000123B"},
        {"usuario con asterisco", filtro([](F f) { f.Usuario = "j*"; }), "NC 000100000002A"},
        {"vendedor 1 como se guarda", filtro([](F f) { f.Vendedor = " 1 "; }), "FC 000100000001A,FC 000100000003A"},
        {"hostil: fecha", filtro([](F f) { f.Fecha_Desde = "01/12/2026' OR '1'='1"; }), ""},
        {"hostil: cuenta", filtro([](F f) { f.Cuenta_Desde = "Z' OR '1'='1"; }), ""},
        {"hostil: cuenta hasta", filtro([](F f) { f.Cuenta_Hasta = "' OR '1'='1"; }), ""},
        {"hostil: nombre", filtro([](F f) { f.NombreLike = "x' OR '1'='1"; }), ""},
        {"hostil: nombre con comodín", filtro([](F f) { f.NombreLike = "*' OR '1'='1"; }), ""},
        {"hostil: tipo", filtro([](F f) { f.Tc_Origen = "FC' OR '1'='1"; }), ""},
        {"hostil: sucursal", filtro([](F f) { f.Suc_Origen = "1' OR '1'='1"; }), ""},
        {"hostil: número", filtro([](F f) { f.Numero_Origen = "1') OR ('1'='1"; }), ""},
        {"hostil: letra", filtro([](F f) { f.Letra_Origen = "A' OR 'a'='a"; }), ""},
        {"hostil: usuario", filtro([](F f) { f.Usuario = "' OR 1=1 --"; }), ""},
        {"hostil: vendedor", filtro([](F f) { f.Vendedor = "1' OR '1'='1"; }), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (bool detalle : {false, true}) {
            // The table is const, so each run changes its own copy of the filter.
            FiltroListaComprobantes f = c.filtro;
            f.ConDetalle = detalle;
            QString esperado = QString::fromUtf8(c.documentos);
            // With lines the invoice with three lines (two of them equal) is listed three times.
            if (detalle)
                esperado.replace("FC 000100000001A", "FC 000100000001A,FC 000100000001A,FC 000100000001A");
            // Only the first invoice grows with lines: the credit note has one, the last invoice
            // none, and the cancelled one stays single despite its two. "tipo FC" therefore
            // expects three entries without lines and five with them.
            EXPECT_EQ(documentos(lista(f)), esperado) << (detalle ? "con detalle" : "sin detalle");
        }
    }
    // The hostile date is no date: it stops its list with one message each time.
    ASSERT_EQ(errores.size(), 2) << errores.join('\n').toStdString();
    EXPECT_TRUE(errores[0].startsWith("Generar: La fecha desde \"01/12/2026' OR '1'='1\"")) << errores[0].toStdString();
    // All five seeded documents, the payment order included, are still stored after the hostile
    // filters have run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CPTE").toInt(), 5);
}

TEST_F(ListaComprobantesTest, PaginaConLineasNotaDeCreditoYAnulado) {
    FiltroListaComprobantes conLineas;
    conLineas.ConDetalle = true;
    const QByteArray pagina = lista(conLineas);
    comparaConReferencia(pagina, QStringLiteral(BUZON_TEST_DATA "/docpages/lista_comprobantes_con_lineas.htm"));
    const QStringList r = filas(pagina);
    // Three rows for the first invoice (0 to 2), then the credit note (3), the cancelled invoice
    // (4) and the invoice without lines (5). The checks below rely on these positions.
    ASSERT_EQ(r.size(), 6);
    // The credit note negated, its line too; the currency named.
    EXPECT_TRUE(r[3].contains("<TD CLASS=TableRow3 align=right> -100</TD>")) << r[3].toStdString();
    // Quantity, amount and total change sign, 1, 100 and 121 becoming -1, -100 and -121, while the
    // tax rate stays 21.
    EXPECT_TRUE(r[3].contains("<TD CLASS=TableRow3> Pesos</TD> <TD CLASS=TableRow2>ART3</TD><TD CLASS=TableRow2>Devolución</TD>"
                              "<TD CLASS=TableRow2>UN</TD><TD CLASS=TableRow2>-1</TD><TD CLASS=TableRow2>-100</TD>"
                              "<TD CLASS=TableRow2>-121</TD><TD CLASS=TableRow2>21</TD></TR>"))
        << r[3].toStdString();
    // The cancelled invoice: once, grey, nine cells, no currency, no lines.
    EXPECT_TRUE(r[4].startsWith("<TD CLASS=TableRow2>03/12/2026</TD>")) << r[4].toStdString();
    // An ordinary row has ten cells before its line cells; this one lacks the currency and the
    // seven line cells, even though lines were asked for.
    EXPECT_EQ(r[4].count("<TD"), 9);
    EXPECT_TRUE(r[4].endsWith("<TD CLASS=TableRow2> 1</TD></TR>"));
    // No lines, a Null flag (not cancelled), a currency nobody named, markup in the name.
    EXPECT_TRUE(r[5].contains("<TD CLASS=TableRow3>Otro &lt;b&gt;</TD><TD CLASS=TableRow3 align=right> 250,5</TD>"))
        << r[5].toStdString();
    // The seven empty cells stand where an item line would be, so the row keeps as many columns as
    // its neighbours. The Null flag is written as 0.
    EXPECT_TRUE(r[5].endsWith("<TD CLASS=TableRow3> 0</TD><TD CLASS=TableRow3> </TD> " + QString("<TD CLASS=TableRow2></TD>").repeated(7) +
                              "</TR>"))
        << r[5].toStdString();

    // Without lines: ten cells an ordinary row, the Dollar currency not asked for.
    const QStringList sin = filas(lista({}));
    // A default filter asks for no lines, so the first invoice takes one row instead of three.
    ASSERT_EQ(sin.size(), 4);
    EXPECT_TRUE(sin[0].endsWith("<TD CLASS=TableRow3> ana</TD><TD CLASS=TableRow3> 0</TD><TD CLASS=TableRow3> Pesos</TD></TR>"))
        << sin[0].toStdString();
    EXPECT_EQ(sin[0].count("<TD"), 10);

    // No row: the caption row, no closing table, and the closing note.
    FiltroListaComprobantes nadie;
    nadie.NombreLike = "Nadie";
    const QString vacia = Windows1252::decode(lista(nadie));
    EXPECT_TRUE(vacia.endsWith("<TD CLASS=TableCaption> Moneda </TD>\r\n</TR>\r\n<BR>Se resaltan los comprobantes anulado<BR>"
                               "</body></html>\r\n"))
        << vacia.toStdString();
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

// The inner list is run by a separate generator object, so what refuses it cannot be state held by
// one instance alone.
TEST_F(ListaComprobantesTest, UnErrorCierraLaPaginaYUnaListaNoEmpiezaDentroDeOtra) {
    // A list asked for from inside the error box of another is not started; the first keeps
    // what it wrote before its error, and one box was shown.
    const QString otra = carpeta.filePath("Otra.htm");
    int llamadas = 0;
    GeneradorListaComprobantes g(
        sesion.ConexionPrincipal(),
        [&](const ErrorInfo& e, int, const QString& rutina) {
            // The inner generator reports through reportero, which does not count here but does
            // add to errores. One call and one message together show that the refused list raised
            // no box of its own.
            ++llamadas;
            errores << rutina + ": " + e.description;
            GeneradorListaComprobantes(sesion.ConexionPrincipal(), reportero(), escritor).Generar(otra, "Otra", {});
            return 3;
        },
        escritor);
    FiltroListaComprobantes mala;
    // Well formed as a date but not in the calendar, so it is rejected for its value and not its
    // shape.
    mala.Fecha_Hasta = "31/02/2026";
    g.Generar(ruta, "Comprobantes", mala);
    EXPECT_EQ(llamadas, 1);
    EXPECT_FALSE(QFile::exists(otra));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString pagina = Windows1252::decode(f.readAll());
    // The page stops right after the caption row. An empty list that succeeds goes on to the
    // closing note and "</body></html>".
    EXPECT_TRUE(pagina.endsWith("<TD CLASS=TableCaption> Moneda </TD>\r\n</TR>\r\n")) << pagina.toStdString();
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].contains("31/02/2026"));
    // The next list runs.
    lista({}, otra);
    // The file was absent a moment ago, so its existence proves that the block on nested lists was
    // lifted after the aborted one.
    EXPECT_TRUE(QFile::exists(otra));

    // A page that cannot be written is one failure, one box.
    errores.clear();
    lista({}, carpeta.filePath("no-existe/Lista.htm"));
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_TRUE(errores[0].contains("no-existe/Lista.htm"));
}

TEST_F(ListaComprobantesTest, UnaListaLargaSeGuardaEntera) {
    // A list of some megabytes goes to the file in pieces: every row arrives, once, in order.
    const QString nombre = QString("Cliente de nombre largo ").repeated(20);
    {
        Transaction guard(db);
        // Numbers are padded to eight digits: 1 gives 000700000001A. All rows share one date, so
        // their expected order rests on what follows the date in the sorting.
        for (int i = 1; i <= 3000; ++i)
            db.Run("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, MONEDA) VALUES "
                   "('FC', ?, 0, '2026-11-01 00:00:00', 'C009', ?, ?, '   1')",
                   {QString("0007%1A").arg(i, 8, 10, QLatin1Char('0')), nombre, i});
        guard.commit();
    }
    FiltroListaComprobantes f;
    // No other seeded document uses C009, so equal bounds select exactly these 3000 rows.
    f.Cuenta_Desde = f.Cuenta_Hasta = "C009";
    const QByteArray pagina = lista(f);
    // 2 << 20 is 2,097,152 bytes. The names alone give 24 x 20 x 3000 = 1,440,000, and the markup
    // the rest. The check keeps the test meaningful if the rows ever become shorter.
    EXPECT_GT(pagina.size(), 2 << 20);
    const QStringList r = filas(pagina);
    ASSERT_EQ(r.size(), 3000);
    // First, middle and last row: index 1499 must hold number 00001500, so a lost or repeated
    // piece before it would shift the match.
    for (int i : {0, 1499, 2999})
        EXPECT_TRUE(r[i].contains(QString("_CpteOrigen_0007%1A").arg(i + 1, 8, 10, QLatin1Char('0')))) << i;
    // Counts the row openings in the raw bytes, independently of how filas recognises a row.
    EXPECT_EQ(pagina.count("<TR>\r\n"), 3000);
    EXPECT_TRUE(pagina.endsWith("</TR>\r\n</TABLE>\r\n<BR>Se resaltan los comprobantes anulado<BR></body></html>\r\n"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

}  // namespace
