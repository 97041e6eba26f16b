#include "workorders/RegistroWorkorders.h"

#include "mailbox/TableroTareas.h"
#include "workorders/TareaTablero.h"

void RegistrarWorkorders() {
    TableroTareas& t = TableroTareas::instance();
    t.FinalizarTarea = FinalizarTareaTablero;
    t.AbrirTarea = AbrirTareaDelTablero;
}
