#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// What the data grid learns from the text of its query and the SQL it builds from it: the
// expression-alias pairs, the select lists, the table, the WHERE part and the paged FROM part.
// Nothing here touches a widget or a connection, so each rule is tested on its own. Every
// search and comparison of SQL words ignores case.

// One "expression as alias" pair of the query, both bracketed.
struct ParEquivalencia {
    QString Expresion;
    QString Alias;
};

// The pairs of a query, an empty entry last (Equias).
std::vector<ParEquivalencia> Equias(const QString& sql);

// The alias of an expression (`equivalencia` true) or the expression of an alias (false, blanks
// ignored on both sides); `campo` itself when no pair matches.
QString EquiCampo(const std::vector<ParEquivalencia>& equivalencias, const QString& campo, bool equivalencia);

// A "|"-separated list of column titles with each aliased title written as its expression +
// " as " + title. Only whole items are rewritten: a title inside another item stays.
QString ArmarListaCampos(const std::vector<ParEquivalencia>& equivalencias, QString& lista);

// A column of the probe of a query: its name and ADO type code.
struct CampoSonda {
    QString nombre;
    int tipo = 0;
};

// The select list, the bracketed column list, the date marks and the search columns the grid
// builds from a probe of its query. `conSeleccion`: the user chose columns (the second form,
// which leaves the date marks and the search columns to the caller).
struct ListasCampos {
    QString Campos;
    QString ListaCampos;
    QString CamposFecha;
    QStringList busqueda;  // without "Todos"
};
ListasCampos ArmarCampos(const std::vector<CampoSonda>& campos, bool conSeleccion, int formatDate,
                         const QString& primaryKey, const QString& sonda);

// The statement that learns the query's columns: only the first row of each SELECT when the
// query is ordered (and, without a choice, not already limited).
QString SentenciaSonda(const QString& sql, bool conSeleccion);

// The table of the query: after its first " FROM ", up to " where" or the next blank.
QString TablaDeConsulta(const QString& sql);

// The query's own condition: from its first "WHERE" up to its "order by" (or its end), without
// the keyword; empty when it has none.
QString CondicionDeConsulta(const QString& sql);

// The WHERE part of a page: the query's own condition (as the query writes it) and the search
// joined as "(c) AND (s)", so a condition with OR keeps its meaning.
QString SepararWhereOrden(const QString& sql, const QString& filtroBusqueda);

// The dialects the page statement is written in.
enum class FormaPaginado { SqlServer, Oracle, Sqlite };

struct DatosPaginado {
    QString sql;
    QString primaryKey;  // "ID" when empty
    qint64 pageSize = 0;
    qint64 pagina = 1;  // the page chosen in the page list
    QString condicionWhere;
    QString orderBy;
    QString filtroBusqueda;
    int find = 2;
};

// The FROM part of a page statement ("" for a query with " join " or " group by "): SQL
// Server's TOP and NOT IN, Oracle's ROWNUM, or on SQLite the same rows by LIMIT and OFFSET.
QString ArmarSqlPaginado(const DatosPaginado& d, FormaPaginado forma);

// The number of pages of `total` rows at `pageSize` a page: never less than 1.
qint64 CantidadPaginas(qint64 total, qint64 pageSize);

// The statement without its last top-level ORDER BY (for counting).
QString SinOrden(const QString& sql);

// True when the grid shows the query as it stands, without paging of its own.
bool SinPaginado(const QString& sql);

// The ordering clause after a user's ordering step (ArmarOrden): `col` the column expression,
// `ordenSent` 0 the query's own order, 1 ascending, 2 descending, 3 unchanged; `order` 1 one
// column, 2 several.
QString ArmarOrden(const QString& orderByActual, const QString& sql, const QString& col, int ordenSent, int order);

// The parameter line as the stored column choice keys it: the "@Password" value blanked, so
// no password is ever written to TA_CONFIG_FORM.
QString LineaSinClave(const QString& linea);
