// The voucher printing against the real report engine and the shipped definitions: the sample
// invoice to PDF (read back with pdftotext, its QR with pdftoppm and zbarimg), the kitchen
// printers as two CUPS queues, and every shipped definition laid out against the schema.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "app/EjemplosDocumentos.h"
#include "core/Sesion.h"
#include "dataaccess/Transaction.h"
#include "fixtures/CupsServer.h"
#include "fixtures/ScriptedAnswerer.h"
#include "fixtures/SesionDatabaseTest.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "printing/ImpresionRegistrada.h"
#include "printing/comprobantes/ImprimirComprobante.h"
#include "printing/comprobantes/ImprimirOT.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"
#include "workstation/DataFolder.h"

namespace {

// Four digits of branch, eight of number and the letter, the parts buffer() cuts it into.
const QString kFacturaPdf = QStringLiteral("000100000001A");

// The final "-" sends the text to standard output, and -layout keeps the columns of the page. A
// tool that does not start or runs past 30 seconds gives a fixed text instead, which then shows in
// the messages of the failed searches.
QString pdfATexto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return QStringLiteral("(pdftotext no terminó)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool hay(const char* programa) { return !QStandardPaths::findExecutable(QLatin1String(programa)).isEmpty(); }

}  // namespace

// Gives each test a database with the sample documents and the shipped report definitions. A
// voucher is printed in two steps, buffer() and then imprimir(), because the print works from the
// rows that the first step writes.
class ImprimirComprobantePdfTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        // The base goes first: the session and the database used below come from it.
        SesionDatabaseTest::SetUp();
        CarpetasReportes::setCarpetaInstalada(QStringLiteral(BUZON_TEST_DATA "/../../reportes"));
        // The report engine is one instance for the whole process, so it is reset here and again
        // in TearDown to keep one test's destination and file from reaching the next.
        ReportPrinter::instance().ResetAfterPrint(10);
        sesion.CfgCantidadDecimales = QStringLiteral("2");
        sesion.SeccionIni = BufferImpresion::ClaveUsuario().toUpper().left(50);
        Transaction t(db);
        AgregarEjemplosDocumentos(db);
        // The electronic forms' folder as the Windows suite wrote it: the form is found by name.
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('RUTA_FORMULARIOS_EFACTURA', 'DATOS', 'C:\\Formularios')"));
        t.commit();
    }
    void TearDown() override {
        // An answer left over means that a dialog the test expected was never shown.
        EXPECT_FALSE(ScriptedAnswerer::instance().unusedAnswers());
        ReportPrinter::instance().ResetAfterPrint(10);
        // Process-wide settings are put back before the base class takes down the session.
        CarpetasReportes::setCarpetaInstalada(QString());
        SesionDatabaseTest::TearDown();
    }

    // The buffer of one voucher, as the print run writes it; a run that wrote no supply rows
    // fails here rather than print a voucher without its items.
    void buffer(const QString& tc, const QString& id) {
        QString tipo = tc;
        // For 000100000001A this passes 0001, 00000001 and A. The identifier must have its full 13
        // characters, since the cuts are by position.
        const ResultadoGeneracion r = GeneraAuxiliarComprobantes(tipo, id.left(4), id.mid(4, 8), id.mid(12, 1), QStringLiteral("0"), 3,
                                                                 {}, {}, {}, {}, {}, {}, {}, false);
        ASSERT_TRUE(r.aceptada) << r.motivo.toStdString();
        ASSERT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TIPO = 'IN' AND IDCOMPROBANTE = '%1'").arg(id)).toInt(), 0)
            << "the run wrote no supply rows";
    }
    void imprimir(const QString& tc, const QString& id, qint16 destino) {
        QStringList orden{QString()};
        QString seleccion;
        bool contable = false;
        ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, {QString()}, destino, false, QString(), QString(), contable,
                            false);
    }
    // Removed with its contents when the fixture is destroyed, so PDFs and page pictures do not
    // outlive their test.
    QTemporaryDir salida;
};

