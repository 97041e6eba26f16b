// The sample receipt end to end: its buffer and formulas, printed to PDF through the voucher
// printing with the shipped receipt definition, read back with pdftotext.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/EjemplosDocumentos.h"
#include "dataaccess/Transaction.h"
#include "printing/comprobantes/ImprimirComprobante.h"
#include "receipts/ReciboFixture.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"

namespace {

// -layout keeps what is printed side by side on one text line, which the row checks rely on; the
// final dash sends the text to standard output.
QString pdfATexto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not start. The returned text then fails the searches and
    // shows up in their messages.
    if (!p.waitForFinished(30000)) return QStringLiteral("(pdftotext no terminó)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Works on the program's sample documents, not on the small chart of ReciboTest.
class ReciboPdfTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        CarpetasReportes::setCarpetaInstalada(QStringLiteral(BUZON_TEST_DATA "/../../reportes"));
        // The printer is one shared instance, so it is reset before and after each test.
        ReportPrinter::instance().ResetAfterPrint(10);
        sesion.CfgCantidadDecimales = QStringLiteral("2");
        sesion.SeccionIni = QStringLiteral("PC|OPERADOR");
        Transaction t(db);
        AgregarEjemplosDocumentos(db);
        // The samples are committed here, before a test body reads them.
        t.commit();
    }
    void TearDown() override {
        ReportPrinter::instance().ResetAfterPrint(10);
        // The folder is static and would otherwise carry over into later tests.
        CarpetasReportes::setCarpetaInstalada(QString());
        SesionDatabaseTest::TearDown();
    }
};

// The sample CB: the applied invoice beside the cash line, the cheque on its own row, and the
// total in words.
TEST_F(ReciboPdfTest, ReciboDeEjemploEnPdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // Where CI is set, whatever its value, a missing tool fails the test; elsewhere the test
        // is skipped.
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "pdftotext is missing";
        GTEST_SKIP() << "pdftotext is missing";
    }
    const QString id = QStringLiteral("000100000001X");
    QStringList formulas{QString()};
    ASSERT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(QStringLiteral("CB"), id.left(4), id.mid(4, 8), id.right(1), QString(), formulas, 1, -1));
    // Element 0 plus the twelve formulas, handed on to the printing below.
    ASSERT_EQ(formulas.size(), 13);

    // The directory is deleted with this object, so the PDF has to be read before the test ends.
    QTemporaryDir salida;
    const QString pdf = salida.path() + QStringLiteral("/recibo.pdf");
    // File name and type are set before printing starts, since ImprimirComprobante receives only
    // the destination.
    ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileName"), pdf);
    ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileType"), 31);
    QStringList orden{QString()};
    QString seleccion;
    bool contable = false;
    qint16 destino = ReportPrinter::FileDestination;
    ImprimirComprobante(QStringLiteral("CB"), id, QStringLiteral("0"), QStringLiteral("CB"), orden, seleccion, formulas, destino, false,
                        QString(), QString(), contable, false);
    // Stops here, as searching the text of a file that does not exist would only bury the cause.
    ASSERT_TRUE(QFile::exists(pdf)) << "no PDF";
    const QString texto = pdfATexto(pdf);
    // Cash 400,00 and cheque 600,00 make the 1.000,00 that is also spelled out. Row amounts carry
    // no thousands point (1210,00), formula amounts do.
    for (const char* esperado : {"RECIBO", "Empresa de demostración S.A.", "FC-000100000001A", "1210,00", "Caja", "400,00",
                                 "Valores a depositar", "00012345", "Banco de la Nación Argentina", "600,00", "1.000,00",
                                 "Un Mil Pesos Con 00/100", "Cobranza recibo 0001-00000001"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
    // The cash line shares the invoice's row; the cheque has a row of its own.
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        // These checks act only on lines that are found; the loop above has already required both
        // texts to be present.
        if (l.contains(QStringLiteral("FC-000100000001A"))) {
            EXPECT_TRUE(l.contains(QStringLiteral("Caja"))) << l.toStdString();
        }
        if (l.contains(QStringLiteral("Valores a depositar"))) {
            EXPECT_FALSE(l.contains(QStringLiteral("FC-"))) << l.toStdString();
        }
    }
    // An error shown in a box would not by itself keep the PDF from being written, so the absence
    // of boxes is checked too.
    EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
}

// The receipt, payment-order and retention-certificate definitions read only tables and
// columns the schema has.
TEST_F(ReciboPdfTest, DefinicionesDeRecibosSeArmanContraElEsquema) {
    for (const char* nombre : {"CB", "CBCT", "CBFP", "LiqOPG", "OPG", "RETIGAN", "RETIVA", "RETIBR", "RETSUSS"}) {
        SCOPED_TRACE(nombre);
        // Caught inside the loop, and ADD_FAILURE does not return, so one bad definition does not
        // hide the ones after it.
        try {
            ReportPrinter::instance().Preparar(QStringLiteral(BUZON_TEST_DATA "/../../reportes/%1.json").arg(QLatin1String(nombre)), {}, QString(),
                                               {}, {});
        } catch (const BuzonError& e) {
            ADD_FAILURE() << e.info().description.toStdString();
        }
    }
}
