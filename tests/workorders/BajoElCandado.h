#pragma once
// A press of a work-order window made while another program holds the database's write lock.
#include <gtest/gtest.h>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "dataaccess/DataAccess.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/PausaDelHilo.h"

// Drives `pulsar` (a press of the window's own) on database `base` with its write lock taken by
// another program; while the write waits, gives it up ("Cancelar") or lets the other program end
// its write. Gives the longest stall of the thread meanwhile; `lineaVista` tells whether the
// wait's line stood on `ventana` while it waited.
inline qint64 bajoElCandado(const QString& base, QWidget* ventana, bool cancelar, const std::function<void()>& pulsar,
                            bool& lineaVista) {
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(base));
    EXPECT_TRUE(otro.tomar());
    PausaDelHilo vigia;
    lineaVista = false;
    QTimer::singleShot(1500, ventana, [&] {
        if (WriteWait* espera = esperaDeEscritura(ventana)) {
            lineaVista = textoDeEspera(espera).startsWith("Esperando para grabar");
            if (cancelar) cancelarEspera(espera);
        }
        EXPECT_TRUE(otro.soltar());
    });
    pulsar();
    return vigia.mayorMs();
}
