#pragma once
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

#include "mailbox/PaginaMensaje.h"

class PreparadorPagina;
class QLabel;
class VistaWeb;

// The pane a received message's page is shown in: the browser engine, which lays the page out
// in processes of its own, so no body can hold the window. The page may read only its own
// message's folder and inline data pictures; its scripts never run; it never navigates: an
// http, https or mailto link clicked goes to the desktop, and every link is reported.
//
// The engine is loaded when the pane first has a page to show and its window is on screen, so
// the first window of the program is not delayed by it. A page not shown within `kPlazoMs` is
// replaced by a notice that says so; choosing another page drops one still being laid out. A
// received body's page is made off the window's thread (PreparadorPagina), so choosing a message
// costs the window about the same whatever its body.
class NavegadorMensaje : public QWidget {
    Q_OBJECT
public:
    explicit NavegadorMensaje(QWidget* parent = nullptr);
    ~NavegadorMensaje() override;

    static constexpr int kPlazoMs = 10000;
    // How long a page may take before the notice replaces it, counted from when its body is
    // given (mostrarCuerpo) or the engine is asked to show it: kPlazoMs; tests shorten it.
    void setPlazo(int ms) { plazo_.setInterval(ms); }

    // The message's folder, where its pictures are ("" for none): the only files a page made by
    // mostrarCuerpo names, so set it first.
    void setCarpeta(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }

    // Shows the body as `formato`: its page (PaginaMensaje::html) is made off the window's
    // thread, written as `archivo` (or, when that is "" or cannot be written, as a private page
    // of the pane's own) and shown. The page asked for before is kept until then.
    void mostrarCuerpo(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& archivo);
    // Shows the page file `archivo`, already written.
    void mostrarPagina(const QString& archivo);
    // Writes `html` to a private page of its own and shows it (for a message without folder).
    void mostrarHtml(const QString& html);

    // Whether the last page asked for has been shown (loaded, or replaced by a notice).
    bool mostrada() const { return mostrada_; }
    // The page's text as it stands (asynchronous; "" when nothing is shown).
    void leerTexto(std::function<void(const QString&)> alTerminar) const;
    // The requests the pages shown here made and were refused (for the record of a test).
    QStringList rechazados() const;
    // The engine's view, once loaded (nullptr before).
    VistaWeb* vista() const { return vista_.get(); }

Q_SIGNALS:
    // A link of the page was clicked, as the engine resolved it against the page.
    void enlaceActivado(const QUrl& url);
    // The page asked for was shown (true), could not be loaded or was replaced by a notice
    // (false).
    void paginaMostrada(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString paginaPropia();
    void alPreparar(const QByteArray& bytes);
    void pedir(const QUrl& pagina);
    void crearVista();
    void mostrarPendiente();
    void alCargar(bool ok);
    void vencido();

    QString carpeta_;
    QString paginaPropia_;
    QString archivoPedido_;
    PreparadorPagina* preparador_;
    QUrl pendiente_;
    QString carpetaPendiente_;
    std::unique_ptr<VistaWeb> vista_;
    QLabel* falla_ = nullptr;
    QTimer plazo_;
    bool programada_ = false;
    bool mostrada_ = false;
};
