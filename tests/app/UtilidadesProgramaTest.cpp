// The utility windows the program registers at start-up, opened the way the other windows
// open them: the composition window's message box previews page by page, a notice shows
// without waiting.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/RegistrarSubsistemas.h"
#include "core/Registro.h"
#include "fields/TextBoxArray.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/FrmEnviar.h"
#include "richtext/RichTextBox.h"
#include "util/FrmMsgBox.h"
#include "util/frmPreview.h"

namespace {

class UtilidadesProgramaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        RegistrarSubsistemas();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        FrmEnviar::descargar();
            FrmMsgBox::descargar();
            ReiniciarProceso();
            SesionDatabaseTest::TearDown();
    }
};

TEST_F(UtilidadesProgramaTest, ElMensajeDeLaVentanaDeEnvioSeVePaginaPorPagina) {
    FrmEnviar* w = FrmEnviar::mostrar();
    auto* mensaje = qobject_cast<RichTextBox*>(w->TxtFields->box(3));
    ASSERT_NE(mensaje, nullptr);
    QTest::keyClicks(mensaje, QStringLiteral("Estimado cliente"));
    EXPECT_TRUE(w->CmdVistaPrevia->isHidden());  // as the composer's: no road of its own
    int paginas = 0;
    QTimer::singleShot(0, [&] {
        frmPreview* vista = frmPreview::actual();
        ASSERT_NE(vista, nullptr);
        EXPECT_TRUE(vista->isVisible());
        paginas = vista->paginas();
        EXPECT_EQ(vista->tabPreview->tabText(0), QStringLiteral("Pág 1"));
        vista->close();
    });
    w->CmdVistaPrevia->click();
    EXPECT_EQ(paginas, 1);
}

// The notice shows without waiting. The image window has no hook: nothing in the program opens
// it (its own test opens it as a caller would).
TEST_F(UtilidadesProgramaTest, UnAvisoSeMuestraSinEsperar) {
    ASSERT_TRUE(Registro::aviso().mostrar);
    Registro::aviso().mostrar(QStringLiteral("Aviso"), QStringLiteral("Bajada completada"), 0);
    ASSERT_TRUE(FrmMsgBox::cargada());
    EXPECT_TRUE(FrmMsgBox::instance()->isVisible());
    EXPECT_EQ(FrmMsgBox::instance()->LblMensaje->text(), QStringLiteral("Bajada completada"));
}

}  // namespace
