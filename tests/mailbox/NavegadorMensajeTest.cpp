// The pane that shows a received message's page, with the real browser engine offscreen: a
// page may read only its own folder, runs no script, never navigates, and a clicked link goes
// to the desktop. A real HTTP server on 127.0.0.1 counts what the page asked it for.
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <limits>

#include "fixtures/CuerposHostiles.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ServidorHttp.h"
#include "fixtures/TiempoCpu.h"
#include "mailbox/PaginaSinPreparar.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/PreparadorPagina.h"
#include "motorweb/EngineHost.h"
#include "motorweb/MotorWeb.h"
#include "richtext/LazyTextView.h"
#include "workstation/MemoriaAjena.h"
#include "workstation/ProcStatus.h"

namespace {

// Records the addresses handed to the desktop instead of opening a browser.
class Escritorio : public QObject {
    Q_OBJECT
public:
    Escritorio() {
        for (const char* e : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(e), this, "abrir");
    }
    ~Escritorio() override {
        for (const char* e : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(e));
    }
    QList<QUrl> abiertas;
public Q_SLOTS:
    void abrir(const QUrl& url) { abiertas << url; }
};

void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// How many of a grid of points of what the widget shows on screen pass `prueba`.
int puntos(QWidget* w, const std::function<bool(QRgb)>& prueba) {
    const QImage imagen = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < imagen.height(); y += 10)
        for (int x = 0; x < imagen.width(); x += 10) n += prueba(imagen.pixel(x, y)) ? 1 : 0;
    return n;
}
bool rojo(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool azul(QRgb c) { return qBlue(c) > 100 && qRed(c) < 200 && qRed(c) + 40 < qBlue(c); }

class NavegadorMensajeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(servidor.isListening());
        carpeta = dir.path() + QStringLiteral("/mensaje/");
        QDir().mkpath(carpeta);
        QImage propia(8, 8, QImage::Format_RGB32);
        propia.fill(Qt::red);
        propia.save(carpeta + QStringLiteral("propia.png"));
        QImage ajena(8, 8, QImage::Format_RGB32);
        ajena.fill(Qt::blue);
        ajena.save(dir.path() + QStringLiteral("/ajena.png"));
        ventana.resize(600, 400);
        navegador = new NavegadorMensaje(&ventana);
        navegador->resize(600, 400);
        ventana.show();
    }

    // Shows `html` as the message's page and waits until it is shown.
    void mostrar(const QString& html) {
        const QString pagina = carpeta + QStringLiteral("CRM_1.html");
        escribir(pagina, html.toUtf8());
        navegador->setCarpeta(carpeta);
        PaginaSinPreparar::mostrarPagina(*navegador, pagina);
        ASSERT_TRUE(esperarPagina(navegador));
    }

    QTemporaryDir dir;
    ServidorHttp servidor;
    QString carpeta;
    QWidget ventana;
    NavegadorMensaje* navegador = nullptr;
};

