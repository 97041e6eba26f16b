// The utility windows the program registers at start-up, opened the way the other windows
// open them: the composition window's message box previews page by page, a picture opens in
// the image window, a notice shows without waiting.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Registro.h"
#include "core/Registro.h"
#include "fields/TextBoxArray.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/FrmEnviar.h"
#include "util/FrmImgNew.h"
#include "util/FrmMsgBox.h"
#include "util/frmPreview.h"
#include "workstation/DataFolder.h"

namespace {

class UtilidadesProgramaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        Registro::reiniciar();
        RegistrarSubsistemas();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        FrmEnviar::descargar();
        FrmImgNew::descargar();
        FrmMsgBox::descargar();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registro::reiniciar();
        SesionDatabaseTest::TearDown();
    }
};

TEST_F(UtilidadesProgramaTest, ElMensajeDeLaVentanaDeEnvioSeVePaginaPorPagina) {
    FrmEnviar* w = FrmEnviar::mostrar();
    auto* mensaje = qobject_cast<QPlainTextEdit*>(w->TxtFields->box(3));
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

TEST_F(UtilidadesProgramaTest, UnaImagenAbreEnLaVentanaDeImagenYUnAvisoSinEsperar) {
    QImage imagen(30, 20, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    ASSERT_TRUE(imagen.save(DataFolder::path() + "/adjunto.png"));
    ASSERT_TRUE(Registro::ventanaImagen().abrir);
    QWidget* v = Registro::ventanaImagen().abrir(QStringLiteral("adjunto.png"));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->objectName(), QStringLiteral("FrmImgNew"));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("adjunto.png"));
    EXPECT_FALSE(FrmImgNew::instancia()->Image1.isNull());

    ASSERT_TRUE(Registro::aviso().mostrar);
    Registro::aviso().mostrar(QStringLiteral("Aviso"), QStringLiteral("Bajada completada"), 0);
    ASSERT_TRUE(FrmMsgBox::cargada());
    EXPECT_TRUE(FrmMsgBox::instancia()->isVisible());
    EXPECT_EQ(FrmMsgBox::instancia()->LblMensaje->text(), QStringLiteral("Bajada completada"));
}

}  // namespace
