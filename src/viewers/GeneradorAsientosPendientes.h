#pragma once
#include <QStringList>

#include "docpages/GeneradorPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The list of pending "NCPE" entries (the first line of each entry not yet reconciled), newest
// first, filtered by date, account range, head account name, originating voucher and states.
// Every filter is a bound value: dates are read day first, a name's "*" is the wildcard (a
// literal "%" or "_" stays literal), states are whole numbers. An empty text means no filter.
struct FiltroAsientosPendientes {
    QString Fecha_Desde, Fecha_Hasta;
    QString Cuenta_Desde, Cuenta_Hasta;  // Cuenta_Hasta alone filters nothing
    QString NombreLike;
    QString Tc_Origen, Suc_Origen, Numero_Origen, Letra_Origen;
    QStringList Estados;
};

class GeneradorAsientosPendientes : public GeneradorPagina {
public:
    GeneradorAsientosPendientes(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor);

    void Generar(const QString& ruta, const QString& Titulo, const FiltroAsientosPendientes& filtro);
};