TEST_F(NavegadorMensajeTest, UnaPaginaHostilNoPideNadaAfueraNiCorreSusScripts) {
    const QString s = servidor.base();
    mostrar(QStringLiteral("<html><head><link rel=stylesheet href='%1/hoja.css'><style>@import '%1/importada.css';"
                           "body{background:url(%1/fondo.png)}</style><link rel=prefetch href='%1/pre'>"
                           "<meta http-equiv=refresh content='0;url=%1/refresco'></head>"
                           "<body onload=\"document.body.innerHTML='CORRIO'\">"
                           "<script src='%1/script.js'></script><script>document.body.innerHTML='CORRIO'</script>"
                           "<p>Texto del mensaje</p><img src='%1/remota.png'><img srcset='%1/srcset.png 2x'>"
                           "<img src='propia.png' id=propia><img src='../ajena.png'><img src='file:///etc/hostname'>"
                           "<iframe src='%1/marco'></iframe><object data='%1/objeto'></object><embed src='%1/embed'>"
                           "<video poster='%1/poster.png'></video><audio src='%1/audio.mp3' autoplay></audio>"
                           "<svg><image href='%1/svg.png'/></svg><form action='%1/form'><input autofocus></form>"
                           "<div style=\"background-image:url('%1/estilo.png')\">x</div></body></html>")
                .arg(s));
    const QString texto = textoDe(navegador);
    EXPECT_TRUE(texto.contains(QStringLiteral("Texto del mensaje"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CORRIO")));
    EXPECT_EQ(servidor.conexiones, 0) << servidor.pedidos.join(QLatin1Char('\n')).toStdString();
    // Counted, and the first few kept by name.
    EXPECT_GE(navegador->rechazados(), 2);
    const QString rechazados = navegador->ejemplosRechazados().join(QLatin1Char('\n'));
    EXPECT_TRUE(rechazados.contains(QStringLiteral("ajena.png"))) << rechazados.toStdString();
    EXPECT_TRUE(rechazados.contains(QStringLiteral("/etc/hostname"))) << rechazados.toStdString();
    EXPECT_FALSE(rechazados.contains(QStringLiteral("propia.png"))) << rechazados.toStdString();
    // The page's own picture is shown: its natural width is known to the document.
    const QVariant ancho = ejecutarEn(navegador, QStringLiteral("document.getElementById('propia').naturalWidth"));
    EXPECT_EQ(ancho.toInt(), 8);
}

TEST_F(NavegadorMensajeTest, UnEnlacePulsadoVaAlEscritorioYLaPaginaQueda) {
    Escritorio escritorio;
    const QString destino = servidor.base() + QStringLiteral("/oferta?x=1");
    mostrar(
        QStringLiteral("<html><body style='margin:0'><a href='%1' style='display:block;height:200px'>ver</a>"
                       "<a href='mailto:ana@ejemplo.com' target=_blank style='display:block;height:150px'>correo</a>"
                       "</body></html>")
            .arg(destino));
    QSignalSpy enlaces(navegador, &NavegadorMensaje::enlaceActivado);
    // Where the user sees each link (the page laid out first), clicked.
    ASSERT_TRUE(clicEnEnlace(navegador, QStringLiteral("ver")));
    ASSERT_TRUE(clicEnEnlace(navegador, QStringLiteral("correo")));
    ASSERT_EQ(enlaces.count(), 2);
    EXPECT_EQ(enlaces.at(0).at(0).toUrl(), QUrl(destino));
    EXPECT_EQ(enlaces.at(1).at(0).toUrl(), QUrl(QStringLiteral("mailto:ana@ejemplo.com")));
    EXPECT_EQ(escritorio.abiertas, (QList<QUrl>{QUrl(destino), QUrl(QStringLiteral("mailto:ana@ejemplo.com"))}));
    EXPECT_EQ(servidor.conexiones, 0);
    EXPECT_TRUE(textoDe(navegador).contains(QStringLiteral("ver")));
}

// A page not shown in time (the wait cut to nothing: no page loads within it) is replaced by
// the notice, and the next page shows as usual.
TEST_F(NavegadorMensajeTest, UnaPaginaQueNoSeMuestraATiempoDejaElAvisoYLaSiguienteSeMuestra) {
    mostrar(QStringLiteral("<p>Primera</p>"));
    const QString lenta = carpeta + QStringLiteral("CRM_2.html");
    escribir(lenta, "<p>Lenta</p>");
    navegador->setPlazo(0);
    PaginaSinPreparar::mostrarPagina(*navegador, lenta);
    EXPECT_FALSE(esperarPagina(navegador));
    EXPECT_TRUE(navegador->mostrada());
    QString texto;
    EXPECT_TRUE(esperarQue(
        [&] {
            texto = textoDe(navegador);
            return texto.contains(QStringLiteral("tardó más de"));
        },
        kEsperaVistaMs))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("El mensaje guardado no cambió"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Lenta")));
    navegador->setPlazo(kEsperaVistaMs);
    mostrar(QStringLiteral("<p>Siguiente</p>"));
    EXPECT_EQ(textoDe(navegador).trimmed(), QStringLiteral("Siguiente"));
}

// A body's page is made off the window's thread. The body asked for last is the one shown, while
// the page of one asked for before it (an RTF that takes a while to read) is still being made,
// and that page is neither shown nor written afterwards. Where the message's page cannot be
// written, the pane writes a page of its own.
TEST_F(NavegadorMensajeTest, ElUltimoCuerpoPedidoSeMuestraYElAnteriorNoLlegaDespues) {
    using PaginaMensaje::Formato;
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    while (rtf.size() < 64 * 1024) rtf += QStringLiteral("\\par P\\'e1rrafo lento");
    rtf += QLatin1Char('}');
    const QString paginaRtf = carpeta + QStringLiteral("CRM_1.html");
    navegador->setCarpeta(carpeta);

    // Alone, the RTF shows; how long its page takes to make and show (the engine already
    // started) bounds the wait below.
    mostrar(QStringLiteral("<p>Primera</p>"));
    QElapsedTimer reloj;
    reloj.start();
    navegador->mostrarCuerpo(Formato::Rtf, rtf, paginaRtf);
    ASSERT_TRUE(esperarPagina(navegador));
    const qint64 rtfMs = reloj.elapsed();
    EXPECT_TRUE(textoDe(navegador).contains(QString::fromUtf8("Párrafo lento")));
    ASSERT_TRUE(QFile::remove(paginaRtf));

    QSignalSpy mostradas(navegador, &NavegadorMensaje::paginaMostrada);
    navegador->mostrarCuerpo(Formato::Rtf, rtf, paginaRtf);
    navegador->mostrarCuerpo(Formato::Texto, QString::fromUtf8("Rápido <b>"),
                             carpeta + QStringLiteral("no/CRM_2.html"));
    ASSERT_TRUE(esperarPagina(navegador));
    EXPECT_EQ(textoDe(navegador).trimmed(), QString::fromUtf8("Rápido <b>"));
    esperarMs(static_cast<int>(2 * rtfMs + 200));
    EXPECT_EQ(mostradas.count(), 1);
    EXPECT_FALSE(QFile::exists(paginaRtf));
    EXPECT_EQ(textoDe(navegador).trimmed(), QString::fromUtf8("Rápido <b>"));
}

// The pane shows the message chosen last or nothing. A's page is in the engine when B, whose
// page takes a while to make (a long RTF), is chosen: from the choice on, no page is on screen
// until B's, and A's load, which ends while B's page is being made, marks nothing shown.
TEST_F(NavegadorMensajeTest, ElPanelMuestraElMensajeElegidoONadaYLaCargaTardiaDeOtroNoLoMarca) {
    using PaginaMensaje::Formato;
    mostrar(QStringLiteral("<p>Primera</p>"));
    const QString a = carpeta + QStringLiteral("CRM_A.html");
    escribir(a, "<p>Mensaje A</p>");
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    while (rtf.size() < 1536 * 1024) rtf += QStringLiteral("\\par P\\'e1rrafo de B");
    rtf += QLatin1Char('}');
    QSignalSpy mostradas(navegador, &NavegadorMensaje::paginaMostrada);
    PaginaSinPreparar::mostrarPagina(*navegador, a);
    navegador->mostrarCuerpo(Formato::Rtf, rtf, carpeta + QStringLiteral("CRM_B.html"));
    EXPECT_FALSE(navegador->anfitrion()->paginaEnPantalla()) << "the first page left the screen at the choice";
    bool aCargada = false;
    QElapsedTimer reloj;
    reloj.start();
    while (!navegador->mostrada() && reloj.elapsed() < kEsperaVistaMs) {
        EXPECT_FALSE(navegador->anfitrion()->paginaEnPantalla());
        EXPECT_EQ(mostradas.count(), 0);
        // The engine's own page, read behind the pane's back.
        if (!aCargada && navegador->vista())
            aCargada = ejecutarEn(navegador, QStringLiteral("document.body ? document.body.innerText : ''"))
                           .toString()
                           .contains(QStringLiteral("Mensaje A"));
        esperarMs(20);
    }
    ASSERT_TRUE(esperarPagina(navegador));
    EXPECT_TRUE(aCargada) << "A's page loaded only after B's was made: nothing was tried";
    EXPECT_EQ(mostradas.count(), 1);
    EXPECT_TRUE(textoDe(navegador).contains(QString::fromUtf8("Párrafo de B")));
}

// A renderer that ends after its page loaded (here killed) leaves the notice, never an empty
// pane; the next page shows as usual. So does a page whose renderer passes the memory allowed
// (the budget cut below what any renderer takes).
TEST_F(NavegadorMensajeTest, UnRendererQueTerminaOPasaLaMemoriaPermitidaDejaElAviso) {
    mostrar(QStringLiteral("<p>Cargada</p>"));
    const qint64 pid = navegador->vista()->procesoRenderer();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    const auto esperarAviso = [&](const char* aviso) {
        QString texto;
        EXPECT_TRUE(esperarQue(
            [&] {
                texto = textoDe(navegador);
                return texto.contains(QString::fromUtf8(aviso));
            },
            kEsperaVistaMs))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("El mensaje guardado no cambió"))) << texto.toStdString();
    };
    esperarAviso("se cerró");
    mostrar(QStringLiteral("<p>Siguiente</p>"));
    EXPECT_EQ(textoDe(navegador).trimmed(), QStringLiteral("Siguiente"));

    navegador->anfitrion()->setMemoriaMaxima(1024 * 1024);
    const QString pagina = carpeta + QStringLiteral("CRM_2.html");
    escribir(pagina, "<p>Grande</p>");
    PaginaSinPreparar::mostrarPagina(*navegador, pagina);
    esperarAviso("más memoria que la permitida");
    navegador->anfitrion()->setMemoriaMaxima(EngineHost::kMemoriaRenderer);
    mostrar(QStringLiteral("<p>Otra</p>"));
    EXPECT_EQ(textoDe(navegador).trimmed(), QStringLiteral("Otra"));
}

// A page that loads at once but paints late (large blurred shadows take the engine seconds to
// draw): from the choice on, the message before (all red) is never on screen, and when the pane
// says the page is shown its own pixels (the shadows' blue) are there.
TEST_F(NavegadorMensajeTest, UnaPaginaQuePintaTardeNoDejaLaAnteriorEnPantalla) {
    mostrar(QStringLiteral("<html><body style='background:#ff0000'><p>Anterior</p></body></html>"));
    ASSERT_TRUE(esperarQue([&] { return puntos(navegador, rojo) > 0; }, kEsperaVistaMs))
        << "the red page is seen on screen";
    QString tarde = QStringLiteral("<html><body><p>Nuevo</p>");
    for (int i = 0; i < 20; ++i)
        tarde += QStringLiteral(
            "<div style='display:inline-block;width:200px;height:200px;border-radius:90px;"
            "box-shadow:0 0 300px 150px rgba(0,0,255,0.6)'>s</div>");
    const QString pagina = carpeta + QStringLiteral("CRM_tarde.html");
    escribir(pagina, (tarde + QStringLiteral("</body></html>")).toUtf8());
    int azulesAlMostrar = -1;
    QSignalSpy mostradas(navegador, &NavegadorMensaje::paginaMostrada);
    QObject::connect(navegador, &NavegadorMensaje::paginaMostrada, navegador,
                     [&](bool) { azulesAlMostrar = puntos(navegador, azul); });
    PaginaSinPreparar::mostrarPagina(*navegador, pagina);
    QElapsedTimer reloj;
    reloj.start();
    int rojos = 0;
    qint64 mostradaMs = -1;
    while (reloj.elapsed() < kEsperaVistaMs && (mostradaMs < 0 || reloj.elapsed() < mostradaMs + 1000)) {
        rojos += puntos(navegador, rojo);
        if (mostradaMs < 0 && !mostradas.isEmpty()) mostradaMs = reloj.elapsed();
        esperarMs(30);
    }
    EXPECT_EQ(rojos, 0) << "the message before was on screen under the new one";
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_TRUE(mostradas.at(0).at(0).toBool());
    EXPECT_GT(azulesAlMostrar, 0) << "shown before it was painted";
    EXPECT_TRUE(textoDe(navegador).contains(QStringLiteral("Nuevo")));
}

// The program's growth a test's hostile page may cause before it is dropped.
constexpr qint64 kCrecimientoPruebaMb = 64;
// Room in the program's growth for less than a long RTF's page maker holds (the cleaner's trees of
// its markup take some 50 MB), and for what the shown page and the making leave in the program
// (some 16 MB, measured), which the budget judges at up to twice that when it appears at once.
constexpr qint64 kHolguraPaginaQueSeHaceMb = 40;

// The resident memory of a process, in bytes.
qint64 residente(qint64 pid) { return ProcStatus::field(QString::number(pid), "VmRSS") * 1024; }

// The preview and the message window on one message: each renderer alone fits the engine's
// budget, both together do not. The budget counts them together and drops one page, whose notice
// says it made room for the other; the other stays, and the pane that lost its page shows the
// next one.
TEST_F(NavegadorMensajeTest, DosPanelesConElMismoMensajeCuentanJuntosEnElPresupuestoDelMotor) {
    auto* ventana2 = new NavegadorMensaje(&ventana);
    ventana2->setGeometry(0, 200, 600, 200);
    navegador->setGeometry(0, 0, 600, 200);
    ventana2->show();
    // A picture the engine decodes whole (144 MB in full colour): half a renderer is well over
    // what the program grows meanwhile.
    escribir(carpeta + QStringLiteral("plano.png"), CuerposHostiles::pngMono(6000, 6000));
    // The memory alone is judged here: a renderer short of memory decodes such a picture again
    // and again, which the drawing bound would stop first.
    EngineHost::setDibujoMaximo(std::numeric_limits<qint64>::max() / 2, EngineHost::kVentanaDibujoMs,
                                std::numeric_limits<qint64>::max() / 2);
    mostrar(QStringLiteral("<p>Pesado</p><img src=\"plano.png\" width=200 height=200>"));
    // Once the picture is decoded: the page is shown before it is.
    const qint64 uno = MemoriaMotor::asentado([&] { return residente(navegador->vista()->procesoRenderer()); });
    ASSERT_GT(uno, 0);
    // Room for one renderer and half of another, and for what the program grew meanwhile.
    EngineHost::setPresupuestoMotor(uno * 3 / 2 + kCrecimientoPruebaMb * 1024 * 1024, EngineHost::kCrecimientoPrograma);
    ventana2->setCarpeta(carpeta);
    PaginaSinPreparar::mostrarPagina(*ventana2, carpeta + QStringLiteral("CRM_1.html"));
    const QString aviso = QStringLiteral("para dar lugar a otro");
    QString textos[2];
    const bool avisado = esperarQue(
        [&] {
            textos[0] = textoDe(navegador);
            textos[1] = textoDe(ventana2);
            return textos[0].contains(aviso) || textos[1].contains(aviso);
        },
        kEsperaVistaMs);
    // One page goes: the other is left on screen (once loaded, if it was the one loading).
    const bool otraQueda = avisado && esperarQue(
                                          [&] {
                                              textos[0] = textoDe(navegador);
                                              textos[1] = textoDe(ventana2);
                                              return textos[0].contains(aviso) != textos[1].contains(aviso) &&
                                                     (textos[0].contains(QStringLiteral("Pesado")) ||
                                                      textos[1].contains(QStringLiteral("Pesado")));
                                          },
                                          kEsperaVistaMs);
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
    EngineHost::setDibujoMaximo(EngineHost::kCpuDibujoMs, EngineHost::kVentanaDibujoMs);
    ASSERT_TRUE(avisado) << textos[0].toStdString() << " / " << textos[1].toStdString();
    EXPECT_TRUE(otraQueda) << textos[0].toStdString() << " / " << textos[1].toStdString();
    NavegadorMensaje* sinPagina = textos[0].contains(aviso) ? navegador : ventana2;
    const QString siguiente = carpeta + QStringLiteral("CRM_2.html");
    escribir(siguiente, "<p>Siguiente</p>");
    PaginaSinPreparar::mostrarPagina(*sinPagina, siguiente);
    ASSERT_TRUE(esperarPagina(sinPagina));
    EXPECT_EQ(textoDe(sinPagina).trimmed(), QStringLiteral("Siguiente"));
}

// The preview shows a message while the page of a long RTF is made for another pane (its page
// maker, as the message window's makes it), holding some 60 MB on its thread at each step. That
// memory is the page maker's, not the shown page's, and each step gives it back as it ends: with
// room for less than it in the program's growth, the preview keeps its message.
TEST_F(NavegadorMensajeTest, LaMemoriaDeUnaPaginaQueSeHaceNoSeCargaALaQueSeMuestra) {
    BUZON_MEMORIA_SIN_SANITIZADOR();
    mostrar(QStringLiteral("<p>Primera</p>"));
    const QString rtf = QStringLiteral("{\\rtf1 ") + QStringLiteral("x\\par ").repeated(40000) + QLatin1Char('}');
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, kHolguraPaginaQueSeHaceMb * 1024 * 1024);
    PreparadorPagina preparador;
    qsizetype hecha = 0;
    preparador.preparar(PaginaMensaje::Formato::Rtf, rtf, carpeta,
                        [&](const QByteArray& pagina) { hecha = pagina.size(); });
    // Until the page is made (on a loaded machine the making waits its turn: nothing declared
    // yet is no sign it is done) and its memory given back, and the watch has read the program.
    const bool terminada = esperarQue([&] { return hecha > 0 && MemoriaAjena::total() == 0; }, kEsperaVistaMs);
    esperarMs(3 * EngineHost::kVigilanciaMs);
    const QString texto = textoDe(navegador);
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
    EXPECT_TRUE(terminada);
    EXPECT_EQ(texto.trimmed().toStdString(), "Primera");
}

// A page whose layers the display compositor draws in the program's process, shown right after
// another: what the program grows from then on is the new page's (the page before's last frames
// notwithstanding), and past the program's bound it is dropped.
TEST_F(NavegadorMensajeTest, UnaPaginaQueHaceCrecerAlProgramaJustoTrasOtraSeSuelta) {
    mostrar(QStringLiteral("<p>Primera</p>"));
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, kCrecimientoPruebaMb * 1024 * 1024);
    const QString pagina = carpeta + QStringLiteral("CRM_capas.html");
    escribir(pagina, CuerposHostiles::capas(1000, QStringLiteral("filter:blur(24px);will-change:transform")).toUtf8());
    PaginaSinPreparar::mostrarPagina(*navegador, pagina);
    QString texto;
    const bool soltada = esperarQue(
        [&] {
            texto = textoDe(navegador);
            return texto.contains(QStringLiteral("más memoria que la permitida"));
        },
        kEsperaVistaMs);
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
    EXPECT_TRUE(soltada) << texto.left(200).toStdString();
}

