/*
 * Hands the registry two sets of callbacks, one for work orders and one for maintenance, so that
 * other code can reach these functions through it. No order or service is touched here; that
 * happens when a callback is called.
 */
#include "workorders/RegistrarWorkorders.h"

#include "core/Registro.h"
#include "mailbox/FrmHistorico.h"
#include "workorders/AgregarOT.h"
#include "workorders/GenerarOT.h"
#include "workorders/MantenimientoProgramado.h"
#include "workorders/TareaTablero.h"

void RegistrarWorkorders() {
    // The mailbox window is the only one that asks, so the widget it hands over is FrmHistorico.
    Registro::registrar(
        Registro::OrdenesTrabajo{FinalizarTareaTablero, AbrirTareaDelTablero,
                                 [](QWidget& historico, const QString& uidl) {
                                     GenerarOTDesdeMensaje(static_cast<FrmHistorico&>(historico), uidl);
                                 },
                                 [](QWidget& historico) { AgregarOT(static_cast<FrmHistorico&>(historico)); }});
    Registro::registrar(Registro::Mantenimiento{
        [](const QString& codigo, const QString& fecha, int horas, int flag, const QString& ultimoServicio) {
            // RegistrarMantenimiento writes the step's name through a non-const reference, so it
            // works on a copy and the caller's text stays as it was.
            QString ultimo = ultimoServicio;
            V_MA_MANT::RegistrarMantenimiento(codigo, fecha, horas, flag != 0, ultimo);
        }});
}
