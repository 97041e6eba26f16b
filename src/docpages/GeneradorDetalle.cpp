/*
 * Writes the HTML detail of one voucher, from heading to closing tags, in one of two layouts
 * chosen by pagina_. GenerarPagina gathers the key in a Contexto, opens the header query and calls
 * the section methods in page order. A section runs its own query or reads the header row kept
 * open in the Contexto, and returns false to end the page at that point. The complement filter
 * comes from the header row, so that row must be read before the line sections. A table opened by
 * one section may be closed by a later one, so moving a section also changes the markup.
 */
#include "docpages/GeneradorDetalle.h"

#include <cmath>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "workstation/Clock.h"

namespace {

QString t(Recordset& rs, const QString& campo) { return TextoCampo(rs, campo); }
QString tt(Recordset& rs, const QString& campo) { return TextoCampoRecortado(rs, campo); }

// Compares whole texts without regard to case and without trimming: "cb" matches "CB", but "CB "
// with a trailing blank does not.
bool esTipo(const QString& iTc, std::initializer_list<const char*> tipos) {
    for (const char* tc : tipos)
        if (iTc.compare(QLatin1String(tc), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// An alias and not a copy, as is the next one: the shared text is read when a page is written, not
// while the program's static objects are being built.
const QString& kApertura = kAperturaBloque;
const QString& kTablaLineas = kTablaLista;
QString tituloLista(const char* nombre) { return TituloBloque(QLatin1String(nombre)); }
const QString kCelda = QStringLiteral("<TD CLASS=TableROWDetalle>");
const QString kCeldaDerecha = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");
const QString kCeldaEnlace = QStringLiteral("<TD CLASS=TableRowdETALLE>");
const QString kFinCelda = QStringLiteral("</TD>");

// A cell whose text is linked; the anchor stays open, as on every page of the suite.
QString celdaEnlace(const QString& ancla, const QString& texto) { return kCeldaEnlace + ancla + texto + kFinCelda; }

}  // namespace

// What the sections of one page share. It lives on the stack of GenerarPagina for a single call,
// so nothing carries over from one voucher to the next.
struct GeneradorDetalle::Contexto {
    QString iTc, iSucursal, iNumero, iLetra, cuenta;
    bool EsVenta = false;
    // Goes into the queries as a bound value, while captions, links and type checks use iTc as the
    // caller gave it.
    QString tipo;     // the type fitted to its stored width
    // Branch "0001", number "00001234" and letter "A" give "000100001234A". The parts are joined
    // as received, so the caller must pass them already at their full width.
    QString idCpte;   // branch, number and letter joined
    QString claveTexto;  // the key as the captions show it
    // A forward-only recordset that must stay on its first row: cabecera reads it near the top of
    // the page, and totales and the business unit read it again much later. Moving it in between
    // would lose the row for good.
    Recordset cabecera;
    // Stays false when the query finds no row, and then the sections that read the header are
    // skipped.
    bool hayCabecera = false;
    // The filter of the sales lines (and history) by complement; a Null complement selects the
    // rows without one instead of making the statement invalid.
    QString filtroComplemento;
    // Holds one value when the filter has a placeholder and none when it says IS NULL, so the two
    // must be set and appended together.
    QVariantList valoresComplemento;
};

// The lambda keeps a reference to the writer, so the writer must outlive this generator. The
// window meets this by owning the writer and using the generator as a temporary.
GeneradorDetalle::GeneradorDetalle(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor)
    : GeneradorDetalle(
          db, std::move(reporter),
          [&escritor](const QString& titulo, const QDate& hoy) { return escritor.getCabeceraHTML(titulo, false, hoy); },
          Pagina::Detalle) {}

// The page kind is fixed here for the life of the object. It decides which sections appear, which
// columns they have and whether links and filters carry an account.
GeneradorDetalle::GeneradorDetalle(DataAccess& db, ErrorReporterFn reporter, CabeceraFn cabecera, Pagina pagina)
    : GeneradorPagina(db, std::move(reporter), std::move(cabecera)), pagina_(pagina) {}

// Passes an empty account, because the account narrows queries and enters links just on the
// voucher page.
void GeneradorDetalle::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                               const QString& iLetra, bool EsVenta) {
    GenerarPagina(ruta, iTc, iSucursal, iNumero, iLetra, EsVenta, QString());
}

// A sales voucher's rows are told apart by their complement too.
void GeneradorDetalle::complemento(const Contexto& c, QString& sql, QVariantList& valores) {
    // Purchases leave the statement as it is. For a sale, text and value are appended in the same
    // call, so the caller must have added the values of the earlier placeholders already and must
    // add any ORDER BY afterwards.
    if (!c.EsVenta) return;
    sql += c.filtroComplemento;
    valores += c.valoresComplemento;
}

// Adds the account condition on the voucher page when an account was given. `compras` marks
// queries that read a purchase table when the voucher is a purchase: for a sale those are left
// alone, since the sales tables are told apart by complement. The application queries pass false
// and are narrowed for sales and purchases alike.
void GeneradorDetalle::porCuenta(const Contexto& c, QString& sql, QVariantList& valores, bool compras) const {
    if (pagina_ != Pagina::Comprobante || c.cuenta.isEmpty() || (compras && c.EsVenta)) return;
    sql += QStringLiteral(" and cuenta = ?");
    valores << c.cuenta;
}

// Fills the Contexto and then writes the page as one chain of steps, each of which runs only if
// the one before returned true. `Cuenta` may be empty, which means no account filter.
void GeneradorDetalle::GenerarPagina(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                     const QString& iLetra, bool EsVenta, const QString& Cuenta) {
    Contexto c;
    c.iTc = iTc;
    c.iSucursal = iSucursal;
    c.iNumero = iNumero;
    c.iLetra = iLetra;
    c.cuenta = Cuenta;
    c.EsVenta = EsVenta;
    c.tipo = CommonTools::PadCode(iTc, 4);
    c.idCpte = iSucursal + iNumero + iLetra;
    c.claveTexto = TextoClave(iTc, iSucursal, iNumero, iLetra);
    const bool detalle = pagina_ == Pagina::Detalle;

    // The function captures the context and the parameters by reference, so it is valid just for
    // the duration of this call.
    Escribir(ruta, [&]() -> bool {
        const QDate hoy = Clock::now().date();
        if (!inicio(QStringLiteral("BSC001CBTEdetalle"), hoy)) return false;
        // The two layouts take their title from different tables.
        if (!titulo(detalle ? QStringLiteral("TA_COMPROBANTES") : QStringLiteral("V_TA_CPTE"), iTc, iSucursal, iNumero, iLetra))
            return false;

        // Both header queries use left joins, so a voucher whose account or business unit has no
        // matching row still gets its page. The sales query asks for columns the purchase one
        // lacks, such as IDCOMPLEMENTO, MONEDA, AlicIva3 and the withholdings: code that reads
        // them must check EsVenta first. Sales may return several rows, ordered by id, and the
        // first one stands for the voucher.
        QString sql =
            EsVenta
                ? QStringLiteral(
                      "SELECT NOMBRE, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, CODIGOPOSTAL, "
                      "FECHA, v_mv_cpte.observaciones,v_mv_cpte.comentarios, v_mv_cpte.TELEFONO, "
                      "MATRICULA,MODELO,SERIE, FECHAESTINICIO,FECHAESTFIN, ma_cuentasadic.contacto, unegocio, "
                      "V_TA_UnidadNegocio.descripcion as unegociodescripcion,ANULADA,v_mv_cpte.IdVendedor, "
                      "v_mv_cpte.IDCOND_CPRA_VTA, importe,v_mv_cpte.cotizacion, V_MV_Cpte.importe_s_iva, "
                      "V_MV_Cpte.porcdescuento1, V_MV_Cpte.impdescuento1 , V_MV_Cpte.porcdescuento2, "
                      "V_MV_Cpte.impdescuento2 , V_MV_Cpte.porcdescuento3, V_MV_Cpte.impdescuento3, "
                      "V_MV_Cpte.porcdescuento4, V_MV_Cpte.impdescuento4, V_MV_Cpte.ImporteImpuestosInternos,     "
                      "V_MV_Cpte.AlicIva,V_MV_Cpte.AlicIva2,V_MV_Cpte.AlicIva3,V_MV_Cpte.AlicIva4, "
                      "V_MV_Cpte.ImporteIva,v_mv_cpte.AlicIvaRec, "
                      "V_MV_Cpte.ImporteIvaRec,V_MV_Cpte.ImporteIva2,V_MV_Cpte.ImpIVA3,V_MV_Cpte.ImpIVA4,v_mv_cpte."
                      "MONEDA,RETIVA_IMPORTE,RETGAN_IMPORTE,RETIBR_IMPORTE"
                      " FROM V_MV_Cpte  with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON V_MV_Cpte.CUENTA = "
                      "MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON V_MV_Cpte.UNEGOCIO = "
                      "V_TA_UnidadNegocio.Codigo WHERE V_MV_Cpte.TC=? and V_MV_Cpte.idcomprobante=? order by id ")
                : QStringLiteral(
                      "SELECT NOMBRE, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, "
                      "c_mv_cpte.comentarios, c_mv_cpte.OBSERVACIONES,  c_mv_cpte.TELEFONO,  "
                      "ma_cuentasadic.contacto, unegocio, V_TA_UnidadNegocio.descripcion as "
                      "unegociodescripcion,ANULADA, importe, c_mv_cpte.cotizacion,c_mv_Cpte.importe_s_iva, "
                      "c_mv_Cpte.porcdescuento1, c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, "
                      "c_mv_Cpte.impdescuento2 , c_mv_Cpte.porcdescuento3, c_mv_Cpte.impdescuento3, "
                      "c_mv_Cpte.porcdescuento4, c_mv_Cpte.impdescuento4, c_mv_Cpte.ImporteImpuestosInternos, "
                      "C_MV_Cpte.AlicIva,C_MV_Cpte.AlicIva2,   c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, "
                      "c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2"
                      " FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON C_MV_Cpte.CUENTA = "
                      "MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = "
                      "V_TA_UnidadNegocio.Codigo WHERE  C_MV_Cpte.TC=? and C_MV_Cpte.idcomprobante=?");
        // Same order as the two placeholders of either query, type first and then id.
        QVariantList valores{c.tipo, c.idCpte};
        // This text can be appended because the purchase query ends in its WHERE clause. The sales
        // query ends in an ORDER BY, so a condition could not be added to it this way.
        if (!EsVenta && !detalle && !Cuenta.isEmpty()) {
            sql += QStringLiteral(" AND C_MV_Cpte.Cuenta = ?");
            valores << Cuenta;
        }
        // Opening and the test for a row share one step, so a failure in either leaves hayCabecera
        // false.
        if (!runner_.step([&] {
                db_.OpenRecordset(sql, c.cabecera, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
                c.hayCabecera = !c.cabecera.Eof();
            }))
            return false;

        if (c.hayCabecera) {
            if (EsVenta) {
                // Taken from the header row before any line section runs, because the sales line
                // queries and the history are built with it.
                const QVariant complemento = ValorCampo(c.cabecera, QStringLiteral("IDCOMPLEMENTO"));
                if (complemento.isNull()) {
                    // In SQL a comparison with Null is never true, so "=?" bound to Null would
                    // find no lines. IS NULL needs no value, and the list of values stays empty.
                    c.filtroComplemento = QStringLiteral(" and idcomplemento IS NULL");
                } else {
                    c.filtroComplemento = QStringLiteral(" and idcomplemento=?");
                    c.valoresComplemento = {complemento};
                }
            }
            // The array gives the order on the page. The first section to return false stops the
            // chain and the sections after it do not run.
            for (auto bloqueFn : {&GeneradorDetalle::cabecera, &GeneradorDetalle::insumos, &GeneradorDetalle::tareas,
                                  &GeneradorDetalle::observaciones})
                if (!(this->*bloqueFn)(c)) return false;
            // Payment means belong to three voucher types of the detail page and must come between
            // the observations and the totals, which is why the section list is split in two.
            if (detalle && esTipo(iTc, {"CBCT", "CB", "CBFP"}) && !mediosDePago(c)) return false;
            for (auto bloqueFn : {&GeneradorDetalle::totales, &GeneradorDetalle::aplicadosPor, &GeneradorDetalle::queAplicanA,
                                  &GeneradorDetalle::ordenDeTrabajo, &GeneradorDetalle::informesDeRecepcion,
                                  &GeneradorDetalle::historialDocumento})
                if (!(this->*bloqueFn)(c)) return false;
            // Reads the same header row, so it has to stay inside this block.
            if (!unidadNegocio(c.cabecera)) return false;
        }
        // An order's preparation is shown even when the order itself is not found.
        if (!preparacion(c)) return false;
        // Closes the table the last section left open, for instance the one of the work order row.
        if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
        // On the voucher page the link ends in "_CABCUENTA_" plus the account, even when the
        // account is empty; the reader then gets an empty account.
        if (!enlaceAsiento(detalle ? EnlaceCpte::Asiento(iTc, iSucursal, iNumero, iLetra)
                                   : EnlaceCpte::AsientoConCuenta(iTc, iSucursal, iNumero, iLetra, Cuenta)))
            return false;
        return linea([] { return QStringLiteral("</body></html>"); });
    });
}

// Writes the voucher's heading from the open header row in several steps. The rows are built in
// pieces: a step may leave a row open for the next one to finish, so the steps cannot be reordered
// or dropped one by one.
bool GeneradorDetalle::cabecera(Contexto& c) {
    Recordset& r = c.cabecera;
    // These two texts come from the caller and not from a field, so they are escaped here before
    // they are put into the markup.
    const QString tc = c.iTc.toHtmlEscaped(), id = c.idCpte.toHtmlEscaped();
    if (!linea([&] {
            return QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD><TD "
                                  "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                   t(r, QStringLiteral("NOMBRE")) +
                   QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") + t(r, QStringLiteral("CUENTA")) +
                   QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>") + tc + QStringLiteral(" ") + id +
                   QStringLiteral("</B></TD>");
        }))
        return false;
    // The complement is asked for just for a sale, as the purchase query has no such column. A
    // purchase gets the empty cell, which keeps the row's layout.
    if (!linea([&] {
            return QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>") +
                   (c.EsVenta ? t(r, QStringLiteral("IDCOMPLEMENTO")) : QString()) + QStringLiteral("</TD></TR>");
        }))
        return false;
    bool anulada = false;
    // Read in a step of its own, so the flag is known before deciding whether to write the mark.
    // Any value other than zero counts as voided.
    if (!runner_.step([&] { anulada = r.Fields(QStringLiteral("ANULADA")).Number() != 0; })) return false;
    if (pagina_ == Pagina::Detalle && anulada && !linea([] {
            return QStringLiteral("<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante ANULADO</TD></TR>");
        }))
        return false;
    if (!linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD><TD  "
                                  "class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                   t(r, QStringLiteral("DOMICILIO")) +
                   QStringLiteral("</TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD><TD "
                                  "class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                   t(r, QStringLiteral("LOCALIDAD")) +
                   QStringLiteral("</TD><TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD><TD "
                                  "class=TableCabeceraValor COLSPAN=4 NOWRAP>") +
                   t(r, QStringLiteral("CODIGOPOSTAL")) +
                   QStringLiteral("</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD><TD "
                                  "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                   t(r, QStringLiteral("FECHA")) + QStringLiteral("</TD></TR>");
        }))
        return false;
    // The detail page puts two fields side by side under this caption, "comentarios" and then
    // "observaciones"; the voucher page shows just the first. The step ends with its row still
    // open.
    if (!linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD><TD "
                                  "class=TableCabeceraValor COLSPAN=1><B>") +
                   t(r, QStringLiteral("comentarios")) +
                   (pagina_ == Pagina::Detalle
                        ? QStringLiteral("</B></TD><TD class=TableCabeceraValor COLSPAN=1><B>") + t(r, QStringLiteral("observaciones"))
                        : QString()) +
                   QStringLiteral("</B></TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                  "COLSPAN=4><B>Contacto:</B></TD><TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>") +
                   t(r, QStringLiteral("contacto")) +
                   QStringLiteral("</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD><TD "
                                  "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                   t(r, QStringLiteral("TELEFONO")) + QStringLiteral("</TD><TD COLSPAN=3> </TD>");
        }))
        return false;
    // Finishes the row left open by the previous step. A purchase just closes it, because its
    // query has no estimated dates.
    if (!linea([&] {
            if (!c.EsVenta) return QStringLiteral("</TR>");
            return QStringLiteral("<TD class=TableCabeceraCaption COLSPAN=7><B><I>Inicio</I></B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                   t(r, QStringLiteral("FECHAESTINICIO")) + QStringLiteral("</FONT></TD></TR>");
        }))
        return false;
    // Equipment data and the expiry date exist in the sales query alone, so a purchase skips this
    // row altogether.
    if (c.EsVenta && !linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Matrícula:</B></TD><TD "
                                  "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>") +
                   t(r, QStringLiteral("MATRICULA")) +
                   QStringLiteral(" </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Modelo:</B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=6>") +
                   t(r, QStringLiteral("MODELO")) +
                   QStringLiteral("</TD><TD class=TableCabeceraCaption COLSPAN=4><B>Serie:</B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=10>") +
                   t(r, QStringLiteral("SERIE")) +
                   QStringLiteral("</TD><TD class=TableCabeceraCaption COLSPAN=7><B>Vence:</B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=9 NOWRAP>") +
                   t(r, QStringLiteral("FECHAESTFIN")) + QStringLiteral("</TD></TR> ");
        }))
        return false;
    if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
    // A purchase's heading ends here: its query brings neither a seller nor a sales condition.
    if (!c.EsVenta) return true;
    return linea([&] {
        // The codes are kept raw for the lookups and escaped when they are written. Escaping them
        // sooner would search for a different text whenever a code held a character such as "&".
        const QString vendedor = CommonTools::NullToText(ValorCampo(r, QStringLiteral("IdVendedor")));
        const QString condicion = CommonTools::NullToText(ValorCampo(r, QStringLiteral("IDCOND_CPRA_VTA")));
        // Two lookups by code run while the line is being built, so they belong to the same step
        // as the writing of the line.
        const QString nombre = TextoPagina(
            db_.LookupValue(QStringLiteral("v_ta_vendedores"), vendedor, QStringLiteral("Nombre"), QStringLiteral("IdVendedor"), 8));
        const QString descripcion = TextoPagina(db_.LookupValue(QStringLiteral("v_ta_cpra_vta"), condicion,
                                                                QStringLiteral("Descripcion"), QStringLiteral("IdCond_Cpra_Vta"), 8));
        return QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Vendedor:</B></TD><TD "
                              "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>") +
               vendedor.toHtmlEscaped() + QStringLiteral(" ") + nombre +
               QStringLiteral(" </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Cond. Venta:</B></TD><TD COLSPAN=2> </TD><TD "
                              "class=TableCabeceraValor COLSPAN=6>") +
               condicion.toHtmlEscaped() + QStringLiteral(" ") + descripcion + QStringLiteral("</TD></TR> </TABLE>");
    });
}

