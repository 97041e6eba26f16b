// The composer's HTML editor: pages in the suite's charset, pictures read only from local
// files, nothing fetched from the network or from a device, and markup fit for a mail.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "htmleditor/HtmlEditor.h"
#include "richtext/RichTextBox.h"

namespace {

void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(HtmlEditorTest, UnaPaginaLocalSeLeeEnSuJuegoDeCaracteresYNoTraeNadaDeAfuera) {
    QTemporaryDir dir;
    QImage logo(5, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    QTcpServer afuera;
    ASSERT_TRUE(afuera.listen(QHostAddress::LocalHost));
    const QByteArray pagina = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                              "</head><body><p>A\xf1o nuevo</p><img src=\"logo.png\"><img src=\"http://127.0.0.1:" +
                              QByteArray::number(afuera.serverPort()) +
                              "/p.gif\"><img src=\"file:///dev/zero\"></body></html>";
    escribir(dir.filePath("pagina.htm"), pagina);

    HtmlEditor editor;
    QSignalSpy finalizado(&editor, &HtmlEditor::Finalizado);
    ASSERT_TRUE(editor.cargarPagina(QUrl::fromLocalFile(dir.filePath("pagina.htm"))));
    editor.resize(400, 300);
    editor.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(finalizado.count(), 1);
    EXPECT_TRUE(editor.toPlainText().startsWith(QStringLiteral("Año nuevo")));
    const QStringList imagenes = editor.imagenes();
    ASSERT_EQ(imagenes.size(), 3);
    EXPECT_EQ(imagenes[0], "logo.png");
    EXPECT_EQ(editor.direccion(imagenes[0]), QUrl::fromLocalFile(dir.filePath("logo.png")));
    // The local picture is shown; the others are blanks, and nobody was asked for anything.
    const QVariant mostrado = editor.document()->resource(QTextDocument::ImageResource, QUrl("logo.png"));
    EXPECT_EQ(qvariant_cast<QImage>(mostrado).size(), QSize(5, 4));
    EXPECT_FALSE(afuera.hasPendingConnections());
    EXPECT_FALSE(afuera.waitForNewConnection(50));
    EXPECT_TRUE(editor.imagenesInsertadas().isEmpty());

    const QString html = editor.html();
    EXPECT_FALSE(html.contains("-qt-"));
    EXPECT_TRUE(html.contains("Año nuevo"));

    // A picture inserted by the user is remembered by its real path.
    editor.insertarImagen(dir.filePath("./logo.png"));
    EXPECT_TRUE(editor.imagenesInsertadas().contains(QFileInfo(dir.filePath("logo.png")).canonicalFilePath()));
    EXPECT_EQ(editor.imagenes().size(), 4);
}

TEST(HtmlEditorTest, UnaPaginaQueNoSePuedeLeerDejaElEditorVacio) {
    HtmlEditor editor;
    editor.setPlainText("viejo");
    QSignalSpy finalizado(&editor, &HtmlEditor::Finalizado);
    EXPECT_FALSE(editor.cargarPagina(QUrl("http://127.0.0.1:9/pagina.htm")));
    EXPECT_FALSE(editor.cargarPagina(QUrl::fromLocalFile("/no/existe.htm")));
    EXPECT_EQ(finalizado.count(), 2);
    EXPECT_TRUE(editor.toPlainText().isEmpty());
}

TEST(HtmlEditorTest, ElCuadroDeTextoEnriquecidoGuardaYLeeRtf) {
    RichTextBox caja;
    caja.setTextRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hola {\\b mundo} \\'e1\\par segunda}"));
    EXPECT_EQ(caja.Text(), QStringLiteral("Hola mundo á\nsegunda"));
    RichTextBox copia;
    copia.setTextRTF(caja.TextRTF());
    EXPECT_EQ(copia.Text(), caja.Text());
    copia.setText(QStringLiteral("{\\rtf1 no es rtf si lo pongo como texto}"));
    EXPECT_EQ(copia.Text(), QStringLiteral("{\\rtf1 no es rtf si lo pongo como texto}"));
}

}  // namespace
