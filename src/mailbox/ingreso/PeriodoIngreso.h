#pragma once
#include <QDate>
#include <QString>

// The period of received mail the intake copies, chosen per workstation in the mail settings
// ("Dia Actual", "Ultimos 3 Días", ...) and stored under "ACTUALIZA_OUTLOOK_" followed by the
// computer name.
namespace PeriodoIngreso {

// The key of this workstation.
QString clave();

// The first and last day of the period for a configured value, compared ignoring case but not
// trimmed; an empty value means today alone. False, and the days untouched, for any value it
// does not know (a missing key reads as one blank).
bool limites(const QString& valor, const QDate& hoy, QDate& desde, QDate& hasta);

}  // namespace PeriodoIngreso
