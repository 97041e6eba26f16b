/*
 * Reaches the shared mailbox state through ProcessState and resets it.
 */
#include "mailbox/FrmHistoricoEstado.h"

#include "workstation/ProcessState.h"

FrmHistoricoEstado& FrmHistoricoEstado::instance() { return ProcessState::single<FrmHistoricoEstado>(); }

// Assigns in place, so references already held stay valid.
void FrmHistoricoEstado::reiniciar() { *this = FrmHistoricoEstado(); }
