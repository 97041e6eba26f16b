/*
 * Holds the one set of composition-window variables shared by the whole process: prepararDocumento
 * overwrites just the five a document's mail uses, reiniciar replaces every one with its default.
 */
#include "mail_send/FrmEnviarEstado.h"

#include "workstation/ProcessState.h"

FrmEnviarEstado& FrmEnviarEstado::instance() { return ProcessState::single<FrmEnviarEstado>(); }

void FrmEnviarEstado::prepararDocumento(bool mostrarAntes, const QString& pagina, const QString& tc,
                                        const QString& idComprobante, const QString& cuenta) {
    MostrarAntes = mostrarAntes;
    ArchivoWeb = pagina;
    TC = tc;
    IdComprobante = idComprobante;
    Cuenta = cuenta;
}

void FrmEnviarEstado::reiniciar() { *this = FrmEnviarEstado(); }
