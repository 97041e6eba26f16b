// The engine's bounds as the owner of a host meets them, with the real browser engine offscreen:
// a page dropped only to make room for another says so, not that it needs more than the budget,
// and is shown again by itself once room comes back (the other window closed); a page that alone
// passes the budget is dropped for its own cost and stays so; a page that keeps drawing once on
// screen is stopped with its notice, while a still page stays and the next page shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "fixtures/CuerposHostiles.h"
#include "fixtures/Espera.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/RespuestaMotor.h"
#include "motorweb/EngineHost.h"
#include "motorweb/MotorWeb.h"
#include "workstation/ProcStatus.h"

namespace {

const QString kParaDarLugar = QStringLiteral("para dar lugar a otro");
const QString kMasMemoria = QStringLiteral("necesita más memoria que la permitida");
const QString kDibujo = QStringLiteral("más trabajo del permitido para dibujarse");

QString textoDe(const EngineHost* h) {
    return esperarRespuesta<QString>(
        [h](std::function<void(const QString&)> listo) { h->leerTexto(std::move(listo)); });
}

qint64 residente(const EngineHost* h) {
    return h->vista() ? ProcStatus::field(QString::number(h->vista()->procesoRenderer()), "VmRSS") * 1024 : 0;
}

class EngineHostPresupuestoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ventana.resize(800, 600);
        ventana.show();
    }
    void TearDown() override {
        EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
        EngineHost::setDibujoMaximo(EngineHost::kCpuDibujoMs, EngineHost::kVentanaDibujoMs);
    }

    EngineHost* anfitrion(int arriba) {
        auto* h = new EngineHost(EngineHost::Uso::Lectura, &ventana);
        h->setGeometry(0, arriba, 800, 300);
        h->show();
        return h;
    }

    // Writes the page `html` as `nombre` and shows it in `h`; whether it was shown.
    bool mostrar(EngineHost* h, const QString& nombre, const QByteArray& html) {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size()) return false;
        f.close();
        int respuesta = -1;
        h->alCargar = [&respuesta](bool ok) { respuesta = ok ? 1 : 0; };
        h->mostrar(QUrl::fromLocalFile(ruta), dir.path() + QLatin1Char('/'));
        const bool respondida = esperarQue([&] { return respuesta >= 0; }, kEsperaMotorMs);
        h->alCargar = nullptr;
        return respondida && respuesta == 1;
    }

    // Waits until the text `h` shows holds `parte`; the text last read.
    QString esperarTexto(const EngineHost* h, const QString& parte, int ms = kEsperaMotorMs) {
        QString texto;
        esperarQue(
            [&] {
                texto = textoDe(h);
                return texto.contains(parte);
            },
            ms);
        return texto;
    }

    QTemporaryDir dir;
    QWidget ventana;
};

