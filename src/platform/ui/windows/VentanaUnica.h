#pragma once
#include <QPointer>

#include "windows/ScreenFit.h"
#include "workstation/ProcessState.h"

// A window that exists once per process, as the suite's forms do: created on first use, shown
// without waiting, and unloaded when done. The window class derives from it after its Qt base
// and makes it a friend, so only instance() builds it:
//
//     class frmVentana : public QDialog, public VentanaUnica<frmVentana> {
//         friend class VentanaUnica<frmVentana>;
//         frmVentana();
//         ...
//
// A window whose contents are read at every opening calls liberar(this) from its hideEvent:
// closing it then releases it, and the next opening builds it afresh.
template <typename W>
class VentanaUnica {
public:
    // The window, created on first use. A constructor that throws leaves no window behind.
    static W* instance() {
        QPointer<W>& w = unica();
        if (!w) w = new W;
        return w.data();
    }

    // Whether the window exists now (deleted by anyone, it does not).
    static bool cargada() { return !unica().isNull(); }

    // Shown without waiting, in front of the others, whole on the screen.
    static W* mostrar() {
        W* w = instance();
        ScreenFit::keepOnScreen(w);
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }

    // Unloads the window, if loaded: forgotten and hidden at once, destroyed when control
    // returns to the event loop, so a handler of the window itself may call it.
    static void descargar() {
        if (W* w = unica().data()) liberar(w);
    }

protected:
    static void liberar(W* w) {
        if (unica() == w) unica() = nullptr;
        if (w->isVisible()) w->hide();
        w->deleteLater();
    }

private:
    static QPointer<W>& unica() {
        static QPointer<W> w;
        // A fresh process has no window: the reset destroys it at once, not later.
        static const bool added = (ProcessState::onReset([] { delete w.data(); }), true);
        (void)added;
        return w;
    }
};
