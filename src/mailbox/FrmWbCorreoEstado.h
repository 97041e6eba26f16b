#pragma once
#include <QString>

// The public variables of the message window FrmWbCorreo: they outlive the window.
struct FrmWbCorreoEstado {
    static FrmWbCorreoEstado& instance() {
        static FrmWbCorreoEstado e;
        return e;
    }
    // The full path of the window's current page.
    QString ArchTmp2;

    void reiniciar() { *this = FrmWbCorreoEstado(); }
};
