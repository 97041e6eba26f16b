// The composer's editing toolbars on a small document, the table, the typing box over the page
// and which toolbar shows, driven through the window's own buttons.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QToolBar>

#include "ComposerTest.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ServidorHttp.h"
#include "htmleditor/HtmlEditor.h"
#include "lookup/LookupWindow.h"
#include "richtext/RichTextBox.h"
#include "spelling/CorrectorOrtografico.h"

namespace {

// Exercises the composer's two editing surfaces, the HTML page and the rich text box, through the
// window's own actions. A test opens the window either as a new message or as a reply over a page
// written to disk, waits for the editor or clicks into it where the page matters, triggers toolbar
// actions by object name and then reads the resulting HTML, text or formats back. Dialog answers
// are queued before the action that asks for them. The remaining tests cover the layout on
// resizing, spelling correction and the choice of several recipients.
class EdicionTest : public ComposerTest {
protected:
    // The assert leaves only this helper: a missing action is reported as a failure, but the
    // calling test goes on. trigger() does nothing on a disabled action, so the effect has to be
    // checked by the caller.
    static void pulsar(QWidget* w, const char* accion) {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(accion));
        ASSERT_NE(a, nullptr) << accion;
        a->trigger();
    }
    // The composer as a reply opens it, with `html` as the reply's page at `ruta` in the
    // fixture's folder.
    FrmEnviarAlternativo* responderCon(const QString& ruta, const QByteArray& html) {
        const QString pagina = archivos.filePath(ruta);
        // The page may sit in a subfolder, as "U-9/CRM_respuesta.html" does, and opening a file
        // for writing does not create folders.
        QDir().mkpath(QFileInfo(pagina).absolutePath());
        QFile f(pagina);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
        // Closed before the composer opens, so that the page is complete on disk when it is read.
        f.close();
        // Starts from the new-message request and changes only what makes it a reply: the mode,
        // the kind of body and the page's path.
        Registro::PedidoRedaccion pedido = nuevo();
        pedido.modo = Registro::PedidoRedaccion::Responder;
        pedido.cuerpo = Registro::PedidoRedaccion::Pagina;
        pedido.pagina = pagina;
        return abrir(pedido);
    }
};

TEST_F(EdicionTest, CadaBotonDeLaBarraHtmlDaSuMarcado) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    ASSERT_TRUE(esperarEditor(editor));
    struct Caso {
        const char* boton;
        const char* marcado;    // in the document's HTML after the click
        // The rule is the one case run with a caret: inserted over a selection it would replace
        // "hola mundo", which is checked to survive every click.
        bool seleccion = true;  // on "hola mundo" selected, else with the caret after it
    };
    const Caso casos[] = {
        {"Toolbar1_k1", "<b>"},
        {"Toolbar1_k2", "<i>"},
        {"Toolbar1_k3", "<u>"},
        {"Toolbar1_k8", "<hr", false},
        {"Toolbar1_k11", "text-align: center"},
        {"Toolbar1_k12", "text-align: right"},
        {"Toolbar1_k13", "text-align: justify"},
        {"Toolbar1_k14", "<blockquote"},
        {"Toolbar1_k16", "<ol"},
        {"Toolbar1_k17", "<ul"},
    };
    // Replaces the whole document before each case, so that one button's markup cannot satisfy the
    // check of the next.
    const auto empezar = [&](const QString& html, bool seleccion) {
        editor->reemplazarHtml(html);
        if (seleccion)
            seleccionarTodoEnEditor(editor);
        else
            clicAlFinal(editor);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        empezar(QStringLiteral("<p>hola mundo</p>"), c.seleccion);
        pulsar(w, c.boton);
        const QString html = htmlDelEditor(editor);
        EXPECT_TRUE(html.contains(QLatin1String(c.marcado))) << html.toStdString();
        // Formatting must wrap the text, not consume it.
        EXPECT_TRUE(textoDelEditor(editor).contains("hola mundo"));
    }
    // Pressed again, a format goes; Outdent takes back Indent; Left undoes Center.
    empezar(QStringLiteral("<p>hola mundo</p>"), true);
    // Three pairs run on one selection: bold on and off, indent and outdent, center and left. Each
    // second press has to undo the first for the checks below to hold.
    for (const char* b : {"Toolbar1_k1", "Toolbar1_k1", "Toolbar1_k14", "Toolbar1_k15", "Toolbar1_k11", "Toolbar1_k10"})
        pulsar(w, b);
    const QString html = htmlDelEditor(editor);
    EXPECT_FALSE(html.contains("<b>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<blockquote"));
    EXPECT_FALSE(html.contains("center"));

    // The link asks its address; a cancel changes nothing.
    empezar(QStringLiteral("<p>sitio</p>"), true);
    // An empty optional stands for the cancelled dialog. The selection made above is not renewed
    // before the second try, so the cancel has to leave it in place too.
    answers.answerInput(std::nullopt);
    pulsar(w, "Toolbar1_k7");
    EXPECT_FALSE(htmlDelEditor(editor).contains("href"));
    answers.answerInput(QStringLiteral("https://taller.example.com/"));
    pulsar(w, "Toolbar1_k7");
    EXPECT_TRUE(htmlDelEditor(editor).contains("<a href=\"https://taller.example.com/\">sitio</a>"))
        << htmlDelEditor(editor).toStdString();
}

