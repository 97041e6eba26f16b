#include "mail_send/FrmEnviarEstado.h"

FrmEnviarEstado& FrmEnviarEstado::instance() {
    static FrmEnviarEstado estado;
    return estado;
}

void FrmEnviarEstado::reiniciar() { *this = FrmEnviarEstado(); }
