#pragma once
#include <QString>
#include <functional>

// Where a test puts its own function in place of what the program does at an edge of the
// process: ending the program, choosing where a file goes, starting the desktop's program. Each
// starts empty, which means the program's own, and a reset of the process state
// (workstation/ProcessState.h) empties it again, so a test that sets one leaves nothing behind.
// The seams below the core live beside what they replace: the clock (workstation/Clock.h), the
// statements' Qt SQL path (dataaccess/DataAccess.h) and the picker's pointer position
// (picker/FrmSuperMenu.h); so do two whose types belong to a later subsystem: the tray icon's
// factory (workorders/IconoBandeja.h) and the folder of the installed report definitions
// (reports/CarpetasReportes.h).
struct Costuras {
    static Costuras& instance();

    // Unloading the mailbox window. The program's own ends every event loop of the program.
    std::function<void()> alDescargarBuzon;
    // Where the mailbox's "Excel" writes the workbook (the program's own: a new file in the
    // private temporary folder), and what opens it afterwards (false: it could not; the
    // program's own: the desktop's program).
    std::function<QString()> destinoExcel;
    std::function<bool(const QString& archivo)> abrirExcel;
    // What starts the desktop's program on a file or folder a message offers, once the mailbox
    // has judged it safe (the program's own: Workstation::ShellOpen).
    std::function<bool(const QString& ruta)> abrirConEscritorio;
};