// Lists the voucher's articles in one of three forms: sales on the voucher page, sales on the
// detail page with tax rate and net amount, and purchases on either page. The first two return, so
// the code at the end is reached by purchases alone. Each form has its own SELECT, headings and
// row function, and the three must be changed together.
bool GeneradorDetalle::insumos(Contexto& c) {
    QVariantList valores{c.tipo, c.idCpte};
    if (c.EsVenta && pagina_ == Pagina::Comprobante) {
        // Appended after type and id because the complement condition closes the WHERE clause of
        // this query.
        valores += c.valoresComplemento;
        return bloque(
            QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,IMPORTEDTO from V_MV_CPTEInsumos  "
                           "with(nolock) WHERE TC=? and idcomprobante=?") +
                c.filtroComplemento,
            valores,
            kApertura + tituloLista("INSUMOS") + kTablaLineas +
                QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                               "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD CLASS=TableCABDetalle "
                               "ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD><TD "
                               "CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
            [](Recordset& r) {
                // Reads a column by position and turns a Null into an empty QVariant. The numbers
                // follow the SELECT list above, so a column added in the middle of it shifts them.
                auto v = [&r](int i) {
                    Field& f = r.Fields(i);
                    return f.IsNull() ? QVariant() : f.Value();
                };
                QString fila;
                fila.reserve(400);
                fila += QStringLiteral("<TD CLASS=TableROWDetalle>   <font color=BLACK>");
                fila += TextoPagina(v(0)).trimmed();
                fila += QStringLiteral("</TD><TD CLASS=TableROWDetalle> <font color=BLACK>");
                fila += TextoPagina(v(1)).trimmed();
                fila += QStringLiteral(" </TD>");
                fila += kCelda;
                fila += TextoPagina(v(2));
                fila += kFinCelda;
                // The query returns the total (5) before the discount (6), but the headings show
                // the discount first: quantity, amount, discount, total.
                for (int i : {3, 4, 6, 5}) {
                    fila += kCeldaDerecha;
                    fila += TextoPagina(v(i));
                    fila += kFinCelda;
                }
                return fila;
            });
    }
    // The voucher page has already returned, so this branch serves the detail page. Rows are
    // written straight to the page here instead of being returned as text.
    if (c.EsVenta) {
        valores += c.valoresComplemento;
        return bloqueDirecto(
                        QStringLiteral("SELECT IDARTICULO,DESCRIPCION,ALICIVA,IMPORTE_S_IVA,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,IMPORTEDTO from "
                           "V_MV_CPTEInsumos  with(nolock) WHERE TC=? and idcomprobante=?") +
                c.filtroComplemento + QStringLiteral(" order by V_MV_CPTEInsumos.id"),
            valores,
            kApertura + tituloLista("INSUMOS") + kTablaLineas +
                QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                               "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle>ALICUOTA</TD><TD "
                               "CLASS=TableCABDetalle>NETO</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD CLASS=TableCABDetalle "
                               "ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD><TD "
                               "CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
            [this](Recordset& r, LineaPagina& l) {
                // Columns by position, each written straight into the page: this row is the
                // page's hot loop (thousands of lines).
                // The net amount of a line without unit amount or quantity is left empty: the
                // line itself stays on the page.
                bool sinImporte = false;
                // Returns a column as a currency amount for the net calculation. On a Null it
                // returns 0 and raises sinImporte, which tells a missing amount from a real zero:
                // a zero still prints a net figure, a missing one leaves the cell empty.
                auto importe = [&](int i) {
                    Field& f = r.Fields(i);
                    const RawValue raw = f.Raw();
                    // A value already held as a real number is converted directly; other kinds
                    // take the slower way through text.
                    if (raw.kind == RawValue::Kind::Real) return numeros_.currency(raw.real);
                    const QVariant v = f.IsNull() ? QVariant() : f.Value();
                    if (v.isNull()) {
                        sinImporte = true;
                        return 0.0;
                    }
                    return CommonTools::ToCurrency(CommonTools::NullToText(v));
                };
                // Both amounts are read before the first cell is written, as either of them can
                // raise sinImporte, which is tested further down. Column 3 is the amount without
                // tax and 5 the quantity.
                const double unitario = importe(3), cantidad = importe(5);
                l.marca(QLatin1StringView("<TD CLASS=TableROWDetalle>   <font color=BLACK>"));
                l.campo(r.Fields(0), true);
                l.marca(QLatin1StringView("</TD><TD CLASS=TableROWDetalle> <font color=BLACK>"));
                l.campo(r.Fields(1), true);
                l.marca(QLatin1StringView(" </TD><TD CLASS=TableROWDetalle>"));
                l.campo(r.Fields(2));
                l.marca(QLatin1StringView("</TD><TD CLASS=TableROWDetalle>"));
                // Rounds to four decimals: 1.2345 by 1.23 is 1.518435, scaled to 15184.35, rounded
                // to 15184 and shown as 1.5184. The cell itself is written either way, so the
                // later columns keep their place.
                if (!sinImporte) l.numero(std::round(unitario * cantidad * 10000.0) / 10000.0);
                l.marca(QLatin1StringView("</TD><TD CLASS=TableROWDetalle>"));
                l.campo(r.Fields(4));
                l.marca(QLatin1StringView("</TD>"));
                // The SELECT has the total (7) before the discount (8), and the headings have them
                // the other way round.
                for (int i : {5, 6, 8, 7}) {
                    l.marca(QLatin1StringView("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>"));
                    l.campo(r.Fields(i));
                    l.marca(QLatin1StringView("</TD>"));
                }
            },
            false);
    }
    // Purchases have no complement and no discount column, so the table is narrower than the sales
    // ones.
    QString sql = QStringLiteral(
        "SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL from C_mv_CPTEInsumos  with(nolock) WHERE "
        "TC=? and idcomprobante=?");
    // Must come before the query is handed over, as it appends to both the text and the values.
    porCuenta(c, sql, valores, true);
    return bloque(
        sql, valores,
        kApertura + tituloLista("INSUMOS") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                           "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD CLASS=TableCABDetalle "
                           "ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD><TD CLASS=TableCABDetalle "
                           "ALIGN=RIGHT >TOTAL</TD></TR>"),
        [](Recordset& r) {
            // Columns are read by name here, so the order of the SELECT list does not matter to
            // this row.
            return QStringLiteral("<TD CLASS=TableROWDetalle>  <font color=BLACK>") + tt(r, QStringLiteral("IDARTICULO")) +
                   QStringLiteral(" </TD><TD CLASS=TableROWDetalle> <font color=BLACK>") + tt(r, QStringLiteral("DESCRIPCION")) +
                   QStringLiteral(" </TD>") + kCelda + t(r, QStringLiteral("IDUNIDAD")) + QStringLiteral("</TD>") + kCeldaDerecha +
                   t(r, QStringLiteral("CANTIDAD")) + QStringLiteral("</TD>") + kCeldaDerecha + t(r, QStringLiteral("IMPORTE")) +
                   QStringLiteral("</TD>") + kCeldaDerecha + t(r, QStringLiteral("TOTAL")) + QStringLiteral("</TD>");
        },
        false);
}

