/*
 * Builds one INSERT for CalendarEvents as text, then either hands it back or runs it on the main
 * connection. The date is checked first, so a bad one leaves both the database and `sqlArmado`
 * untouched. The values are appended in the order of the column list, which has to stay in step
 * with them.
 */
#include "workorders/AgendarEvento.h"

#include "commontools/FixedWidth.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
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
    // Quotes each value through the connection, since the statement is joined as text and carries
    // no bound parameters.
    const auto texto = [&cn](const QVariant& valor) { return cn.SqlValue(valor, QStringLiteral("'")); };

    QString sql = QStringLiteral(
        "INSERT INTO CalendarEvents (NombreAgenda, Subject, Body, StartDateTime, EndDateTime, IsReminder, "
        "ReminderMinutesBeforeStart, RecurrenceState, BusyStatus, location,ImportanceLevel,LabelID,ScheduleID,"
        "RecurrencePatternID,IsRecurrenceExceptionDeleted,IsAllDayEvent,IsMeeting,IsPrivate,RemainderSoundFile,"
        "CustomPropertiesXMLData,CustomIconsIDs ,tc, IdComprobante, Mantenimiento, Cuenta) ");
    sql += kLinea + QStringLiteral("VALUES(");
    // The first five columns; `momento` goes in twice, as start and as end.
    for (const QString& valor : {texto(cn.User), texto(asunto), texto(cuerpo), texto(momento), texto(momento)})
        sql += valor + QStringLiteral(", ") + kLinea;
    // Sixteen constants, from IsReminder (1) and ReminderMinutesBeforeStart (15) to
    // CustomIconsIDs. With the five values before and the four after they fill the 25 columns.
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
    // On this path `sqlArmado` keeps whatever the caller had in it.
    cn.Run(sql);
}
