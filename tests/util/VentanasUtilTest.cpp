/*
 * Drives a message window, an image window, two image helpers and the event hook class clsMW with
 * real widgets, and checks what a user would see: text, size, drawn pixels and scroll positions.
 * The two windows are reached through static calls that hand back a loaded window, so their
 * fixtures unload it after a test. Boxes opened along the way get scripted answers, queued before
 * the call that opens them. Window and image sizes are measured in twips, 15 to a pixel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "fixtures/Espera.h"
#include "fixtures/ScriptedAnswerer.h"
#include "util/FrmImgNew.h"
#include "util/FrmMsgBox.h"
#include "util/Rt_ImgThumbs.h"
#include "util/clsMW.h"
#include "workstation/DataFolder.h"

namespace {

class FrmMsgBoxTest : public AnsweredTest {
protected:
    void TearDown() override {
        // Unload first, flush second: a deletion posted with deleteLater waits for an event loop,
        // and none runs between tests. Left pending, the old window could outlive its test.
        FrmMsgBox::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AnsweredTest::TearDown();
    }
};

TEST_F(FrmMsgBoxTest, SeOcultaSolaTrasLaEsperaYSeQuedaConCero) {
    QElapsedTimer reloj;
    reloj.start();
    FrmMsgBox* w = FrmMsgBox::Mostrar(QStringLiteral("Aviso"), QStringLiteral("Listo"), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aviso"));
    EXPECT_EQ(w->LblMensaje->text(), QStringLiteral("Listo"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->esperando());
    ASSERT_TRUE(esperarQue([w] { return !w->isVisible(); }, 5000));
    // Qt's default timers may fire up to 5% early and the clock counts whole milliseconds: "about a
    // second", not a sharp edge at 950.
    EXPECT_GE(reloj.elapsed(), 900);
    EXPECT_TRUE(FrmMsgBox::cargada());  // hidden, still loaded

    // 0 (and below): it stays until accepted, and Enter accepts it.
    for (const int espera : {0, -3}) {
        w = FrmMsgBox::Mostrar(QString(), QStringLiteral("Espera"), espera);
        EXPECT_EQ(w->windowTitle(), QString());
        EXPECT_FALSE(w->esperando()) << espera;
        EXPECT_TRUE(w->isVisible()) << espera;
        w->Mensaje = QStringLiteral("Nuevo texto");
        w->ActualizarLeyenda();
        EXPECT_EQ(w->LblMensaje->text(), QStringLiteral("Nuevo texto"));
        // cargada() turns false as soon as Enter is handled. The flush below delivers the pending
        // deletion, so the next round has to fetch a new w.
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_FALSE(FrmMsgBox::cargada());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FrmMsgBoxTest, CerradaAntesDeTiempoNoQuedaNadaEsperando) {
    FrmMsgBox* w = FrmMsgBox::Mostrar(QStringLiteral("Aviso"), QStringLiteral("x"), 1);
    // A QPointer turns null when its object is destroyed, so it can be asked afterwards, when w
    // itself would dangle.
    QPointer<FrmMsgBox> guardia(w);
    QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardia.isNull());
    EXPECT_FALSE(FrmMsgBox::cargada());
}

TEST(AjustarProporcion, AchicaSinAgrandarNiDeformar) {
    struct Caso {
        float w, h, W, H, anchoEsperado, altoEsperado;
    };
    // The expected sizes use the smaller of W/w and H/h, capped at 1. For 10000 × 20000 the ratios
    // are 0.7575 and 0.36075, so the height decides and the width becomes 10000 × 0.36075 =
    // 3607.5.
    const Caso casos[] = {
        {4000, 3000, 7575, 7215, 4000, 3000},      // fits: never enlarged
        {15150, 7215, 7575, 7215, 7575, 3607.5f},  // only too wide
        {10000, 20000, 7575, 7215, 3607.5f, 7215}, // both, taller than wide: by height
        {20000, 10000, 7575, 7215, 7575, 3787.5f}, // both, wider: by width
        {7575, 30000, 7575, 7215, 1821.9f, 7215},  // only too tall
        {0, 0, 7575, 7215, 0, 0},
    };
    for (const Caso& c : casos) {
        // Starting at -1 makes an output that was not written fail even in the 0 × 0 row, where 0
        // is right.
        float ancho = -1;
        float alto = -1;
        AjustarProporcion(c.w, c.h, c.W, c.H, ancho, alto);
        EXPECT_NEAR(ancho, c.anchoEsperado, 0.5) << c.w << "x" << c.h;
        EXPECT_NEAR(alto, c.altoEsperado, 0.5) << c.w << "x" << c.h;
    }
}

TEST(ResolverRutaImagen, NombresRelativosVanALaCarpetaDelProgramaYLasRaicesSeRespetan) {
    const QString datos = DataFolder::path();
    struct Caso {
        QString nombre, esperado;
    };
    // A two-character name gives no path. A relative name has its backslashes turned into slashes
    // and goes under the data folder, while a path starting with / or a double backslash stays as
    // written. "carpeta" and the bare share have no extension in their last part, so they get a
    // closing separator.
    const Caso casos[] = {
        {"ab", ""},
        {"fotos\\casa.jpg", datos + "/fotos/casa.jpg"},
        {"carpeta", datos + "/carpeta/"},
        {"/srv/img/a.jpg", "/srv/img/a.jpg"},
        {"\\\\servidor\\img\\a.jpg", "\\\\servidor\\img\\a.jpg"},
        {"\\\\servidor\\img", "\\\\servidor\\img\\"},
        // A drive letter means nothing here: the path is one under the program's folder.
        {"C:\\img\\a.jpg", datos + "/C:/img/a.jpg"},
    };
    for (const Caso& c : casos) EXPECT_EQ(ResolverRutaImagen(c.nombre), c.esperado) << c.nombre.toStdString();
}

class FrmImgNewTest : public AnsweredTest {
protected:
    void TearDown() override {
        FrmImgNew::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AnsweredTest::TearDown();
    }
};

TEST_F(FrmImgNewTest, MuestraLaImagenCentradaYCreceDiezTwipsPorActivacion) {
    // 400 × 200 pixels at 96 dpi: 6000 × 3000 twips, fits the box of 7575 × 7215.
    QImage imagen(400, 200, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    // Qt keeps resolution in whole dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780. It is
    // set before saving so that it goes into the PNG; at 1440 twips to the inch a pixel is then 15
    // twips.
    imagen.setDotsPerMeterX(qRound(96 / 0.0254));
    imagen.setDotsPerMeterY(qRound(96 / 0.0254));
    ASSERT_TRUE(QDir().mkpath(DataFolder::path() + "/fotos"));
    ASSERT_TRUE(imagen.save(DataFolder::path() + "/fotos/casa.png"));
    FrmImgNew* w = FrmImgNew::Abrir(QStringLiteral("fotos\\casa.png"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("fotos\\casa.png"));
    ASSERT_FALSE(w->Image1.isNull());
    const QRectF r = w->dibujado();
    EXPECT_NEAR(r.width(), 6000, 1);
    EXPECT_NEAR(r.height(), 3000, 1);
    EXPECT_NEAR(r.center().x(), w->Picture1->width() * 15 / 2.0, 1);
    EXPECT_NEAR(r.center().y(), w->Picture1->height() * 15 / 2.0, 1);
    const QImage pintado = w->Picture1->pixmap().toImage();
    EXPECT_EQ(QColor(pintado.pixel(pintado.width() / 2, pintado.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(pintado.pixel(2, 2)), QColor(Qt::white));

    const QSizeF antes = w->tamanoTwips();
    const QSize pixelesAntes = w->size();
    QWidget otra;
    for (int i = 0; i < 3; ++i) {
        // Qt reports an activation when the active window changes, so another window has to take
        // over before w can be activated again.
        QApplication::setActiveWindow(&otra);
        QApplication::setActiveWindow(w);
    }
    EXPECT_EQ(w->tamanoTwips(), antes + QSizeF(30, 30));
    // Ten twips are less than a pixel, so pixels are rounded from the twips total: three
    // activations add 30 twips, which is 2 pixels.
    EXPECT_EQ(w->size(), QSize(qRound((antes.width() + 30) / 15), qRound((antes.height() + 30) / 15)));
    EXPECT_NE(w->size(), pixelesAntes);
}

TEST_F(FrmImgNewTest, UnNombreCortoNoCargaNadaYUnaCarpetaVaAlReportador) {
    FrmImgNew* w = FrmImgNew::Abrir(QStringLiteral("ab"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ab"));
    EXPECT_TRUE(w->Image1.isNull());
    EXPECT_TRUE(answers.shown().empty());

    // The name resolves to a folder, so the load fails and opens a box. w is read again below,
    // which counts on the second Abrir keeping the first window alive.
    answers.answer(Dialogs::Ignore);
    FrmImgNew::Abrir(QStringLiteral("carpeta"));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("carpeta/"))) << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().title.contains(QStringLiteral("Load")));
    EXPECT_TRUE(w->Image1.isNull());
}

void rueda(QWidget* w, int delta) {
    // The empty point is the pixel delta. The angle delta is in eighths of a degree, so 120 is one
    // 15-degree notch. sendEvent delivers before it returns, so the caller can read the new
    // position at once.
    QWheelEvent e(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

TEST(clsMW, UnPasoDeRuedaEsUnaLineaEnBarrasYGrillasYNadaEnOtrasVentanas) {
    clsMW mw;
    QScrollBar barra(Qt::Vertical);
    barra.setRange(0, 10000);
    barra.setSingleStep(500);
    barra.setValue(5000);
    QTableWidget grilla(100, 2);
    grilla.resize(200, 120);
    // With 100 rows in 120 pixels, showing the grid gives its vertical bar a range to move in.
    grilla.show();
    QLabel otra(QStringLiteral("texto"));
    EXPECT_EQ(mw.InitMouseWheel(&barra), 0);
    EXPECT_EQ(mw.InitMouseWheel(&grilla), 0);
    EXPECT_EQ(mw.InitMouseWheel(&otra), 0);

    rueda(&barra, -120);  // toward the user: one line down
    EXPECT_EQ(barra.value(), 5500);
    rueda(&barra, 360);  // a bigger turn away: still one line up
    EXPECT_EQ(barra.value(), 5000);
    const int fila = grilla.verticalScrollBar()->value();
    rueda(&grilla, -120);
    EXPECT_EQ(grilla.verticalScrollBar()->value(), fila + grilla.verticalScrollBar()->singleStep());
    rueda(&otra, -120);  // left alone, no failure
}

TEST(clsMW, LasTablasDeMensajesSiguenSusReglas) {
    auto& answers = ScriptedAnswerer::instance();
    clsMW mw;
    QWidget ventana;
    std::vector<std::pair<bool, int>> vistos;
    ASSERT_TRUE(mw.ssc_Subclass(&ventana, 7, [&](bool antes, bool& manejado, QWidget*, QEvent* e, long& dato) {
        vistos.emplace_back(antes, static_cast<int>(e->type()));
        EXPECT_EQ(dato, 7);
    }));
    answers.answer(Dialogs::OK);
    EXPECT_FALSE(mw.ssc_Subclass(&ventana, 0, [](bool, bool&, QWidget*, QEvent*, long&) {}));
    EXPECT_EQ(answers.last().text, QStringLiteral("Window handle is already subclassed."));
    EXPECT_EQ(answers.last().title, QStringLiteral("Error in clsMW.ssc_Subclass"));
    EXPECT_EQ(answers.last().style, Dialogs::Exclamation);

    // These 32 entries fill the table, so 2000 is refused below, while 1005 is already there and
    // needs no slot.
    for (int m = 1000; m < 1032; ++m) mw.AgregarMensajes(&ventana, m, clsMW::Antes);
    answers.answer(Dialogs::OK);
    mw.AgregarMensajes(&ventana, 2000, clsMW::Antes);  // the 33rd
    EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("Message table overflow.")));
    mw.AgregarMensajes(&ventana, 1005, clsMW::Antes);  // present: nothing changes, nothing shown
    answers.answer(Dialogs::OK);
    mw.QuitarMensajes(&ventana, 522, clsMW::Antes);
    EXPECT_EQ(answers.last().text, QStringLiteral("Message &H20A not found in table."));
    EXPECT_EQ(answers.last().title, QStringLiteral("Error in clsMW.zDelMsg"));
    mw.QuitarMensajes(&ventana, 1003, clsMW::Antes);
    mw.AgregarMensajes(&ventana, QEvent::Show, clsMW::Antes);  // takes the freed slot

    // -1 then one message: a table of that one message.
    mw.AgregarMensajes(&ventana, clsMW::kTodos, clsMW::Despues);
    mw.AgregarMensajes(&ventana, QEvent::Hide, clsMW::Despues);
    ventana.show();
    ventana.hide();
    // Showing and hiding a window sends more events than these two; the others are not in the
    // tables and must not reach the hook.
    const std::vector<std::pair<bool, int>> esperados{{true, QEvent::Show}, {false, QEvent::Hide}};
    EXPECT_EQ(vistos, esperados);
    mw.GrabarDatoSubclase(&ventana, 7);
    EXPECT_EQ(mw.LeerDatoSubclase(&ventana), 7);
    // The hook holds vistos by reference, and vistos is destroyed before ventana at the end of the
    // scope. Releasing here also keeps the window's last events away from it.
    mw.LiberarSubclaseVentana(&ventana);
    vistos.clear();
    ventana.show();
    EXPECT_TRUE(vistos.empty());
}

}  // namespace
