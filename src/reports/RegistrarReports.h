#pragma once
#include <QString>

// Prints the report of a report code the way the data-entry windows' REPORTE key does: the
// report chosen for the code, no selection and no formulas, at the current destination (the
// preview unless a caller set another), then the request reset.
void ImprimirReporteCodigo(const QString& codigo);

// Registers the report printer in the core's registry (the events editor's REPORTE).
void RegistrarReports();