TEST_F(EdicionTest, LaTablaEscribeSusAnchosConPuntoYQuedaDeSuTamanio) {
    // Makes the test meaningful: with a locale that writes a point, a width formatted through the
    // locale would look right as well.
    EXPECT_EQ(QLocale().decimalPoint(), ",") << "the program's locale writes a comma";
    // 100 / 3 written with 15 significant digits and a point, whatever the locale's decimal sign.
    const QString celda = "<td width='33.3333333333333%'>&nbsp;</td>";
    const QString fila = "<tr>" + celda + celda + celda + "</tr>";
    // The arguments are columns, then rows: (3, 2) gives two rows of three cells, each a third of
    // the width.
    EXPECT_EQ(FrmEnviarAlternativo::HtmlTabla(3, 2),
              "<TABLE cellSpacing=1 cellPadding=1 width='100%' border=1>" + fila + fila + "</table>");
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    // The click leaves the caret in the page, where the table is to be inserted.
    ASSERT_TRUE(clicAlFinal(editor));
    w->InsertarTabla(3, 2);
    // Returns an empty array when there is no table, so the size check below fails cleanly instead
    // of the script throwing on a null element.
    const QVariantList forma =
        ejecutarEnEditor(editor, QStringLiteral("(function(){const t = document.querySelector('table');"
                                                " return t ? [t.rows.length, t.rows[0].cells.length,"
                                                " t.rows[0].cells[0].getAttribute('width')] : [];})()"))
            .toList();
    ASSERT_EQ(forma.size(), 3);
    EXPECT_EQ(forma[0].toInt(), 2);
    EXPECT_EQ(forma[1].toInt(), 3);
    EXPECT_EQ(forma[2].toString(), "33.3333333333333%");
}

TEST_F(EdicionTest, LoTecleadoEnText1VaDelanteDeLaPaginaUnaSolaVez) {
    // The page a reply opens with is the one kept under the typed text.
    FrmEnviarAlternativo* w =
        responderCon(QStringLiteral("respuesta.htm"), "<html><body><p>Pie de la empresa</p></body></html>");
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    ASSERT_TRUE(esperarEditor(editor));
    auto* text1 = control<RichTextBox>(w, "Text1");
    text1->setFocus();
    // Typed one key at a time, so the page is refreshed over its own earlier result. The "<" must
    // arrive as a character and not open a tag.
    QTest::keyClicks(text1, QStringLiteral("a<"));
    const QString plano = textoDelEditor(editor);
    EXPECT_TRUE(plano.startsWith("a<")) << plano.toStdString();
    // A count of 2 would mean that the typed text was put before a page already holding the
    // previous composition.
    EXPECT_EQ(plano.count("Pie de la empresa"), 1);
}

