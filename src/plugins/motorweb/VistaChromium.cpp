#include "VistaChromium.h"

#include <QTimer>
#include <QWebEngineScript>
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
}

QWidget* VistaChromium::widget() { return vista_; }

PaginaFiltrada* VistaChromium::paginaLibre() {
    if (!pagina_ || !pagina_->libre()) soltar();
    return pagina_.get();
}

void VistaChromium::mostrar(const QUrl& pagina, const QString& carpeta) { paginaLibre()->cargar(pagina, carpeta); }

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
    QObject::connect(p, &QWebEnginePage::loadFinished, p, [this](bool ok) {
        aplicarEdicion();
        if (alCargar) alCargar(ok);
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
    if (vista_) vista_->setPage(p);
    // Deleting the page dropped ends its renderer, whatever it is doing.
    std::swap(pagina_, nueva);
}

void VistaChromium::setEdicion(bool activo) {
    edicion_ = activo;
    aplicarEdicion();
}

void VistaChromium::aplicarEdicion() {
    if (!pagina_) return;
    pagina_->runJavaScript(
        edicion_ ? QStringLiteral("document.designMode = 'on';") : QStringLiteral("document.designMode = 'off';"),
        QWebEngineScript::ApplicationWorld);
}

void VistaChromium::ejecutar(const QString& script, std::function<void(const QVariant&)> alTerminar) {
    if (!pagina_) {
        if (alTerminar) alTerminar(QVariant());
        return;
    }
    // The program's own world: the page's scripts stay off, ours see the document.
    pagina_->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, alTerminar ? alTerminar : [](const QVariant&) {});
}

void VistaChromium::leerHtml(std::function<void(const QString&)> alTerminar) {
    if (!pagina_) {
        alTerminar(QString());
        return;
    }
    pagina_->toHtml(alTerminar);
}

void VistaChromium::leerTexto(std::function<void(const QString&)> alTerminar) {
    if (!pagina_) {
        alTerminar(QString());
        return;
    }
    pagina_->toPlainText(alTerminar);
}

qint64 VistaChromium::rechazados() const { return rechazadosAntes_ + (pagina_ ? pagina_->filtro().rechazados : 0); }

QStringList VistaChromium::ejemplosRechazados() const {
    QStringList todos = ejemplosAntes_;
    if (pagina_) todos += pagina_->filtro().ejemplos;
    return todos.mid(0, kEjemplosRechazados);
}

qint64 VistaChromium::procesoRenderer() const { return pagina_ ? pagina_->renderProcessPid() : 0; }
