#include "mailbox/ingreso/PeriodoIngreso.h"

#include "workstation/Workstation.h"

namespace PeriodoIngreso {

QString clave() { return QStringLiteral("ACTUALIZA_OUTLOOK_") + Workstation::MachineName().trimmed(); }

bool limites(const QString& valor, const QDate& hoy, QDate& desde, QDate& hasta) {
    const auto es = [&valor](const char* texto) {
        return valor.compare(QString::fromUtf8(texto), Qt::CaseInsensitive) == 0;
    };
    QDate primero;
    if (valor.isEmpty() || es("Dia Actual")) primero = hoy;
    else if (es("Ultimos 3 Días")) primero = hoy.addDays(-3);
    else if (es("Ultimos 5 Días")) primero = hoy.addDays(-5);
    // A week means seven days: taking only yesterday would leave out for good the mail of a
    // station that was off for a few days.
    else if (es("Ultima Semana")) primero = hoy.addDays(-7);
    else if (es("Ultimo Mes")) primero = hoy.addMonths(-1);
    else if (es("Ultimos 2 Meses")) primero = hoy.addMonths(-2);
    else return false;
    desde = primero;
    hasta = hoy;
    return true;
}

}  // namespace PeriodoIngreso