TEST_F(EdicionTest, UnaRespuestaHostilSeEditaSinCorrerSusScriptsNiPedirNadaAfuera) {
    ServidorHttp servidor;
    // Without a listening server, the zero connections expected at the end would prove nothing.
    ASSERT_TRUE(servidor.isListening());
    const QString s = servidor.base();
    const QString pagina = QStringLiteral("U-9/CRM_respuesta.html");
    // Each kind of reference a page can load by itself here points to the local server:
    // stylesheet, import, backgrounds, script, image and frame. The inline scripts and the onload
    // handler write CORRIO into the text or the title, so their running would be visible. The link
    // is a block 80 pixels high to give the click a sure target.
    FrmEnviarAlternativo* w = responderCon(
        pagina, QStringLiteral("<html><head><link rel=stylesheet href='%1/hoja.css'><style>@import '%1/importada.css';"
                               "body{background:url(%1/fondo.png)}</style></head>"
                               "<body onload=\"document.body.innerHTML='CORRIO'\"><script src='%1/script.js'></script>"
                               "<script>document.title='CORRIO'; document.body.append('CORRIO')</script>"
                               "<p>Texto citado</p><img src='%1/remota.png'><iframe src='%1/marco'></iframe>"
                               "<a href='%1/oferta' style='display:block;height:80px'>oferta</a>"
                               "<div style=\"background-image:url('%1/estilo.png')\">x</div></body></html>")
                    .arg(s)
                    .toUtf8());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    ASSERT_TRUE(esperarEditor(editor));
    // Typing and then bolding everything shows that the page remains editable while its own
    // scripts are held back.
    ASSERT_TRUE(teclearEnEditor(editor, QStringLiteral("Respuesta")));
    seleccionarTodoEnEditor(editor);
    pulsar(w, "Toolbar1_k1");
    // A click on the link places the caret: the page stays, nothing is fetched.
    QWidget* superficie = superficieDelEditor(editor);
    // The point is 5 pixels inside the link's left edge and halfway down its height, measured in
    // the page after the typing has moved things.
    const QVariantList punto = ejecutarEnEditor(editor, QStringLiteral("(function(){const r = document.links[0]"
                                                                       ".getBoundingClientRect(); return [r.left + 5,"
                                                                       " r.top + r.height / 2];})()"))
                                   .toList();
    ASSERT_EQ(punto.size(), 2);
    QTest::mouseClick(superficie, Qt::LeftButton, {}, QPoint(punto[0].toInt(), punto[1].toInt()));
    const QString texto = textoDelEditor(editor);
    EXPECT_TRUE(texto.contains("Texto citado")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Respuesta"));
    EXPECT_FALSE(texto.contains("CORRIO"));
    // Checked apart from the body, since the title is not part of the text read above.
    EXPECT_NE(ejecutarEnEditor(editor, QStringLiteral("document.title")).toString(), "CORRIO");
    EXPECT_TRUE(htmlDelEditor(editor).contains("<b>"));
    // Still the reply's own file: the click on the link did not navigate.
    EXPECT_EQ(editor->pagina(), QUrl::fromLocalFile(archivos.filePath(pagina)));
    // Checked last, so that it covers loading, typing, formatting and the click. On failure the
    // message lists what was requested.
    EXPECT_EQ(servidor.conexiones, 0) << servidor.pedidos.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EdicionTest, LaBarraVisibleEsLaDeLaSuperficieVisibleYElPortapapelesLlevaRtf) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(control(w, "Toolbar1")->isVisible());
    EXPECT_FALSE(control(w, "tbToolBar")->isVisible());
    // The typed-message surface, as a manual send shows it.
    w->WebBrowser1->hide();
    w->TxtMensaje->show();
    w->resize(700, 500);
    // Called after the surfaces are swapped: the toolbar shown must follow the surface that is
    // visible now.
    w->Form_Resize();
    EXPECT_FALSE(control(w, "Toolbar1")->isVisible());
    EXPECT_TRUE(control(w, "tbToolBar")->isVisible());

    auto* caja = control<RichTextBox>(w, "TxtMensaje");
    caja->setText(QStringLiteral("uno dos"));
    caja->selectAll();
    pulsar(w, "tbToolBar_Bold");
    pulsar(w, "tbToolBar_Copy");
    const QMimeData* datos = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(datos, nullptr);
    // The copy offers RTF beside plain text; the RTF is what can carry the bold over to the paste.
    EXPECT_TRUE(datos->hasFormat(RichTextBox::kFormatoRtf));
    EXPECT_EQ(datos->text(), "uno dos");
    // Drops the selection, which the paste would otherwise replace, leaving a single "uno dos".
    caja->moveCursor(QTextCursor::End);
    pulsar(w, "tbToolBar_Paste");
    EXPECT_EQ(caja->toPlainText(), "uno dosuno dos");
    caja->moveCursor(QTextCursor::End);
    // A cursor reports the format of the character before it. The text is 14 characters long and
    // the pasted half starts at 7, so at position 13 it reads a pasted character.
    caja->moveCursor(QTextCursor::Left);
    EXPECT_GT(caja->textCursor().charFormat().fontWeight(), QFont::Normal) << "the pasted text keeps its bold";
}

