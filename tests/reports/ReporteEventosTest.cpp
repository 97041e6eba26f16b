/*
 * Drives the events report from the REPORTE button of frmeMail to its results: the preview window,
 * a saved PDF, a job in a CUPS queue, or error dialogs. SetUp stores 70 events, and the tests read
 * the text back from the preview or through pdftotext and compare it with the same list in name
 * order. ReportPrinter is a singleton that keeps its destination and printer between calls, so it
 * is reset before and after each test, and a test sets the destination before it presses the
 * button.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/RegistrarSubsistemas.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/CupsServer.h"
#include "mail_send/MailWindowTest.h"
#include "mail_send/frmeMail.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"
#include "reports/VistaPreviaReporte.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// The events editor's REPORTE with the definitions shipped with the program.
class ReporteEventosTest : public MailWindowTest {
protected:
    void SetUp() override {
        MailWindowTest::SetUp();
        ASSERT_TRUE(vacia.isValid() && salida.isValid());
        // The configured reports folder is an empty one, so no private definition can take the
        // place of the shipped report.
        ASSERT_TRUE(IniFile(DataFolder::file(QStringLiteral("QX000PR.INI"))).write(QStringLiteral("Reportes"), QStringLiteral("Carpeta"), vacia.path()));
        seed(QStringLiteral("CREATE TABLE IF NOT EXISTS TA_REPORTES (NOMBRE NVARCHAR(150) COLLATE SQLSERVER, Archivo NVARCHAR(250), "
                            "Archivo2 NVARCHAR(250), Archivo3 NVARCHAR(250), Archivo4 NVARCHAR(250));"));
        // Inserted out of order: the report sorts them by name.
        for (int i = kEventos; i >= 1; --i) {
            // Baja alternates with i, odd events 1 and even ones 0, so that both "Sí" and "No"
            // show up on the first page.
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento, De, Para, Baja, CodigoActivador) VALUES (?, ?, ?, ?, ?)"),
                   {evento(i), QStringLiteral("ventas@example.com"), QStringLiteral("copia%1@example.com").arg(i), i % 2, QStringLiteral("  FC")});
        }
        // As the program starts: every subsystem registered, the report printer among them.
        RegistrarSubsistemas();
        ReportPrinter::instance().ResetAfterPrint(10);
        ReportPrinter::instance().Destination = ReportPrinter::ScreenDestination;
    }
    // The INI file names a temporary folder that disappears with the fixture, so it is removed
    // before another test can read it.
    void TearDown() override {
        ReportPrinter::instance().ResetAfterPrint(10);
        ReportPrinter::instance().Destination = ReportPrinter::ScreenDestination;
        QFile::remove(DataFolder::file(QStringLiteral("QX000PR.INI")));
        MailWindowTest::TearDown();
    }

    // The tests count on this number filling exactly two pages and on 70 as the printed total;
    // changing it means changing those expectations.
    static constexpr int kEventos = 70;
    // Padding to three digits makes name order equal number order, as in Evento 007 before Evento
    // 010, and gives eventosEn a fixed pattern to find.
    static QString evento(int i) { return QStringLiteral("Evento %1").arg(i, 3, 10, QLatin1Char('0')); }
    static QStringList eventos() {
        QStringList out;
        for (int i = 1; i <= kEventos; ++i) out.append(evento(i));
        return out;
    }

    // The mailbox's "Evento" opens the editor by its registered name.
    void reporte() {
        // A failed ASSERT here leaves this helper but not the test that called it, so callers
        // check for the preview or the job themselves.
        auto* w = qobject_cast<frmeMail*>(Registro::abrirVentana(QStringLiteral("frmeMail")));
        ASSERT_NE(w, nullptr);
        activate(w);
        click(find<QToolButton>(find<QWidget>(w, "Tesmira1"), "REPORTE"));
    }

    // The events of a text in the order they appear, and the page lines.
    static QStringList eventosEn(const QString& texto) {
        // Repeats are kept, so an event printed twice makes the comparison with eventos() fail
        // just as a missing one does. The title's "Eventos" does not match, since a blank and
        // three digits must follow "Evento".
        QStringList out;
        static const QRegularExpression re(QStringLiteral("Evento \\d{3}"));
        for (auto it = re.globalMatch(texto); it.hasNext();) out.append(it.next().captured());
        return out;
    }
    static QString pdfATexto(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // If pdftotext is not installed or takes over 30 seconds the text is empty, and the
        // caller's comparisons fail instead of hanging.
        if (!p.waitForFinished(30000)) return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static void esElReporteDeEventos(const QString& texto) {
        EXPECT_EQ(eventosEn(texto), eventos());
        EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 2"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Página 2 de 2")));
        EXPECT_TRUE(texto.contains(QStringLiteral("copia70@example.com")));
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Cantidad de eventos:\\s+70"))));
    }

    QTemporaryDir vacia;
    QTemporaryDir salida;
};

TEST_F(ReporteEventosTest, ReporteAbreLaVistaPreviaConUnaLineaPorEventoYLaGuardaEnPdf) {
    reporte();
    VistaPreviaReporte* vista = ReportPrinter::instance().ultimaVista();
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_FALSE(vista->isModal());
    const DocumentoReporte& doc = vista->documento();
    // This has to be an ASSERT, because textos(1) below reads the second page.
    ASSERT_EQ(doc.paginas.size(), 2);
    const QStringList pagina1 = doc.textos(0), pagina2 = doc.textos(1);
    EXPECT_EQ(eventosEn((pagina1 + pagina2).join(QLatin1Char('\n'))), eventos());
    EXPECT_EQ(pagina1.count(QStringLiteral("Evento 001")), 1);  // one line per event
    EXPECT_TRUE(pagina1.contains(QStringLiteral("Página 1 de 2")));
    EXPECT_TRUE(pagina2.contains(QStringLiteral("Página 2 de 2")));
    EXPECT_EQ(pagina1.first(), "Eventos que ejecutan el envío de e-Mail en forma automática");  // the page header on every page
    EXPECT_EQ(pagina2.first(), "Eventos que ejecutan el envío de e-Mail en forma automática");
    EXPECT_TRUE(pagina1.contains(QStringLiteral("Sí")) && pagina1.contains(QStringLiteral("No")));

    auto* numero = find<QLabel>(vista, "NumeroPagina");
    // The label joins page and zoom, so one click on each button must move it from page 1 at 100%
    // to page 2 at 125%. Being the last page, it also disables Siguiente.
    EXPECT_EQ(numero->text(), "Página 1 de 2 - 100%");
    click(find<QToolButton>(vista, "Siguiente"));
    click(find<QToolButton>(vista, "Acercar"));
    EXPECT_EQ(numero->text(), "Página 2 de 2 - 125%");
    EXPECT_FALSE(find<QToolButton>(vista, "Siguiente")->isEnabled());

    // The file name is given without an extension, and the preview is expected to add .pdf. The
    // answer is queued before the click that opens the file dialog.
    const QString pdf = salida.path() + "/eventos";
    answers.answerFile(pdf);
    click(find<QToolButton>(vista, "GuardarPdf"));
    EXPECT_EQ(answers.last().kind, "file");
    esElReporteDeEventos(pdfATexto(pdf + ".pdf"));
}

TEST_F(ReporteEventosTest, ReporteImprimeEnLaColaDeCupsYUnaColaDesconocidaEsUnError) {
    CupsServer cups;
    BUZON_REQUIRE_SERVER(cups.start(QStringLiteral("Eventos")), cups);
    ReportPrinter::instance().Destination = ReportPrinter::PrinterDestination;
    reporte();
    // waitForJob gives the path of the PDF that reached the queue, or an empty string when none
    // did.
    const QString trabajo = cups.waitForJob();
    ASSERT_FALSE(trabajo.isEmpty()) << "no job reached the queue";
    esElReporteDeEventos(pdfATexto(trabajo));
    EXPECT_EQ(ReportPrinter::instance().ultimaVista(), nullptr);

    // A queue CUPS does not know is the caller's error, never a print on another printer.
    ReportPrinter& r = ReportPrinter::instance();
    // The destination is set again here, so the direct print does not depend on what the previous
    // report left in the singleton.
    r.Destination = ReportPrinter::PrinterDestination;
    r.PrinterName = QStringLiteral("NoExiste");
    try {
        r.PrintReport(QStringLiteral("e_chof"));
        ADD_FAILURE() << "printed on an unknown queue";
    } catch (const BuzonError& e) {
        EXPECT_EQ(e.info().description, "La impresora NoExiste no existe en el sistema de impresión");
    }
    // The queue by its name: the next job is the very next one, nothing came in between.
    r.PrinterName = QStringLiteral("Eventos");
    r.PrintReport(QStringLiteral("e_chof"));
    const QString siguiente = cups.waitForJob();
    // Job files are named by number, so after 12.pdf the next must be 13.pdf. A job created by the
    // failed print would leave a gap.
    EXPECT_EQ(QFileInfo(siguiente).fileName(), QString::number(QFileInfo(trabajo).baseName().toInt() + 1) + ".pdf");
    r.ResetAfterPrint(10);

    // The preview's own print button: the default printer, the pages it shows.
    r.Destination = ReportPrinter::ScreenDestination;
    reporte();
    ASSERT_NE(r.ultimaVista(), nullptr);
    click(find<QToolButton>(r.ultimaVista(), "Imprimir"));
    const QString desdeVista = cups.waitForJob();
    ASSERT_FALSE(desdeVista.isEmpty());
    esElReporteDeEventos(pdfATexto(desdeVista));
}

TEST_F(ReporteEventosTest, SinTablaDeReportesElErrorSeMuestraYNoSeImprimeNada) {
    // With the table gone, looking up the report's row fails first, and then the report itself is
    // not found. That makes two dialogs, so two answers are queued in that order, and the last
    // text shown belongs to the second.
    seed(QStringLiteral("DROP TABLE TA_REPORTES"));
    answers.answer(Dialogs::Abort);  // the choice of the report
    answers.answer(Dialogs::Abort);  // the report it could not find
    reporte();
    EXPECT_EQ(ReportPrinter::instance().ultimaVista(), nullptr);
    EXPECT_TRUE(answers.last().text.contains("No se encuentra el reporte")) << answers.last().text.toStdString();
}

}  // namespace