// Lists the tasks. Sales and purchases keep them in two tables with the same columns, so one query
// and one row function serve both.
bool GeneradorDetalle::tareas(Contexto& c) {
    QVariantList valores{c.tipo, c.idCpte};
    QString sql = QStringLiteral("SELECT IDTAREA,DESCRIPCION,HORAS,VALORHORA,TOTAL from ") +
                  (c.EsVenta ? QStringLiteral("V_MV_CPTETareas") : QStringLiteral("C_mv_CPTETareas")) +
                  QStringLiteral("  with(nolock) WHERE TC=? and idcomprobante=?");
    // At most one of these two calls adds something: the first acts on sales, the second, called
    // with `compras` true, on purchases. Their order therefore cannot upset the match between
    // placeholders and values.
    complemento(c, sql, valores);
    porCuenta(c, sql, valores, true);
    return bloque(
        sql, valores,
        kApertura + tituloLista("TAREAS") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                           "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >HORAS</TD><TD "
                           "CLASS=TableCABDetalle ALIGN=RIGHT >VALOR</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
        [](Recordset& r) {
            // Hours are kept in minutes; shown as hours with two decimals, straight from the
            // number (never through regional text). No minutes: an empty cell.
            Field& horas = r.Fields(QStringLiteral("HORAS"));
            // 90 minutes give 1.5 and are shown as "1,50". Zero minutes give "0,00", unlike a
            // Null, which leaves the cell empty.
            const QString textoHoras =
                horas.IsNull() ? QString() : QString::number(horas.Number() / 60.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
            return QStringLiteral("<TD CLASS=TableROWDetalle>   ") + tt(r, QStringLiteral("IDTAREA")) +
                   QStringLiteral(" </TD><TD CLASS=TableROWDetalle> ") + tt(r, QStringLiteral("DESCRIPCION")) +
                   QStringLiteral(" </TD>") + kCeldaDerecha + textoHoras + QStringLiteral("</TD>") + kCeldaDerecha +
                   t(r, QStringLiteral("VALORHORA")) + QStringLiteral("</TD>") + kCeldaDerecha + t(r, QStringLiteral("TOTAL")) +
                   QStringLiteral("</TD>");
        },
        false);
}

// Lists the observations with their amounts, choosing the table by the kind of voucher as the
// tasks do. The texts "V_MV_" and "C_mv_" are fixed here, and the key goes in as bound values.
bool GeneradorDetalle::observaciones(Contexto& c) {
    QVariantList valores{c.tipo, c.idCpte};
    QString sql = QStringLiteral("SELECT TIPO_OBS,OBSERVACION,IMPORTE from ") +
                  (c.EsVenta ? QStringLiteral("V_MV_CPTE_Observ") : QStringLiteral("C_mv_CPTE_Observ")) +
                  QStringLiteral("  with(nolock) WHERE TC=? and idcomprobante=?");
    // Adds the complement for a sale or the account for a purchase, after the two values already
    // in the list.
    complemento(c, sql, valores);
    porCuenta(c, sql, valores, true);
    return bloque(
        sql, valores,
        kApertura + tituloLista("OBSERVACIONES") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>TIPO</TD><TD "
                           "CLASS=TableCABDetalle>OBSERVACIONES</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [](Recordset& r) {
            return QStringLiteral("<TD CLASS=TableROWDetalle>  ") + tt(r, QStringLiteral("TIPO_OBS")) + QStringLiteral(" </TD>") +
                   kCelda + t(r, QStringLiteral("OBSERVACION")) + QStringLiteral("</TD>") + kCeldaDerecha +
                   t(r, QStringLiteral("IMPORTE")) + QStringLiteral("</TD>");
        },
        false);
}

