#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "reports/DefinicionReporte.h"

// The record-selection formulas the callers write ({TABLA.CAMPO} = 'valor' AND ...), turned
// into a WHERE condition whose values are all bound: {TABLA.CAMPO} (a table of the report's
// origin), the comparisons = <> < > <= >=, AND OR NOT in any case, parentheses, 'text' (''
// stands for one apostrophe) and numbers. Every comparison names a field on one side at
// least. Anything else is an error and nothing runs.
struct SeleccionTraducida {
    QString where;  // empty for an empty formula
    QVariantList valores;
};

// `columna` gives the SQL expression of a field, or raises when the report cannot read it
// (a table outside the origin, a column the table does not have). A formula the parser does
// not accept raises a BuzonError whose text says where.
SeleccionTraducida TraducirSeleccion(const QString& formula, const std::function<QString(const CampoReporte&)>& columna);

// A sort field: "+{T.F}" ascending, "-{T.F}" descending (a bare "{T.F}" ascends). Blank: none.
// Raises a BuzonError when it is not of that form.
struct OrdenCampo {
    CampoReporte campo;
    bool descendente = false;
};
std::optional<OrdenCampo> LeerOrden(const QString& texto);
