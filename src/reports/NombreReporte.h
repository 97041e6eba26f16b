#pragma once
#include <QString>
#include <QStringList>

// The report of a report key: TA_REPORTES (a row of this workstation and user first), the
// substitutes of "LiqOpg", the delivery-note form of a business unit and the electronic-
// voucher forms (without QR before the cut-over day). Returns the path of the definition
// to print; `copias`, when given, receives the reports of copies 1 to 4. Failures go through
// the error contract (routine "NombreReporte$"): Retry, Ignore, or leave with what was found.
QString NombreReporte(const QString& clave, const QString& estacion = QString(), QStringList* copias = nullptr,
                      const QString& idComprobante = QString());

// The definition of a report name (a path, a name from TA_REPORTES, or empty) for a report
// key. Names keep only their base name and are looked up in the report folders; an empty
// name takes the key's own report, else the voucher type's, else "CpteCompras" for a purchase
// type. A report that is not found is warned about, and the key's own report takes its place.
QString RutaReporte(const QString& archivo, const QString& clave);
