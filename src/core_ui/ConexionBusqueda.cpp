/*
 * Points the shared lookup window at a connection and, on the first call only, registers the
 * callback that clears it.
 */
#include "core_ui/ConexionBusqueda.h"

#include "core/Sesion.h"
#include "lookup/LookupWindow.h"

void ConexionDeBusqueda(DataAccess& conexion) {
    static const bool soltarAlReiniciar = [] {
        Sesion::instance().alReiniciar([] { LookupWindow::instance().setConnection(nullptr); });
        return true;
    }();
    (void)soltarAlReiniciar;
    LookupWindow::instance().setConnection(&conexion);
}
