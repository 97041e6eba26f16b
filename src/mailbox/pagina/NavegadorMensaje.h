#pragma once
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "mailbox/pagina/PaginaMensaje.h"

class EngineHost;
class PreparadorPagina;
class VistaWeb;

// The pane a received message's page is shown in: the browser engine, which lays the page out
// in processes of its own, so no body can hold the window. The page may read only its own
// message's folder and inline data pictures; its scripts never run; it never navigates: an
// http, https or mailto link clicked goes to the desktop, and every link is reported.
//
// The engine (EngineHost) is loaded when the pane first has a page to show and its window is on
// screen. The pane shows the message chosen last or nothing: at each choice the page before
// leaves the screen, and the chosen page is shown once the engine has painted it; a page not
// shown within `kPlazoMs` is replaced by a notice that says so, as is one whose renderer ends,
// that passes the engine's memory budget or that keeps drawing once shown (the wait bounds the
// load, EngineHost the drawing after it); a page dropped only to make room for another window's
// comes back by itself. A received body's page is
// made off the window's thread (PreparadorPagina), so choosing a message costs the window about
// the same whatever its body. Where the engine cannot run, the message's text is shown under one
// line that says why, in a view that lays out only what it shows.
class NavegadorMensaje : public QWidget {
    Q_OBJECT
public:
    explicit NavegadorMensaje(QWidget* parent = nullptr);
    ~NavegadorMensaje() override;

    static constexpr int kPlazoMs = 10000;
    // How long a page may take before the notice replaces it, counted from when its body is
    // given (mostrarCuerpo) or the engine is asked to show it.
    void setPlazo(int ms) { plazo_.setInterval(ms); }
    // The wait panes made from now on start with (kPlazoMs unless changed: tests lengthen it).
    static void setPlazoInicial(int ms) { plazoInicial_ = ms; }

    // The message's folder, where its pictures are ("" for none): the only files a page made by
    // mostrarCuerpo names, so set it first.
    void setCarpeta(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }

    // Shows the body as `formato`: its page (PaginaMensaje::html) is made off the window's
    // thread, written as `archivo` (or, when that is "" or cannot be written, as a private page
    // of the pane's own) and shown. The page shown before leaves the screen at once.
    void mostrarCuerpo(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& archivo);

    // Whether the last page asked for has been answered (shown, or replaced by a notice).
    bool mostrada() const { return mostrada_; }
    // How many pages were asked for so far: mostrada() answers for the last one, so "a page asked
    // for after `n` was answered" is pedidos() > n && mostrada(), never a state left by the one
    // before.
    int pedidos() const { return pedidos_; }
    // The last page asked for was answered by its page (not by a notice).
    bool mostradaBien() const { return mostrada_ && bien_; }
    // The text on screen (asynchronous): the page's, a notice's, or "" when nothing is shown.
    void leerTexto(std::function<void(const QString&)> alTerminar) const;
    // How many requests the pages shown here made and were refused, and the first few by name.
    qint64 rechazados() const;
    QStringList ejemplosRechazados() const;
    // The engine's view, once loaded (nullptr before).
    VistaWeb* vista() const;
    EngineHost* anfitrion() const { return host_; }

Q_SIGNALS:
    // A link of the page was clicked, as the engine resolved it against the page.
    void enlaceActivado(const QUrl& url);
    // The page asked for was shown (true), could not be shown or was replaced by a notice
    // (false).
    void paginaMostrada(bool ok);

private:
    // Every page the pane shows is made by the page maker (mostrarCuerpo). Tests alone give it a
    // page file of their own through this seam (tests/mailbox/PaginaSinPreparar.h), which the
    // program never includes.
    friend struct PaginaSinPreparar;

    void alPreparar(const QByteArray& bytes);
    void pedir(const QUrl& pagina, bool esperaNueva);
    void alCargar(bool ok);
    void vencido();

    QString carpeta_;
    QString archivoPedido_;
    PreparadorPagina* preparador_;
    EngineHost* host_;
    QTimer plazo_;
    bool mostrada_ = false;
    int pedidos_ = 0;
    bool bien_ = false;
    static inline int plazoInicial_ = kPlazoMs;
};