// The sample invoice A to PDF: company, customer, items, total in words, CAE, and the QR that
// decodes to the agency's address.
TEST_F(ImprimirComprobantePdfTest, FacturaDeEjemploEnPdfConSuQr) {
    // A missing tool skips the test on a developer's machine but fails it where CI is set, so the
    // build server cannot pass without having read the PDF.
    for (const char* p : {"pdftotext", "pdftoppm", "zbarimg"}) {
        if (!hay(p)) {
            if (qEnvironmentVariableIsSet("CI")) FAIL() << p << " is missing";
            GTEST_SKIP() << p << " is missing";
        }
    }
    buffer(QStringLiteral("FC"), kFacturaPdf);
    const QString pdf = salida.path() + QStringLiteral("/factura.pdf");
    // The target file is a property of the engine and not an argument of the print, so it must be
    // set before imprimir().
    ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileName"), pdf);
    ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileType"), 31);
    imprimir(QStringLiteral("FC"), kFacturaPdf, ReportPrinter::FileDestination);
    ASSERT_TRUE(QFile::exists(pdf)) << "no PDF";
    const QString texto = pdfATexto(pdf);
    // The search ignores case. The 14-digit number is the same one the QR must carry as codAut
    // further down.
    for (const char* esperado : {"Empresa de demostración S.A.", "FACTURA", "ORIGINAL", "Cable UTP categoría 6 (metro)", "Conector RJ45",
                                 "76483921045532", "MIL DOSCIENTOS DIEZ", "Página 1 de 1"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado), Qt::CaseInsensitive)) << esperado << "\n" << texto.toStdString();
    }
    QProcess ppm;
    // With -singlefile pdftoppm writes one page and adds no page number to the name, so the
    // picture is exactly pagina.png. The 300 dpi keep the small squares of the QR sharp enough to
    // decode.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                           salida.path() + QStringLiteral("/pagina")});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    QProcess zbar;
    // With --raw zbarimg prints only the decoded data, without the symbol type in front, so the
    // result can be compared from its first character.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), salida.path() + QStringLiteral("/pagina.png")});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    const QByteArray leido = zbar.readAllStandardOutput().trimmed();
    const QByteArray guardado =
        scalar(QStringLiteral("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE IdComprobante = '%1'").arg(kFacturaPdf))
            .toByteArray();
    // Checked before the scanned text, so a QR that was never stored fails here and one that did
    // not print or scan fails on the next line.
    ASSERT_FALSE(guardado.isEmpty());
    ASSERT_TRUE(leido.startsWith("https://www.afip.gob.ar/fe/qr/?p=")) << leido.toStdString();
    // Adding 3 skips the characters "?p="; what follows is the JSON in base64.
    const QByteArray json = QByteArray::fromBase64(leido.mid(leido.indexOf("?p=") + 3));
    // Matching the digits right after the colon also requires the value to be a JSON number, since
    // a quoted one would not match.
    EXPECT_TRUE(json.contains("\"cuit\":30712345671")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"codAut\":76483921045532")) << json.toStdString();
}

