/*
 * Runs AgendarEvento against the fixture's database in its two modes. With soloArmar false it
 * inserts the row itself, so the tests read CalendarEvents back; with soloArmar true it only hands
 * the INSERT text back through sql, which one test compares whole and then executes. Bad dates and
 * database failures must reach the caller as BuzonError, and sql keeps its earlier content unless
 * a statement was really built.
 */
#include "workorders/AgendarEvento.h"

#include <gtest/gtest.h>

#include "fixtures/SesionDatabaseTest.h"
#include "dataaccess/DbErrors.h"
#include "errors/ErrorInfo.h"

namespace {

class AgendarEventoTest : public SesionDatabaseTest {
protected:
    // The fixed subject carries an apostrophe, so each call also depends on the quote being
    // doubled in the SQL.
    void agendar(const QString& fechaHora, const QString& mantenimiento, bool soloArmar, QString& sql) {
        AgendarEvento(QStringLiteral("Revisión de O'Brien"), QStringLiteral("Cambiar filtro"), fechaHora,
                      QStringLiteral("OT"), QStringLiteral("000100000012X"), mantenimiento,
                      QStringLiteral("C001"), soloArmar, sql);
    }
    // There is no WHERE, so the value belongs to a known row only while the table holds exactly
    // one; the name is pasted into the SQL as it is.
    QVariant columna(const QString& nombre) {
        return scalar(QStringLiteral("SELECT %1 FROM CalendarEvents").arg(nombre));
    }
    int filas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM CalendarEvents")).toInt(); }
};

TEST_F(AgendarEventoTest, GrabaElRecordatorioDelComprobante) {
    QString sql = QStringLiteral("sin tocar");
    agendar(QStringLiteral("15/03/2026 14:30"), QString(), false, sql);
    EXPECT_EQ(sql, QStringLiteral("sin tocar"));
    ASSERT_EQ(filas(), 1);
    const QList<std::pair<QString, QString>> esperado = {
        {"NombreAgenda", name},  // the connection's login user, not the application user
        {"Subject", "Revisión de O'Brien"},
        {"Body", "Cambiar filtro"},
        {"IsReminder", "1"},
        {"ReminderMinutesBeforeStart", "15"},
        {"location", ""},
        {"RemainderSoundFile", "0"},
        {"CustomIconsIDs", ""},
        {"tc", "OT"},
        {"IdComprobante", "000100000012X"},
        {"Mantenimiento", ""},
        {"Cuenta", "C001"},
    };
    for (const auto& [campo, valor] : esperado)
        EXPECT_EQ(columna(campo).toString().toStdString(), valor.toStdString()) << campo.toStdString();
    const QDateTime momento(QDate(2026, 3, 15), QTime(14, 30));
    EXPECT_EQ(columna("StartDateTime").toDateTime(), momento);
    EXPECT_EQ(columna("EndDateTime").toDateTime(), momento);
    // toString() gives empty text for NULL too, so the loop above cannot tell them apart; this
    // check requires a stored empty string.
    EXPECT_FALSE(columna("Mantenimiento").isNull());
}

TEST_F(AgendarEventoTest, MantenimientoAjustadoA25) {
    QString sql;
    agendar(QStringLiteral("01/02/2026 08:05"), QStringLiteral(" 12 "), false, sql);
    agendar(QStringLiteral("01/02/2026 08:05"), QStringLiteral(" MANT-A "), false, sql);
    // A numeric code is trimmed and right-aligned to 25 characters: " 12 " becomes 23 spaces plus
    // "12". A code with letters is only trimmed, so " MANT-A " is stored as "MANT-A".
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CalendarEvents WHERE Mantenimiento = '" + QString(23, u' ') + "12'"
                     " AND LENGTH(Mantenimiento) = 25").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CalendarEvents WHERE Mantenimiento = 'MANT-A'").toInt(), 1);
}

TEST_F(AgendarEventoTest, SoloArmarDevuelveLaSentenciaSinGrabar) {
    QString sql;
    agendar(QStringLiteral("15/03/2026 14:30"), QString(), true, sql);
    EXPECT_EQ(filas(), 0);
    const QString esperado =
        "INSERT INTO CalendarEvents (NombreAgenda, Subject, Body, StartDateTime, EndDateTime, IsReminder, "
        "ReminderMinutesBeforeStart, RecurrenceState, BusyStatus, location,ImportanceLevel,LabelID,ScheduleID,"
        "RecurrencePatternID,IsRecurrenceExceptionDeleted,IsAllDayEvent,IsMeeting,IsPrivate,RemainderSoundFile,"
        "CustomPropertiesXMLData,CustomIconsIDs ,tc, IdComprobante, Mantenimiento, Cuenta) \r\nVALUES('" +
        name +
        "', \r\n'Revisión de O''Brien', \r\n'Cambiar filtro', \r\n'2026-03-15 14:30:00', \r\n"
        "'2026-03-15 14:30:00', \r\n1, \r\n15, \r\n0, \r\n0,'',0,0,0,0,\r\n0,0,0,0,0,\r\n'','',\r\n"
        "'OT', \r\n'000100000012X', \r\n'', \r\n'C001');\r\n";
    EXPECT_EQ(sql.toStdString(), esperado.toStdString());

    // The caller runs it inside its own transaction.
    seed("BEGIN TRANSACTION;" + sql + "COMMIT TRANSACTION;");
    // COMMIT is joined directly to the text, so the statement has to bring its own closing
    // semicolon.
    EXPECT_EQ(filas(), 1);
}

TEST_F(AgendarEventoTest, FallasLleganAlLlamador) {
    QString sql = QStringLiteral("sin tocar");
    // 31/02 has the right shape but is no real day, while "mañana" is no date at all; both are
    // refused in either mode, before sql is assigned.
    for (const bool soloArmar : {false, true}) {
        EXPECT_THROW(agendar(QStringLiteral("31/02/2026 10:00"), QString(), soloArmar, sql), BuzonError);
        EXPECT_THROW(agendar(QStringLiteral("mañana"), QString(), soloArmar, sql), BuzonError);
    }
    EXPECT_EQ(sql, QStringLiteral("sin tocar"));
    EXPECT_EQ(filas(), 0);

    // The date is valid here, so the failure comes from the database and must still arrive as
    // BuzonError.
    seed(QStringLiteral("DROP TABLE CalendarEvents;"));
    EXPECT_THROW(agendar(QStringLiteral("15/03/2026 14:30"), QString(), false, sql), BuzonError);
}

TEST_F(AgendarEventoTest, ErroresAnterioresDeLaConexionNoSeMuestran) {
    // An error left on the connection by earlier work must not be taken for a failure of this
    // insert.
    sesion.ConexionPrincipal().Connection().Errors().add(
        {SqlServerNumbers::Other, QStringLiteral("error viejo"), QStringLiteral("prueba"), QString()});
    QString sql;
    agendar(QStringLiteral("15/03/2026 14:30"), QString(), false, sql);  // an unexpected box fails the test
    EXPECT_EQ(filas(), 1);
}

}  // namespace
