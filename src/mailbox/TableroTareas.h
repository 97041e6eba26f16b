#pragma once
#include <QString>
#include <qnamespace.h>

class FrmHistorico;
class QTreeWidgetItem;

// The technicians' open-task board of the mailbox window (LstOT, its technician selector, the
// detail panel above it and the hidden technicians' menu). It lives in the mailbox window but
// finishing a task and editing it belong to the work-order subsystem, a later one: that
// subsystem registers them in the core's registry (Registro::OrdenesTrabajo). With nothing
// registered, a tick says the task cannot be finished and a double click opens nothing.
struct TableroTareas {
    static TableroTareas& instance();

    // The columns of LstOT.
    enum Columna {
        ColMarca = 0,
        ColTarea = 1,
        ColCliente = 2,
        ColFecha = 3,
        ColAtraso = 4,
        ColEstado = 5,
        ColCuenta = 6,
        ColUsuario = 7,
        ColOT = 8,
        ColHoras = 9,
        ColID = 10,
        Columnas = 11
    };
    // Item data of column 0: true on a row dimmed by "Borrar".
    static constexpr int kRolAtenuada = Qt::UserRole + 1;

    // The start-up's steps: the hidden menu's and the selector's technicians.
    static void Cargar_Tecnicos_En_Menu(FrmHistorico& w);
    static void CargarComboTecnicos(FrmHistorico& w);
    // Fills the board with the open tasks of `tecnico` ("Todos" or a technician code; empty
    // becomes "1", written back) whose work order is dated between the two date texts (the
    // lower one replaced by the configured window, see CargaTareas in the .cpp).
    static void CargaTareas(FrmHistorico& w, QString& tecnico, const QString& desde, const QString& hasta);

    // Ties the window's board controls to their handlers and builds the hidden menu; the
    // window's constructor calls it once.
    static void conectar(FrmHistorico& w);

    static void CmbTecnicos_Click(FrmHistorico& w);
    static void MNU_Emergente_Tecnicos_Click(int Index);
    static void LstOT_ItemCheck(FrmHistorico& w);
    static void LstOT_ItemClick(FrmHistorico& w);
    static void LstOT_DblClick(FrmHistorico& w);
    static void CmdGuardarOT_Click(FrmHistorico& w);
    static void CmdBorrarOT_Click(FrmHistorico& w);
    // What the hidden menu's click records; nothing reads it.
    bool tecnicoElegido = false;
    int indiceTecnicoElegido = 0;

private:
    TableroTareas() = default;
};
