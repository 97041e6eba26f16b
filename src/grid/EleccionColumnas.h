#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "grid/ConsultaGrid.h"

// The text rules of the column chooser and of the grid's choice flow, apart from any widget:
// what the chooser lists when it opens, what "Aplicar" hands back, and the select list the grid
// builds from a probe of the chosen columns.
namespace EleccionColumnas {

// One entry of the chooser's list.
struct Entrada {
    QString texto;
    bool marcada = false;
};

// The chooser's list when it opens: the previous choice first, ticked, in its order (one entry
// of `gCamposSel` per position of `gOrdinalSel`), then the query's other columns unticked, in
// query order. The last entry of `gCampos` is the key: it is returned in `clave`, never listed.
std::vector<Entrada> ListaInicial(const QString& gCampos, const QString& gCamposSel, const QString& gOrdinalSel,
                                  QString& clave);

// What "Aplicar" hands back: the ticked entries ("[a], [c], [K]"; empty when none is ticked),
// their 1-based positions ("1|3|"), and every entry in list order with the key last.
struct Aplicado {
    QString gCamposSel;
    QString gOrdinalSel;
    QString gCamposOrden;
};
Aplicado Aplicar(const std::vector<Entrada>& entradas, const QString& clave);

// The chooser's input from the grid's `ListaCampos`: "|" between the columns and after the
// last. The key column goes last by its name, so a query that lists its key among its columns
// does not lose its last column to the key's place.
QString CamposParaElegir(const QString& listaCampos, const QString& primaryKey);

// The grid's select list and column list from a probe of the chosen columns: every column but
// the key (found by name), a date column through CONVERT with the `formatDate` style, then the
// key ("ID" when `primaryKey` is empty).
struct Eleccion {
    QString CamposSel;
    QString ListaCamposSel;
};
Eleccion ArmarEleccion(const std::vector<CampoSonda>& sonda, const QString& primaryKey, int formatDate);

}  // namespace EleccionColumnas
