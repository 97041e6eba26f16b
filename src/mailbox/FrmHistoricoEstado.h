#pragma once
#include <QString>

// The public variables of the mailbox window FrmHistorico: the hand-over area between the
// mailbox, the message window, the composer and the task window. They outlive the window and
// are read and written directly; nothing saves them. All start empty or false.
struct FrmHistoricoEstado {
    static FrmHistoricoEstado& instance();

    bool bHeadersOnly = false;
    QString CfgServer;    // the user's mail server, after the preset mapping
    QString CfgUsuario;   // the mail user (address) of the account in use
    QString CfgPassword;  // never shown, logged or stored from here
    QString eDe;
    QString eAsunto;
    QString eFecha;
    QString ePara;
    QString eMensaje;
    QString eAdjunto;
    QString eEstado;
    QString eNombreDe;
    QString eCC;
    QString eOT;
    QString eColor;
    QString eCuenta;
    QString DirTemp;
    QString ArchTemp;
    QString zCuenta;
    bool Guardar = false;
    QString CarpetaMails;
    bool NoSincronizarOutlook = false;
    bool CfgMuestraFinalizados = false;
    QString CfgDiasAtraso;
    QString CfgDiasFinalizados;
    QString TecnicoActivo;
    bool ObligatorioMantenimiento = false;
    // The attachments root, with a trailing "/"; "" when this run has none.
    QString DirAdjuntos;

    // Back to the values of a fresh process.
    void reiniciar();
};
