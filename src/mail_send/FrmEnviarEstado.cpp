#include "mail_send/FrmEnviarEstado.h"

FrmEnviarEstado& FrmEnviarEstado::instance() {
    static FrmEnviarEstado estado;
    return estado;
}

void FrmEnviarEstado::prepararDocumento(bool mostrarAntes, const QString& pagina, const QString& tc,
                                        const QString& idComprobante, const QString& cuenta) {
    MostrarAntes = mostrarAntes;
    ArchivoWeb = pagina;
    TC = tc;
    IdComprobante = idComprobante;
    Cuenta = cuenta;
}

void FrmEnviarEstado::reiniciar() { *this = FrmEnviarEstado(); }
