// The board's finish of a task line, without a window.
#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Registros.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "tasks/GrabarEstado.h"
#include "windows/SaveInTurn.h"
#include "workorders/TareaTablero.h"

void FinalizarTareaTablero(const QString& id, const QString& ot, const QString& cuenta) {
    DataAccess& cn = ConexionPrincipal();
    const qint64 linea = CommonTools::ToInteger(id);
    // The end date and the status row go together: a refused status row leaves the task open,
    // so the history never misses the finish of a task the board no longer lists. One write in
    // its turn for the database, on the board's window: it paints while another workstation
    // writes, and a failure or a wait given up reaches the board's caller after the rollback.
    SaveInTurn(nullptr, cn, [&] {
        cn.Run(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? WHERE ID = ?"), {FechaServidor(), linea});
        const QString idtarea = CommonTools::NullToText(cn.LookupValue(
            QStringLiteral("V_MV_CPTETAREAS"), linea, QStringLiteral("IDTAREA"), QStringLiteral("ID"), 3));
        double nromov = 0;
        QString observaciones, fechahora;
        GrabarEstado(nromov, ot, CommonTools::PadCode(idtarea), CodigoEstadoF(), cuenta, observaciones,
                     QStringLiteral("OT"), 1, fechahora);
    });
}
