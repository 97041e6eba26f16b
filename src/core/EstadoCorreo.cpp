#include "core/EstadoCorreo.h"

EstadoCorreo& EstadoCorreo::instance() {
    static EstadoCorreo estado;
    return estado;
}

void EstadoCorreo::reiniciar() { *this = EstadoCorreo(); }
