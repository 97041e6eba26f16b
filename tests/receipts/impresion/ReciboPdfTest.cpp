// The sample receipt end to end: its buffer and formulas, printed to PDF through the voucher
// printing with the shipped receipt definition, read back with pdftotext.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/EjemplosDocumentos.h"
#include "dataaccess/Transaction.h"
#include "printing/comprobantes/ImprimirComprobante.h"
#include "receipts/ReciboFixture.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"

namespace {

QString pdfATexto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return QStringLiteral("(pdftotext no terminó)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ReciboPdfTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        CarpetasReportes::setCarpetaInstalada(QStringLiteral(BUZON_TEST_DATA "/../../reportes"));
        ReportPrinter::instance().ResetAfterPrint(10);
        sesion.CfgCantidadDecimales = QStringLiteral("2");
        sesion.SeccionIni = QStringLiteral("PC|OPERADOR");
        Transaction t(db);
        AgregarEjemplosDocumentos(db);
        t.commit();
    }
    void TearDown() override {
        ReportPrinter::instance().ResetAfterPrint(10);
        CarpetasReportes::setCarpetaInstalada(QString());
        SesionDatabaseTest::TearDown();
    }
    // Receipt or payment order `tc` of `id`: its buffer and formulas, printed to a PDF through
    // the voucher printing; the PDF's text, empty when none was written.
    QString imprimirEnPdf(const QString& tc, const QString& id, const QString& nombre) {
        QStringList formulas{QString()};
        EXPECT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(tc, id.left(4), id.mid(4, 8), id.right(1), QString(), formulas, 1, -1));
        EXPECT_EQ(formulas.size(), 13);
        const QString pdf = salida.filePath(nombre);
        ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileName"), pdf);
        ReportPrinter::instance().SetProperty(QStringLiteral("PrintFileType"), 31);
        QStringList orden{QString()};
        QString seleccion;
        bool contable = false;
        qint16 destino = ReportPrinter::FileDestination;
        ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, formulas, destino, false, QString(), QString(), contable,
                            false);
        return QFile::exists(pdf) ? pdfATexto(pdf) : QString();
    }
    QTemporaryDir salida;
};

// The sample CB: the applied invoice beside the cash line, the cheque on its own row, and the
// total in words.
TEST_F(ReciboPdfTest, ReciboDeEjemploEnPdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "pdftotext is missing";
        GTEST_SKIP() << "pdftotext is missing";
    }
    const QString texto = imprimirEnPdf(QStringLiteral("CB"), QStringLiteral("000100000001X"), QStringLiteral("recibo.pdf"));
    ASSERT_FALSE(texto.isEmpty()) << "no PDF";
    for (const char* esperado : {"RECIBO", "Empresa de demostración S.A.", "FC-000100000001A", "1210,00", "Caja", "400,00",
                                 "Valores a depositar", "00012345", "Banco de la Nación Argentina", "600,00", "1.000,00",
                                 "Un Mil Pesos Con 00/100", "Cobranza recibo 0001-00000001"}) {
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
    // The cash line shares the invoice's row; the cheque has a row of its own.
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        if (l.contains(QStringLiteral("FC-000100000001A"))) {
            EXPECT_TRUE(l.contains(QStringLiteral("Caja"))) << l.toStdString();
        }
        if (l.contains(QStringLiteral("Valores a depositar"))) {
            EXPECT_FALSE(l.contains(QStringLiteral("FC-"))) << l.toStdString();
        }
    }
    EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
}

// A payment order with "ImpresionPagosConSubReporte" = SI names the subreport OPGSR: the order
// prints with its entry lines below the body, each amount in its debit or credit column. Without
// the key the same order prints without them.
TEST_F(ReciboPdfTest, OrdenDePagoConSubreporte) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "pdftotext is missing";
        GTEST_SKIP() << "pdftotext is missing";
    }
    // The sample receipt becomes a payment order: same applications, same entry.
    for (const char* sql : {"UPDATE V_MV_CPTE SET TC = 'OPG' WHERE TC = 'CB'", "UPDATE MV_APLICACION SET TC = 'OPG', TC_PRINT = 'OPG' WHERE TC = 'CB'",
                            "UPDATE MV_ASIENTOS SET TC = 'OPG' WHERE TC = 'CB'"})
        db.Run(QString::fromLatin1(sql));
    auto imprimir = [&](const QString& nombre) {
        const QString texto = imprimirEnPdf(QStringLiteral("OPG"), QStringLiteral("000100000001X"), nombre);
        EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
        return texto;
    };
    const QString sinClave = imprimir(QStringLiteral("sin.pdf"));
    ASSERT_TRUE(sinClave.contains(QStringLiteral("ORDEN DE PAGO"))) << sinClave.toStdString();
    EXPECT_FALSE(sinClave.contains(QStringLiteral("Imputación contable")));

    db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('IMPRESIONPAGOSCONSUBREPORTE', 'DATOS', 'SI')"));
    const QString texto = imprimir(QStringLiteral("con.pdf"));
    ASSERT_TRUE(texto.contains(QStringLiteral("Imputación contable"))) << texto.toStdString();
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    const qsizetype desde = lineas.indexOf(QRegularExpression(QStringLiteral(".*Imputación contable.*")));
    // Where an account's amount ends on its line of the subreport: the column it was printed in.
    auto finDelImporte = [&](const QString& cuenta, const QString& importe) -> qsizetype {
        for (const QString& l : lineas.mid(desde))
            if (l.trimmed().startsWith(cuenta) && l.contains(importe)) return l.indexOf(importe) + importe.size();
        return -1;
    };
    const qsizetype proveedor = finDelImporte(QStringLiteral("C0001"), QStringLiteral("1.000,00"));
    const qsizetype caja = finDelImporte(QStringLiteral("1.1.01"), QStringLiteral("400,00"));
    const qsizetype cheque = finDelImporte(QStringLiteral("1.1.02"), QStringLiteral("600,00"));
    ASSERT_TRUE(proveedor > 0 && caja > 0 && cheque > 0) << texto.toStdString();
    // Cash and cheque in the debit column, the account's line to the right, in the credit one.
    EXPECT_EQ(caja, cheque);
    EXPECT_GT(proveedor, caja + 5) << texto.toStdString();
}

// The receipt, payment-order and retention-certificate definitions read only tables and
// columns the schema has.
TEST_F(ReciboPdfTest, DefinicionesDeRecibosSeArmanContraElEsquema) {
    for (const char* nombre : {"CB", "CBCT", "CBFP", "LiqOPG", "OPG", "OPGSR", "RETIGAN", "RETIVA", "RETIBR", "RETSUSS"}) {
        SCOPED_TRACE(nombre);
        try {
            ReportPrinter::instance().Preparar(QStringLiteral(BUZON_TEST_DATA "/../../reportes/%1.json").arg(QLatin1String(nombre)), {}, QString(),
                                               {}, {});
        } catch (const BuzonError& e) {
            ADD_FAILURE() << e.info().description.toStdString();
        }
    }
}
