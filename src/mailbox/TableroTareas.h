#pragma once
#include <QString>
#include <functional>

class FrmHistorico;

// What the mailbox's start-up asks of the work orders' task board, which lives in the mailbox
// window but belongs to the work-order subsystem: that subsystem fills these at program start.
// Left empty, the technicians' menu, the technician box and the board stay empty.
struct TableroTareas {
    static TableroTareas& instance();

    std::function<void(FrmHistorico&)> Cargar_Tecnicos_En_Menu;
    std::function<void(FrmHistorico&)> CargarComboTecnicos;
    std::function<void(FrmHistorico&, const QString& tecnico, const QString& desde, const QString& hasta)> CargaTareas;
};