// Lists the accounting entry's lines as means of payment. The line with sequence 1 is left out,
// and the inner join drops lines whose account is not in the chart. With one or more instalments
// the detail reads "Cuotas: 3"; with none or a Null, the comparison fails and the bank document
// number is shown instead.
bool GeneradorDetalle::mediosDePago(Contexto& c) {
    // The instalments text is built with CONCAT and a whole number, so both dialects read
    // "Cuotas: 3" (a "+" of text and number adds them on SQLite).
    return bloque(
                QStringLiteral("SELECT A.[DEBE-HABER] AS DH  , a.VENCIMIENTO , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 "
                       "then CONCAT('Cuotas: ', cast(a.TJ_Cuotas as int)) Else a.NroComprobanteBancario end As observaciones \r\n"
                       "from mv_asientos a inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC=? and sucursal=? and numero = ? "
                       "and letra = ? and secuencia > 1  "),
        {c.tipo, c.iSucursal, c.iNumero, c.iLetra},
        kApertura + tituloLista("MEDIOS DE PAGOS") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>TIPO</TD><TD "
                           "CLASS=TableCABDetalle>DETALLE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [](Recordset& r) {
            // A credit line ("H") is written with a "-" before its amount, while the stored figure
            // is left as it is. The comparison ignores case.
            const bool haber = CommonTools::NullToText(ValorCampo(r, QStringLiteral("DH"))).compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
            return QStringLiteral("<TD CLASS=TableROWDetalle>  ") + tt(r, QStringLiteral("descripcion")) +
                   QStringLiteral(" </TD>") + kCelda + t(r, QStringLiteral("observaciones")) + QStringLiteral(" ") +
                   t(r, QStringLiteral("VENCIMIENTO")) + QStringLiteral("</TD>") + kCeldaDerecha +
                   (haber ? QStringLiteral("-") : QString()) + t(r, QStringLiteral("importe")) + QStringLiteral("</TD>");
        },
        true);
}

