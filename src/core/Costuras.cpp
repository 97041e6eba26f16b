/*
 * Hands out the single Costuras object that ProcessState keeps.
 */
#include "core/Costuras.h"

#include "workstation/ProcessState.h"

Costuras& Costuras::instance() { return ProcessState::single<Costuras>(); }
