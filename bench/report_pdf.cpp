// A 1,000-row report to PDF through the report engine (the shipped "e_chof" over V_MA_EMAIL:
// query, layout, drawing) against a bare QPdfWriter loop that draws the same strings at the
// same places with the same fonts. Rounds alternate the two sides; the line prints the ratio
// of the fastest rounds and the median of the rounds' ratios (goal: at most 2).
// Run by hand: build/bench/report_pdf [rounds] [rows]
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "reports/ReportPrinter.h"
#include "workstation/Locale.h"

#include "BenchSupport.h"

namespace {

// The reference: every string of the laid-out report drawn on a PDF writer, page by page.
void barePdf(const DocumentoReporte& doc, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(doc.tamano, QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    const double s = pdf.logicalDpiX() / 25.4;
    for (int i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) pdf.newPage();
        const QString numero = QStringLiteral("Página %1 de %2").arg(i + 1).arg(doc.paginas.size());
        for (const ItemPagina& it : doc.paginas[i].items) {
            if (it.tipo != ItemPagina::Tipo::Texto && it.tipo != ItemPagina::Tipo::NumeroPagina) continue;
            p.setFont(doc.fuentes[it.fuente]);
            p.drawText(QRectF(it.rect.x() * s, it.rect.y() * s, it.rect.width() * s, it.rect.height() * s), it.flags,
                       it.tipo == ItemPagina::Tipo::Texto ? it.texto : numero);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("BUZON_DATOS", (dir.path() + "/datos").toUtf8());
    QGuiApplication app(argc, argv);
    ProgramLocale::apply();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;

    DataAccess& db = Sesion::instance().ConexionPrincipal();
    db.Database = QStringLiteral("bench_reportes");
    db.User = db.Database;
    if (!db.Connect()) {
        std::fprintf(stderr, "no database\n");
        return 1;
    }
    {
        Transaction guard(db);
        for (int i = 0; i < rows; ++i) {
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento, De, Para, Baja, CodigoActivador) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("Evento %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ventas%1@example.com").arg(i % 17),
                    QStringLiteral("copia%1@example.com").arg(i), i % 2, QStringLiteral("  FC, FCE,@CJA")});
        }
        guard.commit();
    }
    // TA_REPORTES is not read: the engine is measured from the report's name on.
    ReportPrinter& r = ReportPrinter::instance();
    const QString ours = dir.path() + "/motor.pdf", bare = dir.path() + "/bare.pdf";
    const DocumentoReporte doc = r.Preparar(QStringLiteral("e_chof"), {}, {}, {}, {});
    std::vector<double> ratios;
    double bestOurs = 1e18, bestBare = 1e18;
    for (int round = 0; round < rounds; ++round) {
        const double b = elapsedMs([&] { barePdf(doc, bare); });
        const double o = elapsedMs([&] {
            r.Destination = ReportPrinter::FileDestination;
            r.SetProperty(QStringLiteral("PrintFileName"), ours);
            r.SetProperty(QStringLiteral("PrintFileType"), ReportPrinter::PdfFileType);
            r.PrintReport(QStringLiteral("e_chof"), {QString()}, QString());
            r.ResetAfterPrint(10);
        });
        bestOurs = std::min(bestOurs, o);
        bestBare = std::min(bestBare, b);
        ratios.push_back(o / b);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("report to PDF, %d rows, %lld pages: engine %.1f ms, bare QPdfWriter %.1f ms, ratio %.2f (median %.2f)\n", rows,
                static_cast<long long>(doc.paginas.size()), bestOurs, bestBare, bestOurs / bestBare, ratios[ratios.size() / 2]);
    return 0;
}
