/*
 * Takes SQL apart and puts it together as plain text, without a parser: keywords are found by
 * searching for them, often with the blanks around them, so spacing matters. Equias collects the
 * alias pairs that EquiCampo looks up and ArmarListaCampos writes back into a column list.
 * ArmarCampos turns the columns of a probe into select and column lists. ArmarSqlPaginado joins
 * the table, key, conditions and ordering into one page of rows. No function keeps state between
 * calls, so a result depends on the arguments alone.
 */
#include "grid/ConsultaGrid.h"

#include <QRegularExpression>

namespace {

constexpr Qt::CaseSensitivity kIgnorarMayusculas = Qt::CaseInsensitive;

bool contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, kIgnorarMayusculas); }

// Blanks go everywhere, but tabs and line breaks only at the two ends.
QString sinBlancos(QString texto) { return texto.remove(QLatin1Char(' ')).trimmed(); }

QString entreCorchetes(const QString& texto) {
    // One "[" anywhere is enough to leave the text alone: "t.[a]" stays, while " Total " becomes
    // "[Total]".
    return texto.contains(QLatin1Char('[')) ? texto : QStringLiteral("[") + texto.trimmed() + QStringLiteral("]");
}

// The alias after " as ": a bracketed name whole, else up to a comma that comes before the
// first blank, else up to the first blank.
QString aliasCrudo(const QString& t) {
    if (t.startsWith(QLatin1Char('['))) {
        const int fin = t.indexOf(QLatin1Char(']'));
        return fin < 0 ? t : t.left(fin + 1);
    }
    const int coma = t.indexOf(QLatin1Char(','));
    const int blanco = t.indexOf(QLatin1Char(' '));
    // "x, b" gives "x" by its comma; in "x FROM t, u" the blank comes first and also gives "x".
    if (coma >= 0 && (blanco < 0 || coma < blanco)) return t.left(coma);
    return blanco < 0 ? t : t.left(blanco);
}

// The expression before " as ": a bracketed name whole, else after a comma that comes after
// the last blank, else after the last blank (so a call of several arguments gives its last).
QString expresionCruda(const QString& e) {
    if (e.endsWith(QLatin1Char(']'))) {
        const int inicio = e.lastIndexOf(QLatin1Char('['));
        return inicio < 0 ? e : e.mid(inicio);
    }
    const int coma = e.lastIndexOf(QLatin1Char(','));
    const int blanco = e.lastIndexOf(QLatin1Char(' '));
    // "SELECT a,b" gives "b" here, while "SELECT a, b" has its last blank after the comma and
    // gives "b" on the next line.
    if (coma >= 0 && coma > blanco) return e.mid(coma + 1);
    return blanco < 0 ? e : e.mid(blanco + 1);
}

}  // namespace

std::vector<ParEquivalencia> Equias(const QString& sql) {
    static const QString as = QStringLiteral(" as ");
    // The back entry is the open one: each pass fills it and appends a new one, which is why the
    // list ends with an empty entry even when the query has no alias.
    std::vector<ParEquivalencia> lista(1);
    QString w = sql;
    // The search restarts at the beginning each time because the pair just read has been taken out
    // of w. From "SELECT a as x, b as y FROM t" the first pass records [a] and [x] and leaves
    // "SELECT  , b as y FROM t"; the second records [b] and [y], and no " as " remains.
    for (int pos = w.indexOf(as, 0, kIgnorarMayusculas); pos >= 0; pos = w.indexOf(as, 0, kIgnorarMayusculas)) {
        const QString alias = aliasCrudo(w.mid(pos + as.size()).trimmed());
        const QString expresion = expresionCruda(w.left(pos).trimmed());
        lista.back().Alias = entreCorchetes(QString(alias).remove(QLatin1Char(',')));
        lista.back().Expresion = entreCorchetes(
            QString(expresion).remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')')));
        lista.emplace_back();
        const QString par = expresion + as + alias;
        const int antes = static_cast<int>(w.size());
        // This removes every copy of the pair, so one that the statement repeats with the same
        // spacing is listed once.
        w.replace(par, QStringLiteral(" "), kIgnorarMayusculas);
        // Written with other spacing (two blanks, a line break) the pair is not found: this
        // " as " is consumed anyway, so every pass moves on.
        if (w.size() == antes && w.indexOf(par, 0, kIgnorarMayusculas) < 0)
            w.replace(pos, as.size(), QStringLiteral(" "));
    }
    return lista;
}