TEST_F(EdicionTest, AlCambiarDeTamanioLosControlesGuardanSusRelaciones) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    w->showNormal();
    int anchoAnterior = 0;
    // Growing, then so small that the editors cannot keep their size.
    for (const QSize tamanio : {QSize(700, 500), QSize(1200, 900), QSize(120, 90)}) {
        SCOPED_TRACE(tamanio.width());
        w->resize(tamanio);
        // Delivers the pending layout requests now, so that the geometry read below is settled.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(w->Frame5->width(), w->Frame3->width());
        EXPECT_EQ(w->Text1->x(), w->WebBrowser1->x()) << "Text1 takes the browser's left and width";
        EXPECT_EQ(w->Text1->width(), w->WebBrowser1->width());
        // The editor stays within the frame's width even at 120 by 90, where its normal size does
        // not fit.
        EXPECT_LT(w->WebBrowser1->geometry().right(), w->Frame3->width());
        EXPECT_GE(w->WebBrowser1->height(), 0);
        // Growth is compared only on the step from 700 to 1200; the first size has nothing before
        // it and the last one shrinks.
        if (tamanio.width() == 1200) {
            EXPECT_GT(w->WebBrowser1->width(), anchoAnterior);
        }
        anchoAnterior = w->WebBrowser1->width();
        EXPECT_TRUE(w->Toolbar1->isVisible()) << "the browser shows: its toolbar too";
    }
}

TEST_F(EdicionTest, LaOrtografiaCorrigeCadaPalabraEnSuLugarConSuFormato) {
    // A machine without the Spanish dictionary skips the test, but under CI its absence is a
    // failure, so the coverage cannot vanish unnoticed.
    if (!CorrectorOrtografico::abrir()) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "no Spanish hunspell dictionary";
        GTEST_SKIP() << "no Spanish hunspell dictionary";
    }
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* caja = control<RichTextBox>(w, "TxtMensaje");
    caja->setText(QStringLiteral("Es una prueva, sinembargo funciona bien."));
    QTextCursor negrita(caja->document());
    // "funciona" takes up positions 26 to 33, so the selection ends at 34; the assert below
    // confirms it before the bold is applied.
    negrita.setPosition(26);
    negrita.setPosition(34, QTextCursor::KeepAnchor);
    ASSERT_EQ(negrita.selectedText(), "funciona");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    negrita.mergeCharFormat(bold);

    // A correction that splits a word leaves the next words where they are.
    answers.answerSpelling(Dialogs::SpellAnswer{true, QStringLiteral("prueba")});
    // One character longer than "sinembargo", so everything after it moves by one and "funciona"
    // starts at 27.
    answers.answerSpelling(Dialogs::SpellAnswer{true, QStringLiteral("sin embargo")});
    w->tbToolBar_ButtonClick(QStringLiteral("Spell Check"));
    // Only the two misspelled words are asked about, in the order of the text.
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].text, "prueva");
    EXPECT_EQ(answers.shown()[1].text, "sinembargo");
    EXPECT_EQ(caja->toPlainText(), "Es una prueba, sin embargo funciona bien.");
    QTextCursor c(caja->document());
    // Reads the character at 27, the f of "funciona" after the shift.
    c.setPosition(28);
    EXPECT_GT(c.charFormat().fontWeight(), QFont::Normal) << "funciona keeps its bold";
    // Reads the character at 19, the first e of "embargo": the correction does not pick up the
    // bold of the word that follows.
    c.setPosition(20);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Normal);

    // Left as it is, or stopped: nothing changes. Without a dictionary: a notice.
    answers.reset();
    // The same misspelling twice: the first is answered with a default answer, which leaves the
    // word, and the second with a stop.
    caja->setText(QStringLiteral("otra prueva y otra prueva"));
    answers.answerSpelling(Dialogs::SpellAnswer{});
    answers.answerSpelling(std::nullopt);
    w->tbToolBar_ButtonClick(QStringLiteral("spell check"));
    EXPECT_EQ(caja->toPlainText(), "otra prueva y otra prueva");
    QTemporaryDir vacia;
    // A local object that hides the fixture's member of the same name for the rest of the test.
    ScopedEnvironment entorno;
    // Points the dictionary search at an empty folder, so that the checker finds none and has to
    // show its notice.
    entorno.set("BUZON_DICCIONARIOS", vacia.path().toUtf8());
    answers.answer(Dialogs::OK);
    w->tbToolBar_ButtonClick(QStringLiteral("Spell Check"));
    EXPECT_EQ(answers.last().title, "Corrector ortografico");
    EXPECT_EQ(caja->toPlainText(), "otra prueva y otra prueva");
}

