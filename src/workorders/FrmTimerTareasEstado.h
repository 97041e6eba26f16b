#pragma once
#include <QString>
#include <optional>

// The public variables of the task window FrmTimerTareas: its callers set them before they load
// or show it, and they keep their values while the window is unloaded and loaded again.
struct FrmTimerTareasEstado {
    static FrmTimerTareasEstado& instance();

    // True: Guardar saves a new task line; false: it updates the open one.
    bool EsAlta = false;
    // The originating message's subject: with EsAlta it replaces the task description at Guardar.
    QString jAsunto;
    // While true a new work order is not prepared again.
    bool YaPaso = false;
    // The technician the order check puts into the technician field; nothing assigns it.
    QString tTecnicoActivo;
    // A maintenance code is required; nothing sets it.
    bool ObligatorioMantenimiento = false;
    // The task line the board opened the window on: Guardar updates that line and no other.
    QString idLinea;
    // The row of the last type-ahead match, one for the four quick-load lists.
    std::optional<int> UltimaFilaBuscada;

    void reiniciar() { *this = FrmTimerTareasEstado(); }
};