// The agency's logo is a file of the program's folder: the sample invoice (of December 2026)
// prints ARCA.PNG beside its QR, not AFIP.PNG; without the file it prints without the logo and
// without an empty box in its place, and nothing is asked.
TEST_F(ImprimirComprobantePdfTest, ElLogoDeLaAgenciaSeImprimeSoloSiEstaEnLaCarpetaDelPrograma) {
    if (!hay("pdftoppm")) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "pdftoppm is missing";
        GTEST_SKIP() << "pdftoppm is missing";
    }
    const QString arca = DataFolder::file(QStringLiteral("ARCA.PNG")), afip = DataFolder::file(QStringLiteral("AFIP.PNG"));
    // Runs on every way out, a failed assertion included, so the logos do not stay in the
    // program's folder for other tests. Removing a file that is already gone does no harm.
    const auto quitar = qScopeGuard([&] {
        QFile::remove(arca);
        QFile::remove(afip);
    });
    // Each logo is one plain colour, green for ARCA and blue for AFIP, so the colour of the pixels
    // on the page tells which file was printed.
    for (const auto& [ruta, color] : {std::pair{arca, QColor(0, 160, 0)}, std::pair{afip, QColor(0, 0, 160)}}) {
        QImage logo(120, 48, QImage::Format_RGB32);
        logo.fill(color);
        ASSERT_TRUE(logo.save(ruta));
    }
    // Writes the buffer again for each print and names the files after the argument, so the two
    // pages do not overwrite each other. A page that could not be read comes back as a null image,
    // which the callers assert on.
    auto pagina = [&](const QString& nombre) {
        buffer(QStringLiteral("FC"), kFacturaPdf);
        const QString pdf = salida.filePath(nombre + QStringLiteral(".pdf"));
        ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileName"), pdf);
        ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileType"), 31);
        imprimir(QStringLiteral("FC"), kFacturaPdf, ReportPrinter::FileDestination);
        QProcess ppm;
        ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                               salida.filePath(nombre)});
        EXPECT_TRUE(ppm.waitForFinished(60000));
        return QImage(salida.filePath(nombre + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
    };
    // Where the pixels of a colour are; an empty rectangle when there are none.
    auto donde = [](const QImage& img, auto esDelColor) {
        // Starts empty and grows to the smallest rectangle holding the matching pixels: (5,5) and
        // (8,6) give one at (5,5), 4 wide and 2 high.
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (esDelColor(img.pixelColor(x, y))) r |= QRect(x, y, 1, 1);
        return r;
    };
    const QImage con = pagina(QStringLiteral("con_logo"));
    ASSERT_FALSE(con.isNull());
    // The limits leave room for colours changed by drawing and scaling: the logo's green of 160
    // passes 120, with red and blue at 0.
    const QRect logo = donde(con, [](const QColor& c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; });
    ASSERT_TRUE(logo.width() > 10 && logo.height() > 4) << "ARCA's logo is not on the page";
    EXPECT_TRUE(donde(con, [](const QColor& c) { return c.blue() > 120 && c.red() < 60 && c.green() < 60; }).isEmpty())
        << "AFIP's logo printed on a voucher of ARCA's time";

    // Only ARCA's file goes. AFIP's stays, so printing it as a replacement would also be caught:
    // its blue has a lightness of 80, well under the 245 looked for below.
    QFile::remove(arca);
    const QImage sin = pagina(QStringLiteral("sin_logo"));
    ASSERT_FALSE(sin.isNull());
    // Three pixels more on each side take in the border of an empty box drawn around the logo's
    // place.
    const QRect lugar = logo.adjusted(-3, -3, 3, 3);
    EXPECT_TRUE(donde(sin.copy(lugar), [](const QColor& c) { return c.lightness() < 245; }).isEmpty())
        << "something is drawn where the logo would be";
    EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
}

// Two kitchen printers, two CUPS queues: each receives the order note with exactly its items.
TEST_F(ImprimirComprobantePdfTest, DosColasDeCocinaRecibenSusItems) {
    CupsServer cups;
    BUZON_REQUIRE_SERVER(cups.start(QStringLiteral("Caja")), cups);
    ASSERT_TRUE(cups.addQueue(QStringLiteral("Cocina")) && cups.addQueue(QStringLiteral("Barra"))) << cups.failure().toStdString();
    const QString np = QStringLiteral("000100000077X");
    // Pizza and flan are of category 1 and wine of category 2. The two NPS_IMPRESION rows give
    // each printer its categories, "1|" and "2|", and name the queue with or without a port. The
    // TA_CONFIG_IMP_CPTE row sends the complete note to Caja.
    seed(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, SISTEMA) VALUES ('NP', 'VENTAS');"
                        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, UNEGOCIO, NOMBRE, Fecha, Importe) "
                        "VALUES ('NP', '000100000077X', 0, '0001', '00000077', 'X', '   1', 'Mesa 4', '2026-12-01 21:00:00', 0);"
                        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, idrubro) VALUES ('PIZZA', 'Pizza napolitana', '   1'), "
                        "('FLAN', 'Flan casero', '   1'), ('VINO', 'Vino malbec', '   2');"
                        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, IMPORTE, TOTAL) VALUES "
                        "('NP', '000100000077X', 0, 'PIZZA', 'Pizza napolitana', 1, 10, 10), ('NP', '000100000077X', 0, 'VINO', 'Vino malbec', 1, 5, 5), "
                        "('NP', '000100000077X', 0, 'FLAN', 'Flan casero', 2, 3, 6);"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('NPS_IMPRESION_COCINA', 'DATOS', 'Cocina|COM1', '1|'), "
                        "('NPS_IMPRESION_BARRA', 'DATOS', 'Barra', '2|');"
                        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, Impresora, CantCopias, DestinoDefault) VALUES ('NP', 'X', 'Caja|LPT1', 1, 'Impresora');"));
    buffer(QStringLiteral("NP"), np);
    imprimir(QStringLiteral("NP"), np, -1);
    // Jobs reach the queues after the print call has returned, so each one is waited for before
    // its PDF is read.
    ASSERT_TRUE(cups.waitForJobsOf(QStringLiteral("Cocina"), 1)) << "nothing reached the kitchen";
    ASSERT_TRUE(cups.waitForJobsOf(QStringLiteral("Barra"), 1)) << "nothing reached the bar";
    const QString caja = cups.waitForJob();
    ASSERT_FALSE(caja.isEmpty());
    // Caja's note must hold all three items, which shows that an item absent from a kitchen note
    // was left out by its category and not lost from the voucher.
    const QString todo = pdfATexto(caja), cocina = pdfATexto(cups.jobsOf(QStringLiteral("Cocina")).value(0)),
                  barra = pdfATexto(cups.jobsOf(QStringLiteral("Barra")).value(0));
    for (const char* item : {"Pizza napolitana", "Vino malbec", "Flan casero"}) EXPECT_TRUE(todo.contains(QLatin1String(item))) << item;
    EXPECT_TRUE(cocina.contains(QStringLiteral("Pizza napolitana")) && cocina.contains(QStringLiteral("Flan casero"))) << cocina.toStdString();
    EXPECT_FALSE(cocina.contains(QStringLiteral("Vino malbec")));
    EXPECT_TRUE(barra.contains(QStringLiteral("Vino malbec"))) << barra.toStdString();
    EXPECT_FALSE(barra.contains(QStringLiteral("Pizza")) || barra.contains(QStringLiteral("Flan")));
    // One job per queue: a printer gets a single note for its items, not one for each item.
    EXPECT_EQ(cups.jobsOf(QStringLiteral("Cocina")).size(), 1);
    EXPECT_EQ(cups.jobsOf(QStringLiteral("Barra")).size(), 1);
}