QString EquiCampo(const std::vector<ParEquivalencia>& equivalencias, const QString& campo, bool equivalencia) {
    // Grabar stores column lists without blanks, so an alias is compared without them too:
    // "[FechaAlta]" still finds "[Fecha Alta]". Brackets do count, and the first matching pair
    // wins.
    const QString buscado = sinBlancos(campo);
    for (const ParEquivalencia& par : equivalencias) {
        if (equivalencia) {
            if (par.Expresion.compare(campo, kIgnorarMayusculas) == 0) return par.Alias;
        } else if (sinBlancos(par.Alias).compare(buscado, kIgnorarMayusculas) == 0) {
            return par.Expresion;
        }
    }
    return campo;
}

// The list is changed in place and also returned. With the pair [a] and [x], "[x]|[b]" becomes
// "[a] as [x]|[b]".
QString ArmarListaCampos(const std::vector<ParEquivalencia>& equivalencias, QString& lista) {
    QStringList items = lista.split(QLatin1Char('|'));
    for (QString& item : items) {
        // An item may still hold ", " separators of an older list form.
        QStringList partes = item.split(QStringLiteral(", "));
        for (QString& parte : partes) {
            const QString titulo = parte.trimmed();
            if (titulo.isEmpty()) continue;
            const QString fuente = EquiCampo(equivalencias, titulo, false);
            // EquiCampo returns the title itself when it has no pair, so an equal text means there
            // is nothing to expand. A column aliased to its own name also stays short.
            if (fuente.compare(titulo, kIgnorarMayusculas) != 0)
                parte.replace(titulo, fuente + QStringLiteral(" as ") + titulo);
        }
        item = partes.join(QStringLiteral(", "));
    }
    lista = items.join(QLatin1Char('|'));
    return lista;
}

QString SentenciaSonda(const QString& sql, bool conSeleccion) {
    const int orden = sql.indexOf(QStringLiteral("Order by"), 0, kIgnorarMayusculas);
    // Without an ORDER BY the statement is returned whole, with no row limit added.
    if (orden < 0 || (!conSeleccion && contiene(sql, QStringLiteral("SELECT TOP")))) return sql;
    // The ordering is dropped because column names do not depend on it: "SELECT a FROM t Order by
    // a" becomes "SELECT TOP 1 a FROM t ".
    return sql.left(orden).replace(QStringLiteral("SELECT"), QStringLiteral("SELECT TOP 1"), kIgnorarMayusculas);
}

