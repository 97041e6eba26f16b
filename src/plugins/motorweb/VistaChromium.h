#pragma once
#include <QPointer>
#include <QWebEngineView>

#include <memory>

#include "motorweb/MotorWeb.h"

class PaginaFiltrada;
class QWebEngineProfile;

// A view of the engine: one page at a time, each in a page object of its own, so that a hostile
// page is dropped (its renderer ends with it) instead of being waited for, and no page is shown
// over the last frame of the one before. A page that loaded reports once its first frame is on
// the screen.
class VistaChromium : public VistaWeb {
public:
    VistaChromium(QWebEngineProfile* perfil, QWidget* padre);
    ~VistaChromium() override;

    QWidget* widget() override;
    void mostrar(const QUrl& pagina, const QString& carpeta) override;
    void permitirArchivo(const QString& archivo) override;
    void soltar() override;
    void setEdicion(bool activo) override;
    void ejecutar(const QString& script, std::function<void(const QVariant&)> alTerminar) override;
    void leerHtml(std::function<void(const QString&)> alTerminar) override;
    void leerTexto(std::function<void(const QString&)> alTerminar) override;
    qint64 rechazados() const override;
    QStringList ejemplosRechazados() const override;
    qint64 procesoRenderer() const override;
    qint64 pedidosPropios() const override { return pedidos_; }
    bool pidiendo() const override { return *enCurso_ > 0; }

private:
    void aplicarEdicion();

    QWebEngineProfile* perfil_;
    QPointer<QWebEngineView> vista_;
    std::unique_ptr<PaginaFiltrada> pagina_;
    // What the pages dropped before the one shown were refused.
    qint64 rechazadosAntes_ = 0;
    QStringList ejemplosAntes_;
    bool edicion_ = false;
    bool cargada_ = false;  // the page shown loaded
    qint64 pedidos_ = 0;    // what the program asked of the pages shown
    // The requests of the program's own that the page shown has not answered yet (a page of its
    // own: a page dropped answers its pending requests as it goes).
    std::shared_ptr<int> enCurso_ = std::make_shared<int>(0);
    // A request counted as under way until `alTerminar` is called.
    template <typename T>
    std::function<void(const T&)> enCurso(std::function<void(const T&)> alTerminar);
};
