#include "workorders/FrmTimerTareasEstado.h"

FrmTimerTareasEstado& FrmTimerTareasEstado::instance() {
    static FrmTimerTareasEstado e;
    return e;
}
