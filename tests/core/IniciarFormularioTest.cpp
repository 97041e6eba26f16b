/*
 * Checks how IniciarFormulario hands the session's toolbar style to a window. Each case stores a
 * style in the shared Sesion, builds a window with named toolbars, makes the call and reads the
 * StyleBar property back. The style has to be stored before the call, because the window takes
 * whatever value the session holds at that moment.
 */
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/Sesion.h"
#include "core_ui/IniciarFormulario.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScriptedAnswerer.h"

namespace {

// The suite's MDI main window: named FRMMDI in another letter case.
class FrmMdi : public QWidget {
    Q_OBJECT
};

class IniciarFormularioTest : public AnsweredTest {
protected:
    void TearDown() override {
        ReiniciarProceso();
        AnsweredTest::TearDown();
    }
    // The window owns the bar as its Qt parent, so a test never deletes one.
    static QToolBar* barra(QWidget* ventana, const char* nombre) {
        auto* b = new QToolBar(ventana);
        b->setObjectName(nombre);
        return b;
    }
};

TEST_F(IniciarFormularioTest, LasBarrasDeLaVentanaTomanElEstiloDeLaSesion) {
    for (int estilo : {0, 1, 7}) {
        Sesion::instance().BarrasPlanas = estilo;
        QWidget ventana;
        QToolBar* tesmira = barra(&ventana, "Tesmira1");
        QToolBar* util = barra(&ventana, "Util0011");
        QToolBar* otra = barra(&ventana, "Otra");
        IniciarFormulario(&ventana);
        EXPECT_EQ(tesmira->property("StyleBar"), QVariant(estilo));
        EXPECT_EQ(util->property("StyleBar"), QVariant(estilo));
        // A property that was never set reads as an invalid QVariant, which keeps an untouched bar
        // apart from one given style 0.
        EXPECT_FALSE(otra->property("StyleBar").isValid());
    }
}

TEST_F(IniciarFormularioTest, LaVentanaPrincipalMdiQuedaSinPreparar) {
    Sesion::instance().BarrasPlanas = 0;
    FrmMdi ventana;
    const QFont antes = ventana.font();
    QToolBar* tesmira = barra(&ventana, "Tesmira1");
    IniciarFormulario(&ventana);
    EXPECT_FALSE(tesmira->property("StyleBar").isValid());
    EXPECT_EQ(ventana.font(), antes);
    IniciarFormulario(nullptr);  // nothing to set up, and no error
}

}  // namespace

#include "IniciarFormularioTest.moc"
