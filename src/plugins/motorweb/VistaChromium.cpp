#include "VistaChromium.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "PaginaFiltrada.h"

VistaChromium::VistaChromium(QWebEngineProfile* perfil, QWidget* padre)
    : perfil_(perfil), vista_(new QWebEngineView(padre)) {
    vista_->setObjectName(QStringLiteral("motorWeb"));
    // Nothing dropped on the view is opened by the engine: a file dropped on a message is no
    // page to show.
    vista_->setAcceptDrops(false);
    vista_->setContextMenuPolicy(Qt::NoContextMenu);
}

VistaChromium::~VistaChromium() {
    // The view goes with its window; the page must not outlive the profile's use by the view.
    if (vista_) vista_->setPage(nullptr);
    // The page answers what it was asked, empty, as it goes: nobody hears of it now.
    alPedidoPropio = nullptr;
    pagina_.reset();
}

QWidget* VistaChromium::widget() { return vista_; }

namespace {

// How often a page that loaded is asked whether its first frame is on screen, and how long a
// page with nothing to paint (no first paint is ever recorded for it) is waited for.
constexpr int kSondeoPinturaMs = 50;
constexpr int kPinturaMaximaMs = 5000;

// Calls `pintada` once the page's first frame is on the screen, or kPinturaMaximaMs after the
// call. The engine enters a page's first paint in its paint timing only once the display
// compositor has presented that frame, so a page that loads at once but paints late (heavy
// shadows, some pictures) is reported when it shows. Asked from the program's own world: the
// page's scripts stay off; each question goes between `empezar` and `terminar`. Nothing but
// `terminar` is called once the page is deleted.
void esperarPintura(PaginaFiltrada* pagina, std::function<void()> empezar, std::function<void()> terminar,
                    std::function<void()> pintada) {
    auto* sondeo = new QTimer(pagina);
    sondeo->setInterval(kSondeoPinturaMs);
    QElapsedTimer reloj;
    reloj.start();
    auto preguntando = std::make_shared<bool>(false);
    QObject::connect(sondeo, &QTimer::timeout, pagina, [=] {
        if (*preguntando) return;
        const auto listo = [=] {
            sondeo->stop();
            sondeo->deleteLater();
            pintada();
        };
        if (reloj.elapsed() >= kPinturaMaximaMs) {
            listo();
            return;
        }
        *preguntando = true;
        empezar();
        // A page deleted while it is asked answers from its destructor with no value, when only
        // its children (the timer among them) are still whole: nothing else is touched then.
        pagina->runJavaScript(QStringLiteral("performance.getEntriesByType('paint').length"),
                              QWebEngineScript::ApplicationWorld, [=](const QVariant& entradas) {
                                  terminar();
                                  *preguntando = false;
                                  if (entradas.isValid() && sondeo->isActive() && entradas.toInt() > 0) listo();
                              });
    });
    sondeo->start();
}

}  // namespace

void VistaChromium::mostrar(const QUrl& pagina, const QString& carpeta) {
    // Every page in a page object of its own: a view keeps the last frame of the page it shows
    // until the next page paints, so a reused one would leave the message before on screen under
    // a page that loads at once and paints late. The page dropped ends its renderer.
    soltar();
    pagina_->cargar(pagina, carpeta);
}

void VistaChromium::permitirArchivo(const QString& archivo) {
    if (pagina_) pagina_->filtro().permitirArchivo(archivo);
}

