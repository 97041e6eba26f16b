// The engine's view runs a script of the program's own in every document it shows, as the
// document is made: before the page's content is there (and so before it can take a key), in the
// world where the program's later questions to the page run.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "fixtures/Espera.h"
#include "fixtures/RespuestaMotor.h"
#include "motorweb/EngineHost.h"
#include "motorweb/MotorWeb.h"

namespace {

TEST(VistaWebTest, ElGuionAlCrearCorreEnCadaDocumentoAntesDeSuContenido) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* nombre : {"uno.html", "dos.html", "tres.html"}) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p id=\"contenido\">Hola</p></body></html>");
    }
    QWidget ventana;
    ventana.resize(400, 300);
    auto* host = new EngineHost(EngineHost::Uso::Lectura, &ventana);
    (new QVBoxLayout(&ventana))->addWidget(host);
    ventana.show();
    ASSERT_TRUE(host->crearVista());
    VistaWeb* vista = host->vista();
    ASSERT_NE(vista, nullptr);
    vista->setGuionAlCrear(
        QStringLiteral("window.alCrear = [document.readyState, !document.getElementById('contenido')];"));
    // What the script saw, read once the page asked for is on screen ("" when it did not run).
    const auto visto = [&](const char* nombre) -> QString {
        bool cargada = false;
        host->alCargar = [&](bool ok) { cargada = ok; };
        host->mostrar(QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(nombre))), dir.path() + QLatin1Char('/'));
        if (!esperarQue([&] { return cargada; }, kEsperaMotorMs)) return QStringLiteral("sin cargar");
        return esperarRespuesta<QVariant>([&](std::function<void(const QVariant&)> listo) {
                   host->vista()->ejecutar(QStringLiteral("JSON.stringify(window.alCrear || '')"), std::move(listo));
               })
            .toString();
    };
    EXPECT_EQ(visto("uno.html"), QStringLiteral(R"(["loading",true])"));
    // Each page is a document of its own, in a page object of its own: the script runs in each.
    EXPECT_EQ(visto("dos.html"), QStringLiteral(R"(["loading",true])"));
    host->vista()->setGuionAlCrear(QString());
    EXPECT_EQ(visto("tres.html"), QStringLiteral(R"("")"));
}

}  // namespace
