/*
 * Hands out the shared mail values and resets them in place.
 */
#include "core/EstadoCorreo.h"

#include "workstation/ProcessState.h"

EstadoCorreo& EstadoCorreo::instance() { return ProcessState::single<EstadoCorreo>(); }

void EstadoCorreo::reiniciar() { *this = EstadoCorreo(); }