TEST_F(EdicionTest, SeleccionarUnoTresOCancelarYLosTresRecibenSuMensaje) {
    configurarCuenta(servidor_->starttlsPort());
    seed(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C1', 'Alfa SA'), ('C2', 'Beta SRL'), ('C3', 'Gama SA');"
        "INSERT INTO MA_CUENTASADIC (Codigo, mail) VALUES ('C1', 'alfa@example.com'), ('C2', 'beta@example.com'), "
        "('C3', 'gama@example.com');");
    // The start-up gives the lookup window the main connection.
    LookupWindow::instance().setConnection(&sesion.ConexionPrincipal());
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* para = control<QLineEdit>(w, "TxtFields_1");
    auto* seleccionar = control<QPushButton>(w, "CmdConsultar");
    answers.answerLookup(QStringList{"beta@example.com"});
    QTest::mouseClick(seleccionar, Qt::LeftButton);
    // A single choice goes into the box as a plain address.
    EXPECT_EQ(para->text(), "beta@example.com");
    answers.answerLookup(QStringList{"alfa@example.com", "beta@example.com", "gama@example.com"});
    QTest::mouseClick(seleccionar, Qt::LeftButton);
    // With several chosen the box holds only this fixed text; the addresses themselves are kept in
    // EstadoCorreo, which the send has to use.
    EXPECT_EQ(para->text(), "Seleccion Multiple");
    // The addresses start at index 1 and entry 0 is empty. Three choices therefore make a list of
    // four, yet only three mails are expected.
    EXPECT_EQ(EstadoCorreo::instance().ListaDestinatarios,
              QStringList({"", "alfa@example.com", "beta@example.com", "gama@example.com"}));
    // A cancel keeps what "Para" held.
    answers.answerLookup(std::nullopt);
    QTest::mouseClick(seleccionar, Qt::LeftButton);
    EXPECT_EQ(para->text(), "Seleccion Multiple");

    escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
    enviarConF2(w);
    const QList<ReceivedMail> mails = recibidos();
    // An assert, because the messages are indexed below.
    ASSERT_EQ(mails.size(), 3);
    // One separate mail per address, in the order of the list, so no recipient sees the others in
    // the envelope.
    EXPECT_EQ(mails[0].rcptTos, QStringList{"alfa@example.com"});
    EXPECT_EQ(mails[2].rcptTos, QStringList{"gama@example.com"});
    // No OK was queued for this send, unlike a send to a single address, which ends with a
    // confirmation.
    EXPECT_EQ(answers.shown().size(), 3u) << "three lookups, no box after the multiple send";
}

}  // namespace
