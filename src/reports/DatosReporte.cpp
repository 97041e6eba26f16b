/*
 * Turns a report definition into one SELECT and reads its rows into memory. The real column names
 * are fetched first, and the fields of the formula, the sort, the joins and the column list are
 * turned into SQL through them, so an unknown name raises before the main statement runs. Names go
 * into the statement as text, while the values of the formula and the links are bound. The index
 * kept for a field is its place both in the SELECT list and in each row read.
 */
#include "reports/DatosReporte.h"

#include "dataaccess/DataAccess.h"
#include "errors/ErrorInfo.h"
#include "reports/FallaReporte.h"
#include "reports/FormulaSeleccion.h"

namespace {

QString clave(const CampoReporte& c) { return (c.tabla + QLatin1Char('.') + c.campo).toUpper(); }

// The tables of the origin with their real column names, read from the database.
class Esquema {
public:
    Esquema(DataAccess& db, const QStringList& tablas) {
        for (const QString& t : tablas) {
            // Table names are pasted into SQL without brackets, so each is tested as the table
            // part of a made-up field: VENTAS becomes {VENTAS.X} and passes, while dbo.VENTAS is
            // refused for its extra dot.
            if (!CampoReporte::leer(QStringLiteral("{%1.X}").arg(t)))
                fallaReporte(QStringLiteral("El nombre de tabla \"%1\" no es válido").arg(t));
            Recordset rs;
            try {
                // No row matches, but the recordset still carries the column names.
                db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t), rs);
            } catch (const BuzonError&) {
                fallaReporte(QStringLiteral("La tabla o vista %1 del reporte no existe en la base de datos").arg(t));
            }
            QHash<QString, QString> cols;
            for (int i = 0; i < rs.FieldCount(); ++i) cols.insert(rs.Fields(i).Name().toUpper(), rs.Fields(i).Name());
            tablas_.insert(t.toUpper(), {t, cols});
        }
    }
    QString columna(const CampoReporte& c) const {
        const auto t = tablas_.constFind(c.tabla.toUpper());
        if (t == tablas_.constEnd())
            fallaReporte(QStringLiteral("La tabla %1 no está en el origen del reporte").arg(c.tabla));
        const auto col = t->second.constFind(c.campo.toUpper());
        if (col == t->second.constEnd())
            fallaReporte(QStringLiteral("La columna %1 no existe en %2").arg(c.campo, t->first));
        return QStringLiteral("%1.[%2]").arg(t->first, *col);
    }

private:
    QHash<QString, QPair<QString, QHash<QString, QString>>> tablas_;
};

}  // namespace

int DatosReporte::indice(const CampoReporte& c) const { return columnas.value(clave(c), -1); }

DatosReporte LeerDatosReporte(DataAccess& db, const DefinicionReporte& d, const QString& seleccion, const QStringList& orden,
                              const QList<QPair<CampoReporte, QVariant>>& enlaces) {
    const Esquema esquema(db, d.tablas());
    auto columna = [&](const CampoReporte& c) { return esquema.columna(c); };

    // Everything is checked and translated before the statement runs.
    const SeleccionTraducida sel = TraducirSeleccion(seleccion, columna);
    QList<OrdenCampo> ordenes;
    // Groups sort first and ascending, so the rows of one group come out together.
    for (const GrupoReporte& g : d.grupos) ordenes.append(OrdenCampo{g.campo, false});
    QStringList pedidos;
    for (const QString& o : orden) {
        // Blank entries are dropped, so a list of blanks counts as none and the definition's order
        // holds.
        if (!o.trimmed().isEmpty()) pedidos.append(o);
    }
    for (const QString& o : pedidos.isEmpty() ? d.orden : pedidos) {
        if (const auto oc = LeerOrden(o)) ordenes.append(*oc);
    }

    DatosReporte datos;
    QStringList select;
    auto agregar = [&](const CampoReporte& c) {
        const QString k = clave(c);
        // Fields {V.A}, {V.B} and {v.a} give two columns, V.A at 0 and V.B at 1.
        if (datos.columnas.contains(k)) return;
        select.append(columna(c));
        datos.columnas.insert(k, static_cast<int>(select.size() - 1));
    };
    for (const CampoReporte& c : d.campos()) agregar(c);
    // A report that reads no field still gets one row per source row this way.
    if (select.isEmpty()) select.append(QStringLiteral("1"));

    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + d.tabla;
    for (const UnionReporte& u : d.uniones) {
        QStringList on;
        for (const auto& par : u.columnas) on.append(columna(par.first) + QStringLiteral(" = ") + columna(par.second));
        sql += (u.izquierda ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ")) + u.tabla + QStringLiteral(" ON ") +
               on.join(QStringLiteral(" AND "));
    }
    QStringList where;
    QVariantList valores;
    // The parentheses keep an OR in the formula from escaping the links, and its values go in
    // before theirs because the ? marks are filled in order: (A = ? OR B = ?) AND C = ?.
    if (!sel.where.isEmpty()) {
        where.append(QStringLiteral("(") + sel.where + QStringLiteral(")"));
        valores = sel.valores;
    }
    for (const auto& e : enlaces) {
        where.append(columna(e.first) + QStringLiteral(" = ?"));
        valores.append(e.second);
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!ordenes.isEmpty()) {
        QStringList by;
        for (const OrdenCampo& o : ordenes) by.append(columna(o.campo) + (o.descendente ? QStringLiteral(" DESC") : QString()));
        sql += QStringLiteral(" ORDER BY ") + by.join(QStringLiteral(", "));
    }

    Recordset rs;
    db.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    const int n = static_cast<int>(select.size());
    while (!rs.Eof()) {
        QVector<QVariant> fila(n);
        for (int i = 0; i < n; ++i) fila[i] = rs.Fields(i).Value();
        datos.filas.append(std::move(fila));
        rs.MoveNext();
    }
    return datos;
}

bool EsNumeroReporte(const QVariant& v) {
    // The type decides, not the content: the text "12" is not a number here.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
