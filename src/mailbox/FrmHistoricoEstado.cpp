#include "mailbox/FrmHistoricoEstado.h"

FrmHistoricoEstado& FrmHistoricoEstado::instance() {
    static FrmHistoricoEstado e;
    return e;
}

void FrmHistoricoEstado::reiniciar() { *this = FrmHistoricoEstado(); }
