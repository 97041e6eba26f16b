#include "composer/FrmEnviarAlternativoEstado.h"

FrmEnviarAlternativoEstado& FrmEnviarAlternativoEstado::instance() {
    static FrmEnviarAlternativoEstado estado;
    return estado;
}

void FrmEnviarAlternativoEstado::terminarUso() {
    EnvioManual = false;
    EsTicket = false;
    Reenviar = false;
    MostrarAntes = false;
}

void FrmEnviarAlternativoEstado::reiniciar() { *this = FrmEnviarAlternativoEstado(); }
