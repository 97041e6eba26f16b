/*
 * Prepares the texts that go into and come out of the column chooser. CamposParaElegir writes the
 * available columns with the key last, ListaInicial splits them into entries and takes the key
 * off, and Aplicar writes the entries back and adds the key again. ArmarEleccion then makes the
 * select list from a probe. They all rely on the key standing last, so a change to that order
 * affects each of them.
 */
#include "grid/EleccionColumnas.h"

#include "dataaccess/AdoTypes.h"

namespace EleccionColumnas {

namespace {

QString sinCorchetes(QString t) { return t.remove(QLatin1Char('[')).remove(QLatin1Char(']')); }

// The text up to the next `sep` of `resto`, which loses it and the separator. Without a
// separator the whole rest is taken.
QString siguiente(QString& resto, QChar sep) {
    const int i = resto.indexOf(sep);
    if (i < 0) {
        const QString todo = resto;
        resto.clear();
        return todo;
    }
    const QString parte = resto.left(i);
    resto = resto.mid(i + 1);
    return parte;
}

}  // namespace

std::vector<Entrada> ListaInicial(const QString& gCampos, const QString& gCamposSel, const QString& gOrdinalSel,
                                  QString& clave) {
    std::vector<Entrada> lista;
    QString resto = gCamposSel;
    if (!gCamposSel.trimmed().isEmpty()) {
        // Only the count of the positions matters: the chosen columns come in their order.
        QString posiciones = gOrdinalSel;
        // Each position takes one name off resto. "1|3|" with "[a], [c], ID" gives a and c; the
        // closing bar adds no third entry because nothing is left after it.
        while (!posiciones.isEmpty()) {
            siguiente(posiciones, QLatin1Char('|'));
            lista.push_back({sinCorchetes(siguiente(resto, QLatin1Char(','))).trimmed(), true});
        }
        if (gOrdinalSel.trimmed().isEmpty()) {
            QStringList partes = gCamposSel.split(QLatin1Char('|'));
            partes.removeLast();
            for (const QString& p : partes) lista.push_back({sinCorchetes(p).trimmed(), true});
        }
    }
    // What the positions did not take is the key of the previous choice, "ID" in that example.
    const QString claveAnterior = resto.trimmed();
    QStringList campos = gCampos.split(QLatin1Char('|'));
    if (gCampos.endsWith(QLatin1Char('|'))) campos.removeLast();
    for (const QString& c : campos) {
        // The chosen text contains the old key as well, so the second test lets it through;
        // otherwise it would be missing from the end of the list, where it is looked for below.
        if (!gCamposSel.contains(c) || c.trimmed() == claveAnterior) lista.push_back({sinCorchetes(c), false});
    }
    clave.clear();
    if (!lista.empty()) {
        clave = lista.back().texto;
        lista.pop_back();
    }
    return lista;
}

// With a and c ticked, b not, and the key K, this gives "[a], [c], [K]", "1|3|" and "[a], [b],
// [c], [K]".
Aplicado Aplicar(const std::vector<Entrada>& entradas, const QString& clave) {
    Aplicado a;
    auto agregar = [](QString& lista, const QString& texto) {
        lista += (lista.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + texto + QLatin1Char(']');
    };
    for (size_t i = 0; i < entradas.size(); ++i) {
        if (entradas[i].marcada) {
            agregar(a.gCamposSel, entradas[i].texto);
            if (!a.gOrdinalSel.isEmpty()) a.gOrdinalSel += QLatin1Char('|');
            a.gOrdinalSel += QString::number(i + 1);
        }
        agregar(a.gCamposOrden, entradas[i].texto);
    }
    // The key joins only a real choice, so an empty text still means that nothing was ticked.
    if (!a.gCamposSel.trimmed().isEmpty()) a.gCamposSel += QStringLiteral(", [") + clave + QLatin1Char(']');
    agregar(a.gCamposOrden, clave);
    if (!a.gOrdinalSel.isEmpty()) a.gOrdinalSel += QLatin1Char('|');
    return a;
}

QString CamposParaElegir(const QString& listaCampos, const QString& primaryKey) {
    const QString k = primaryKey.trimmed().isEmpty() ? QStringLiteral("ID") : primaryKey.trimmed();
    // ", " must be replaced before ",", or the names would keep a blank in front.
    QString t = QString(listaCampos).replace(QStringLiteral(", "), QStringLiteral("|")).replace(QLatin1Char(','), QLatin1Char('|'));
    QStringList campos = t.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Going backwards keeps the indexes still to be visited valid after a removal. "[ID], [a],[b]"
    // with the key ID ends as "[a]|[b]|ID|".
    for (int i = campos.size() - 1; i >= 0; --i)
        if (sinCorchetes(campos[i]).trimmed().compare(k, Qt::CaseInsensitive) == 0) campos.removeAt(i);
    campos << k;
    return campos.join(QLatin1Char('|')) + QLatin1Char('|');
}

Eleccion ArmarEleccion(const std::vector<CampoSonda>& sonda, const QString& primaryKey, int formatDate) {
    Eleccion e;
    const QString k = primaryKey.isEmpty() ? QStringLiteral("ID") : primaryKey;
    const QString f = QString::number(formatDate);
    for (const CampoSonda& c : sonda) {
        const QString& n = c.nombre;
        // The key is appended last by the caller's name for it, wherever the probe has it.
        if (n.compare(k, Qt::CaseInsensitive) == 0) continue;
        const bool vacia = e.ListaCamposSel.isEmpty();
        // For a text column a, a date d, the key ID and the style 103, the select list is "[a],
        // CONVERT(NVARCHAR,[d],103) AS [d], ID" and the column list "[a],[d], ID".
        if (Ado::IsDateType(c.tipo)) {
            e.ListaCamposSel += (vacia ? QStringLiteral("[") : QStringLiteral(",[")) + n + QLatin1Char(']');
            e.CamposSel += (e.CamposSel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,[") : QStringLiteral(", CONVERT(NVARCHAR,[")) +
                           n + QStringLiteral("],") + f + QStringLiteral(") AS [") + n + QLatin1Char(']');
        } else {
            e.ListaCamposSel += (vacia ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
            e.CamposSel += (e.CamposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + n + QLatin1Char(']');
        }
    }
    // The key is added even when the probe had no other column, so neither list is empty.
    e.CamposSel += (e.CamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + k;
    e.ListaCamposSel += (e.ListaCamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + k;
    return e;
}

}  // namespace EleccionColumnas
