// The composer's editing toolbars on a small document, the table, the typing box over the page
// and which toolbar shows, driven through the window's own buttons.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <gtest/gtest.h>

#include "ComposerTest.h"
#include "fixtures/ScopedEnvironment.h"
#include "spelling/CorrectorOrtografico.h"
#include "htmleditor/HtmlEditor.h"
#include "lookup/LookupWindow.h"
#include "richtext/RichTextBox.h"

namespace {

class EdicionTest : public ComposerTest {
protected:
    static void pulsar(QWidget* w, const char* accion) {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(accion));
        ASSERT_NE(a, nullptr) << accion;
        a->trigger();
    }
};

TEST_F(EdicionTest, CadaBotonDeLaBarraHtmlDaSuMarcado) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    struct Caso {
        const char* boton;
        const char* marcado;  // in the document's HTML after the click
        bool seleccion = true;  // on "hola mundo" selected, else with the cursor after it
    };
    const Caso casos[] = {
        {"Toolbar1_k1", "font-weight:700"},
        {"Toolbar1_k2", "font-style:italic"},
        {"Toolbar1_k3", "text-decoration: underline"},
        {"Toolbar1_k8", "<hr", false},
        {"Toolbar1_k11", "align=\"center\""},
        {"Toolbar1_k12", "align=\"right\""},
        {"Toolbar1_k13", "align=\"justify\""},
        {"Toolbar1_k14", "margin-left:40px"},
        {"Toolbar1_k16", "<ol"},
        {"Toolbar1_k17", "<ul"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        editor->cargarHtml(QStringLiteral("<p>hola mundo</p>"));
        if (c.seleccion) editor->selectAll();
        else editor->moveCursor(QTextCursor::End);
        pulsar(w, c.boton);
        EXPECT_TRUE(editor->html().contains(QLatin1String(c.marcado))) << editor->html().toStdString();
        EXPECT_TRUE(editor->toPlainText().contains("hola mundo"));
    }
    // Pressed again, a format goes; Outdent takes back Indent; Left undoes Center.
    editor->cargarHtml(QStringLiteral("<p>hola mundo</p>"));
    editor->selectAll();
    for (const char* b : {"Toolbar1_k1", "Toolbar1_k1", "Toolbar1_k14", "Toolbar1_k15", "Toolbar1_k11", "Toolbar1_k10"})
        pulsar(w, b);
    EXPECT_FALSE(editor->html().contains("font-weight:700"));
    EXPECT_FALSE(editor->html().contains("margin-left:40px"));
    EXPECT_FALSE(editor->html().contains("align=\"center\""));

    // The link asks its address; a cancel changes nothing.
    editor->cargarHtml(QStringLiteral("<p>sitio</p>"));
    editor->selectAll();
    answers.answerInput(std::nullopt);
    pulsar(w, "Toolbar1_k7");
    EXPECT_FALSE(editor->html().contains("href"));
    answers.answerInput(QStringLiteral("https://taller.example.com/"));
    pulsar(w, "Toolbar1_k7");
    EXPECT_TRUE(editor->html().contains("href=\"https://taller.example.com/\"")) << editor->html().toStdString();
    EXPECT_TRUE(editor->toPlainText().contains("sitio"));
}

TEST_F(EdicionTest, LaTablaEscribeSusAnchosConPuntoYQuedaDeSuTamanio) {
    EXPECT_EQ(QLocale().decimalPoint(), ",") << "the program's locale writes a comma";
    const QString celda = "<td width='33.3333333333333%'>&nbsp;</td>";
    const QString fila = "<tr>" + celda + celda + celda + "</tr>";
    EXPECT_EQ(FrmEnviarAlternativo::HtmlTabla(3, 2),
              "<TABLE cellSpacing=1 cellPadding=1 width='100%' border=1>" + fila + fila + "</table>");
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    w->InsertarTabla(3, 2);
    QTextTable* tabla = nullptr;
    for (QTextFrame* f : editor->document()->rootFrame()->childFrames())
        if ((tabla = qobject_cast<QTextTable*>(f))) break;
    ASSERT_NE(tabla, nullptr);
    EXPECT_EQ(tabla->rows(), 2);
    EXPECT_EQ(tabla->columns(), 3);
}

