#pragma once
#include <QHash>
#include <QSaveFile>
#include <functional>
#include <memory>
#include <QVariantList>

#include "docpages/GeneradorPagina.h"
#include "docpages/clsConsCptesVtas.h"

// The filters of the document list. An empty text filters nothing. Dates are read day first;
// in a name or user "*" (or "%") is the wildcard and "_" is literal; branch and number are
// padded with zeros when they are digits; the salesman is fitted as the codes are stored.
// A type of PG, OPG or PGFP (those three are never listed) filters like no type.
struct FiltroListaComprobantes {
    QString Fecha_Desde, Fecha_Hasta;
    QString Cuenta_Desde, Cuenta_Hasta;
    QString NombreLike;
    QString Tc_Origen, Suc_Origen, Numero_Origen, Letra_Origen;
    QString Usuario;
    bool ConDetalle = false;  // one row per item line
    QString Vendedor;
};

// The list page of sales documents (V_MV_CPTE) in date order, each with its signed amount (a
// credit note negated), salesman, user, cancelled flag and currency; with ConDetalle one row
// per item line of V_MV_CpteInsumos. Cancelled documents are listed once, in grey, without
// currency or lines. The type and number link to the document ("_TCorigen_").
//
// The page is saved in one piece at the end (no reader sees half of it), but a long list is
// not held whole in memory: bytes() keeps only its last piece.
//
// It never lets the event loop run on its own; a list asked for while another is being
// written (from inside an error box of the first) is not started.
class GeneradorListaComprobantes : public GeneradorPagina {
public:
    GeneradorListaComprobantes(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor);

    void Generar(const QString& ruta, const QString& Titulo, const FiltroListaComprobantes& filtro);

    // The list's query and its bound values for `filtro`. Raises a BuzonError for a filter
    // that cannot be read (a date that is none).
    static QString Consulta(const FiltroListaComprobantes& filtro, QVariantList& valores);

    // The filters one by one (0 to kFiltros - 1): each appends its condition to `w` and its
    // values, or raises before appending anything; then the query around `w`.
    static constexpr int kFiltros = 11;
    static void AgregarFiltro(int cual, const FiltroListaComprobantes& filtro, QString& w, QVariantList& valores);
    static QString TextoConsulta(const QString& w, bool conDetalle);

private:
    bool fila(Recordset& rs, bool conDetalle);
    // The page goes to the file in pieces as it grows (see Generar); the last piece and the
    // commit come at the end, even after a failure.
    void escribirPorTrozos(const QString& ruta, const std::function<bool()>& cuerpo);
    bool volcar();

    std::unique_ptr<QSaveFile> archivo_;

    QHash<QString, QString> monedas_;  // currency names already looked up in this list
};
