/*
 * Builds the HTML page of one stock document from the database, piece by piece, inside the
 * callback that Generar hands to Escribir. Each step of that callback yields a bool, and the first
 * false ends it, so the order of the calls is the order of the page and tags opened in one step
 * are closed by a later one. The first query's row gives the heading and stays current until the
 * history and business unit use it, while a second recordset is walked for the item table. The
 * lists of related documents go through the inherited bloque, which is given a query, its
 * parameters, a heading and a function that formats a row.
 */
#include "viewers/GeneradorStock.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "workstation/Clock.h"

namespace {

const QString kCeldaStock = QStringLiteral("<TD CLASS=TableROWDetalle>");
const QString kCeldaDerechaStock = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");
const QString kCeldaEnlace = QStringLiteral("<TD CLASS=TableRowdETALLE>");
const QString kFinStock = QStringLiteral("</TD>");

// The text of column `i` of the current row, escaped (the item rows are the page's hot loop:
// columns by position, the text straight from the field).
QString texto(Recordset& r, int i) {
    Field& f = r.Fields(i);
    // A null column gives an empty cell, and returning here keeps Value() from being read for it.
    if (f.IsNull()) return QString();
    return TextoPagina(f.Value());
}

// The three-column list of applications (type, voucher, amount), linked to each document.
QString filaAplicacion(Recordset& r, const char* tipo, const char* suc, const char* num, const char* letra, const char* id) {
    // The column names are parameters because the two application queries return the linked
    // document under different names; only IMPORTE is common to both. The type is kept raw here
    // since it serves twice: as part of the link and, escaped, as the visible text.
    const QString tc = CommonTools::NullToText(ValorCampo(r, QLatin1String(tipo)));
    const QString ancla = EnlaceCpte::Ancla(EnlaceCpte::Documento(tc, CommonTools::NullToText(ValorCampo(r, QLatin1String(suc))),
                                                                  CommonTools::NullToText(ValorCampo(r, QLatin1String(num))),
                                                                  CommonTools::NullToText(ValorCampo(r, QLatin1String(letra)))));
    // The same anchor opens both the type cell and the voucher cell, so either one leads to the
    // document.
    return kCeldaEnlace + ancla + tc.toHtmlEscaped() + kFinStock + kCeldaEnlace + ancla +
           TextoCampo(r, QLatin1String(id)) + kFinStock + kCeldaDerechaStock +
           TextoCampo(r, QStringLiteral("IMPORTE")) + kFinStock;
}

// The title is joined directly to the document's key, so callers must end it with a space. It also
// opens the list table and writes its heading row, whose three columns must match the cells of
// filaAplicacion.
QString encabezadoAplicacion(const char* titulo, const QString& clave) {
    return kAperturaBloque + QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>") + QLatin1String(titulo) + clave +
           QStringLiteral("</B>") + kTablaLista +
           QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TC</TD><TD CLASS=TableCABDetalle>COMPROBANTE</TD>"
                          "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>");
}

}  // namespace

// The heading callback holds a reference to the writer, not a copy, so the writer must outlive any
// use of that callback.
GeneradorStock::GeneradorStock(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor)
    : GeneradorPagina(db, std::move(reporter),
                      [&escritor](const QString& titulo, const QDate& hoy) { return escritor.getCabeceraHTML(titulo, false, hoy); }) {}