// Writes the totals as a table of six columns, with one row of headings and four of values: the
// first holds the main amounts, and the other three add further discounts and tax rates. It reads
// the header row again, so that row must still be the current one.
bool GeneradorDetalle::totales(Contexto& c) {
    Recordset& r = c.cabecera;
    const bool detalle = pagina_ == Pagina::Detalle;
    // The voucher page never names another currency: its heading is always "TOTAL $:".
    QString moneda = detalle ? QStringLiteral("$") : QStringLiteral("$:  ");
    // MONEDA exists in the sales query alone, hence the test on EsVenta before the step. A Null
    // code keeps the "$" set above; otherwise the heading shows the description found for the
    // code.
    if (detalle && c.EsVenta && !runner_.step([&] {
            const QVariant codigo = ValorCampo(r, QStringLiteral("MONEDA"));
            if (codigo.isNull()) return;
            moneda = TextoPagina(db_.LookupValue(QStringLiteral("ta_monedas"), CommonTools::NullToText(codigo),
                                                 QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8));
        }))
        return false;
    // Fills a column that has nothing to show in a row, so that the cells after it stay under
    // their headings.
    const QString vacia = QStringLiteral("<td class=TableCABpIE ></td>");
    // Builds one discount cell from its number and the names of its two fields. Discount 1 with a
    // rate of 10 and an amount of 50 reads "1 (10) % 50 $".
    auto descuento = [&](int n, const char* porc, const char* imp) {
        // The number is put in before the field texts are joined on, so a "%1" inside a field
        // could not be taken for the placeholder.
        return QStringLiteral("<td class=TableCABpIE >%1 (").arg(n) + t(r, QLatin1String(porc)) + QStringLiteral(") % ") +
               t(r, QLatin1String(imp)) + QStringLiteral(" $</td>");
    };
    // The heading and the first two rows go out in one step, which ends with a third row just
    // opened. The two steps that follow depend on that.
    if (!linea([&] {
            // A withholding without value counts as none: one Null must not blank the taxes.
            QString impuestos;
            // The detail page shows a sum here and the voucher page a single field, so the same
            // voucher can show different tax figures on the two pages.
            if (!detalle) {
                // The voucher page shows the internal taxes alone, as stored.
                impuestos = t(r, QStringLiteral("ImporteImpuestosInternos"));
            } else {
            double suma = r.Fields(QStringLiteral("ImporteImpuestosInternos")).Number();
            // The withholdings are columns of the sales query alone. Internal taxes of 10 with
            // withholdings of 5, 0 and 2.5 add up to 17.5; for a purchase the figure stays at 10.
            if (c.EsVenta)
                for (const char* campo : {"RetIVA_importe", "RETIBR_Importe", "RetGan_Importe"})
                    suma += r.Fields(QLatin1String(campo)).Number();
            impuestos = CommonTools::NullToText(suma);
            }
            return QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 "
                                  "CELLPADDING=0><tr BGCOLOR=C0C0C0><td class=TableCABpIE > <B> SUBTOTAL:   </B></td><td "
                                  "class=TableCABpIE> <B> DESCUENTOS:   </B></td><td class=TableCABpIE> <B> IMPUESTOS:   "
                                  "</B></td><td class=TableCABpIE> <B> IVA:   </B></td><td class=TableCABpIE> <B> IVA RECARGO:   "
                                  "</B></td><td class=TableCABpIE ALIGN=right> <B> TOTAL ") +
                   moneda + QStringLiteral(" </B></td></tr><TR><td class=TableCABpIE ALIGN=CENTER >") +
                   t(r, QStringLiteral("Importe_S_IVA")) + QStringLiteral("</td>") + descuento(1, "PORCDESCUENTO1", "ImpDescuento1") +
                   QStringLiteral("<td class=TableCABpIE ALIGN=CENTER >") + impuestos + QStringLiteral("</td>") +
                   QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>") + t(r, QStringLiteral("AlicIVA")) + QStringLiteral("% ") +
                   t(r, QStringLiteral("ImporteIVA")) + QStringLiteral("</td><td class=TableCABpIE ALIGN=CENTER>(") +
                   t(r, QStringLiteral("AlicIvaRec")) + QStringLiteral(") % ") + t(r, QStringLiteral("ImporteIVAREC")) +
                   QStringLiteral(" $</td><td class=TableCABpIE ALIGN=right><B>") + t(r, QStringLiteral("Importe")) +
                   QStringLiteral("</B></td></tr><TR>") + vacia + descuento(2, "PORCDESCUENTO2", "IMPDESCUENTO2") + vacia +
                   QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>") + t(r, QStringLiteral("alicIVA2")) + QStringLiteral("% ") +
                   t(r, QStringLiteral("ImporteIva2")) +
                   QStringLiteral("</td><td class=TableCABpIE></td><td class=TableCABpIE></td></tr><TR>");
        }))
        return false;
    // Builds the row of discount 3 or 4, six cells as in the rows above. The third and fourth tax
    // rates are missing from the purchase query, so a purchase gets an empty cell there and the
    // fields are never asked for.
    auto fila = [&](int n, const char* porc, const char* imp, const char* alic, const char* impIva) {
        QString iva = QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>");
        if (c.EsVenta) iva += t(r, QLatin1String(alic)) + QStringLiteral("% ") + t(r, QLatin1String(impIva));
        iva += QStringLiteral("</td>");
        return vacia + descuento(n, porc, imp) + vacia + iva + QStringLiteral("<td class=TableCABpIE></td><td class=TableCABpIE></td>");
    };
    // Closes its row and opens the next, which the last step fills and closes together with the
    // table.
    if (!linea([&] { return fila(3, "PORCDESCUENTO3", "IMPDESCUENTO3", "alicIVA3", "impIva3") + QStringLiteral("</tr><TR>"); }))
        return false;
    return linea([&] {
        return fila(4, "PORCDESCUENTO4", "impdescuento4", "alicIVA4", "impIva4") +
               QStringLiteral("</tr></table> <hr HEIGHT=3 NOSHADE>");
    });
}

