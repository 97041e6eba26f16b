#pragma once
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

// What one page may read: itself, the files of its message's folder and inline data pictures.
// Everything else is refused and counted; only the first few refused are kept, by name.
class FiltroPeticiones : public QWebEngineUrlRequestInterceptor {
public:
    void permitir(const QUrl& pagina, const QString& carpeta);
    // One file more, by its canonical path, until the next `permitir`.
    void permitirArchivo(const QString& archivo);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    qint64 rechazados = 0;
    QStringList ejemplos;  // at most VistaWeb::kEjemplosRechazados

private:
    bool permitido(const QUrl& url) const;
    QUrl pagina_;
    QString carpeta_;         // canonical, with a trailing "/"; "" for none
    QSet<QString> archivos_;  // canonical
};

// A page that never navigates by itself: it loads only what the program asks for, and a link
// the user clicks is only reported.
class PaginaFiltrada : public QWebEnginePage {
    Q_OBJECT
public:
    PaginaFiltrada(QWebEngineProfile* perfil, QObject* padre);

    // Loads the page file, allowing it to read its folder.
    void cargar(const QUrl& pagina, const QString& carpeta);
    FiltroPeticiones& filtro() { return filtro_; }

    std::function<void(const QUrl&)> alEnlace;
    // Every console message of the page (only the program's own scripts run on it).
    std::function<void(const QString&)> alMensaje;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel nivel, const QString& mensaje, int linea,
                                  const QString& origen) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    FiltroPeticiones filtro_;
    QUrl esperada_;
};
