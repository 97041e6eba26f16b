#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A named formula as the callers hand it: a name, "=" with or without blanks, and the value
// between apostrophes ("EMPRESA = 'Lo de Juan'"). The value is what lies between the first
// apostrophe after "=" and the last one, so an apostrophe inside the company name stays in
// it; a value without apostrophes is the text after "=". Display text: never evaluated.
struct FormulaNombrada {
    QString nombre;
    QString valor;
};
// nullopt for a blank text or one without "=" (it carries nothing).
std::optional<FormulaNombrada> LeerFormulaNombrada(const QString& texto);

// The values by name (upper-cased): the definition's defaults, then the list, then the
// extra formulas of one print, each replacing an entry of the same name.
QMap<QString, QString> CombinarFormulas(const QMap<QString, QString>& defecto, const QStringList& lista, const QStringList& extra);