// Lists the documents this voucher was applied to: its own key is matched against the applying
// side of MV_APLICACION, and the rows show the origin side. queAplicanA asks the same table the
// other way round.
bool GeneradorDetalle::aplicadosPor(Contexto& c) {
    const bool detalle = pagina_ == Pagina::Detalle;
    QString sql = QStringLiteral(
        "SELECT TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, "
        "IDCOMPROBANTE_PRINT  from MV_APLICACION  with(nolock) WHERE TC=? and SUCURSAL=? and NUMERO=? and LETRA=?");
    // The key is compared column by column here, so each part is fitted to its own width: 4, 8 and
    // 4. Type, branch, number and letter follow the order of the placeholders.
    QVariantList valores{c.tipo, CommonTools::PadCode(c.iSucursal, 4), CommonTools::PadCode(c.iNumero, 8),
                         CommonTools::PadCode(c.iLetra, 4)};
    // With `compras` false the account also narrows a sale's applications, provided this is the
    // voucher page and an account was given.
    porCuenta(c, sql, valores, false);
    return bloque(
        sql, valores,
        kApertura + QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>COMPROBANTES APLICADOS POR ") + c.claveTexto +
            QStringLiteral("</B>") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TC</TD><TD CLASS=TableCABDetalle>COMPROBANTE</TD>") +
            (detalle ? QStringLiteral("<TD CLASS=TableCABDetalle>RECIBO</TD>") : QString()) +
            QStringLiteral("<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [&](Recordset& r) {
            // The parts are kept as plain text, since the link builder does its own
            // percent-encoding. Text escaped for HTML beforehand would end up inside the link's
            // key.
            const QString tipo = CommonTools::NullToText(ValorCampo(r, QStringLiteral("TCO_ORIGEN")));
            const QString suc = CommonTools::NullToText(ValorCampo(r, QStringLiteral("SUCURSAL_ORIGEN")));
            const QString num = CommonTools::NullToText(ValorCampo(r, QStringLiteral("NUMERO_ORIGEN")));
            const QString letra = CommonTools::NullToText(ValorCampo(r, QStringLiteral("LETRA_ORIGEN")));
            // The voucher page's links carry the account along, so that the window opened from
            // them can filter by it too. The detail page's links have none.
            const QString ancla = EnlaceCpte::Ancla(detalle ? EnlaceCpte::Documento(tipo, suc, num, letra)
                                                            : EnlaceCpte::DocumentoConCuenta(tipo, suc, num, letra, c.cuenta));
            // Each cell repeats the anchor, so a click on any linked column leads to the same
            // document.
            QString fila = celdaEnlace(ancla, tipo.toHtmlEscaped()) + celdaEnlace(ancla, t(r, QStringLiteral("IDCOMPROBANTE_ORIGEN")));
            // The receipt column has its heading on the detail page alone, so this test and the
            // one in the headings must agree.
            if (detalle) {
                fila += celdaEnlace(ancla, t(r, QStringLiteral("TC_PRINT")) + QStringLiteral(" ") +
                                               t(r, QStringLiteral("IDCOMPROBANTE_PRINT")));
                // A delivery note's amount is not what was applied of it.
                if (tipo.compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0)
                    return fila + QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP> -- </TD>");
            }
            // Delivery notes on the detail page have already returned with "--" in this column;
            // other rows show the applied amount.
            return fila + kCeldaDerecha + t(r, QStringLiteral("IMPORTE")) + kFinCelda;
        });
}