ListasCampos ArmarCampos(const std::vector<CampoSonda>& campos, bool conSeleccion, int formatDate,
                         const QString& primaryKey, const QString& sonda) {
    ListasCampos r;
    const QString f = QString::number(formatDate);
    for (size_t i = 0; i < campos.size(); ++i) {
        const QString& n = campos[i].nombre;
        const int tipo = campos[i].tipo;
        // Columns of these two types are left out of every list, including the search columns.
        if (tipo == 203 || tipo == 205) continue;
        // Both flags are read before this column is added, as they decide whether it needs a
        // separator in front.
        const bool listaVacia = r.ListaCampos.isEmpty();
        const bool camposVacio = r.Campos.isEmpty();
        const bool fecha = tipo == 135;
        const bool numero = tipo == 131 || tipo == 6;
        if (!conSeleccion) r.busqueda << n;
        // Dates and numbers are joined with "," and the rest with ", ", so a text column t
        // followed by a date d gives "[t],[d]". Code that splits this list must accept both forms,
        // as CamposParaElegir does.
        r.ListaCampos += ((fecha || numero) ? (listaVacia ? "[" : ",[") : (listaVacia ? "[" : ", [")) + n + "]";
        if (conSeleccion) {
            if (fecha)
                r.Campos += QString(camposVacio ? "convert(nvarchar,[" : ",convert(nvarchar,[") + n + "]," + f +
                            ") as [" + n + "]";
            else
                r.Campos += QString(camposVacio ? "[" : ", [") + n + "]";
            continue;
        }
        if (fecha) {
            r.Campos += QString(camposVacio ? " CONVERT(NVARCHAR,[" : ", CONVERT(NVARCHAR,[") + n + "]," + f +
                        ") AS [" + n + "]";
            // The mark is the position in the probe, counted from 0 and including skipped columns:
            // dates in first and third place give "|0||2|".
            r.CamposFecha += QStringLiteral("|%1|").arg(i);
        } else if (numero && !contiene(sonda, " AS " + n) && !contiene(sonda, " AS [" + n + "]")) {
            // The decimal's comma travels as "â" until the page statement is built, so the
            // steps that treat commas as separators keep the conversion whole.
            r.Campos += QString(camposVacio ? QStringLiteral(" CONVERT(decimal(14\u00E22),[")
                                            : QStringLiteral(", CONVERT(Decimal(14\u00E22),[")) +
                        n + "]) AS [" + n + "]";
        } else {
            r.Campos += QString(camposVacio ? "[" : ", [") + n + "]";
        }
    }
    const QString clave = primaryKey.isEmpty() ? QStringLiteral("ID") : primaryKey;
    // Each column kept by the loop is added to both lists, so they are empty together and one
    // separator serves both. It must be read before the key is added.
    const QString sep = r.ListaCampos.isEmpty() ? QString() : QStringLiteral(", ");
    if (!conSeleccion) {
        if (!contiene(r.ListaCampos, "[ID],") && !contiene(r.ListaCampos, ", [ID]")) {
            r.ListaCampos += sep + clave;
            // A key that was among the probed columns is already selected in brackets, so it is
            // not selected a second time.
            if (!contiene(r.Campos, "[" + primaryKey + "]")) r.Campos += sep + clave;
        }
    } else if (!contiene(r.ListaCampos, "[ID],")) {
        r.Campos += (r.Campos.isEmpty() ? QString() : QStringLiteral(", ")) + clave;
        r.ListaCampos += sep + clave;
    }
    return r;
}

QString TablaDeConsulta(const QString& sql) {
    const int from = sql.indexOf(QStringLiteral(" FROM "), 0, kIgnorarMayusculas);
    if (from < 0) return QString();
    const int s = from + 6;
    const int where = sql.indexOf(QStringLiteral(" where"), s, kIgnorarMayusculas);
    // With a WHERE the whole text before it counts, so "FROM a x WHERE" gives "a x"; without one
    // the first blank ends it and "FROM a x" gives "a".
    if (where >= 0) return sql.mid(s, where - s).trimmed();
    const int blanco = sql.indexOf(QLatin1Char(' '), s);
    return (blanco < 0 ? sql.mid(s) : sql.mid(s, blanco - s)).trimmed();
}

namespace {
// The query's WHERE part as the query writes it: keyword, condition and the blanks before its
// ORDER BY. Empty when it has no WHERE.
QString whereDeConsulta(const QString& sql) {
    const int where = sql.indexOf(QStringLiteral("WHERE"), 0, kIgnorarMayusculas);
    if (where < 0) return QString();
    // The search starts at the WHERE, so an ORDER BY written earlier in the statement cannot end
    // the condition.
    const int orden = sql.indexOf(QStringLiteral("ORDER BY"), where, kIgnorarMayusculas);
    return orden < 0 ? sql.mid(where) : sql.mid(where, orden - where);
}
}  // namespace

QString CondicionDeConsulta(const QString& sql) {
    const QString w = whereDeConsulta(sql);
    // whereDeConsulta starts its text at the keyword, so the first five characters are the word
    // WHERE.
    return w.isEmpty() ? QString() : w.mid(5).trimmed();
}