void VistaChromium::soltar() {
    if (pagina_) {
        rechazadosAntes_ += pagina_->filtro().rechazados;
        for (const QString& e : std::as_const(pagina_->filtro().ejemplos)) {
            if (ejemplosAntes_.size() < kEjemplosRechazados) ejemplosAntes_ << e;
        }
    }
    // A fresh page of the profile takes the view (a view left without one would make its own,
    // of the default profile); it starts no renderer until it loads.
    auto nueva = std::make_unique<PaginaFiltrada>(perfil_, nullptr);
    PaginaFiltrada* p = nueva.get();
    // Only the page shown reports: a dropped page is deleted, and with it its signals.
    cargada_ = false;
    QObject::connect(p, &QWebEnginePage::loadFinished, p, [this, p](bool ok) {
        // A navigation the page asks for by itself (a refresh) is refused, and reported as a
        // load that failed: the page that loaded stays.
        if (!ok && cargada_) return;
        cargada_ = cargada_ || ok;
        aplicarEdicion();
        // A page to edit is the program's own and reports at once: it may well have nothing to paint.
        if (!ok || edicion_) {
            if (alCargar) alCargar(ok);
            return;
        }
        esperarPintura(
            p, [this] { empezarPedido(); }, [this] { terminarPedido(); },
            [this] {
                if (alCargar) alCargar(true);
            });
    });
    QObject::connect(p, &QWebEnginePage::renderProcessTerminated, p, [this, p] {
        // Reported after the engine's call returns, and only while the page is the one shown:
        // the owner may drop it, or the view.
        QTimer::singleShot(0, vista_, [this, pagina = QPointer<PaginaFiltrada>(p)] {
            if (pagina && pagina == pagina_.get() && alTerminarProceso) alTerminarProceso();
        });
    });
    p->alEnlace = [this](const QUrl& url) {
        if (alEnlace) alEnlace(url);
    };
    p->alMensaje = [this](const QString& mensaje) {
        if (alMensaje) alMensaje(mensaje);
    };
    if (vista_) vista_->setPage(p);
    // Deleting the page dropped ends its renderer, whatever it is doing.
    std::swap(pagina_, nueva);
    nueva.reset();
    aplicarGuionAlCrear();
    // It answered what it was asked, empty, as it went: nothing of the program's is under way.
    if (enCurso_ != 0) {
        enCurso_ = 0;
        if (alPedidoPropio) alPedidoPropio(false);
    }
}

void VistaChromium::setEdicion(bool activo) {
    edicion_ = activo;
    aplicarEdicion();
}

void VistaChromium::setGuionAlCrear(const QString& script) {
    guionAlCrear_ = script;
    aplicarGuionAlCrear();
}

void VistaChromium::aplicarGuionAlCrear() {
    if (!pagina_) return;
    const QString nombre = QStringLiteral("buzon-al-crear");
    QWebEngineScriptCollection& guiones = pagina_->scripts();
    for (const QWebEngineScript& antes : guiones.find(nombre)) guiones.remove(antes);
    if (guionAlCrear_.isEmpty()) return;
    QWebEngineScript guion;
    guion.setName(nombre);
    guion.setSourceCode(guionAlCrear_);
    guion.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guion.setWorldId(QWebEngineScript::ApplicationWorld);
    guion.setRunsOnSubFrames(false);
    guiones.insert(guion);
}

void VistaChromium::aplicarEdicion() {
    if (!pagina_) return;
    empezarPedido();
    pagina_->runJavaScript(
        edicion_ ? QStringLiteral("document.designMode = 'on';") : QStringLiteral("document.designMode = 'off';"),
        QWebEngineScript::ApplicationWorld, [this](const QVariant&) { terminarPedido(); });
}

void VistaChromium::empezarPedido() {
    if (enCurso_++ == 0 && alPedidoPropio) alPedidoPropio(true);
}

void VistaChromium::terminarPedido() {
    if (enCurso_ > 0 && --enCurso_ == 0 && alPedidoPropio) alPedidoPropio(false);
}

void VistaChromium::ejecutar(const QString& script, std::function<void(const QVariant&)> alTerminar) {
    if (!pagina_) {
        if (alTerminar) alTerminar(QVariant());
        return;
    }
    empezarPedido();
    // The program's own world: the page's scripts stay off, ours see the document.
    pagina_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                           [this, alTerminar = std::move(alTerminar)](const QVariant& v) {
                               terminarPedido();
                               if (alTerminar) alTerminar(v);
                           });
}

void VistaChromium::leerHtml(std::function<void(const QString&)> alTerminar) {
    if (!pagina_) {
        alTerminar(QString());
        return;
    }
    empezarPedido();
    pagina_->toHtml([this, alTerminar = std::move(alTerminar)](const QString& html) {
        terminarPedido();
        alTerminar(html);
    });
}

void VistaChromium::leerTexto(std::function<void(const QString&)> alTerminar) {
    if (!pagina_) {
        alTerminar(QString());
        return;
    }
    empezarPedido();
    pagina_->toPlainText([this, alTerminar = std::move(alTerminar)](const QString& texto) {
        terminarPedido();
        alTerminar(texto);
    });
}

qint64 VistaChromium::rechazados() const { return rechazadosAntes_ + (pagina_ ? pagina_->filtro().rechazados : 0); }

QStringList VistaChromium::ejemplosRechazados() const {
    QStringList todos = ejemplosAntes_;
    if (pagina_) todos += pagina_->filtro().ejemplos;
    return todos.mid(0, kEjemplosRechazados);
}

qint64 VistaChromium::procesoRenderer() const { return pagina_ ? pagina_->renderProcessPid() : 0; }
