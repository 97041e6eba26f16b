#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>

#include <functional>

class QWidget;

// A page shown by the browser engine. The engine lays pages out in processes of its own, so no
// page, however it is made, can hold the window's thread. The engine lives in a plugin loaded
// on first use (linking it would slow every start of the program), so this interface is plain
// C++: no signals, only the callbacks below, called on the window's thread.
class VistaWeb {
public:
    virtual ~VistaWeb() = default;

    // The widget to place in a window (owned by this view).
    virtual QWidget* widget() = 0;

    // Shows the page file. The page may read only itself, files inside `carpeta` (a folder
    // with a trailing "/", or "" for none) and inline data pictures; nothing else is fetched,
    // no script of the page runs and the page never navigates. A page still being laid out
    // is dropped, not waited for, and so is the page shown before.
    virtual void mostrar(const QUrl& pagina, const QString& carpeta) = 0;
    // Lets the page shown read one more file, outside its folder (a picture the user chose to
    // insert while editing). Holds until another page is shown.
    virtual void permitirArchivo(const QString& archivo) = 0;
    // Drops the page shown, whatever it is doing: deleting it ends its renderer when no other
    // page uses it. The next `mostrar` starts a fresh one.
    virtual void soltar() = 0;

    // Editing ("design mode") on or off for the page shown.
    virtual void setEdicion(bool activo) = 0;
    // A script of the program's own that runs in each document the view shows from now on, in
    // the program's own world, as the document is made: before the page takes any key and before
    // any script `ejecutar` runs there. "" for none.
    virtual void setGuionAlCrear(const QString& script) = 0;
    // Runs a script of the program's own on the page (never the page's own scripts, which
    // stay off); `alTerminar` gets its result.
    virtual void ejecutar(const QString& script, std::function<void(const QVariant&)> alTerminar) = 0;
    // The page's markup as it stands now (edits included).
    virtual void leerHtml(std::function<void(const QString&)> alTerminar) = 0;
    // The page's text as it stands now.
    virtual void leerTexto(std::function<void(const QString&)> alTerminar) = 0;

    // How many requests the pages of this view made and were refused. Counted, not kept: a
    // page may ask for millions.
    virtual qint64 rechazados() const = 0;
    // The first few of them (at most kEjemplosRechazados), as the page asked for them, each cut
    // to its first 200 characters.
    virtual QStringList ejemplosRechazados() const = 0;
    static constexpr int kEjemplosRechazados = 32;

    // The process id of the renderer that lays out the page shown; 0 while there is none.
    virtual qint64 procesoRenderer() const = 0;

    // The page asked for last is on the screen (true: loaded and its first frame presented; a
    // page with nothing to paint a moment after it loaded; a page being edited once loaded) or
    // could not be loaded (false). Pages asked for before it, or dropped, report nothing. A page
    // never shows over the last frame of the page before.
    std::function<void(bool)> alCargar;
    // The renderer of the page shown ended (it failed, was killed, or ran out of memory),
    // before or after the page loaded: the view is left empty.
    std::function<void()> alTerminarProceso;
    // The user clicked a link of the page (the page itself stays).
    std::function<void(const QUrl&)> alEnlace;
    // A script of the program's own on the page shown left a message for it (console.debug in
    // the program's own world): how the page says that something the program waits for
    // happened, so the program need not keep asking. The page's own scripts stay off, but the
    // engine may leave messages of its own too: the owner takes only those it knows.
    std::function<void(const QString&)> alMensaje;
    // The program began asking something of the pages shown (a script of its own, their markup
    // or text, editing on or off: true, when nothing else of the program's was under way) or has
    // every answer (false). The renderer's time meanwhile is spent on the program's work, not on
    // drawing the page: its owner measures it.
    std::function<void(bool)> alPedidoPropio;
};

// The engine: makes views. One per process, loaded by `CargaMotorWeb`.
class MotorWeb {
public:
    virtual ~MotorWeb() = default;
    virtual VistaWeb* crearVista(QWidget* padre) = 0;
};

#define BUZON_MOTOR_WEB_IID "ar.buzon.MotorWeb/6"
Q_DECLARE_INTERFACE(MotorWeb, BUZON_MOTOR_WEB_IID)
