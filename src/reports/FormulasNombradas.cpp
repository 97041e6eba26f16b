/*
 * Splits "NAME = 'value'" texts into pairs and merges several sources into one map, where a later
 * entry overwrites an earlier one.
 */
#include "reports/FormulasNombradas.h"

std::optional<FormulaNombrada> LeerFormulaNombrada(const QString& texto) {
    const qsizetype igual = texto.indexOf(QLatin1Char('='));
    if (texto.trimmed().isEmpty() || igual <= 0) return std::nullopt;
    FormulaNombrada f;
    f.nombre = texto.left(igual).trimmed();
    if (f.nombre.isEmpty()) return std::nullopt;
    const qsizetype primero = texto.indexOf(QLatin1Char('\''), igual + 1);
    // A lone apostrophe fails this test and stays in the text: "A = 'x" gives 'x.
    const qsizetype ultimo = texto.lastIndexOf(QLatin1Char('\''));
    if (primero >= 0 && ultimo > primero) {
        f.valor = texto.mid(primero + 1, ultimo - primero - 1);
    } else {
        f.valor = texto.mid(igual + 1).trimmed();
    }
    return f;
}

QMap<QString, QString> CombinarFormulas(const QMap<QString, QString>& defecto, const QStringList& lista, const QStringList& extra) {
    // Keys of defecto must already be upper case, or an override adds a second entry.
    QMap<QString, QString> out = defecto;
    for (const QStringList* l : {&lista, &extra}) {
        for (const QString& t : *l) {
            if (const auto f = LeerFormulaNombrada(t)) out.insert(f->nombre.toUpper(), f->valor);
        }
    }
    return out;
}
