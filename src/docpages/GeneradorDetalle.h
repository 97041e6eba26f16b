#pragma once
#include <QString>
#include <QStringList>

#include "docpages/GeneradorPagina.h"
#include "docpages/clsConsCptesVtas.h"

class Recordset;

// Writes the detail page of one sales or purchase document, from the database to the page
// file, without any window: the head, the company strip, the title, the header, the items,
// tasks, notes and payment media, the totals, the documents it applies and that apply it, a
// quote's work order, the reception reports, the history, the business unit, an order's
// preparation and the link to its accounting entry. The dates come from Clock, which tests fix.
//
// The voucher page of the viewers is the same page with its own differences (its own head
// writer, no cancelled mark, no payment media, plain totals, links that carry the account);
// it is built from here through the protected constructor.
class GeneradorDetalle : public GeneradorPagina {
public:
    GeneradorDetalle(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor);

    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra, bool EsVenta);

protected:
    enum class Pagina { Detalle, Comprobante };
    GeneradorDetalle(DataAccess& db, ErrorReporterFn reporter, CabeceraFn cabecera, Pagina pagina);

    // `Cuenta` is the voucher page's account: when given, it selects a purchase voucher and
    // the applications of that account; the detail page has none.
    void GenerarPagina(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                       const QString& iLetra, bool EsVenta, const QString& Cuenta);

private:
    struct Contexto;
    bool cabecera(Contexto& c);
    bool insumos(Contexto& c);
    bool tareas(Contexto& c);
    bool observaciones(Contexto& c);
    bool mediosDePago(Contexto& c);
    bool totales(Contexto& c);
    bool aplicadosPor(Contexto& c);
    bool queAplicanA(Contexto& c);
    bool ordenDeTrabajo(Contexto& c);
    bool informesDeRecepcion(Contexto& c);
    bool historialDocumento(Contexto& c);
    bool preparacion(Contexto& c);
    // The voucher page's filter of purchase rows (and of applications) by its account.
    static void complemento(const Contexto& c, QString& sql, QVariantList& valores);
    void porCuenta(const Contexto& c, QString& sql, QVariantList& valores, bool compras) const;

    Pagina pagina_;
};
