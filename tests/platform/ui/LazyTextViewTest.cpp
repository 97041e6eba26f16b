// The lazily laid-out text view wraps a long paragraph as one, as Qt's layout of the whole
// paragraph does: the cuts it lays out by never show as line breaks.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextLayout>

#include "richtext/LazyTextView.h"

namespace {

// The lines of `parrafo` laid out whole at `ancho`, as the view wraps.
QStringList lineasEnteras(const QString& parrafo, const QFont& fuente, const QWidget* dispositivo, qreal ancho) {
    QTextLayout layout(parrafo, fuente, dispositivo);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcion);
    QStringList lineas;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(ancho);
        lineas << parrafo.mid(l.textStart(), l.textLength());
    }
    layout.endLayout();
    return lineas;
}

TEST(LazyTextViewTest, UnParrafoLargoSeAjustaEnteroSinCortesCadaTantosCaracteres) {
    // Words of varied lengths, so no cut falls on a line's end by chance; two paragraphs, each
    // many pieces long.
    QString uno, dos;
    for (int i = 0; uno.size() < 6 * LazyTextView::kPieceLength; ++i)
        uno += QStringLiteral("palabra%1 ").arg(QString(i % 7 + 1, u'x'));
    for (int i = 0; dos.size() < 3 * LazyTextView::kPieceLength; ++i) dos += QStringLiteral("otro%1 ").arg(i);
    uno.chop(1);
    dos.chop(1);
    LazyTextView vista;
    vista.resize(360, 6000);
    vista.setText(uno + u'\n' + dos);
    vista.show();
    const qreal ancho = vista.viewport()->width() - 8;
    const QStringList esperadas = lineasEnteras(uno, vista.font(), vista.viewport(), ancho) +
                                  lineasEnteras(dos, vista.font(), vista.viewport(), ancho);
    ASSERT_GT(esperadas.size(), 20);
    EXPECT_EQ(vista.visibleLines(), esperadas);
    // Scrolled into the paragraph, it goes on wrapping as one: every line but the paragraph's
    // last is full, the next word does not fit on it.
    vista.verticalScrollBar()->setValue(2);
    const QStringList desde = vista.visibleLines();
    ASSERT_GT(desde.size(), 10);
    const QFontMetricsF fm(vista.font(), vista.viewport());
    for (qsizetype i = 0; i + 1 < desde.size(); ++i) {
        if (dos.startsWith(desde.at(i + 1))) continue;  // the first paragraph's last line
        const QString siguiente = desde.at(i + 1).section(u' ', 0, 0);
        EXPECT_GT(fm.horizontalAdvance(desde.at(i).trimmed() + u' ' + siguiente), ancho)
            << i << ": «" << desde.at(i).toStdString() << "» «" << siguiente.toStdString() << "»";
    }
}

}  // namespace
