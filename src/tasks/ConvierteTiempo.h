#pragma once
#include <QString>

// A task's estimated time between the form the operator types ("hh:mm", or
// hours alone) and the whole minutes a task line stores. `AHoras` false: "1:30"
// gives "90"; true: "90" gives "01:30". Each part is the leading number of its
// text (blanks left out, "." as the decimal point), so "1.5" is an hour and a
// half and "1,5" one hour. A minutes result with a fraction is written with a
// decimal point, because callers put it into statements as a bare number.
// Negative minutes give a leading sign ("-00:30"), not a sign inside the
// minutes.
QString ConvierteTiempo(const QString& Tiempo, bool AHoras);
