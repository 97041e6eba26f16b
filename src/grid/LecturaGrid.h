#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "grid/ConsultaGrid.h"

class Recordset;

// The data grid's reads of its query, on the session's main connection: the probe of its
// columns, the count of its rows and the open of a page. The grid keeps the error contract
// (which box, Retry); these calls raise.
namespace LecturaGrid {

// The columns (name and ADO type) a statement gives.
std::vector<CampoSonda> Sondear(const QString& sentencia);

// The rows of `consulta`, counted by one COUNT(*) so the rows never travel; a query that
// cannot be wrapped (a procedure, a column without a name on SQL Server) is read to the end.
// When there are none, `campos` gets the names of its columns.
qint64 ContarFilas(const QString& consulta, QStringList& campos);

// Opens the page statement into `rs`. A column the grid's own list names but the query lacks
// (207) opens `consulta`, the host's statement, unpaged instead, once: `sinLista` is set and
// `sentencia` becomes it, so a retry opens the same.
void AbrirPagina(QString& sentencia, const QString& consulta, bool& sinLista, Recordset& rs);

}  // namespace LecturaGrid
