/*
 * Opens the real print preview on small documents and checks page tabs, page size, zoom, scrolling
 * and the PDF files that printing writes. The preview call blocks until its window closes, so a
 * test hands its checks to previa(), which runs them from a timer inside that call and then closes
 * the window. The tests share the system printer, which SetUp points at a PDF file in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "fixtures/ScriptedAnswerer.h"
#include "util/ImpresoraSistema.h"
#include "util/VistaPreviaRTF.h"
#include "util/frmPreview.h"

namespace {

// Paragraphs of one line each, `alto` pixels high: how many share a page is known.
void parrafos(QTextDocument& d, const QStringList& textos, const QList<int>& altos) {
    QTextCursor c(&d);
    for (int i = 0; i < textos.size(); ++i) {
        if (i > 0) c.insertBlock();
        QTextBlockFormat f;
        f.setLineHeight(altos.value(i, 20), QTextBlockFormat::FixedHeight);
        c.setBlockFormat(f);
        c.insertText(textos[i]);
    }
}

QString salida(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    // A program that fails to start ends here too. The marker names it in place of its output, so
    // the caller's check fails with the reason in view.
    if (!p.waitForFinished(30000)) return QStringLiteral("<%1 no terminó>").arg(programa);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class VistaPreviaTest : public AnsweredTest {
protected:
    void SetUp() override {
        // The printer object is shared and its settings outlast a test; the copy count goes back
        // to 1 because one test raises it to 3.
        QPrinter& p = ImpresoraSistema();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf());
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setCopyCount(1);
    }
    QString pdf(int copia = 0) const {
        return QDir(tmp_.path()).filePath(copia ? QStringLiteral("copia%1.pdf").arg(copia) : QStringLiteral("salida.pdf"));
    }
    // The preview of `d`, with `enVista` run while the window is shown; the window is closed
    // afterwards unless `enVista` closed it.
    void previa(const QTextDocument& d, int orientacion, const std::function<void(frmPreview*)>& enVista,
                double margen = 1, double superior = 1, double inferior = 1) {
        bool visto = false;
        // Queued before the blocking call so that it fires in that call's event loop. A failed
        // ASSERT leaves just the lambda, so visto stays false and the check after the call fails
        // as well.
        QTimer::singleShot(0, [&] {
            frmPreview* w = frmPreview::actual();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            visto = true;
            enVista(w);
            // Asks for the window again instead of using w, which enVista may have closed by
            // printing.
            if (frmPreview* queda = frmPreview::actual()) queda->close();
        });
        VistaPreviaRTF(d, margen, superior, margen, inferior, orientacion);
        EXPECT_TRUE(visto);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmPreview::actual(), nullptr);  // closed is gone, pages and all
    }
    static QStringList pestanas(const frmPreview* w) {
        QStringList r;
        for (int i = 0; i < w->tabPreview->count(); ++i) r << w->tabPreview->tabText(i);
        return r;
    }
    QTemporaryDir tmp_;
};

TEST_F(VistaPreviaTest, PaginaElTextoConUnaPestanaPorPagina) {
    struct Caso {
        const char* nombre;
        QStringList textos;
        QList<int> altos;
        double superior;
        double inferior;
        QStringList esperadas;
    };
    // An A4 page is about 1123 pixels high at 96 dpi, so one 700-pixel line fits and a second does
    // not: three lines make three pages.
    const Caso casos[] = {
        {"una página", {"Hola"}, {20}, 1, 1, {"Pág 1"}},
        {"texto vacío", {""}, {20}, 1, 1, {"Pág 1"}},
        {"tres páginas", {"PRIMERA", "SEGUNDA", "TERCERA"}, {700, 700, 700}, 1, 1, {"Pág 1", "Pág 2", "Pág 3"}},
        // A line taller than the page: the page after the first takes nothing, and that ends it.
        {"nada entra en la segunda", {"uno", "gigante", "tres"}, {20, 5000, 20}, 1, 1, {"Pág 1", "Pág 2"}},
        // Margins that leave no room: one page, and the end.
        {"márgenes sin lugar", {"uno", "dos"}, {20, 20}, 9000, 9000, {"Pág 1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTextDocument d;
        parrafos(d, c.textos, c.altos);
        previa(d, 1, [&](frmPreview* w) {
            EXPECT_EQ(pestanas(w), c.esperadas);
            EXPECT_EQ(w->paginas(), c.esperadas.size());
        }, 1, c.superior, c.inferior);
    }
}

TEST_F(VistaPreviaTest, ApaisadoCambiaAnchoPorAltoYElZoomTieneSusExtremos) {
    QTextDocument d;
    parrafos(d, {"Hola"}, {20});
    QSize vertical;
    previa(d, 1, [&](frmPreview* w) { vertical = w->tamanoPagina(); });
    EXPECT_GT(vertical.height(), vertical.width());
    previa(d, 2, [&](frmPreview* w) {
        EXPECT_EQ(w->tamanoPagina(), vertical.transposed());
        EXPECT_EQ(w->cboPercent->count(), 18);
        EXPECT_EQ(w->cboPercent->itemText(0), QStringLiteral("200%"));
        EXPECT_EQ(w->cboPercent->itemText(17), QStringLiteral("30%"));
        EXPECT_EQ(w->cboPercent->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(w->zoom(), 100);
        // Eighteen entries from 200% to 30% fit steps of ten, so ten clicks go from 100% to the
        // top and the last two must change nothing. The 20 clicks below overshoot the 17 steps
        // down in the same way.
        for (int i = 0; i < 12; ++i) QTest::mouseClick(w->btnPreview[1], Qt::LeftButton);
        EXPECT_EQ(w->cboPercent->currentText(), QStringLiteral("200%"));
        EXPECT_EQ(w->zoom(), 200);
        // The landscape width is the portrait height in twips, doubled by the zoom and divided by
        // 15 for pixels: 16838 twips would give 2245.
        EXPECT_EQ(w->picChild->width(), qRound(vertical.height() * 2 / 15.0));
        for (int i = 0; i < 20; ++i) QTest::mouseClick(w->btnPreview[2], Qt::LeftButton);
        EXPECT_EQ(w->cboPercent->currentText(), QStringLiteral("30%"));
        EXPECT_EQ(w->zoom(), 30);
    });
}

TEST_F(VistaPreviaTest, UnPasoDeRuedaBajaUnaLineaEnLaBarraDeLaPagina) {
    QTextDocument d;
    parrafos(d, {"Hola"}, {20});
    previa(d, 1, [&](frmPreview* w) {
        w->resize(800, 600);
        w->cboPercent->setCurrentIndex(0);  // 200 %: the page overhangs the frame
        ASSERT_FALSE(w->vscPreview->isHidden());
        const int antes = w->vscPreview->value();
        QWheelEvent e(QPointF(2, 2), w->vscPreview->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->vscPreview, &e);
        EXPECT_EQ(w->vscPreview->value(), antes + 500);
        // The page moves up by the bar's value turned into pixels: starting from 0, one line of
        // 500 puts it at -33.
        EXPECT_EQ(w->picChild->y(), -qRound((antes + 500) / 15.0));
    });
}

TEST_F(VistaPreviaTest, TresCopiasSonTresTrabajosConTodasLasPaginas) {
    QTextDocument d;
    parrafos(d, {"PRIMERA", "SEGUNDA", "TERCERA"}, {700, 700, 700});
    ImpresoraSistema().setCopyCount(3);
    QList<int> trabajos;
    previa(d, 1, [&](frmPreview* w) {
        QObject::connect(w, &frmPreview::trabajoImpreso, [&](int copia) {
            trabajos << copia;
            // The jobs share one output name, so the file is renamed before the next job
            // overwrites it. The signal calls this lambda directly, which makes it happen in time.
            ASSERT_TRUE(QFile::rename(pdf(), pdf(copia)));
        });
        QTest::mouseClick(w->btnPreview[0], Qt::LeftButton);  // prints, then closes
    });
    EXPECT_EQ(trabajos, (QList<int>{1, 2, 3}));
    EXPECT_EQ(ImpresoraSistema().copyCount(), 3);
    for (int copia = 1; copia <= 3; ++copia) {
        SCOPED_TRACE(copia);
        EXPECT_TRUE(salida("pdfinfo", {pdf(copia)}).contains(QRegularExpression("Pages:\\s+3\\b")));
        const QString texto = salida("pdftotext", {pdf(copia), "-"});
        const qsizetype a = texto.indexOf("PRIMERA");
        const qsizetype b = texto.indexOf("SEGUNDA");
        const qsizetype c = texto.indexOf("TERCERA");
        // indexOf gives -1 for a missing word; a >= 0 together with the ordering rules that out
        // for all three.
        EXPECT_TRUE(a >= 0 && a < b && b < c) << texto.toStdString();
        // pdftotext ends each page with a form feed, so three of them mean three pages.
        EXPECT_EQ(texto.count(QChar(u'\f')), 3);
    }
}

}  // namespace
