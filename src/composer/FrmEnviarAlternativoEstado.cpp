/*
 * Hands out the shared composer state and resets it, either the four one-use flags alone or every
 * field by assigning a new object.
 */
#include "composer/FrmEnviarAlternativoEstado.h"

#include "workstation/ProcessState.h"

FrmEnviarAlternativoEstado& FrmEnviarAlternativoEstado::instance() {
    return ProcessState::single<FrmEnviarAlternativoEstado>();
}

void FrmEnviarAlternativoEstado::terminarUso() {
    EnvioManual = false;
    EsTicket = false;
    Reenviar = false;
    MostrarAntes = false;
}

void FrmEnviarAlternativoEstado::reiniciar() { *this = FrmEnviarAlternativoEstado(); }
