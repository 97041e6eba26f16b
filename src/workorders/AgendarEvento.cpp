#include "workorders/AgendarEvento.h"

#include "commontools/FixedWidth.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"

namespace {

constexpr int kErrorTipos = 13;  // the run-time "type mismatch" of a failed conversion
const QString kLinea = QStringLiteral("\r\n");

}  // namespace

void AgendarEvento(const QString& asunto, const QString& cuerpo, const QString& fechaHora, const QString& tc,
                   const QString& idComprobante, const QString& mantenimiento, const QString& cuenta,
                   bool soloArmar, QString& sqlArmado) {
    const QDateTime momento = TextoAFecha(fechaHora);
    if (!momento.isValid())
        throw BuzonError(kErrorTipos, QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha.").arg(fechaHora),
                         QStringLiteral("AgendarEvento"));

    DataAccess& cn = ConexionPrincipal();
    const auto texto = [&cn](const QVariant& valor) { return cn.SqlValue(valor, QStringLiteral("'")); };

    QString sql = QStringLiteral(
        "INSERT INTO CalendarEvents (NombreAgenda, Subject, Body, StartDateTime, EndDateTime, IsReminder, "
        "ReminderMinutesBeforeStart, RecurrenceState, BusyStatus, location,ImportanceLevel,LabelID,ScheduleID,"
        "RecurrencePatternID,IsRecurrenceExceptionDeleted,IsAllDayEvent,IsMeeting,IsPrivate,RemainderSoundFile,"
        "CustomPropertiesXMLData,CustomIconsIDs ,tc, IdComprobante, Mantenimiento, Cuenta) ");
    sql += kLinea + QStringLiteral("VALUES(");
    for (const QString& valor : {texto(cn.User), texto(asunto), texto(cuerpo), texto(momento), texto(momento)})
        sql += valor + QStringLiteral(", ") + kLinea;
    for (const char* fijo : {"1, ", "15, ", "0, ", "0,'',0,0,0,0,", "0,0,0,0,0,", "'','',"})
        sql += QLatin1String(fijo) + kLinea;
    sql += texto(tc) + QStringLiteral(", ") + kLinea;
    sql += texto(idComprobante) + QStringLiteral(", ") + kLinea;
    sql += texto(CommonTools::PadCode(mantenimiento.trimmed(), 25)) + QStringLiteral(", ") + kLinea;
    sql += texto(cuenta) + QStringLiteral(");") + kLinea;

    if (soloArmar) {
        sqlArmado = sql;
        return;
    }
    // Only what this statement leaves on the connection counts, not an earlier caller's errors.
    DbErrors& errores = cn.Connection().Errors();
    errores.Clear();
    if (!cn.Execute(sql)) cn.Connection().raiseLast(QStringLiteral("AgendarEvento"));
    if (errores.Count() > 0) Dialogs::MsgBox(errores.Item(0).Description, Dialogs::OKOnly);
}
