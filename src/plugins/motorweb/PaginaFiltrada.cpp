#include "PaginaFiltrada.h"

#include <QFileInfo>
#include <QTimer>
#include <QWebEngineUrlRequestInfo>

#include "motorweb/MotorWeb.h"

namespace {
QString canonica(const QString& ruta) { return QFileInfo(ruta).canonicalFilePath(); }
}  // namespace

void FiltroPeticiones::permitir(const QUrl& pagina, const QString& carpeta) {
    pagina_ = pagina.adjusted(QUrl::RemoveFragment);
    const QString c = carpeta.isEmpty() ? QString() : canonica(carpeta);
    carpeta_ = c.isEmpty() ? QString() : c + QLatin1Char('/');
    archivos_.clear();
}

void FiltroPeticiones::permitirArchivo(const QString& archivo) {
    const QString c = canonica(archivo);
    if (!c.isEmpty()) archivos_.insert(c);
}

bool FiltroPeticiones::permitido(const QUrl& url) const {
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("data")) return true;
    if (esquema != QLatin1String("file")) return false;
    if (url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == pagina_) return true;
    if (carpeta_.isEmpty() && archivos_.isEmpty()) return false;
    // By the file it names, links resolved: a link inside the folder must not lead out of it.
    const QString archivo = canonica(url.toLocalFile());
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) return false;
    return archivos_.contains(archivo) || (!carpeta_.isEmpty() && archivo.startsWith(carpeta_));
}

void FiltroPeticiones::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (permitido(info.requestUrl())) return;
    info.block(true);
    ++rechazados;
    if (ejemplos.size() < VistaWeb::kEjemplosRechazados) ejemplos << info.requestUrl().toString().left(200);
}

PaginaFiltrada::PaginaFiltrada(QWebEngineProfile* perfil, QObject* padre) : QWebEnginePage(perfil, padre) {
    setUrlRequestInterceptor(&filtro_);
}

void PaginaFiltrada::cargar(const QUrl& pagina, const QString& carpeta) {
    filtro_.permitir(pagina, carpeta);
    esperada_ = pagina;
    load(pagina);
}

bool PaginaFiltrada::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        // Reported after the engine's call returns: the owner may open a program or a window.
        if (alEnlace)
            QTimer::singleShot(0, this, [this, url] {
                if (alEnlace) alEnlace(url);
            });
        return false;
    }
    if (!isMainFrame) return false;
    return url == esperada_;
}

void PaginaFiltrada::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mensaje, int,
                                              const QString&) {
    // Reported after the engine's call returns: the owner may ask the page something.
    if (alMensaje)
        QTimer::singleShot(0, this, [this, mensaje] {
            if (alMensaje) alMensaje(mensaje);
        });
}

namespace {
// The page a link that asks for a new window gets: it reports where the link goes and ends.
class AtrapaVentana : public QWebEnginePage {
public:
    AtrapaVentana(QWebEngineProfile* perfil, PaginaFiltrada* origen)
        : QWebEnginePage(perfil, origen), origen_(origen) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        PaginaFiltrada* origen = origen_;
        QTimer::singleShot(0, origen, [origen, url] {
            if (origen->alEnlace) origen->alEnlace(url);
        });
        deleteLater();
        return false;
    }

private:
    PaginaFiltrada* origen_;
};
}  // namespace

QWebEnginePage* PaginaFiltrada::createWindow(WebWindowType) { return new AtrapaVentana(profile(), this); }
