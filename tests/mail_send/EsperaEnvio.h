#pragma once
#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "fixtures/Espera.h"
#include "mail_send/EnviosEnCurso.h"
#include "mail_send/ServicioEnvio.h"

// A window's send goes on from the event loop, as it does for a person: this waits until the
// sends it started are over (every recipient of a list). A window that reads its message
// before its send starts (the composer asks the editor's engine for its document) says so by
// its property "enviando", true from the click to the end. A send a closed window handed over
// (EnviosEnCurso) is waited for too, its end told. False if one never ended.
inline bool esperarEnvio(QObject* ventana) {
    QPointer<QObject> w = ventana;
    QPointer<ServicioEnvio> servicio = ventana ? ventana->findChild<ServicioEnvio*>() : nullptr;
    const auto leyendo = [&] { return w && w->property("enviando").toBool() && !(servicio && servicio->enCurso()); };
    for (;;) {
        if (leyendo()) {
            if (!esperarQue([&] { return !leyendo(); }, 60000)) return false;
            continue;
        }
        if (!servicio || !servicio->enCurso())
            return esperarQue([] { return EnviosEnCurso::instance().cuantos() == 0; }, 60000);
        QSignalSpy fin(servicio.data(), &ServicioEnvio::terminado);
        if (!fin.wait(60000)) return false;
    }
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
