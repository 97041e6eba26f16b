// A message whose page never stops drawing (tiles of a gradient over stacked tall boxes, every
// declaration one mail is written with), walked to as a person walks to it from the mailbox:
// stopped in a reply's editor while keys are typed in it, what was typed going out all the same,
// and bounded as one message where the preview, the message window and a reply show it at once.
// Measured in processor time (the engine's renderers, the program's compositor threads), never
// the wall clock: the waits below only give up.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "composer/BuzonRedaccionTest.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/EsperaVista.h"
#include "htmleditor/HtmlEditor.h"
#include "mailbox/FrmWbCorreo.h"
#include "motorweb/CpuProceso.h"
#include "motorweb/EngineHost.h"
#include "motorweb/MotorWeb.h"

namespace {

using DibujoMensajeTest = BuzonRedaccionTest;

const QString kAvisoDibujo = QStringLiteral("más trabajo del permitido para dibujarse");
QString mosaico() { return QStringLiteral("<p>Consulta</p>") + CuerposHostiles::mosaicoApilado(12000); }
// A bound no page reaches.
constexpr qint64 kSinTope = 1LL << 40;
// A key every so often, as a person types.
constexpr int kTeclaMs = 150;

// The notice the editor's page left, "" while none.
QString avisoDe(QWidget* w) {
    const auto* aviso = w->findChild<QLabel*>(QStringLiteral("avisoMotorWeb"));
    return aviso ? aviso->text() : QString();
}

// A reply's editor over the quote, typed in a key every 150 ms: what the page draws meanwhile is
// its own (the drawing the keys cause is a small part of it), so once the bound as shipped holds
// (after a drawing window of keys with none, for the keys to be under way) the page is stopped
// with its notice within a window of keys (a few on a quiet machine; given 0.18 of a core on a
// crowded one, what it draws still passes what it gives back), is not made again (it would draw
// again), and what was typed, before the stop and after it, goes out with F2. On a loaded
// machine this page leaves the engine's own work behind its drawing for as long as it draws (a
// script of the test's never answered in 60 s; the page takes the keyboard late, and the keys of
// the first seconds, 7 of them once, may write nothing): nothing here waits on the page, and what
// was typed is judged from halfway through the window of keys on (a page that lost a key after
// that would lose it here).
TEST_F(DibujoMensajeTest, UnaRespuestaSobreUnaCitaQueNoDejaDeDibujarseSeDetieneAunqueSeTecleeYLoTecleadoSale) {
    configurarCuenta(servidor_->starttlsPort());
    recibido(QStringLiteral("D-1"), mosaico());
    EngineHost::setDibujoMaximo(kSinTope, EngineHost::kVentanaDibujoMs, kSinTope);
    // The message chosen without the preview: the reply's editor alone shows it.
    FrmHistorico* w = FrmHistorico::instance();
    w->CmbCuentas->setEditText(QStringLiteral("todas"));
    w->LblUID->setText(QStringLiteral("D-1"));
    ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdResponder->click(); }));
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    HtmlEditor* editor = r->WebBrowser1;
    // A click into the page, as a person starts to write (where the reply is written), and a look
    // at what is answered before the first key: the page is seen drawing on its own once past its
    // first seconds on screen.
    QWidget* superficie = superficieDelEditor(editor);
    ASSERT_NE(superficie, nullptr);
    QTest::mouseClick(superficie, Qt::LeftButton, {}, QPoint(20, 10));
    esperarMs(EngineHost::kInicioDibujoMs + 1000);
    const QString renderer = QString::number(editor->vista()->procesoRenderer());
    const QString palabra = QStringLiteral("confirmado");
    QString tecleado;
    const auto teclear = [&] {
        const QChar letra = palabra.at(tecleado.size() % palabra.size());
        // Into the page while it is on screen; then where the keyboard is (the editor holds it).
        QWidget* destino = editor->paginaEnPantalla() ? superficie : QApplication::focusWidget();
        if (!destino) destino = editor;
        QTest::keyClick(destino, letra.toLatin1());
        tecleado += letra;
        esperarMs(kTeclaMs);
    };
    const qint64 cpuAntes = CpuProceso::ms(renderer);
    QElapsedTimer reloj;
    reloj.start();
    qsizetype primeras = 0;  // the keys of the first half of the window
    while (reloj.elapsed() < EngineHost::kVentanaDibujoMs) {
        teclear();
        if (reloj.elapsed() <= EngineHost::kVentanaDibujoMs / 2) primeras = tecleado.size();
    }
    std::fprintf(stderr, "la página dibujó %.2f s de CPU por segundo mientras se tecleaba\n",
                 (CpuProceso::ms(renderer) - cpuAntes) / double(reloj.elapsed()));
    ASSERT_TRUE(editor->paginaEnPantalla());

    EngineHost::setDibujoMaximo(EngineHost::kCpuDibujoMs, EngineHost::kVentanaDibujoMs);
    QElapsedTimer hastaDetenerse;
    hastaDetenerse.start();
    while (hastaDetenerse.elapsed() < EngineHost::kVentanaDibujoMs && editor->paginaEnPantalla()) teclear();
    ASSERT_FALSE(editor->paginaEnPantalla()) << "typed " << tecleado.size() << " keys";
    EXPECT_TRUE(avisoDe(editor).contains(kAvisoDibujo)) << avisoDe(editor).toStdString();
    for (int i = 0; i < 5; ++i) teclear();
    EXPECT_FALSE(editor->paginaEnPantalla()) << "a page stopped for its drawing is not made again";

    const ParsedMessage m = enviarYLeer(r);
    const qsizetype donde = m.htmlBody.indexOf(QStringLiteral("confirm"));
    EXPECT_TRUE(m.htmlBody.contains(tecleado.mid(primeras)))
        << tecleado.toStdString() << " (from key " << primeras << ")"
        << "\nsent: " << m.htmlBody.mid(std::max<qsizetype>(0, donde - 80), 300).toStdString();
}