// A page being made declares what it holds (the body it reads, the cleaner's trees, the page it
// made), never an estimate above it: at its peak the program holds at least what is declared at
// its peak over its size before the body was read. The cleaner's step is declared as it begins
// (its trees grow at once, unseen until it ends), so the two peaks are compared, not each moment.
TEST_F(NavegadorMensajeTest, LoQueDeclaraUnaPaginaQueSeHaceEsLoQueTiene) {
    mostrar(QStringLiteral("<p>Primera</p>"));
    MemoriaAjena::devolverAlSistema();
    const qint64 antes = residente(getpid());
    const QString cuerpo = CuerposHostiles::corriente(16 << 20);
    qint64 declarada = 0;
    qint64 tenida = 0;
    QTimer muestreo;
    muestreo.setInterval(1);
    QObject::connect(&muestreo, &QTimer::timeout, [&] {
        declarada = std::max(declarada, MemoriaAjena::total());
        tenida = std::max(tenida, residente(getpid()) - antes);
    });
    muestreo.start();
    navegador->mostrarCuerpo(PaginaMensaje::Formato::Html, cuerpo, carpeta + QStringLiteral("CRM_largo.html"));
    ASSERT_TRUE(esperarPagina(navegador));
    ASSERT_TRUE(esperarQue([] { return MemoriaAjena::total() == 0; }, kEsperaVistaMs));
    muestreo.stop();
    EXPECT_GE(declarada, cuerpo.size() * qint64(sizeof(QChar)));
    // What the page's markup takes while it is handed back and given up, at most.
    EXPECT_LT(declarada - tenida, 16LL * 1024 * 1024) << declarada << " declared, " << tenida << " held";
}

