/*
 * Fills the hooks of three mailbox singletons with the work-order functions and registers the
 * maintenance callback, so their users need not name these functions.
 */
#include "workorders/RegistroWorkorders.h"

#include "core/Registro.h"
#include "mailbox/GeneradorOT.h"
#include "mailbox/OrdenRapida.h"
#include "mailbox/TableroTareas.h"
#include "workorders/AgregarOT.h"
#include "workorders/GenerarOT.h"
#include "workorders/MantenimientoProgramado.h"
#include "workorders/TareaTablero.h"

void RegistrarWorkorders() {
    TableroTareas& t = TableroTareas::instance();
    t.FinalizarTarea = FinalizarTareaTablero;
    t.AbrirTarea = AbrirTareaDelTablero;
    GeneradorOT::instance().generar = GenerarOTDesdeMensaje;
    OrdenRapida::instance().AgregarOT = AgregarOT;
    Registro::registrar(Registro::Mantenimiento{
        [](const QString& codigo, const QString& fecha, int horas, int flag, const QString& ultimoServicio) {
            // The name written back lands in this copy and is dropped; any nonzero `flag` asks for
            // the sequence alone.
            QString ultimo = ultimoServicio;
            V_MA_MANT::RegistrarMantenimiento(codigo, fecha, horas, flag != 0, ultimo);
        }});
}