QString SepararWhereOrden(const QString& sql, const QString& filtroBusqueda) {
    const QString w = whereDeConsulta(sql);
    if (w.isEmpty()) return filtroBusqueda.isEmpty() ? QString() : QStringLiteral(" where ") + filtroBusqueda;
    if (filtroBusqueda.isEmpty()) return w;
    // "WHERE a=1 OR b=2" with the search "c=3" gives "WHERE (a=1 OR b=2) AND (c=3) ". The keyword
    // keeps the case in which the query wrote it.
    return w.left(5) + QStringLiteral(" (") + w.mid(5).trimmed() + QStringLiteral(") AND (") + filtroBusqueda +
           QStringLiteral(") ");
}

QString ArmarSqlPaginado(const DatosPaginado& d, FormaPaginado forma) {
    if (contiene(d.sql, QStringLiteral(" join ")) || contiene(d.sql, QStringLiteral(" group by "))) return QString();
    const int from = d.sql.indexOf(QStringLiteral("FROM "), 0, kIgnorarMayusculas);
    QString t = from < 0 ? QString() : d.sql.mid(from + 5);
    const int blanco = t.indexOf(QLatin1Char(' '));
    // The table is a single name: whatever follows the first blank, such as an alias or the WHERE,
    // is cut off.
    if (blanco >= 0) t = t.left(blanco);
    t = t.trimmed();
    const QString k = d.primaryKey.isEmpty() ? QStringLiteral("ID") : d.primaryKey;
    const QString n = QString::number(d.pageSize);
    // The rows on the pages before this one: with 20 a page, page 3 skips 20 * 3 - 20 = 40 and
    // page 1 skips 0. Pages count from 1; a lower number would give a negative skip.
    const QString salto = QString::number(d.pageSize * d.pagina - d.pageSize);
    const QString& w = d.condicionWhere;
    const QString& o = d.orderBy;
    const QString& s = d.filtroBusqueda;
    const QString c = CondicionDeConsulta(d.sql);
    // The conditions joined to the page's own rows, each in parentheses: a condition with OR
    // must not escape the paging.
    QString extra;
    if (d.find != 1 && !s.isEmpty()) extra += QStringLiteral(" and (") + s + QStringLiteral(")");
    if (!c.isEmpty()) extra += QStringLiteral(" and (") + c + QStringLiteral(")");

    switch (forma) {
        case FormaPaginado::SqlServer:
            // The inner SELECT lists the keys of the skipped rows and the outer one takes the next
            // n rows outside that list. Both need the same ordering, or the skipped keys would not
            // be the rows that come before this page, and the key must identify one row.
            return " FROM (SELECT TOP " + n + " *  FROM " + t + " WHERE " + k + " NOT IN (SELECT TOP " + salto + " " +
                   k + " FROM " + t + " " + w + " " + o + ") " + extra + " " + o + ") AS Paginacion ";
        case FormaPaginado::Oracle: {
            // The inner query needs WHERE before its ROWNUM test only when no condition has
            // already opened one.
            const QString x = w.trimmed().isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
            return " FROM (SELECT *  FROM " + t + " WHERE ROWNUM<=" + n + " AND " + k + " NOT IN (SELECT " + k +
                   " FROM " + t + " " + w + x + " ROWNUM<=" + salto + " " + o + ") " + extra + " " + o +
                   ")  Paginacion ";
        }
        case FormaPaginado::Sqlite:
            // The same rows read by position: with the search over all pages the page is the
            // k-th run of n among the rows of the condition and the search, in the page's order.
            if (d.find == 1 && !s.isEmpty()) {
                QString propio = c.isEmpty() ? QString() : QStringLiteral(" AND (") + c + QStringLiteral(")");
                return " FROM (SELECT * FROM " + t + " WHERE " + k + " NOT IN (SELECT " + k + " FROM " + t + " " + w +
                       " " + o + " LIMIT " + salto + ")" + propio + " " + o + " LIMIT " + n + ") AS Paginacion ";
            }
            // No key is compared here, only positions: page 3 at 20 a page reads "LIMIT 20 OFFSET
            // 40".
            return " FROM (SELECT * FROM " + t + " " + w + " " + o + " LIMIT " + n + " OFFSET " + salto +
                   ") AS Paginacion ";
    }
    return QString();
}