// A renderer lost before the engine ever showed a page (here killed while the process's first
// page is laid out) costs only that page: it is shown as text under a line that says so, and the
// next page is shown by the engine.
TEST_F(NavegadorMensajeTest, UnRendererPerdidoAntesDeLaPrimeraPaginaDejaSuTextoYLaSiguienteVuelveAlMotor) {
    // As a fresh process: no page shown yet.
    ReiniciarProceso();
    QString lenta = QStringLiteral("<p>Primera</p><table>");
    for (int i = 0; i < 20000; ++i) lenta += QStringLiteral("<tr><td>fila %1</td><td>dato</td></tr>").arg(i);
    const QString pagina = carpeta + QStringLiteral("CRM_1.html");
    escribir(pagina, (lenta + QStringLiteral("</table>")).toUtf8());
    QSignalSpy mostradas(navegador, &NavegadorMensaje::paginaMostrada);
    navegador->setCarpeta(carpeta);
    PaginaSinPreparar::mostrarPagina(*navegador, pagina);
    ASSERT_TRUE(
        esperarQue([&] { return navegador->vista() && navegador->vista()->procesoRenderer() > 0; }, kEsperaVistaMs));
    ASSERT_EQ(mostradas.size(), 0) << "the page showed before its renderer could be lost";
    ASSERT_EQ(::kill(static_cast<pid_t>(navegador->vista()->procesoRenderer()), SIGKILL), 0);
    ASSERT_TRUE(mostradas.wait(kEsperaVistaMs));
    EXPECT_FALSE(mostradas.at(0).at(0).toBool());
    auto* texto = navegador->findChild<LazyTextView*>(QStringLiteral("textoPagina"));
    ASSERT_NE(texto, nullptr);
    EXPECT_TRUE(texto->isVisible());
    EXPECT_TRUE(texto->text().startsWith(QStringLiteral("Primera\nfila 0\tdato")))
        << texto->text().left(40).toStdString();
    auto* linea = navegador->findChild<QLabel*>(QStringLiteral("fallaMotorWeb"));
    ASSERT_NE(linea, nullptr);
    EXPECT_TRUE(linea->isVisible());
    EXPECT_TRUE(linea->text().contains(QStringLiteral("El próximo se intentará mostrar de nuevo")))
        << linea->text().toStdString();
    EXPECT_FALSE(navegador->anfitrion()->sinMotor());

    mostrar(QStringLiteral("<p>Siguiente</p>"));
    EXPECT_EQ(textoDe(navegador).trimmed(), QStringLiteral("Siguiente"));
    EXPECT_FALSE(linea->isVisible());
    EXPECT_FALSE(texto->isVisible() && navegador->anfitrion()->paginaEnPantalla() &&
                 !navegador->vista()->widget()->isVisible());
    ReiniciarProceso();
}

}  // namespace

#include "NavegadorMensajeTest.moc"
