// The "Columnas" button of the data grid: the user's choice of columns through the chooser,
// probed against the query's table, kept for the user and shown.
#include <QPushButton>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "grid/EleccionColumnas.h"
#include "grid/FrmCampos.h"
#include "grid/KvDbGrid.h"
#include "grid/LecturaGrid.h"

void KvDbGrid::cmdColumnas_Click() {
    // A new chooser for every choice, released once read.
    FrmCampos elegir(this);
    elegir.gCampos = EleccionColumnas::CamposParaElegir(ListaCampos, primaryKey_);
    elegir.gOrdinalSel = ordinalSel_;
    // Only a choice with ticked positions is shown as such: after the choice of every column
    // ("*") the chooser would otherwise find each column already chosen and list none.
    elegir.gCamposSel = ordinalSel_.trimmed().isEmpty() ? QString() : ListaCamposSel;
    elegir.Mostrar();
    if (elegir.Cancelar) return;

    // Nothing ticked chooses every column of the table.
    QString lista = elegir.gCamposSel.isEmpty() ? QStringLiteral("*") : elegir.gCamposSel;
    ArmarListaCampos(Equivalencias, lista);
    std::vector<CampoSonda> sonda;
    try {
        sonda =
            LecturaGrid::Sondear(QStringLiteral("SELECT TOP 1 ") + lista.replace(QLatin1Char('|'), QLatin1Char(',')) +
                                 QStringLiteral(" FROM ") + TablaOrigen);
    } catch (const std::exception&) {
        // A choice the table cannot give keeps the previous one, shown and stored as it was.
        ConexionPrincipal().Connection().Errors().Clear();
        return;
    }
    const EleccionColumnas::Eleccion e = EleccionColumnas::ArmarEleccion(sonda, primaryKey_, formatDate_);
    camposSel_ = e.CamposSel;
    ListaCamposSel = e.ListaCamposSel;
    ordinalSel_ = elegir.gOrdinalSel;
    campos_ = elegir.gCamposOrden;
    CargarCampos();
    if (!cmdColumnas->isHidden()) GrabaCampos();
    ordenSent_ = 0;
    CargarGrid();
}
