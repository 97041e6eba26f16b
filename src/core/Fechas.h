#pragma once
#include <QDateTime>
#include <QString>

// Dates and times the suite's way: its fixed formats, dates typed or stored as text, minutes
// as hours and the database server's clock.

// The suite's fixed format texts ("dd/mm/yy hh:mm", "dd/mm/yy", "hh:mm"), and a date written
// in them. For screens, print buffers and file names: dates reach SQL as dates, never as these.
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();
QString FormatoFechaHora(const QDateTime& fecha);
QString FormatoFecha(const QDateTime& fecha);
QString FormatoHora(const QDateTime& fecha);

// The date and time as the suite's log rows keep it: to the minute, as "dd/mm/yy hh:mm" does.
QDateTime FechaAlMinuto(const QDateTime& fecha);

// A date (and time) as the suite's users and files write it: dd/mm/yyyy or dd/mm/yy with an
// optional hh:mm[:ss], or the ISO form. Invalid when the text is no real date (31/02/2024).
QDateTime TextoAFecha(const QString& texto);

// Minutes as hours and minutes ("02:15"), with the separator of the key "SeparadorHora"
// (":" when blank or when `forzarDosPuntos`). The separator "." gives decimal hours ("2.25")
// and leaves `horas` and `resto` untouched.
QString MinutosAHoras(double minutos, int* horas = nullptr, int* resto = nullptr, bool forzarDosPuntos = false);

// The database server's date and time (whole seconds). When the server gives no row, the
// configured operating date "FECHAOPERHASTA" (with the switch UTILIZARFECHADIA) or the
// workstation's clock; when the query fails, the workstation's clock. Never raises.
QDateTime FechaServidor();
