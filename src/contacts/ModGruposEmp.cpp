/*
 * Normalises the table name in the caller's variable and passes the change on to ReplicarCambio
 * with its six key values in order.
 */
#include "contacts/ModGruposEmp.h"

#include "contacts/ClavesTabla.h"
#include "progress/ProgressWindow.h"

void ActualizaGEmpresas(QString& tabla, int operacion, const QString& valorClave1, const QString& valorClave2,
                        const QString& valorClave3, const QString& valorClave4, const QString& valorClave5,
                        const QString& valorClave6, const QString& filtro, const QString&, bool) {
    tabla = SinPrefijoAdmin(tabla);
    ReplicarCambio(tabla, operacion, {valorClave1, valorClave2, valorClave3, valorClave4, valorClave5, valorClave6},
                   filtro, [] {
                       // Only a wait window that is already loaded is closed.
                       if (ProgressWindow::cargada()) ProgressWindow::instance()->Close();
                   });
}
