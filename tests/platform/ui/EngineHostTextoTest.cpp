// Where the browser engine cannot run (here its plugin is missing), the host of a page to read
// shows the page's text in a view that lays out only what it shows, and so does the box of a page
// to edit (the composer's editor) for a text too long to lay out: a two-megabyte text of any
// shape that costs Qt's layout more than its size says costs the window's thread, to show and
// to go to its end, at most 1 s and 10 times what "Hola" costs in the same run (the hostile
// table's rule), and the text is shown whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "fixtures/Espera.h"
#include "fixtures/TiempoCpu.h"
#include "motorweb/CargaMotorWeb.h"
#include "motorweb/EngineHost.h"
#include "richtext/LazyTextView.h"
#include "richtext/RichTextBox.h"

namespace {

// The CPU of the window's thread, in ms, to show the page of `texto` (in <pre>) and go to its end.
double cpuParaMostrar(const QTemporaryDir& dir, const QString& texto, EngineHost::Uso uso = EngineHost::Uso::Lectura,
                      QString* mostrado = nullptr) {
    const QString pagina = dir.filePath(QStringLiteral("pagina.html"));
    QFile f(pagina);
    if (!f.open(QIODevice::WriteOnly)) return -1;
    f.write((QStringLiteral("<html><body><pre>") + texto + QStringLiteral("</pre></body></html>")).toUtf8());
    f.close();
    QWidget ventana;
    ventana.resize(800, 600);
    auto* host = new EngineHost(uso, &ventana);
    (new QVBoxLayout(&ventana))->addWidget(host);
    ventana.show();
    bool respondido = false;
    host->alCargar = [&](bool) { respondido = true; };
    const qint64 inicio = cpuUsuarioHiloNs();
    host->mostrar(QUrl::fromLocalFile(pagina), QString());
    const bool lectura = uso == EngineHost::Uso::Lectura;
    if (!esperarQue([&] { return respondido; }, 60000)) return -1;
    QWidget* vista = lectura ? static_cast<QWidget*>(host->vistaTexto()) : host->cajaTexto();
    if (!vista) return -1;
    ventana.grab();
    QTest::keyClick(vista, Qt::Key_End, Qt::ControlModifier);
    ventana.grab();
    const double ms = (cpuUsuarioHiloNs() - inicio) / 1e6;
    if (mostrado) *mostrado = lectura ? host->vistaTexto()->text() : host->cajaTexto()->Text();
    return ms;
}

TEST(EngineHostTextoTest, SinMotorCualquierTextoDeDosMegasSeMuestraEnteroEnPocaCpuDeLaVentana) {
    // The engine's plugin is looked for where there is none: pages are shown as text.
    if (!CargaMotorWeb::cargado()) qputenv("BUZON_MOTOR_WEB", "/nonexistent/buzon_motorweb.so");
    ASSERT_EQ(CargaMotorWeb::motor(), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    cpuParaMostrar(dir, QStringLiteral("Hola"));  // fonts and caches loaded first
    std::vector<double> holas;
    for (int vez = 0; vez < 3; ++vez) holas.push_back(cpuParaMostrar(dir, QStringLiteral("Hola")));
    std::sort(holas.begin(), holas.end());
    const double hola = std::max(holas[1], kCpuMinimaNs / 1e6);
    const double tope = std::min(1000 * kLentitud, 10 * kLentitud * hola);

    constexpr qsizetype kMillon = 1000000;
    const QString escrituras = QStringLiteral(
        "Hola \u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u4f60\u597d \u3053\u3093\u306b\u3061\u306f "
        "\u041f\u0440\u0438\u0432\u0435\u0442 \u0393\u03b5\u03b9\u03ac \u0928\u092e\u0938\u094d\u0924\u0947 "
        "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \uc548\ub155 ");
    const struct {
        const char* nombre;
        QString texto;
    } formas[] = {
        {"a letter with a million combining marks", u'a' + QString(kMillon, QChar(0x0301))},
        {"a million short lines", QStringLiteral("x\n").repeated(kMillon)},
        {"a million tabs", QStringLiteral("x") + QString(kMillon, u'\t') + QStringLiteral("y")},
        {"a paragraph of ten scripts", escrituras.repeated(2 * 1024 * 1024 / (escrituras.size() * 2))},
    };
    for (const auto uso : {EngineHost::Uso::Lectura, EngineHost::Uso::Edicion})
        for (const auto& forma : formas) {
            SCOPED_TRACE(uso == EngineHost::Uso::Lectura ? "to read" : "to edit");
            QString mostrado;
            double cpu = cpuParaMostrar(dir, forma.texto, uso, &mostrado);
            // A busy spell of the machine only adds CPU: a text that seems to cost too much is shown
            // again and keeps its least.
            for (int vez = 0; vez < 2 && cpu > tope; ++vez) cpu = std::min(cpu, cpuParaMostrar(dir, forma.texto, uso));
            std::fprintf(stderr, "%-42s %7.1f ms of the window's thread (\"Hola\" %.1f ms)\n", forma.nombre, cpu, hola);
            EXPECT_GE(cpu, 0) << forma.nombre << ": not shown";
            EXPECT_LE(cpu, tope) << forma.nombre << ": " << cpu << " ms of the window's thread; \"Hola\" " << hola
                                 << " ms";
            QString esperado = forma.texto;
            while (esperado.endsWith(u'\n') || esperado.endsWith(u' ')) esperado.chop(1);
            EXPECT_TRUE(mostrado == esperado)
                << forma.nombre << ": " << mostrado.size() << " characters shown of " << esperado.size();
        }
}

}  // namespace