// Two windows on one large message (some 400,000 elements, which the renderer holds for as long
// as the page is shown): each page alone fits the budget, both together do not. The one dropped says it made room, and
// is shown again by itself once the other window closes; with a budget it alone passes, it is
// dropped for its own cost and waits for nothing.
TEST_F(EngineHostPresupuestoTest, UnaPaginaQueDejaLugarLoDiceYVuelveSolaCuandoHayLugar) {
    const auto pagina = [](const char* texto) {
        return QByteArray("<p>") + texto + "</p>" + CuerposHostiles::muchosElementos(3 << 20).toUtf8();
    };
    // The memory alone is judged here: a renderer short of memory lays such a page out again,
    // which the drawing bound would stop first.
    EngineHost::setDibujoMaximo(std::numeric_limits<qint64>::max() / 2, EngineHost::kVentanaDibujoMs,
                                std::numeric_limits<qint64>::max() / 2);
    EngineHost* previa = anfitrion(0);
    EngineHost* ventana2 = anfitrion(300);
    // Both shown first, with room for both as they load (each read then finds a renderer growing).
    EngineHost::setPresupuestoMotor(4 * EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
    ASSERT_TRUE(mostrar(previa, QStringLiteral("previa.html"), pagina("Primera")));
    ASSERT_TRUE(mostrar(ventana2, QStringLiteral("ventana.html"), pagina("Segunda")));
    // Once both renderers hold all their pages cost: a size read while they still grow would
    // leave too little room for the page that comes back.
    const qint64 uno = MemoriaMotor::asentado([&] { return std::max(residente(previa), residente(ventana2)); });
    ASSERT_GT(uno, 0);
    // Room for one renderer and half of another, and for what the program grew meanwhile.
    EngineHost::setPresupuestoMotor(uno * 3 / 2 + 64LL * 1024 * 1024, EngineHost::kCrecimientoPrograma);
    ASSERT_TRUE(
        esperarQue([&] { return !previa->paginaEnPantalla() || !ventana2->paginaEnPantalla(); }, kEsperaMotorMs));
    EngineHost* soltada = previa->paginaEnPantalla() ? ventana2 : previa;
    EngineHost* queda = soltada == previa ? ventana2 : previa;
    const QString propio = soltada == previa ? QStringLiteral("Primera") : QStringLiteral("Segunda");
    const QString aviso = textoDe(soltada);
    EXPECT_TRUE(aviso.contains(kParaDarLugar)) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(kMasMemoria)) << aviso.toStdString();
    EXPECT_TRUE(queda->paginaEnPantalla());

    // The other window closes: its page leaves the engine, and the page that made room comes back.
    delete queda;
    const QString vuelta = esperarTexto(soltada, propio);
    EXPECT_TRUE(vuelta.contains(propio)) << vuelta.toStdString();
    EXPECT_TRUE(soltada->paginaEnPantalla());

    // Alone past the budget: dropped for its own cost, and it stays so once the budget is back.
    EngineHost::setPresupuestoMotor(uno / 2, EngineHost::kCrecimientoPrograma);
    const QString propia = esperarTexto(soltada, kMasMemoria);
    EXPECT_TRUE(propia.contains(kMasMemoria)) << propia.toStdString();
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
    esperarMs(4000);
    EXPECT_FALSE(soltada->paginaEnPantalla());
    EXPECT_TRUE(textoDe(soltada).contains(kMasMemoria));
}

// With the drawing bound narrowed: a still page stays past it, a page that keeps drawing (tiles of
// a gradient over stacked tall boxes) is stopped with its notice, and the next page shows.
TEST_F(EngineHostPresupuestoTest, UnaPaginaQueSigueDibujandoSeDetieneConSuAvisoYLaSiguienteSeMuestra) {
    constexpr qint64 kCpuMs = 1000;
    constexpr qint64 kVentanaMs = 3000;
    EngineHost::setDibujoMaximo(kCpuMs, kVentanaMs);
    EngineHost* h = anfitrion(0);
    ASSERT_TRUE(mostrar(h, QStringLiteral("quieta.html"), "<p>Quieta</p>"));
    esperarMs(static_cast<int>(kVentanaMs + 1000));
    EXPECT_TRUE(h->paginaEnPantalla());
    EXPECT_EQ(textoDe(h).trimmed(), QStringLiteral("Quieta"));

    mostrar(h, QStringLiteral("mosaico.html"), CuerposHostiles::mosaicoApilado(12000).toUtf8());
    // Watched without asking the page anything: what the renderer does for the program's own
    // requests is not the page's drawing.
    EXPECT_TRUE(esperarQue([&] { return !h->paginaEnPantalla(); }, kEsperaMotorMs));
    const QString aviso = textoDe(h);
    EXPECT_TRUE(aviso.contains(kDibujo)) << aviso.left(200).toStdString();

    ASSERT_TRUE(mostrar(h, QStringLiteral("siguiente.html"), "<p>Siguiente</p>"));
    EXPECT_EQ(textoDe(h).trimmed(), QStringLiteral("Siguiente"));
}

}  // namespace
