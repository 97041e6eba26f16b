// The composer's HTML editor, the browser engine in design mode, on its own: pages in the
// suite's charset, pictures read only from the page's folder and from the files the user
// inserts, nothing fetched from the network or from a device, and the start page of the
// program's resources.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <memory>

#include "fixtures/Espera.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/ServidorHttp.h"
#include "htmleditor/EditorModel.h"
#include "htmleditor/EditorScripts.h"
#include "htmleditor/HtmlEditor.h"
#include "motorweb/MotorWeb.h"

namespace {

void escribirArchivoDelEditor(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The editor on screen, editable, with the program's start page loaded.
bool mostrarPaginaInicial(HtmlEditor* editor) {
    editor->setDesignMode(true);
    editor->resize(400, 300);
    editor->show();
    return editor->cargarPagina(QUrl(QStringLiteral("qrc:/composer/HTML_0.htm"))) && esperarEditor(editor);
}

int anchoDeImagen(HtmlEditor* e, int i) {
    return ejecutarEnEditor(e, QStringLiteral("document.images[%1].naturalWidth").arg(i)).toInt();
}

TEST(HtmlEditorTest, UnaPaginaLocalSeLeeEnSuJuegoDeCaracteresYSoloLeeSuCarpetaYLoInsertado) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("mensaje"));
    QImage logo(5, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("mensaje/logo.png")));
    ASSERT_TRUE(logo.scaled(7, 4).save(dir.filePath("elegida.png")));
    ServidorHttp afuera;
    ASSERT_TRUE(afuera.isListening());
    const QByteArray pagina =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
        "</head><body><p>A\xf1o nuevo</p><img src=\"logo.png\"><img src=\"" +
        afuera.base().toUtf8() + "/p.gif\"><img src=\"file:///dev/zero\"></body></html>";
    escribirArchivoDelEditor(dir.filePath("mensaje/pagina.htm"), pagina);

    HtmlEditor editor;
    editor.setDesignMode(true);
    QSignalSpy finalizado(&editor, &HtmlEditor::Finalizado);
    ASSERT_TRUE(editor.cargarPagina(QUrl::fromLocalFile(dir.filePath("mensaje/pagina.htm"))));
    EXPECT_EQ(editor.vista(), nullptr) << "no engine before the editor shows";
    editor.resize(400, 300);
    editor.show();
    ASSERT_TRUE(esperarEditor(&editor));
    EXPECT_EQ(finalizado.count(), 1);
    EXPECT_TRUE(textoDelEditor(&editor).startsWith(QStringLiteral("Año nuevo")));
    EXPECT_EQ(ejecutarEnEditor(&editor, "document.designMode").toString(), "on");
    const std::optional<HtmlEditor::Documento> documento = documentoDelEditor(&editor);
    ASSERT_TRUE(documento);
    const QStringList* imagenes = &documento->imagenes;
    ASSERT_EQ(imagenes->size(), 3);
    EXPECT_EQ(imagenes->at(0), "logo.png");
    EXPECT_EQ(editor.direccion(imagenes->at(0)), QUrl::fromLocalFile(dir.filePath("mensaje/logo.png")));
    // The folder's picture is shown; the others are not, and nobody was asked for anything.
    EXPECT_EQ(anchoDeImagen(&editor, 0), 5);
    EXPECT_EQ(anchoDeImagen(&editor, 2), 0);
    EXPECT_EQ(afuera.conexiones, 0);
    EXPECT_TRUE(editor.imagenesInsertadas().isEmpty());
    EXPECT_TRUE(documento->html.contains("Año nuevo"));

    // A picture the user inserts from elsewhere is remembered by its real path, and shown.
    ASSERT_TRUE(clicAlFinal(&editor));
    editor.insertarImagen(dir.filePath("./elegida.png"));
    EXPECT_TRUE(editor.imagenesInsertadas().contains(QFileInfo(dir.filePath("elegida.png")).canonicalFilePath()));
    const QStringList conInsertada = documentoDelEditor(&editor).value_or(HtmlEditor::Documento{}).imagenes;
    ASSERT_EQ(conInsertada.size(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(anchoDeImagen(&editor, 3), 7, kEsperaEditorMs);
    EXPECT_EQ(editor.direccion(conInsertada.at(3)), QUrl::fromLocalFile(dir.filePath("elegida.png")));
    EXPECT_EQ(afuera.conexiones, 0);
}

TEST(HtmlEditorTest, LaPaginaInicialDelProgramaYUnaQueNoSePuedeLeer) {
    HtmlEditor editor;
    ASSERT_TRUE(mostrarPaginaInicial(&editor));
    EXPECT_TRUE(documentoDelEditor(&editor).value_or(HtmlEditor::Documento{}).html.contains("margin:0px"))
        << "the start page's own style";
    ASSERT_TRUE(teclearEnEditor(&editor, QStringLiteral("viejo")));

    QSignalSpy finalizado(&editor, &HtmlEditor::Finalizado);
    EXPECT_FALSE(editor.cargarPagina(QUrl("http://127.0.0.1:9/pagina.htm")));
    EXPECT_FALSE(editor.cargarPagina(QUrl::fromLocalFile("/no/existe.htm")));
    ASSERT_TRUE(finalizado.wait(kEsperaEditorMs));
    EXPECT_TRUE(textoDelEditor(&editor).trimmed().isEmpty());
}

// Reads still pending when the editor goes reach nobody: the page deleted with it hands its
// pending answers over empty while the editor, and the window that asked, are being destroyed.
TEST(HtmlEditorTest, UnaLecturaPendienteNoLlegaAUnEditorDestruido) {
    auto* editor = new HtmlEditor;
    ASSERT_TRUE(mostrarPaginaInicial(editor));
    int respuestas = 0;
    editor->leerDocumento([&](const std::optional<HtmlEditor::Documento>&) { ++respuestas; });
    editor->leerParaEnviar(QString(), QStringLiteral("marca"),
                           [&](const std::optional<HtmlEditor::Documento>&) { ++respuestas; });
    editor->leerHtml([&](const QString&) { ++respuestas; });
    delete editor;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(respuestas, 0);
}

// The editor's scripts are files of their own: each is one function the engine reads, in the
// program's own world on the editor's page. The page says when it changed: an editor left alone
// asks its page nothing, and a key is read once it is written.
TEST(HtmlEditorTest, SusGuionesSonFuncionesDelMotorYQuietoNoLeeSuPagina) {
    HtmlEditor editor;
    ASSERT_TRUE(mostrarPaginaInicial(&editor));
    const QStringList nombres = EditorScripts::names();
    for (const char* nombre : {"prepare", "model-read", "key-count", "caret", "paste", "paste-text", "hold", "undo",
                               "erase", "read-for-sending", "head", "head-open"})
        EXPECT_TRUE(nombres.contains(QLatin1String(nombre))) << nombre;
    for (const QString& nombre : nombres) {
        EXPECT_EQ(
            ejecutarEnEditor(&editor, QStringLiteral("typeof (%1\n)").arg(EditorScripts::source(nombre))).toString(),
            QStringLiteral("function"))
            << nombre.toStdString();
    }

    ASSERT_TRUE(teclearEnEditor(&editor, QStringLiteral("Hola")));
    VistaWeb* vista = editor.vista();
    // Each question the program puts to the page, counted as the engine's host hears of it.
    auto cuenta = std::make_shared<qint64>(0);
    const qint64& pedidos = *cuenta;
    vista->alPedidoPropio = [cuenta, anterior = vista->alPedidoPropio](bool empieza) {
        if (empieza) ++*cuenta;
        if (anterior) anterior(empieza);
    };
    // What the typing asked is answered; from then on nothing is written.
    esperarMs(HtmlEditor::kLecturaMs * 3);
    const qint64 quieto = pedidos;
    esperarMs(HtmlEditor::kLecturaMs * 10);
    EXPECT_EQ(pedidos, quieto) << "an editor left alone asks its page nothing";

    QTest::keyClick(superficieDelEditor(&editor), Qt::Key_X);
    EXPECT_TRUE(esperarQue([&] { return pedidos > quieto; }, kEsperaEditorMs)) << "a key is read";
    esperarMs(HtmlEditor::kLecturaMs * 3);
    const qint64 leido = pedidos;
    EXPECT_LE(leido - quieto, 3);
    esperarMs(HtmlEditor::kLecturaMs * 10);
    EXPECT_EQ(pedidos, leido);
    EXPECT_TRUE(documentoDelEditor(&editor).value_or(HtmlEditor::Documento{}).html.contains(QStringLiteral("Holax")));
}

// Keys typed the moment the page is there, as the editor first asks what it holds (the page takes
// them before that question as often as not): the page counts every key it takes from its start.
// A key taken uncounted stays among those no read showed, and is given again to the page made
// again once its renderer ends: sent twice.
TEST(HtmlEditorTest, LaPaginaCuentaLasTeclasQueTomaDesdeQueSeHace) {
    HtmlEditor editor;
    editor.setDesignMode(true);
    editor.resize(400, 300);
    editor.show();
    bool tecleado = false;
    QObject::connect(&editor, &HtmlEditor::Finalizado, &editor, [&] {
        if (std::exchange(tecleado, true)) return;
        QWidget* superficie = superficieDelEditor(&editor);
        if (!superficie) return;
        superficie->setFocus();
        QTest::keyClicks(superficie, QStringLiteral("Hola"));
    });
    ASSERT_TRUE(editor.cargarPagina(QUrl(QStringLiteral("qrc:/composer/HTML_0.htm"))));
    ASSERT_TRUE(esperarEditor(&editor));
    ASSERT_TRUE(tecleado);
    const auto contadas = [&] { return ejecutarEnEditor(&editor, QStringLiteral("window.buzonTeclas")).toInt(); };
    EXPECT_TRUE(esperarQue([&] { return contadas() >= 4; }, kEsperaEditorMs));
    EXPECT_EQ(contadas(), 4);
}

// What a rich-text box shows, as the mail carries it: each run's format, each paragraph's
// alignment and list, its characters escaped, in markup that grows with the text by a small
// constant (100,000 short lines are not dozens of times their size).
TEST(HtmlEditorTest, ElCuadroDeTextoSaleComoHtmlCompactoConSusFormatos) {
    QTextDocument d;
    QTextCursor c(&d);
    c.insertText(QStringLiteral("a<b & c> "));
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Urgente"), negrita);
    QTextCharFormat verde;
    verde.setForeground(QColor(0, 128, 0));
    c.insertText(QStringLiteral(" verde"), verde);
    QTextBlockFormat centrado;
    centrado.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centrado, QTextCharFormat());
    c.insertText(QStringLiteral("Centrado"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("Uno"));
    c.insertBlock();
    c.insertText(QStringLiteral("Dos"));
    const QString html = HtmlEditor::htmlDe(d);
    for (const char* pieza : {"a&lt;b &amp; c&gt; <b>Urgente</b>", "<span style=\"color:#008000;\"> verde</span>",
                              "<div style=\"text-align:center\">Centrado</div>", "<ul><li>Uno</li><li>Dos</li></ul>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(pieza))) << pieza << "\n" << html.toStdString();

    QString lineas;
    for (int i = 0; i < 100000; ++i) lineas += QStringLiteral("Línea %1\n").arg(i);
    QTextDocument largo;
    largo.setPlainText(lineas);
    const QString enviado = HtmlEditor::htmlDe(largo);
    EXPECT_TRUE(enviado.contains(QStringLiteral("Línea 99999")));
    EXPECT_LT(enviado.size(), lineas.size() * 3 / 2) << "near the text's own size";
}

// What was written, as the editor keeps it apart from the engine: the parts read once go back to
// their places, the quote's place is marked for the send, and the pictures keep their order.
TEST(HtmlEditorTest, LoEscritoSeArmaConCadaParteFijaEnSuLugar) {
    EditorModel modelo(QStringLiteral("m"));
    EXPECT_TRUE(modelo.isEmpty());
    EXPECT_FALSE(modelo.take(QVariant()));
    const QString cita =
        QStringLiteral("<div data-buzon-cita=\"\" contenteditable=\"false\"><img src=\"c.png\">cita</div>");
    const QString pegado = QStringLiteral("<div contenteditable=\"false\" data-buzon-retenido=\"\">pegado</div>");
    const auto lectura = [](const QString& html, const QVariantList& imagenes, const QVariantList& nuevas) {
        return QVariantList{html, imagenes, nuevas, 2};
    };
    ASSERT_TRUE(modelo.take(lectura(
        QStringLiteral("<html><body><p>Hola <img src=\"a.png\"></p><!--m:1--><p>Chau</p><!--m:2--><img src=\"z.png\">"
                       "</body></html>"),
        {QStringLiteral("a.png"),
         QStringLiteral("\x01"
                        "1"),
         QStringLiteral("\x01"
                        "2"),
         QStringLiteral("z.png")},
        {QVariantList{QStringLiteral("1"), cita, QVariantList{QStringLiteral("c.png")},
                      QVariantList{QStringLiteral("data-buzon-cita"), QStringLiteral("contenteditable")}},
         QVariantList{QStringLiteral("2"), pegado, QVariantList{},
                      QVariantList{QStringLiteral("contenteditable"), QStringLiteral("data-buzon-retenido")}}})));
    EXPECT_EQ(modelo.page(), QStringLiteral("<html><body><p>Hola <img src=\"a.png\"></p>") + cita +
                                 QStringLiteral("<p>Chau</p>") + pegado +
                                 QStringLiteral("<img src=\"z.png\"></body></html>"));
    // What is sent carries none of the editor's marks.
    const QString pegadoSale = QStringLiteral("<div>pegado</div>");
    const EditorModel::ForSending conCita =
        modelo.forSending(QStringLiteral("data-buzon-cita"), QStringLiteral("MARCA"));
    EXPECT_EQ(conCita.html, QStringLiteral("<html><body><p>Hola <img src=\"a.png\"></p>MARCA<p>Chau</p>") + pegadoSale +
                                QStringLiteral("<img src=\"z.png\"></body></html>"));
    EXPECT_EQ(conCita.images, (QStringList{"a.png", "z.png"}));
    EXPECT_EQ(conCita.before, 1);
    const EditorModel::ForSending sinCita = modelo.forSending(QString(), QStringLiteral("MARCA"));
    EXPECT_EQ(sinCita.html,
              QStringLiteral("<html><body><p>Hola <img src=\"a.png\"></p><div><img src=\"c.png\">cita</div>"
                             "<p>Chau</p>") +
                  pegadoSale + QStringLiteral("<img src=\"z.png\"></body></html>"));
    EXPECT_EQ(sinCita.images, (QStringList{"a.png", "c.png", "z.png"}));
    EXPECT_EQ(sinCita.before, -1);

    // A later read hands over only what was typed: the parts read before stay known.
    ASSERT_TRUE(modelo.take(lectura(QStringLiteral("<html><body><!--m:1--><p>Nuevo</p></body></html>"),
                                    {QStringLiteral("\x01"
                                                    "1")},
                                    {})));
    EXPECT_EQ(modelo.page(), QStringLiteral("<html><body>") + cita + QStringLiteral("<p>Nuevo</p></body></html>"));

    // HTML pasted: the page is made again with what the engine was shown, a send takes what was
    // pasted.
    modelo.addPaste(1, QStringLiteral("<p>limpio</p>"), QStringLiteral("<p style=\"position:fixed\">original</p>"));
    ASSERT_TRUE(modelo.take(
        lectura(QStringLiteral("<html><body><p>Ya</p><!--m:p1--></body></html>"), {QStringLiteral("\x01p1")}, {})));
    EXPECT_EQ(modelo.page(), QStringLiteral("<html><body><p>Ya</p><div data-buzon-pegado=\"1\"><p>limpio</p></div>"
                                            "</body></html>"));
    EXPECT_EQ(modelo.forSending(QString(), QString()).html,
              QStringLiteral("<html><body><p>Ya</p><p style=\"position:fixed\">original</p></body></html>"));
    EXPECT_EQ(modelo.withPastesSent(QStringLiteral("<b>x</b><!--m:p1-->")),
              QStringLiteral("<b>x</b><p style=\"position:fixed\">original</p>"));
    // Only the marks go from a part's element, whatever its values hold.
    for (const auto& [parte, sale] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("<div title=\"a > b\" contenteditable=\"false\" data-buzon-retenido=\"\" "
                             "style=\"white-space: pre-wrap;\">x</div>"),
              QStringLiteral("<div title=\"a > b\" style=\"white-space: pre-wrap;\">x</div>")},
             {QStringLiteral("<div contenteditable=\"false\">suyo</div>"),
              QStringLiteral("<div contenteditable=\"false\">suyo</div>")},
             {QStringLiteral("texto"), QStringLiteral("texto")}})
        EXPECT_EQ(EditorModel::withoutMarks(parte), sale);
    modelo.clear();
    EXPECT_TRUE(modelo.isEmpty());
}

}  // namespace
