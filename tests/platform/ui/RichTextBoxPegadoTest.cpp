// A paste into the box the user writes in costs the window's thread time linear in what is
// pasted, and so does each key typed after it, in every kind of box the windows make of the
// shared box (rich text wrapped; plain, wrapped or not, a few lines high); the box stays open to
// typing and gives back what was there, the paste and the keys, whole.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <limits>

#include "fixtures/FormasDeTexto.h"
#include "fixtures/TiempoCpu.h"
#include "richtext/RichTextBox.h"
#include "richtext/RtfWriter.h"

namespace {

struct Caja {
    const char* nombre;
    bool rica;
    QTextEdit::LineWrapMode ajuste;
    int alto;
};

// The kinds of box the windows make: the composer's message and the task's detail (rich text),
// the composer's answer box above the quote (plain, 60 high), the quick load's detail (plain,
// no wrap, 60 high) and the composer's editor where the engine cannot run (plain).
const Caja kCajas[] = {
    {"texto enriquecido", true, QTextEdit::WidgetWidth, 300},
    {"texto plano", false, QTextEdit::WidgetWidth, 60},
    {"texto plano sin ajuste", false, QTextEdit::NoWrap, 60},
    // The composer's editor where the engine cannot run: plain, wrapped, the editor's height.
    {"editor sin motor", false, QTextEdit::WidgetWidth, 300},
};

constexpr int kTeclas = 10;

struct Medida {
    qint64 pegar;   // ns of the window thread's CPU for the paste, shown
    qint64 teclas;  // for the keys after it, each shown
};

// Types "antes despues", pastes `pegado` between the two words and types kTeclas keys there.
Medida pegarYTeclear(const Caja& c, const QString& pegado, QString* valor = nullptr) {
    RichTextBox caja;
    caja.setAcceptRichText(c.rica);
    caja.setLineWrapMode(c.ajuste);
    caja.resize(400, c.alto);
    caja.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&caja));
    QTest::keyClicks(&caja, QStringLiteral("antes despues"));
    for (int i = 0; i < 8; ++i) QTest::keyClick(&caja, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(pegado);
    const qint64 inicio = cpuUsuarioHiloNs();
    QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
    caja.grab();
    const qint64 pegada = cpuUsuarioHiloNs();
    for (int i = 0; i < kTeclas; ++i) {
        QTest::keyClick(&caja, Qt::Key_X);
        caja.grab();
    }
    const qint64 fin = cpuUsuarioHiloNs();
    if (valor) *valor = caja.Text();
    EXPECT_FALSE(caja.isReadOnly()) << c.nombre;
    return {pegada - inicio, fin - pegada};
}

QString parrafo(qsizetype n) { return QStringLiteral("hola mundo ").repeated(n / 11); }

TEST(RichTextBoxPegadoTest, PegarUnParrafoCuestaLoQuePegaYCadaTeclaPocoEnCadaCaja) {
    constexpr qsizetype kDosMegas = 2 * 1024 * 1024;
    cpuEnCaja(textoComun(4096), false);  // fonts and caches loaded before anything is measured
    // The reference: two megabytes of an ordinary message shown in Qt's own box (under a second).
    const QString comun = textoComun(kDosMegas);
    const qint64 cpuComun = std::min(cpuEnCajaDeQt(comun, false), cpuEnCajaDeQt(comun, false));
    const QString grande = parrafo(kDosMegas);
    const QString chico = parrafo(kDosMegas / kVecesTamano);
    for (const Caja& c : kCajas) {
        SCOPED_TRACE(c.nombre);
        Medida medidaChico{std::numeric_limits<qint64>::max(), 0}, medidaGrande = medidaChico;
        QString valor;
        for (int i = 0; i < 2; ++i) {
            const Medida m = pegarYTeclear(c, chico);
            if (m.pegar < medidaChico.pegar) medidaChico = m;
            const Medida g = pegarYTeclear(c, grande, &valor);
            if (g.pegar < medidaGrande.pegar) medidaGrande = g;
        }
        EXPECT_FALSE(creceDeMas(medidaChico.pegar, medidaGrande.pegar))
            << chico.size() << " characters " << medidaChico.pegar / 1e6 << " ms, " << grande.size() << " characters "
            << medidaGrande.pegar / 1e6 << " ms";
        EXPECT_LE(medidaGrande.pegar, cpuComun * kLentitud / 2)
            << "the paste " << medidaGrande.pegar / 1e6 << " ms; the ordinary message in Qt's box " << cpuComun / 1e6
            << " ms";
        // A key is a tenth of the second the paste may take.
        EXPECT_LE(medidaGrande.teclas / kTeclas, cpuComun * kLentitud / 20)
            << "each key " << medidaGrande.teclas / kTeclas / 1e6 << " ms";
        // The keys typed under the held paste are a paragraph of their own, as the box shows them.
        EXPECT_TRUE(valor ==
                    QStringLiteral("antes") + grande + u'\n' + QString(kTeclas, u'x') + QStringLiteral(" despues"))
            << valor.size() << " characters given back";
    }
}

