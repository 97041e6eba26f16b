#include "VistaChromium.h"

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
    if (pagina_ && !pagina_->cargando()) return pagina_.get();
    // A page still busy is dropped: deleting it ends its renderer, whatever it is doing.
    if (pagina_) rechazadosAntes_ << pagina_->filtro().rechazados;
    auto nueva = std::make_unique<PaginaFiltrada>(perfil_, nullptr);
    QObject::connect(nueva.get(), &QWebEnginePage::loadFinished, nueva.get(), [this](bool ok) {
        aplicarEdicion();
        if (alCargar) alCargar(ok);
    });
    nueva->alEnlace = [this](const QUrl& url) {
        if (alEnlace) alEnlace(url);
    };
    vista_->setPage(nueva.get());
    std::swap(pagina_, nueva);
    return pagina_.get();
}

void VistaChromium::mostrar(const QUrl& pagina, const QString& carpeta) { paginaLibre()->cargar(pagina, carpeta); }

void VistaChromium::permitirArchivo(const QString& archivo) {
    if (pagina_) pagina_->filtro().permitirArchivo(archivo);
}

void VistaChromium::mostrarAviso(const QString& texto) {
    if (pagina_ && pagina_->cargando()) {
        rechazadosAntes_ << pagina_->filtro().rechazados;
        vista_->setPage(nullptr);
        pagina_.reset();
    }
    paginaLibre()->cargarPropia(
        QStringLiteral("<html><body><p><i>%1</i></p></body></html>").arg(texto.toHtmlEscaped()));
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

QStringList VistaChromium::rechazados() const {
    return pagina_ ? rechazadosAntes_ + pagina_->filtro().rechazados : rechazadosAntes_;
}
