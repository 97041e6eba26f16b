#pragma once
#include <QString>

#include "workstation/ProcessState.h"

// The public variables of the message window FrmWbCorreo: they outlive the window.
struct FrmWbCorreoEstado {
    static FrmWbCorreoEstado& instance() { return ProcessState::single<FrmWbCorreoEstado>(); }
    // The full path of the window's current page.
    QString ArchTmp2;

    void reiniciar() { *this = FrmWbCorreoEstado(); }
};
