#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "reports/DefinicionReporte.h"

class DataAccess;

// The rows a report prints: one column per field the definition reads, values as the engine
// gave them (converted when drawn).
struct DatosReporte {
    QHash<QString, int> columnas;  // "TABLA.CAMPO" upper-cased -> index
    QList<QVector<QVariant>> filas;
    int indice(const CampoReporte& c) const;  // -1 when the report does not read that field
};

// Reads the rows of a report: the origin and its joins, the selection formula (its values
// bound), the sort fields (the caller's when any is given, else the definition's), the groups
// first. Every table and column is checked against the database before anything runs; a
// table outside the origin, a missing column or a formula that does not parse raises a
// BuzonError and no statement runs. `enlaces` restricts a subreport to the values of its
// main report's row.
DatosReporte LeerDatosReporte(DataAccess& db, const DefinicionReporte& d, const QString& seleccion, const QStringList& orden,
                              const QList<QPair<CampoReporte, QVariant>>& enlaces = {});

// Whether a value the engine gave is a number (drawn and exported as one).
bool EsNumeroReporte(const QVariant& v);