// What the box gives back holds the held paste in every form (text, RTF, the document a send
// takes, the compact HTML), with the formatting typed before it and what is typed under it as a
// paragraph of its own; a paste of RTF from another box keeps its formatting; an undo takes the
// paste back once the keys after it are undone, and so do Ctrl+A then Delete; setting a text
// drops what was held.
TEST(RichTextBoxPegadoTest, LoPegadoAparteSeDevuelveEnteroEnCadaFormaYSeVaAlPonerOtroTexto) {
    const QString pegado = parrafo(400000);
    RichTextBox caja;
    caja.resize(400, 300);
    caja.show();
    QTest::keyClicks(&caja, QStringLiteral("Negrita "));
    QTest::keyClick(&caja, Qt::Key_A, Qt::ControlModifier);
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    caja.mergeCurrentCharFormat(negrita);
    caja.moveCursor(QTextCursor::End);
    QTextDocument rico;
    QTextCursor(&rico).insertText(pegado, negrita);
    auto* datos = new QMimeData;
    datos->setData(RichTextBox::kFormatoRtf, RtfWriter::write(&rico).toLatin1());
    datos->setText(pegado);
    QGuiApplication::clipboard()->setMimeData(datos);
    QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(caja.isPasteHeld());
    QTest::keyClicks(&caja, QStringLiteral(" fin"));
    const QString esperado = QStringLiteral("Negrita ") + pegado + QStringLiteral("\n fin");
    EXPECT_TRUE(caja.Text() == esperado);
    EXPECT_TRUE(caja.content().toPlainText() == esperado);
    EXPECT_TRUE(caja.content().begin().begin().fragment().charFormat().fontWeight() == QFont::Bold);
    RichTextBox copia;
    copia.setTextRTF(caja.TextRTF());
    EXPECT_TRUE(copia.Text() == esperado);
    const QString html = caja.htmlCompacto();
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Negrita </b>")));
    // The line typed under the paste starts after a break of its own.
    EXPECT_GT(html.lastIndexOf(QStringLiteral("<br>"), html.lastIndexOf(QStringLiteral(" fin"))),
              html.lastIndexOf(QStringLiteral("mundo ")))
        << html.right(80).toStdString();
    // And no blank line: the page keeps white space as typed, and holds no line break of its own.
    EXPECT_FALSE(html.contains(QLatin1Char('\n'))) << html.right(80).toStdString();
    // An undo takes back the keys typed after the paste first, then the paste: the box is as it
    // was before it, formatting and all.
    for (int i = 0; i < 10 && caja.Text() != QStringLiteral("Negrita ") + pegado; ++i)
        QTest::keyClick(&caja, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(caja.Text() == QStringLiteral("Negrita ") + pegado);
    QTest::keyClick(&caja, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(caja.isPasteHeld());
    EXPECT_EQ(caja.Text(), QStringLiteral("Negrita "));
    EXPECT_TRUE(caja.content().begin().begin().fragment().charFormat().fontWeight() == QFont::Bold);
    EXPECT_FALSE(caja.findChild<QWidget*>(QStringLiteral("VistaTextoLargo"))->isVisible());
    // Pasted again, everything selected and deleted: nothing is left, held or typed.
    QTest::keyClick(&caja, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(caja.isPasteHeld());
    QTest::keyClicks(&caja, QStringLiteral("Saludos"));
    QTest::keyClick(&caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&caja, Qt::Key_Delete);
    EXPECT_FALSE(caja.isPasteHeld());
    EXPECT_EQ(caja.Text(), QString());

    caja.setText(QStringLiteral("otro"));
    EXPECT_FALSE(caja.isPasteHeld());
    EXPECT_EQ(caja.Text(), QStringLiteral("otro"));
    EXPECT_FALSE(caja.findChild<QWidget*>(QStringLiteral("VistaTextoLargo"))->isVisible());
}

}  // namespace
