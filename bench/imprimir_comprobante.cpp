// The sample invoice grown to 1,000 supply lines, printed to PDF end to end (buffer run and
// voucher printing), against the buffer run plus the report engine's render of the same rows
// to PDF, measured apart, in the same run. Rounds alternate the two sides; the line prints the
// ratio of the fastest rounds and the median of the rounds' ratios.
// Run by hand: build/bench/imprimir_comprobante [rounds]
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/EjemplosDocumentos.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "printing/comprobantes/ImprimirComprobante.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

constexpr int kLineas = 1000;
// The invoice's key is its branch, number and letter run together: 0001, 00000001 and A, the same
// pieces passed to GeneraAuxiliarComprobantes below.
const QString kFactura = QStringLiteral("000100000001A");

// The buffer of the invoice. While the buffer run writes no supply rows of its own, they are
// added here the way the supply step writes them, on both sides alike.
void buffer(DataAccess& db) {
    QString tc = QStringLiteral("FC");
    GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("A"), QStringLiteral("0"), 3, {}, {}, {}, {},
                               {}, {}, {}, false);
    Recordset hay;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TIPO = 'IN'"), hay);
    // Any IN row already in the table ends the work here, so the supply lines are not entered
    // twice.
    if (hay.Fields(0).Value().toInt() > 0) return;
    hay.Close();
    Transaction t(db);
    Recordset rs;
    // The lines are read once, in ID order, so a forward-only, read-only recordset is enough.
    db.OpenRecordset(
        QStringLiteral(
            "SELECT IDARTICULO, DESCRIPCION, CANTIDAD, IMPORTE, TOTAL FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND "
            "IDCOMPROBANTE = ? ORDER BY ID"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {kFactura});
    // The rows must carry this same user key, because the report selection built in main filters
    // the buffer by it.
    const QString usuario = BufferImpresion::ClaveUsuario();
    for (; !rs.Eof(); rs.MoveNext()) {
        BufferImpresion::AgregarFila(db, {{"Usuario", usuario}, {"TC", "FC"}, {"IdComprobante", kFactura}, {"IdComplemento", 0}, {"Tipo", "IN"},
                                          {"Columna1", rs.text("IDARTICULO")}, {"Columna2", rs.text("DESCRIPCION")},
                                          {"Columna4", rs.text("CANTIDAD")}, {"Columna5", rs.text("IMPORTE")}, {"Columna6", rs.text("TOTAL")}});
    }
    // The rows just added have no heading, amount in words or payment text. MAX skips nulls, so
    // each subquery picks up the value the buffer's other rows hold and copies it to every IN row.
    db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET ENCABEZADO = (SELECT MAX(ENCABEZADO) FROM AUX_MV_CPTE), "
                          "IMPORTEENLETRAS = (SELECT MAX(IMPORTEENLETRAS) FROM AUX_MV_CPTE), FORMADEPAGO = (SELECT MAX(FORMADEPAGO) FROM AUX_MV_CPTE) "
                          "WHERE TIPO = 'IN'"));
    t.commit();
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 5);
    // The macro comes from the build and must expand to a string literal, as QStringLiteral takes
    // nothing else.
    CarpetasReportes::setCarpetaInstalada(QStringLiteral(BUZON_REPORTES_FUENTE));

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_impresion"));
    if (!base) return 1;
    DataAccess& db = *base;
    Sesion& sesion = Sesion::instance();
    sesion.CfgCantidadDecimales = QStringLiteral("2");
    sesion.SeccionIni = BufferImpresion::ClaveUsuario().toUpper().left(50);
    {
        Transaction t(db);
        AgregarEjemplosDocumentos(db);
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('RUTA_FORMULARIOS_EFACTURA', 'DATOS', 'C:\\Formularios')"));
        // Starts at 3, counting on the sample invoice to bring the first two lines: i = 3 to 1000
        // adds 998, which makes kLineas in all.
        for (int i = 3; i <= kLineas; ++i) {
            db.Run(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                                  "IMPORTE, TOTAL) VALUES ('FC', ?, 0, ?, ?, 'UN', 1, 10, 10)"),
                   {kFactura, QStringLiteral("ART%1").arg(i), QStringLiteral("Artículo de prueba número %1").arg(i)});
        }
        t.commit();
    }
    const QString pdf = entorno.datos.path() + QStringLiteral("/factura.pdf");
    // Used by the reference side only. Both values go in through one arg call, so a percent sign
    // inside the user key would not be taken for another place to fill.
    const QString seleccion = QStringLiteral(" {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '%1' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND "
                                             "{Aux_MV_CPte.USUARIO} = '%2'")
                                  .arg(kFactura, BufferImpresion::ClaveUsuario());
    ReportPrinter& r = ReportPrinter::instance();
    // Looked up once before the rounds, so the reference's render time does not include finding
    // the form.
    const QString formulario = r.Ubicar(QStringLiteral("eFC-A"));

    std::vector<double> total, partes, ratios;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        // Removed first, so that the file's existence after the print proves this round wrote it.
        QFile::remove(pdf);
        const double a = elapsedMs([&] {
            buffer(db);
            // ImprimirComprobante is given neither the path nor the printer, so the output file
            // and its type have to be set on the shared ReportPrinter before the call.
            r.SetProperty(QStringLiteral("PrintFileName"), pdf);
            r.SetProperty(QStringLiteral("PrintFileType"), 31);
            // These variables are made anew in each round, so nothing left in them by one print
            // reaches the next.
            QStringList orden{QString()};
            QString sel;
            qint16 destino = ReportPrinter::FileDestination;
            bool contable = false;
            ImprimirComprobante(QStringLiteral("FC"), kFactura, QStringLiteral("0"), QStringLiteral("FC"), orden, sel, {QString()}, destino, false,
                                QString(), QString(), contable, false);
        });
        if (!QFile::exists(pdf)) {
            std::fprintf(stderr, "la impresión no escribió el PDF\n");
            return 1;
        }
        // The reference side also starts without a file, as the first side did.
        QFile::remove(pdf);
        // The buffer is run again instead of reusing the rows above, since the end-to-end time
        // paid for its own run. It has its own clock, apart from the render.
        const double corrida = elapsedMs([&] { buffer(db); });
        const double render = elapsedMs([&] {
            const DocumentoReporte doc = r.Preparar(formulario, {QString()}, seleccion, {}, {});
            ReportPrinter::GuardarPdf(doc, pdf);
        });
        total.push_back(a);
        partes.push_back(corrida + render);
        // Both sides come from the same round, so a slow spell of the machine weighs on both: 300
        // ms against 100 + 150 gives 1.20.
        ratios.push_back(a / (corrida + render));
    }
    const double mejorTotal = *std::min_element(total.begin(), total.end());
    // The fastest whole round, not the sum of the fastest halves: rounds of 100 + 150 and 120 +
    // 125 give 245, not 225.
    const double mejorPartes = *std::min_element(partes.begin(), partes.end());
    std::printf("factura de %d líneas a PDF: de punta a punta %.1f ms, corrida + render por separado %.1f ms; razón (mejores) %.2f, mediana %.2f\n",
                kLineas, mejorTotal, mejorPartes, mejorTotal / mejorPartes, median(ratios));
    return 0;
}