TEST_F(EdicionTest, LoTecleadoEnText1VaDelanteDeLaPaginaUnaSolaVez) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    editor->cargarHtml(QStringLiteral("<html><body><p>Pie de la empresa</p></body></html>"));
    auto* text1 = control<QPlainTextEdit>(w, "Text1");
    text1->setFocus();
    QTest::keyClicks(text1, QStringLiteral("a<"));
    const QString plano = editor->toPlainText();
    EXPECT_TRUE(plano.startsWith("a<")) << plano.toStdString();
    EXPECT_EQ(plano.count("Pie de la empresa"), 1);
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
    EXPECT_TRUE(datos->hasFormat(RichTextBox::kFormatoRtf));
    EXPECT_EQ(datos->text(), "uno dos");
    caja->moveCursor(QTextCursor::End);
    pulsar(w, "tbToolBar_Paste");
    EXPECT_EQ(caja->toPlainText(), "uno dosuno dos");
    caja->moveCursor(QTextCursor::End);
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
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(w->Frame5->width(), w->Frame3->width());
        EXPECT_EQ(w->Text1->x(), w->WebBrowser1->x()) << "Text1 takes the browser's left and width";
        EXPECT_EQ(w->Text1->width(), w->WebBrowser1->width());
        EXPECT_LT(w->WebBrowser1->geometry().right(), w->Frame3->width());
        EXPECT_GE(w->WebBrowser1->height(), 0);
        if (tamanio.width() == 1200) {
            EXPECT_GT(w->WebBrowser1->width(), anchoAnterior);
        }
        anchoAnterior = w->WebBrowser1->width();
        EXPECT_TRUE(w->Toolbar1->isVisible()) << "the browser shows: its toolbar too";
    }
}

TEST_F(EdicionTest, LaOrtografiaCorrigeCadaPalabraEnSuLugarConSuFormato) {
    if (!CorrectorOrtografico::abrir()) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "no Spanish hunspell dictionary";
        GTEST_SKIP() << "no Spanish hunspell dictionary";
    }
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* caja = control<RichTextBox>(w, "TxtMensaje");
    caja->setText(QStringLiteral("Es una prueva, sinembargo funciona bien."));
    QTextCursor negrita(caja->document());
    negrita.setPosition(26);
    negrita.setPosition(34, QTextCursor::KeepAnchor);
    ASSERT_EQ(negrita.selectedText(), "funciona");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    negrita.mergeCharFormat(bold);

    // A correction that splits a word leaves the next words where they are.
    answers.answerSpelling(Dialogs::SpellAnswer{true, QStringLiteral("prueba")});
    answers.answerSpelling(Dialogs::SpellAnswer{true, QStringLiteral("sin embargo")});
    w->tbToolBar_ButtonClick(QStringLiteral("Spell Check"));
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].text, "prueva");
    EXPECT_EQ(answers.shown()[1].text, "sinembargo");
    EXPECT_EQ(caja->toPlainText(), "Es una prueba, sin embargo funciona bien.");
    QTextCursor c(caja->document());
    c.setPosition(28);
    EXPECT_GT(c.charFormat().fontWeight(), QFont::Normal) << "funciona keeps its bold";
    c.setPosition(20);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Normal);

    // Left as it is, or stopped: nothing changes. Without a dictionary: a notice.
    answers.reset();
    caja->setText(QStringLiteral("otra prueva y otra prueva"));
    answers.answerSpelling(Dialogs::SpellAnswer{});
    answers.answerSpelling(std::nullopt);
    w->tbToolBar_ButtonClick(QStringLiteral("spell check"));
    EXPECT_EQ(caja->toPlainText(), "otra prueva y otra prueva");
    QTemporaryDir vacia;
    ScopedEnvironment entorno;
    entorno.set("BUZON_DICCIONARIOS", vacia.path().toUtf8());
    answers.answer(Dialogs::OK);
    w->tbToolBar_ButtonClick(QStringLiteral("Spell Check"));
    EXPECT_EQ(answers.last().title, "Corrector ortografico");
    EXPECT_EQ(caja->toPlainText(), "otra prueva y otra prueva");
}

TEST_F(EdicionTest, SeleccionarUnoTresOCancelarYLosTresRecibenSuMensaje) {
    configurarCuenta(servidor_->starttlsPort());
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C1', 'Alfa SA'), ('C2', 'Beta SRL'), ('C3', 'Gama SA');"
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
    EXPECT_EQ(para->text(), "beta@example.com");
    answers.answerLookup(QStringList{"alfa@example.com", "beta@example.com", "gama@example.com"});
    QTest::mouseClick(seleccionar, Qt::LeftButton);
    EXPECT_EQ(para->text(), "Seleccion Multiple");
    EXPECT_EQ(EstadoCorreo::instance().ListaDestinatarios,
              QStringList({"", "alfa@example.com", "beta@example.com", "gama@example.com"}));
    // A cancel keeps what "Para" held.
    answers.answerLookup(std::nullopt);
    QTest::mouseClick(seleccionar, Qt::LeftButton);
    EXPECT_EQ(para->text(), "Seleccion Multiple");

    escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
    enviarConF2(w);
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 3);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"alfa@example.com"});
    EXPECT_EQ(mails[2].rcptTos, QStringList{"gama@example.com"});
    EXPECT_EQ(answers.shown().size(), 3u) << "three lookups, no box after the multiple send";
}

}  // namespace
