/*
 * Gets the task window's shared state from ProcessState.
 */
#include "workorders/FrmTimerTareasEstado.h"

#include "workstation/ProcessState.h"

FrmTimerTareasEstado& FrmTimerTareasEstado::instance() { return ProcessState::single<FrmTimerTareasEstado>(); }
