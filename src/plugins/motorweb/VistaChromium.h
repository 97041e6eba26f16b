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
    void setGuionAlCrear(const QString& script) override;
    void ejecutar(const QString& script, std::function<void(const QVariant&)> alTerminar) override;
    void leerHtml(std::function<void(const QString&)> alTerminar) override;
    void leerTexto(std::function<void(const QString&)> alTerminar) override;
    qint64 rechazados() const override;
    QStringList ejemplosRechazados() const override;
    qint64 procesoRenderer() const override;

private:
    void aplicarEdicion();
    void aplicarGuionAlCrear();
    // Every question of the program to the page shown goes between these two (alPedidoPropio).
    void empezarPedido();
    void terminarPedido();

    QWebEngineProfile* perfil_;
    QPointer<QWebEngineView> vista_;
    std::unique_ptr<PaginaFiltrada> pagina_;
    // What the pages dropped before the one shown were refused.
    qint64 rechazadosAntes_ = 0;
    QStringList ejemplosAntes_;
    bool edicion_ = false;
    QString guionAlCrear_;
    bool cargada_ = false;  // the page shown loaded
    int enCurso_ = 0;       // the program's questions to the pages not yet answered
};