// Every shipped definition reads only tables and columns the schema has.
TEST_F(ImprimirComprobantePdfTest, DefinicionesEntregadasSeArmanContraElEsquema) {
    const QDir dir(QStringLiteral(BUZON_TEST_DATA "/../../reportes"));
    const QStringList archivos = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Without a minimum count, a wrong or empty folder would pass with no definition checked.
    ASSERT_GT(archivos.size(), 40);
    for (const QString& f : archivos) {
        // Caught inside the loop so that one bad definition is reported by name and the rest are
        // still checked.
        try {
            ReportPrinter::instance().Preparar(dir.filePath(f), {}, QString(), {}, {});
        } catch (const BuzonError& e) {
            ADD_FAILURE() << f.toStdString() << ": " << e.info().description.toStdString();
        }
    }
}

// The task window's "Imprimir OT": the work order with only its task, at the engine's current
// destination; a complement that is no number gives its reason and prints nothing.
TEST_F(ImprimirComprobantePdfTest, ImprimirOTConSuTarea) {
    // Takes the place of the report engine from here until it is destroyed at the end of the test,
    // so nothing is really printed.
    ImpresionRegistrada motor;
    // Assigning the field adds no line to llamadas, so the "destino 1" looked for below can only
    // come from ImprimirOT.
    motor.destino = ReportPrinter::PrinterDestination;
    // The blanks around the task number are deliberate input. Branch, number and letter are joined
    // into 000100000001X, as the expected selection shows.
    ImprimirOT(QStringLiteral(" 2 "), QStringLiteral("00000001"), QStringLiteral("0001"), QStringLiteral("X"), QStringLiteral("0"));
    ASSERT_EQ(motor.impresiones().size(), 1);
    EXPECT_TRUE(motor.impresiones()[0].startsWith(
        QStringLiteral("OT-X |  {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000001X' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0")))
        << motor.impresiones()[0].toStdString();
    EXPECT_TRUE(motor.llamadas.contains(QStringLiteral("destino 1")));
    // Task 2 was asked for, so no row of task 1 may be in the buffer.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TIPO = 'TA' AND TRIM(COLUMNA1) = '1'")).toInt(), 0);

    // Forgets the first print, so the empty list below speaks only of the second call.
    motor.llamadas.clear();
    // The answer must be queued before the call that shows the message; TearDown fails if it is
    // not used.
    ScriptedAnswerer::instance().answer(Dialogs::OK);
    ImprimirOT(QStringLiteral("2"), QStringLiteral("00000001"), QStringLiteral("0001"), QStringLiteral("X"), QStringLiteral("uno"));
    EXPECT_TRUE(motor.impresiones().isEmpty());
    EXPECT_EQ(ScriptedAnswerer::instance().last().title, QStringLiteral("Imprimir OT"));
}
