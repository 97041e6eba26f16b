#pragma once
#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include "mail_send/ServicioEnvio.h"

// A window's send goes on from the event loop, as it does for a person: this waits until the
// sends it started are over (every recipient of a list). False if one never ended.
inline bool esperarEnvio(QObject* ventana) {
    QPointer<ServicioEnvio> servicio = ventana ? ventana->findChild<ServicioEnvio*>() : nullptr;
    while (servicio && servicio->enCurso()) {
        QSignalSpy fin(servicio.data(), &ServicioEnvio::terminado);
        if (!fin.wait(60000)) return false;
    }
    return true;
}

// Every send that any window started is over (the sends a road through the program started
// without naming the window: a ticket notice, a document mail).
inline bool esperarEnvios() {
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets()) ventanas << w;
    for (const QPointer<QWidget>& w : ventanas) {
        if (w && !esperarEnvio(w)) return false;
    }
    return true;
}