qint64 CantidadPaginas(qint64 total, qint64 pageSize) {
    if (total <= 0 || pageSize <= 0) return 1;
    // Adding pageSize - 1 rounds up: 41 rows at 20 a page give 60 / 20 = 3 pages, and 40 rows give
    // 59 / 20 = 2. The test above also keeps a zero page size out of the division.
    return (total + pageSize - 1) / pageSize;
}

QString SinOrden(const QString& sql) {
    static const QRegularExpression orden(QStringLiteral("\\border\\s+by\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    int ultimo = -1;
    for (auto it = orden.globalMatch(sql); it.hasNext();) ultimo = static_cast<int>(it.next().capturedStart());
    if (ultimo < 0) return sql;
    // Only an ORDER BY of the statement itself: one inside parentheses stays.
    int nivel = 0;
    for (int i = ultimo; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('(')) ++nivel;
        // A ")" with no "(" after the ORDER BY closes a parenthesis opened before it, so the
        // clause belongs to a subquery. "ORDER BY f(a)" goes up to 1 and back to 0, and is cut.
        if (sql[i] == QLatin1Char(')') && --nivel < 0) return sql;
        // A quote after the match may mean that the words stand inside a text literal, so the
        // statement is left whole.
        if (sql[i] == QLatin1Char('\'')) return sql;
    }
    return sql.left(ultimo);
}

bool SinPaginado(const QString& sql) {
    // The join and group by tests match those of ArmarSqlPaginado, which returns an empty text for
    // such queries; change them together.
    return contiene(sql, QStringLiteral("exec ")) || contiene(sql, QStringLiteral(" join ")) ||
           contiene(sql, QStringLiteral(" group by "));
}

QString ArmarOrden(const QString& orderByActual, const QString& sql, const QString& col, int ordenSent, int order) {
    if (ordenSent == 3) return orderByActual;
    if (ordenSent == 0) {
        if (!contiene(sql, QStringLiteral("Order by"))) return QString();
        const int desde = sql.indexOf(QStringLiteral(" Order by"), 0, kIgnorarMayusculas);
        // Written without a blank before it the clause is not found: the ordering stays.
        return desde < 0 ? orderByActual : sql.mid(desde);
    }
    if (ordenSent != 1 && ordenSent != 2) return orderByActual;
    const QString dir = ordenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
    // One-column ordering, or no ordering yet, starts the clause afresh.
    if (order == 1 || orderByActual.trimmed().isEmpty()) return QStringLiteral(" Order by ") + col + dir;
    QString o = orderByActual;
    // The column is taken out in either direction before it is added at the end, so it is not
    // ordered twice. Turning [a] to descending in " Order by [a] Asc , [b] Desc " removes "[a] Asc
    // ," and gives " Order by  [b] Desc , [a] Desc ". The forms with a comma come first so that
    // the separator goes with the column.
    for (const QString& sentido : {QStringLiteral("Asc"), QStringLiteral("Desc")}) {
        for (const QString& quitar :
             {col + " " + sentido + " ,", ", " + col + " " + sentido + " ", ", " + col + " " + sentido,
              " " + col + " " + sentido + " ", " " + col + " " + sentido})
            o.replace(quitar, QString(), kIgnorarMayusculas);
    }
    return o +
           (o.trimmed().compare(QStringLiteral("Order by"), kIgnorarMayusculas) == 0 ? QStringLiteral(" ")
                                                                                     : QStringLiteral(", ")) +
           col + dir;
}

QString LineaSinClave(const QString& linea) {
    static const QRegularExpression clave(QStringLiteral("(@password\\s*=)[^;]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The group keeps the name and the equals sign, and the value ends at the next ";":
    // "@Password=x;@Id=3" becomes "@Password=;@Id=3".
    return QString(linea).replace(clave, QStringLiteral("\\1"));
}