// Lists the documents applied to this voucher, by matching its key with the origin columns. There
// are two queries: one adds the applying document's date and the other reads the application table
// alone.
bool GeneradorDetalle::queAplicanA(Contexto& c) {
    const bool detalle = pagina_ == Pagina::Detalle;
    // The date comes from the sales table, so the column is offered just for a sale on the detail
    // page. The same flag steers the query, the heading and the cell.
    const bool conFecha = detalle && c.EsVenta;
    QString sql;
    // The left join keeps an application whose document is not in the sales table; its date is
    // then Null. The MIN(ID) condition picks a single row per document: with rows 7 and 9 for one
    // voucher, row 7 is joined and the application is not listed twice.
    if (conFecha) {
        // The date is the applying document's own (its first row when it has several), so
        // each application is listed once.
        sql = QStringLiteral(
            "SELECT V_MV_Cpte.FECHA,MV_Aplicacion.TC,MV_Aplicacion.sucursal,MV_Aplicacion.numero,MV_Aplicacion.letra,"
            "MV_Aplicacion.IDCOMPROBANTE, MV_Aplicacion.IMPORTE, MV_Aplicacion.TC_PRINT, MV_Aplicacion.IDCOMPROBANTE_PRINT "
            "from MV_Aplicacion with(nolock) LEFT JOIN V_MV_Cpte on V_MV_Cpte.TC = MV_Aplicacion.TC and "
            "V_MV_Cpte.IDCOMPROBANTE = MV_Aplicacion.IDCOMPROBANTE and V_MV_Cpte.ID = (SELECT MIN(p.ID) FROM V_MV_Cpte p "
            "WHERE p.TC = MV_Aplicacion.TC and p.IDCOMPROBANTE = MV_Aplicacion.IDCOMPROBANTE) "
            "WHERE MV_Aplicacion.TCo_origen=? and MV_Aplicacion.idcomprobante_origen=?");
    } else {
        // Returns the same names as the other query except FECHA, so one row function can read
        // both.
        sql = QStringLiteral(
            "SELECT TC,sucursal,numero,letra,IDCOMPROBANTE, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT from MV_Aplicacion  "
            "with(nolock) WHERE TCo_origen=? and idcomprobante_origen=?");
    }
    // Both queries take the same two values in the same order, type and joined id.
    QVariantList valores{c.tipo, c.idCpte};
    // The account is added on the voucher page alone, where the query reads a single table. In the
    // joined query a bare "cuenta" would be ambiguous, as both tables have that column.
    porCuenta(c, sql, valores, false);
    return bloque(
        sql, valores,
        kApertura + QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>COMPROBANTES QUE APLICAN A ") + c.claveTexto +
            QStringLiteral("</B>") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TC</TD><TD CLASS=TableCABDetalle>COMPROBANTE</TD>") +
            (conFecha ? QStringLiteral("<TD CLASS=TableCABDetalle>FECHA</TD>") : QString()) +
            (detalle ? QStringLiteral("<TD CLASS=TableCABDetalle>RECIBO</TD>") : QString()) +
            QStringLiteral("<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [&](Recordset& r) {
            const QString tipo = CommonTools::NullToText(ValorCampo(r, QStringLiteral("TC")));
            const QString suc = CommonTools::NullToText(ValorCampo(r, QStringLiteral("sucursal")));
            const QString num = CommonTools::NullToText(ValorCampo(r, QStringLiteral("numero")));
            const QString letra = CommonTools::NullToText(ValorCampo(r, QStringLiteral("letra")));
            const QString ancla = EnlaceCpte::Ancla(detalle ? EnlaceCpte::Documento(tipo, suc, num, letra)
                                                            : EnlaceCpte::DocumentoConCuenta(tipo, suc, num, letra, c.cuenta));
            QString fila = celdaEnlace(ancla, tipo.toHtmlEscaped()) + celdaEnlace(ancla, t(r, QStringLiteral("IDCOMPROBANTE")));
            // Sits between the voucher and the receipt, in the order of the headings above.
            if (conFecha) fila += celdaEnlace(ancla, t(r, QStringLiteral("FECHA")));
            if (detalle)
                fila += celdaEnlace(ancla, t(r, QStringLiteral("TC_PRINT")) + QStringLiteral(" ") +
                                               t(r, QStringLiteral("IDCOMPROBANTE_PRINT")));
            return fila + kCeldaDerecha + t(r, QStringLiteral("IMPORTE")) + kFinCelda;
        });
}

// For a "PR" voucher of the detail page, shows the work order it names as one more linked row.
// Other types and the voucher page pass through with true, which lets the page go on.
bool GeneradorDetalle::ordenDeTrabajo(Contexto& c) {
    if (pagina_ != Pagina::Detalle || !esTipo(c.iTc, {"PR"})) return true;
    Recordset rs;
    if (!abrir(rs, QStringLiteral("SELECT NROORDENDETRABAJO, Importe FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? order by ID"),
               {c.iTc, c.idCpte}))
        return false;
    // Stays Null when the query returns no row, so a voucher not found and a voucher without a
    // work order are treated alike: nothing is written.
    QVariant orden;
    if (!paso([&] {
            // isOpen is asked before Eof, so a recordset that was left closed counts as one
            // without rows.
            if (rs.isOpen() && !rs.Eof()) orden = ValorCampo(rs, QStringLiteral("NROORDENDETRABAJO"));
        }))
        return false;
    if (orden.isNull()) return true;
    const QString n = CommonTools::NullToText(orden);
    // Repeats the caption of queAplicanA, so the work order appears as a list of the same kind
    // with the detail page's columns but no date.
    if (!linea([&] {
            return kApertura + QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>COMPROBANTES QUE APLICAN A ") + c.claveTexto +
                   QStringLiteral("</B>") + kTablaLineas +
                   QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TC</TD><TD "
                                  "CLASS=TableCABDetalle>COMPROBANTE</TD><TD CLASS=TableCABDetalle>RECIBO</TD><TD "
                                  "CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>");
        }))
        return false;
    // The row's table stays open: the next "</TABLE>" of the page closes it.
    return linea([&] {
        // The order number is cut into a voucher key: "000100001234A" gives branch "0001", number
        // "00001234" and letter "A". A shorter number gives a link with short or empty parts. The
        // amount beside it is the one on this voucher's own row, not the work order's.
        const QString ancla = EnlaceCpte::Ancla(EnlaceCpte::DocumentoDeId(QStringLiteral("OT"), n));
        return QStringLiteral("<TR VALIGN=TOP>") + celdaEnlace(ancla, QStringLiteral("OT")) + celdaEnlace(ancla, n.toHtmlEscaped()) +
               celdaEnlace(ancla, QStringLiteral("OT ") + n.toHtmlEscaped()) + kCeldaDerecha + t(rs, QStringLiteral("Importe")) +
               kFinCelda + QStringLiteral("</TR>");
    });
}

