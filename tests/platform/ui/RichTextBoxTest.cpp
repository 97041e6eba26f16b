// The rich-text box's own format.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include "richtext/RichTextBox.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

TEST(RichTextBoxTest, ElCuadroDeTextoEnriquecidoGuardaYLeeRtf) {
    RichTextBox caja;
    caja.setTextRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hola {\\b mundo} \\'e1\\par segunda}"));
    EXPECT_EQ(caja.Text(), QStringLiteral("Hola mundo á\nsegunda"));
    RichTextBox copia;
    copia.setTextRTF(caja.TextRTF());
    EXPECT_EQ(copia.Text(), caja.Text());
    copia.setText(QStringLiteral("{\\rtf1 no es rtf si lo pongo como texto}"));
    EXPECT_EQ(copia.Text(), QStringLiteral("{\\rtf1 no es rtf si lo pongo como texto}"));
}

// A text whose layout would hold the window is shown whole, read-only, with a word on why;
// the box gives it back as it came (as text, as RTF, as a document to send); what is typed under
// it is a paragraph of its own after it; a text of a size to edit makes the box editable again.
TEST(RichTextBoxTest, UnTextoDemasiadoLargoSeMuestraEnteroSoloParaLeerYSeDevuelveComoVino) {
    const QString largo = u'a' + QString(100000, QChar(0x0301)) + QStringLiteral("\nfin\u00a0del texto");
    RichTextBox caja;
    caja.resize(400, 300);
    caja.show();
    caja.setText(largo);
    ASSERT_TRUE(caja.isLongText());
    EXPECT_TRUE(caja.findChild<QLabel*>(QStringLiteral("AvisoTextoLargo"))->isVisible());
    EXPECT_EQ(caja.Text(), largo);
    EXPECT_EQ(caja.content().toRawText().replace(QChar::ParagraphSeparator, u'\n'), largo);
    RichTextBox comoVino;
    comoVino.setTextRTF(caja.TextRTF());
    EXPECT_EQ(comoVino.Text(), largo);
    QTest::keyClick(caja.findChild<QWidget*>(QStringLiteral("VistaTextoLargo")), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), largo);
    QTest::keyClicks(&caja, QStringLiteral("hola"));
    const QString conTecleado = largo + QStringLiteral("\nhola");
    EXPECT_EQ(caja.Text(), conTecleado);
    EXPECT_EQ(caja.content().toRawText().replace(QChar::ParagraphSeparator, u'\n'), conTecleado);

    RichTextBox copia;
    copia.setTextRTF(caja.TextRTF());
    EXPECT_TRUE(copia.isLongText());
    EXPECT_EQ(copia.Text(), conTecleado);
    EXPECT_EQ(copia.TextRTF(), caja.TextRTF());
    // A box that is only read shows the text whole, nothing to type in.
    RichTextBox lectura;
    lectura.setReadOnly(true);
    lectura.setText(largo);
    EXPECT_TRUE(lectura.isLongText());
    EXPECT_FALSE(lectura.isPasteHeld());
    EXPECT_EQ(lectura.Text(), largo);

    caja.setText(QStringLiteral("corto"));
    EXPECT_FALSE(caja.isLongText());
    EXPECT_FALSE(caja.isReadOnly());
    caja.moveCursor(QTextCursor::End);
    QTest::keyClicks(&caja, QStringLiteral(" y luego"));
    EXPECT_EQ(caja.Text(), QStringLiteral("corto y luego"));
    copia.clear();
    EXPECT_FALSE(copia.isLongText());
    EXPECT_EQ(copia.Text(), QString());

    // Megabytes of RTF are read off the window's thread; the text is there when asked.
    const QString rtf = RtfWriter::fromPlainText(QStringLiteral("línea\n").repeated(60000));
    ASSERT_GT(rtf.size(), 1024 * 1024);
    copia.setTextRTF(rtf);
    EXPECT_TRUE(copia.isLongText());
    EXPECT_EQ(copia.Text(), RtfReader::plainText(rtf));
    EXPECT_EQ(copia.TextRTF(), rtf);
}

}  // namespace
