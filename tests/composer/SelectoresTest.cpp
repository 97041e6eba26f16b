// The composer's drop-down pickers as a person uses them: the colour and table buttons of the
// HTML toolbar, the font-name and font-size lists, the rich-text toolbar's colour and font
// dialogs, and the toolbar's icons.
#include <QAction>
#include <QComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "ComposerTest.h"
#include "fixtures/EsperaEditor.h"
#include "htmleditor/HtmlEditor.h"
#include "picker/FrmSuperMenu.h"
#include "picker/MdlSuperMenu.h"
#include "richtext/RichTextBox.h"

namespace {

class SelectoresTest : public ComposerTest {
protected:
    // Runs `paso` on the picker once it is open and waiting.
    static void conElMenu(std::function<void(FrmSuperMenu*)> paso) {
        QTimer::singleShot(0, [paso] {
            FrmSuperMenu* m = MdlSuperMenu::abierto();
            ASSERT_NE(m, nullptr);
            paso(m);
            if (m->isVisible()) m->hide();  // a step that forgot to close must not hang
        });
    }
    // A left click released on item `i` of the open picker.
    static void elegir(FrmSuperMenu* m, int i) {
        const QPoint p = m->rectangulos().at(i).center();
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(m->mapToGlobal(p)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(m, &e);
    }
    static QToolButton* botonDe(FrmEnviarAlternativo* w, const char* accion) {
        auto* a = w->Toolbar1->findChild<QAction*>(QString::fromLatin1(accion));
        return a ? qobject_cast<QToolButton*>(w->Toolbar1->widgetForAction(a)) : nullptr;
    }
    // The rows and columns of the document's first table; nothing when it has none.
    static QVariantList tabla(HtmlEditor* editor) {
        return ejecutarEnEditor(editor, QStringLiteral("(function(){const t = document.querySelector('table');"
                                                       " return t ? [t.rows.length, t.rows[0].cells.length] : [];})()"))
            .toList();
    }
};

TEST_F(SelectoresTest, ColorYTablaAbrenBajoSuBotonPulsadoYSoloUnaEleccionCambiaAlgo) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    ASSERT_TRUE(esperarEditor(editor));
    enum { Nada = -1, Automatico = 40 };
    struct Caso {
        const char* boton;
        int item;            // the palette item chosen; Nada: Escape
        const char* color;   // the text's colour or background afterwards; nullptr: the document as it was
    };
    const Caso casos[] = {
        {"Toolbar1_k4", 16, "rgb(255, 0, 0)"},        // the palette's red
        {"Toolbar1_k4", Automatico, "rgb(0, 0, 0)"},  // 0 is black
        {"Toolbar1_k4", Nada, nullptr},               // -1 changes nothing
        {"Toolbar1_k5", 9, "rgb(255, 102, 0)"},
        {"Toolbar1_k5", Nada, nullptr},
    };
    // What the text shows: its colour, or its background for the background button.
    const auto colorDelTexto = [&](const Caso& c) {
        return ejecutarEnEditor(editor, QStringLiteral("(function(){const w = document.createTreeWalker(document.body,"
                                                       " NodeFilter.SHOW_TEXT); w.nextNode();"
                                                       " const e = getComputedStyle(w.currentNode.parentElement);"
                                                       " return %1 ? e.backgroundColor : e.color;})()")
                                            .arg(QLatin1String(c.boton) == QLatin1String("Toolbar1_k5")))
            .toString();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.boton) + " " + std::to_string(c.item));
        // Blue text: black is a change too.
        editor->reemplazarHtml(QStringLiteral("<p style='color:blue'>hola mundo</p>"));
        seleccionarTodoEnEditor(editor);
        const QString antes = htmlDelEditor(editor);
        QToolButton* boton = botonDe(w, c.boton);
        ASSERT_NE(boton, nullptr);
        bool abierto = false;
        conElMenu([&](FrmSuperMenu* m) {
            abierto = true;
            EXPECT_EQ(m->tipo(), FrmSuperMenu::Color);
            EXPECT_TRUE(boton->isDown());
            EXPECT_EQ(m->pos(), boton->mapToGlobal(QPoint(0, boton->height())));
            if (c.item == Nada) QTest::keyClick(editor, Qt::Key_Escape);
            else elegir(m, c.item);
        });
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_TRUE(abierto);
        EXPECT_FALSE(boton->isDown());
        if (c.color)
            EXPECT_EQ(colorDelTexto(c), c.color) << htmlDelEditor(editor).toStdString();
        else
            EXPECT_EQ(htmlDelEditor(editor), antes);
        EXPECT_EQ(textoDelEditor(editor), "hola mundo");
        EXPECT_TRUE(FrmEnviarAlternativo::cargada()) << "Escape went to the picker, not to the window";
    }

    // The table: 3 by 2 chosen with the pointer; Escape inserts nothing.
    editor->reemplazarHtml(QStringLiteral("<p>hola</p>"));
    clicAlFinal(editor);
    QToolButton* boton = botonDe(w, "Toolbar1_k9");
    ASSERT_NE(boton, nullptr);
    conElMenu([&](FrmSuperMenu*) { QTest::keyClick(editor, Qt::Key_Escape); });
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_TRUE(tabla(editor).isEmpty());
    conElMenu([&](FrmSuperMenu* m) {
        EXPECT_EQ(m->tipo(), FrmSuperMenu::Tabla);
        EXPECT_TRUE(boton->isDown());
        for (const QEvent::Type tipo : {QEvent::MouseMove, QEvent::MouseButtonRelease}) {
            QMouseEvent e(tipo, QPointF(70, 40), QPointF(m->mapToGlobal(QPoint(70, 40))),
                          tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(m, &e);
        }
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(tabla(editor), (QVariantList{2, 3}));
    EXPECT_TRUE(textoDelEditor(editor).contains("hola"));

    // Every button keyed "k1" to "k17" shows its own icon; "k18" exists and has no button.
    int conIcono = 0;
    for (QAction* a : w->Toolbar1->actions()) {
        if (a->isSeparator()) {
            EXPECT_TRUE(a->icon().isNull());
            continue;
        }
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
        ++conIcono;
    }
    EXPECT_EQ(conIcono, 17);
    EXPECT_FALSE(FrmEnviarAlternativo::IconoBarra(QStringLiteral("k18")).pixmap(16, 16).isNull());
    EXPECT_TRUE(FrmEnviarAlternativo::IconoBarra(QStringLiteral("k19")).isNull());
    EXPECT_TRUE(FrmEnviarAlternativo::IconoBarra(QString()).isNull());
}

TEST_F(SelectoresTest, LasListasDeFuenteYTamanioLlevanLaEleccionAlEditor) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    ASSERT_TRUE(esperarEditor(editor));
    editor->reemplazarHtml(QStringLiteral("<p>hola mundo</p>"));
    seleccionarTodoEnEditor(editor);
    // The window is resized first: the picker opens where the list is now.
    w->resize(900, 700);
    QApplication::processEvents();

    conElMenu([&](FrmSuperMenu* m) {
        EXPECT_EQ(m->tipo(), FrmSuperMenu::Fuente);
        EXPECT_EQ(m->pos(), w->CmbFuente->mapToGlobal(QPoint(0, w->CmbFuente->height() + 2)));
        elegir(m, 8);
    });
    QTest::mouseClick(w->CmbFuente, Qt::LeftButton);
    EXPECT_EQ(w->CmbFuente->currentText(), "Verdana");
    EXPECT_TRUE(htmlDelEditor(editor).contains("Verdana")) << htmlDelEditor(editor).toStdString();
    EXPECT_EQ(w->focusWidget(), superficieDelEditor(editor)) << "the focus goes back to the editor";

    // From the keyboard: the list has the focus, its keys steer the picker.
    w->CmbTamanio->setFocus();
    conElMenu([&](FrmSuperMenu*) {
        QTest::keyClick(w->CmbTamanio, Qt::Key_Up);
        QTest::keyClick(w->CmbTamanio, Qt::Key_Return);
    });
    QTest::keyClick(w->CmbTamanio, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(w->CmbTamanio->currentText(), "7");
    EXPECT_TRUE(htmlDelEditor(editor).contains("size=\"7\"")) << htmlDelEditor(editor).toStdString();

    // Dismissed: the lists and the document stay as they were, and the window stays open.
    const QString antes = htmlDelEditor(editor);
    w->CmbFuente->setFocus();
    conElMenu([&](FrmSuperMenu*) { QTest::keyClick(w->CmbFuente, Qt::Key_Escape); });
    QTest::keyClick(w->CmbFuente, Qt::Key_F4);
    conElMenu([&](FrmSuperMenu*) { QTest::mouseClick(w->CmbFuente, Qt::LeftButton); });
    QTest::mouseClick(w->CmbTamanio, Qt::LeftButton);
    EXPECT_EQ(w->CmbFuente->currentText(), "Verdana");
    EXPECT_EQ(w->CmbTamanio->currentText(), "7");
    EXPECT_EQ(htmlDelEditor(editor), antes);
    EXPECT_TRUE(FrmEnviarAlternativo::cargada());
    EXPECT_EQ(MdlSuperMenu::abierto(), nullptr);
}

TEST_F(SelectoresTest, LaBarraDelTextoTomaColorYFuenteDeSusDialogos) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    w->WebBrowser1->hide();
    w->TxtMensaje->show();
    w->Form_Resize();
    auto* caja = control<RichTextBox>(w, "TxtMensaje");
    caja->setText(QStringLiteral("uno dos"));
    caja->selectAll();
    const auto formato = [caja] {
        QTextCursor c(caja->document());
        c.setPosition(2);
        return c.charFormat();
    };
    const auto pulsar = [w](const char* accion) {
        auto* a = w->tbToolBar->findChild<QAction*>(QString::fromLatin1(accion));
        ASSERT_NE(a, nullptr) << accion;
        a->trigger();
    };

    answers.answerColor(QColor(0, 0, 255));
    pulsar("tbToolBar_Font Color");
    EXPECT_EQ(formato().foreground().color(), QColor(0, 0, 255));
    answers.answerColor(std::nullopt);
    pulsar("tbToolBar_Font Color");
    EXPECT_EQ(formato().foreground().color(), QColor(0, 0, 255)) << "a cancelled dialog changes nothing";

    answers.answerFont(QFont(QStringLiteral("Courier New"), 20));
    pulsar("tbToolBar_Font");
    EXPECT_EQ(formato().fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(formato().fontPointSize(), 20);
    EXPECT_EQ(formato().foreground().color(), QColor(0, 0, 255)) << "the font keeps the colour";
    answers.answerFont(std::nullopt);
    w->tbToolBar_ButtonClick(QStringLiteral("Otra"));
    EXPECT_EQ(answers.last().kind, "font") << "a key not listed opens the font dialog";
    EXPECT_EQ(formato().fontPointSize(), 20);
    EXPECT_EQ(caja->toPlainText(), "uno dos");
}

}  // namespace