// Lists the stock documents that name this voucher as their origin. Asking for sequence 1 gives
// one row per stock document instead of one per article moved.
bool GeneradorDetalle::informesDeRecepcion(Contexto& c) {
    // The detail page does this for orders and delivery notes ("OC", "RM"), the voucher page for
    // "OC" alone. Skipping the section counts as success.
    if (!(pagina_ == Pagina::Detalle ? esTipo(c.iTc, {"OC", "RM"}) : esTipo(c.iTc, {"OC"}))) return true;
    return bloque(
        QStringLiteral("SELECT V_MV_STOCK.FECHA, V_MV_STOCK.TC,V_MV_STOCK.IDCOMPROBANTE from V_MV_STOCK  with(nolock) WHERE "
                       "V_MV_STOCK.TC_ORIGEN=? and V_MV_STOCK.IDCOMPROBANTE_ORIGEN=? AND SECUENCIA = 1"),
        {c.tipo, CommonTools::PadCode(c.iSucursal, 4) + CommonTools::PadCode(c.iNumero, 8) + CommonTools::PadCode(c.iLetra, 4)},
        kApertura + TituloBloque(QStringLiteral("INFORMES DE RECEPCION")) + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>FECHA</TD><TD "
                           "CLASS=TableCABDetalle>COMPROBANTE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE</TD>"),
        [](Recordset& r) {
            // The stock document has just its joined id here, so the link is made by cutting that
            // id at characters 4 and 12. Raw texts go to the link and escaped ones to the cell.
            const QString tipo = CommonTools::NullToText(ValorCampo(r, QStringLiteral("TC")));
            const QString id = CommonTools::NullToText(ValorCampo(r, QStringLiteral("IDCOMPROBANTE")));
            return kCeldaEnlace + t(r, QStringLiteral("FECHA")) + kFinCelda +
                   celdaEnlace(EnlaceCpte::Ancla(EnlaceCpte::DocumentoDeId(tipo, id)),
                               tipo.toHtmlEscaped() + QStringLiteral(" ") + id.toHtmlEscaped());
        });
}

// Lists the actions recorded on the voucher. For a sale the complement narrows them as it does the
// lines, so it needs the filter taken from the header row.
bool GeneradorDetalle::historialDocumento(Contexto& c) {
    QString sql = QStringLiteral(
        "SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES  with(nolock) WHERE TC=? and "
        "IDCOMPROBANTE=?");
    QVariantList valores{c.tipo, c.idCpte};
    complemento(c, sql, valores);
    return historial(sql, valores, false);
}

// Shows how an order ("NP") was prepared, line by line. It relies on the joined id alone and not
// on the header row, which lets it run when the header was not found. An article missing from the
// article table keeps its line, with an empty description, thanks to the outer join.
bool GeneradorDetalle::preparacion(Contexto& c) {
    if (pagina_ != Pagina::Detalle || !esTipo(c.iTc, {"NP"})) return true;
    Recordset rs;
    if (!abrir(rs,
               QStringLiteral(
                   "select a.idarticulo, c.descripcion, a.idunidad, a.cantidad, a.cantidadpreparada, b.idpreparacion, "
                   "b.fecha_inicio, b.fecha_finalizacion, b.usuario from MV_PREPARACION_DETALLES a inner join MV_PREPARACION b on  "
                   "a.idpreparacion = b.idpreparacion left outer join v_ma_articulos c on a.idarticulo = c.idarticulo where b.tc "
                   "= 'NP' and b.idcomprobante = ? order by a.id"),
               {c.idCpte}))
        return false;
    // An order without preparation writes nothing, not even the heading. A closed recordset is
    // treated the same way.
    if (!rs.isOpen() || rs.Eof()) return true;
    if (!linea([] { return QStringLiteral("<TABLE>"); })) return false;
    // The heading takes preparation number, dates and user from the first row, so it must be
    // written before the loop moves on. The recordset goes forward only.
    if (!linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61></TABLE><br><FONT SIZE=2 FACE=' "
                                  "Times New Roman '><B>PREPARACION DE PEDIDO NRO: ") +
                   t(rs, QStringLiteral("idpreparacion")) + QStringLiteral(" inicio: ") + t(rs, QStringLiteral("fecha_inicio")) +
                   QStringLiteral(" Fin: ") + t(rs, QStringLiteral("fecha_finalizacion")) + QStringLiteral(" Usuario ") +
                   t(rs, QStringLiteral("usuario")) + QStringLiteral("</B>") + kTablaLineas +
                   QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>Articulo</TD><TD "
                                  "CLASS=TableCABDetalle>Descripcion</TD><TD CLASS=TableCABDetalle>IdUnidad</TD><TD "
                                  "CLASS=TableCABDetalle>Cantidad</TD><TD CLASS=TableCABDetalle>Preparado</TD></TR>");
        }))
        return false;
    while (rs.isOpen() && !rs.Eof()) {
        if (!linea([&] {
                // The quantities are read as raw values so that a Null can be told from a zero
                // before they are compared.
                const QVariant pedida = ValorCampo(rs, QStringLiteral("cantidad"));
                const QVariant preparada = ValorCampo(rs, QStringLiteral("cantidadpreparada"));
                // A line prepared short (or over) stands out; a Null quantity never matches.
                const bool difiere = !pedida.isNull() && !preparada.isNull() && pedida.toDouble() != preparada.toDouble();
                // The class applies to the five cells of the line: 10 ordered and 8 prepared marks
                // the whole row, while 10 and 10 leaves it plain.
                const QString celda = difiere ? QStringLiteral("<TD CLASS=TableRow2>") : QStringLiteral("<TD CLASS=TableRowDetalle>");
                QString fila = QStringLiteral("<TR VALIGN=TOP>");
                // Same order as the headings written above the loop.
                for (const char* campo : {"idarticulo", "descripcion", "idunidad", "cantidad", "cantidadpreparada"})
                    fila += celda + t(rs, QLatin1String(campo)) + kFinCelda;
                return fila + QStringLiteral("</TR>");
            }))
            return false;
        // Moves on after the line has been written. A false return leaves the loop and the page,
        // so a failed move cannot write the same line again and again.
        if (!paso([&] { rs.MoveNext(); })) return false;
    }
    // Closes the list opened with the heading; GenerarPagina then writes its own closing tag.
    return linea([] { return QStringLiteral("</TABLE>"); });
}
