// The board's finish of a task line, in its turn for the database.
#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "windows/SaveInTurn.h"
#include "workorders/DatosGrabacionOT.h"
#include "workorders/TareaTablero.h"

void FinalizarTareaTablero(const QString& id, const QString& ot, const QString& cuenta) {
    DataAccess& cn = ConexionPrincipal();
    const qint64 linea = CommonTools::ToInteger(id);
    // The end date and the status row go together: a refused status row leaves the task open,
    // so the history never misses the finish of a task the board no longer lists. One write in
    // its turn for the database, on the board's window: it paints while another workstation
    // writes, and a failure or a wait given up reaches the board's caller after the rollback.
    SaveInTurn(nullptr, cn, [&] { EscribirFinDeTarea(cn, linea, ot, cuenta); });
}