// The preview, the message window and a reply's editor on one message: with the rate set between
// what one of them draws and what the three draw together (measured once it settled, each with
// its share of the program's compositing), all three are stopped, each with its notice.
TEST_F(DibujoMensajeTest, LaVistaPreviaLaVentanaDelMensajeYUnaRespuestaSobreElSeAcotanComoUnSoloMensaje) {
    recibido(QStringLiteral("D-1"), mosaico());
    EngineHost::setDibujoMaximo(kSinTope, EngineHost::kVentanaDibujoMs, kSinTope);
    FrmHistorico* w = buzon(&FrmHistorico::OptRecibidos);
    ASSERT_NE(w, nullptr);
    elegir(w, QStringLiteral("D-1"), true);
    ASSERT_TRUE(esperarPagina(w->Wb1));
    ASSERT_TRUE(FrmWbCorreo::cargada());
    NavegadorMensaje* ventana = FrmWbCorreo::instance()->wbExplorer;
    ASSERT_TRUE(esperarPagina(ventana));
    ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdResponder->click(); }));
    HtmlEditor* editor = FrmEnviarAlternativo::instance()->WebBrowser1;
    ASSERT_TRUE(esperarEditor(editor));

    const std::vector<qint64> renderers = {w->Wb1->vista()->procesoRenderer(), ventana->vista()->procesoRenderer(),
                                           editor->vista()->procesoRenderer()};
    for (const qint64 pid : renderers) ASSERT_GT(pid, 0);
    // Each view's drawing and the program's compositing, in ms a second over 2 s, until the whole
    // is within a quarter of the 2 s before.
    std::vector<double> porVista(renderers.size());
    double compositor = 0;
    double antes = -1;
    for (int vez = 0; vez < 15; ++vez) {
        std::vector<qint64> cpu;
        for (const qint64 pid : renderers) cpu.push_back(CpuProceso::ms(QString::number(pid)));
        const qint64 compositorAntes = EngineHost::cpuCompositorMs();
        esperarMs(2000);
        double total = 0;
        for (size_t i = 0; i < renderers.size(); ++i) {
            porVista[i] = (CpuProceso::ms(QString::number(renderers[i])) - cpu[i]) / 2.0;
            total += porVista[i];
        }
        compositor = (EngineHost::cpuCompositorMs() - compositorAntes) / 2.0;
        total += compositor;
        if (antes > 0 && std::abs(total - antes) * 4 <= total) break;
        antes = total;
    }
    double suma = 0, mayor = 0;
    for (const double v : porVista) suma += v;
    ASSERT_GT(suma, 0);
    for (const double v : porVista) mayor = std::max(mayor, v * (1 + compositor / suma));
    const double juntas = suma + compositor;
    std::fprintf(stderr, "dibujo por vista: %.0f, %.0f, %.0f ms/s; compositor %.0f ms/s\n", porVista[0], porVista[1],
                 porVista[2], compositor);
    const auto tope = static_cast<qint64>((mayor + juntas) / 2 * EngineHost::kVentanaDibujoMs / 1000);
    EngineHost::setDibujoMaximo(tope, EngineHost::kVentanaDibujoMs, kSinTope);
    QString textos[3];
    const bool detenidas = esperarQue(
        [&] {
            textos[0] = textoDe(w->Wb1);
            textos[1] = textoDe(ventana);
            textos[2] = avisoDe(editor);
            return std::all_of(std::begin(textos), std::end(textos),
                               [](const QString& t) { return t.contains(kAvisoDibujo); });
        },
        static_cast<int>(6 * EngineHost::kVentanaDibujoMs));
    EngineHost::setDibujoMaximo(EngineHost::kCpuDibujoMs, EngineHost::kVentanaDibujoMs);
    EXPECT_TRUE(detenidas) << textos[0].left(100).toStdString() << " / " << textos[1].left(100).toStdString() << " / "
                           << textos[2].toStdString();
}

}  // namespace