void GeneradorStock::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                             const QString& iLetra, bool EsVenta) {
    // The queries compare against this padded type, while the title, the links and the OC test
    // below take iTc as received.
    const QString tipo = CommonTools::PadCode(iTc, 4);
    // The parts are joined as they arrive, without padding, so finding the document depends on the
    // caller passing them in the widths that idcomprobante holds.
    const QString idCpte = iSucursal + iNumero + iLetra;
    const QString clave = TextoClave(iTc, iSucursal, iNumero, iLetra);
    // MV_APLICACION is searched by separate branch, number and letter columns, which needs each
    // part padded on its own: widths 4, 8 and 4.
    const QString sucursal4 = CommonTools::PadCode(iSucursal, 4), numero8 = CommonTools::PadCode(iNumero, 8),
                  letra4 = CommonTools::PadCode(iLetra, 4);

    // The callback captures this method's locals by reference, so it must run before Generar
    // returns.
    Escribir(ruta, [&]() -> bool {
        if (!inicio(QStringLiteral("BSC001CBTEdetalle"), Clock::now().date())) return false;
        if (!titulo(QStringLiteral("TA_COMPROBANTES"), iTc, iSucursal, iNumero, iLetra)) return false;

        Recordset documento;
        // The left joins keep the document even when its warehouse or business unit has no match.
        // The view has a row per item, and the heading takes its values from the first one
        // returned. The values in braces fill the question marks in order.
        if (!abrir(documento,
                   QStringLiteral("SELECT TC, IDCOMPROBANTE, FECHA,CUENTAPROVEEDOR,IDCOMPLEMENTO, CONTROLADOPOR, UNEGOCIO, "
                                  "V_TA_UnidadNegocio.descripcion as unegociodescripcion,V_MV_STOCK.IDDEPOSITO,"
                                  "V_TA_DEPOSITO.DESCRIPCION AS DESCDEP FROM V_MV_STOCK  with(nolock) LEFT OUTER JOIN "
                                  "V_TA_DEPOSITO ON V_MV_STOCK.IDDEPOSITO = V_TA_DEPOSITO.IDDEPOSITO LEFT OUTER JOIN "
                                  "V_TA_UnidadNegocio ON V_MV_STOCK.UNEGOCIO = V_TA_UnidadNegocio.Codigo WHERE TC=? and "
                                  "idcomprobante=?"),
                   {tipo, idCpte}))
            return false;
        // With no row, everything down to the business unit is skipped and only the closing lines
        // and the entry link follow.
        if (documento.isOpen() && !documento.Eof()) {
            if (!linea([&] {
                    return QStringLiteral(
                               "<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>FECHA: </B></TD><TD "
                               "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                           TextoCampo(documento, QStringLiteral("FECHA")) +
                           QStringLiteral(
                               "</TD><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>DEPOSITO: </B></TD><TD "
                               "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                           TextoCampo(documento, QStringLiteral("IDDEPOSITO")) + QStringLiteral(" - ") +
                           TextoCampo(documento, QStringLiteral("DESCDEP")) + kFinStock;
                }))
                return false;
            // Ends the DEPOSITO row left open by the previous step. The FECHA row needs no closing
            // tag, because HTML ends it when the next row starts.
            if (!linea([] { return QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP></TD></TR>"); }))
                return false;
            if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;

            // Items; the banner follows the first item's mark alone.
            Recordset items;
            // The rows below are read by position, so this column order is part of the code: 0 to
            // 3 and 5 are printed, 6 is the cancelled mark, and COSTO at 4 is not shown. Adding or
            // moving a column means renumbering those reads.
            if (!abrir(items,
                       QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,COSTO,PRECIOVENTA, ANULADO  from V_MV_STOCK  "
                                      "with(nolock) WHERE TC=? and idcomprobante=?"),
                       {tipo, idCpte}))
                return false;
            // A document without items gets neither banner nor item table, but the lists after
            // them are still written.
            if (items.isOpen() && !items.Eof()) {
                bool anulado = false;
                // Any nonzero value counts as cancelled. The mark is copied to a local first, so
                // the banner can be decided before the table is opened.
                if (!paso([&] { anulado = items.Fields(6).Number() != 0; })) return false;
                if (anulado && !linea([] { return QStringLiteral("<BR> **** ESTE COMPROBANTE SE ENCUENTRA ANULADO **** <BR>"); }))
                    return false;
                if (!linea([] {
                        return kAperturaBloque + TituloBloque(QStringLiteral("INSUMOS")) + kTablaLista +
                               QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                                              "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD "
                                              "CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT "
                                              ">IMPORTE</TD></TR>");
                    }))
                    return false;
                while (items.isOpen() && !items.Eof()) {
                    if (!linea([&] {
                            // The row is built in a member buffer shared by all rows, so it must
                            // be emptied first; otherwise each row would repeat the text of those
                            // before it. The lambda returns a QString by value, not a reference to
                            // the buffer.
                            QString& fila = fila_;
                            fila.resize(0);
                            fila += QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>");
                            fila += texto(items, 0).trimmed();
                            fila += QStringLiteral("</TD><TD CLASS=TableROWDetalle> <font color=BLACK>");
                            fila += texto(items, 1).trimmed();
                            fila += QStringLiteral(" </TD>");
                            fila += kCeldaStock;
                            fila += texto(items, 2);
                            fila += kFinStock;
                            fila += kCeldaDerechaStock;
                            fila += texto(items, 3);
                            fila += kFinStock;
                            fila += kCeldaDerechaStock;
                            // The price is printed without multiplying by the quantity: 3 units at
                            // 10 show 10, not 30.
                            fila += texto(items, 5);
                            fila += QStringLiteral("</TD></TR>");
                            return fila;
                        }))
                        return false;
                    // Advancing comes after the row is written, and a failure here ends the page
                    // instead of looping on the same item.
                    if (!paso([&] { items.MoveNext(); })) return false;
                }
                if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
            }

            // Here the document is the target of the application and the rows name the origins. If
            // a row has origin A and target B, the page of B lists A in this block, and the page
            // of A lists B in the next one.
            if (!bloque(QStringLiteral("SELECT TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IDCOMPROBANTE_ORIGEN, IMPORTE "
                                       "from MV_APLICACION  with(nolock) WHERE TC=? and SUCURSAL=? and NUMERO=? and LETRA=?"),
                        {tipo, sucursal4, numero8, letra4}, encabezadoAplicacion("COMPROBANTES APLICADOS POR ", clave),
                        [](Recordset& r) {
                            return filaAplicacion(r, "TCO_ORIGEN", "SUCURSAL_ORIGEN", "NUMERO_ORIGEN", "LETRA_ORIGEN",
                                                  "IDCOMPROBANTE_ORIGEN");
                        }))
                return false;
            // The reverse search matches the origin's joined identifier, so it uses idCpte instead
            // of the separate padded parts.
            if (!bloque(QStringLiteral("SELECT TC,sucursal,numero,letra,IDCOMPROBANTE, IMPORTE from MV_Aplicacion  with(nolock) "
                                       "WHERE TCo_origen=? and idcomprobante_origen=?"),
                        {tipo, idCpte}, encabezadoAplicacion("COMPROBANTES QUE APLICAN A ", clave),
                        [](Recordset& r) { return filaAplicacion(r, "TC", "sucursal", "numero", "letra", "IDCOMPROBANTE"); }))
                return false;
            // The test uses iTc because the padded type would not equal a two-letter code; "oc"
            // also passes. For other types the && stops before bloque, so the query is not run.
            // SECUENCIA = 1 lists a report once even if it has rows numbered 1, 2 and 3.
            if (iTc.compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0 &&
                !bloque(QStringLiteral("SELECT V_MV_STOCK.FECHA, V_MV_STOCK.TC,V_MV_STOCK.IDCOMPROBANTE from V_MV_STOCK  "
                                       "with(nolock) WHERE V_MV_STOCK.TC_ORIGEN=? and V_MV_STOCK.IDCOMPROBANTE_ORIGEN=? AND "
                                       "SECUENCIA = 1"),
                        {tipo, sucursal4 + numero8 + letra4},
                        kAperturaBloque + TituloBloque(QStringLiteral("INFORMES DE RECEPCION")) + kTablaLista +
                            QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>FECHA</TD><TD "
                                           "CLASS=TableCABDetalle>COMPROBANTE</TD><TD CLASS=TableCABDetalle ALIGN "
                                           "=RIGHT>IMPORTE</TD>"),
                        [](Recordset& r) {
                            const QString tc = CommonTools::NullToText(ValorCampo(r, QStringLiteral("TC")));
                            // This query brings only the joined identifier, so the link is built
                            // from it and not from separate branch, number and letter.
                            const QString id = CommonTools::NullToText(ValorCampo(r, QStringLiteral("IDCOMPROBANTE")));
                            return kCeldaEnlace + TextoCampo(r, QStringLiteral("FECHA")) + kFinStock + kCeldaEnlace +
                                   EnlaceCpte::Ancla(EnlaceCpte::DocumentoDeId(tc, id)) + tc.toHtmlEscaped() +
                                   QStringLiteral(" ") + id.toHtmlEscaped() + kFinStock;
                        }))
                return false;

            // A sales document's history is that of its complement.
            if (!historialDocumento(tipo, idCpte, documento, EsVenta)) return false;
            // Relies on documento still being on the row read at the start, so nothing above may
            // advance or close it.
            if (!unidadNegocio(documento)) return false;
        }
        // From here on the steps also run when the document was not found.
        if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
        if (!enlaceAsiento(EnlaceCpte::Asiento(iTc, iSucursal, iNumero, iLetra))) return false;
        // The result of this last write is the result of the whole callback.
        return linea([] { return QStringLiteral("</body></html>"); });
    });
}
