/*
 * Writes the page of a receipt or payment order as a fixed run of steps inside Escribir, which
 * stops at the first step that fails. The title comes from the type table, and one row from the
 * sales or the purchase view then serves the heading, the total, the discounts and withholdings,
 * the history and the business unit. Between heading and total come two blocks with queries of
 * their own, the means of payment and the settled documents. The HTML is spread over several steps
 * that open and close each other's tables and rows, so their order matters.
 */
#include "viewers/GeneradorRecibo.h"

#include "commontools/AmountInWords.h"
#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "workstation/Clock.h"

namespace {

const QString kCelda = QStringLiteral("<TD CLASS=TableRowdETALLE>");
// For amounts: aligned right and kept on one line. kFin closes this kind of cell as well as the
// plain one.
const QString kCeldaDerecha = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");
const QString kFin = QStringLiteral("</TD>");

// Compares whole codes without regard to case: pg matches PG, but PGFP does not match PG and has
// to be listed itself.
bool esTipo(const QString& tipo, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The page head is made through a reference to escritor, so that object has to stay alive until
// Generar is done.
GeneradorRecibo::GeneradorRecibo(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor)
    : GeneradorPagina(db, std::move(reporter), [&escritor](const QString& titulo, const QDate& hoy) {
          return escritor.getCabeceraHTML(titulo, false, hoy);
      }) {}

void GeneradorRecibo::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                              const QString& iLetra, bool EsVenta) {
    // The padded forms fill the marks of the queries that compare type, branch, number and letter
    // column by column. The texts as received are used for what the page shows and for the link to
    // the entry.
    const QString tc4 = CommonTools::PadCode(iTc, 4), suc4 = CommonTools::PadCode(iSucursal, 4),
                  num8 = CommonTools::PadCode(iNumero, 8), let4 = CommonTools::PadCode(iLetra, 4);
    // The joined key of the voucher views, made from the texts as received: 0001, 00000123 and A
    // give 000100000123A. Its parts therefore have to arrive at their full width.
    const QString idCpte = iSucursal + iNumero + iLetra;

    Escribir(ruta, [&]() -> bool {
        // Has to be the first step, since the later ones only add to the body of the page it
        // begins.
        if (!inicio(QStringLiteral("BSC001RECIBOdetalle"), Clock::now().date())) return false;

        // The title: the type's name, else its code (the rest of the block is the same).
        Recordset tipos;
        // Looked up with iTc as given, unlike the voucher queries, which bind the padded type.
        if (!abrir(tipos, QStringLiteral("SELECT DESCRIPCION FROM TA_COMPROBANTES  with(nolock) WHERE CODIGO=?"),
                   {iTc}))
            return false;
        if (!linea([&] {
                // A type described as Recibo gives the title Recibo - 000100000123 A. A type RC
                // without a row in the table gives RC 000100000123 A.
                const QString nombre = tipos.isOpen() && !tipos.Eof()
                                           ? TextoCampo(tipos, QStringLiteral("DESCRIPCION")) + QStringLiteral(" - ")
                                           : iTc.toHtmlEscaped() + QLatin1Char(' ');
                // The table opened here is left open on purpose: the heading rows of the voucher
                // go into it, and it is closed after the contact row.
                return QStringLiteral(
                           "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0><TR VALIGN=TOP><TD "
                           "COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD ALIGN=CENTER COLSPAN=76 "
                           "ROWSPAN=2><FONT SIZE=4 FACE=' Times New Roman '><B><I><U>") +
                       nombre + (iSucursal + iNumero + QLatin1Char(' ') + iLetra).toHtmlEscaped() +
                       QStringLiteral(
                           "</U></I></B></FONT></TD></TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=E8E8E8><TD "
                           "ALIGN=CENTER COLSPAN=76><FONT SIZE=2 FACE=' Garamond '>(Detallado)</FONT></TD><TD><FONT "
                           "SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                           "SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                           "SIZE=1>&nbsp;</FONT></TD></TR>");
            }))
            return false;

        Recordset cpte;
        // Both queries give the columns read below under the same names, so the rest of the page
        // need not know which one ran. The exception is IDCOMPLEMENTO, which only the sales query
        // has. Both take the padded type and the joined key, in that order. The left joins keep a
        // voucher whose account has no additional data or whose business unit is unknown. A column
        // added for the page has to go into both, if need be as a constant like the withholdings.
        const QString sqlCpte =
            EsVenta
                ? QStringLiteral(
                      "SELECT NOMBRE,COMENTARIOS, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, "
                      "CODIGOPOSTAL, "
                      "FECHA, v_mv_cpte.TELEFONO, ma_cuentasadic.contacto,unegocio, V_TA_UnidadNegocio.descripcion as "
                      "unegociodescripcion, isnull(importe,0) as importe, isnull(RETGAN_Importe,0) as RETGAN_Importe "
                      ",isnull(RETIBR_Importe,0) as RETIBR_Importe,isnull(RETIVA_Importe,0) as RETIVA_Importe,  "
                      "(V_MV_Cpte.impdescuento1 + V_MV_Cpte.impdescuento2 + V_MV_Cpte.impdescuento3 + "
                      "V_MV_Cpte.impdescuento4) AS DESCUENTOS FROM V_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC ON "
                      "V_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON "
                      "V_MV_Cpte.UNEGOCIO = "
                      "V_TA_UnidadNegocio.Codigo WHERE V_MV_Cpte.TC=? and V_MV_Cpte.idcomprobante=?")
                // A purchase voucher has no withholdings of its own here: they show as 0.
                : QStringLiteral(
                      "SELECT NOMBRE,COMENTARIOS, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, "
                      "FECHA, "
                      "c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto,unegocio, V_TA_UnidadNegocio.descripcion as "
                      "unegociodescripcion, isnull(importe,0) as importe, 0 as RETGAN_Importe, 0 as RETIBR_Importe, 0 "
                      "as "
                      "RETIVA_Importe, (c_mv_Cpte.impdescuento1 + c_mv_Cpte.impdescuento2 + c_mv_Cpte.impdescuento3 + "
                      "c_mv_Cpte.impdescuento4) AS DESCUENTOS FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC "
                      "ON C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON "
                      "C_MV_Cpte.UNEGOCIO = "
                      "V_TA_UnidadNegocio.Codigo WHERE  C_MV_Cpte.TC=? and C_MV_Cpte.idcomprobante=?");
        if (!abrir(cpte, sqlCpte, {tc4, idCpte})) return false;

        // Without a voucher row the page has its title and the link to the entry, and nothing
        // between. With one, cpte has to stay on it to the end of this branch, as the footer, the
        // history and the business unit still read it.
        if (cpte.isOpen() && !cpte.Eof()) {
            // Opens a table row that the next step finishes with one more cell, so nothing may be
            // written between the two.
            if (!linea([&] {
                    return QStringLiteral(
                               "<TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption "
                               "COLSPAN=5><B>Sr/s.:</B></TD><TD "
                               "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                           TextoCampo(cpte, QStringLiteral("NOMBRE")) +
                           QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                           TextoCampo(cpte, QStringLiteral("CUENTA")) +
                           QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>") +
                           (iTc + QLatin1Char(' ') + iSucursal + iNumero + iLetra).toHtmlEscaped() +
                           QStringLiteral("</B></TD>");
                }))
                return false;
            // The purchase query has no IDCOMPLEMENTO, so the field is read for sales alone. The
            // cell is written empty otherwise, which keeps the columns in place and closes the row
            // begun above.
            if (!linea([&] {
                    return QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>") +
                           (EsVenta ? TextoCampo(cpte, QStringLiteral("IDCOMPLEMENTO")) : QString()) +
                           QStringLiteral("</TD></TR>");
                }))
                return false;
            // Two rows: the address alone, then town, postal code and date. The COLSPAN values set
            // the widths on the wide grid that the title began with its 77 columns, so a changed
            // span moves the cells after it in that row.
            if (!linea([&] {
                    return QStringLiteral(
                               "<TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption "
                               "COLSPAN=8><B>Domicilio:</B></TD><TD "
                               "class=TableCabeceravalor COLSPAN=15 NOWRAP>") +
                           TextoCampo(cpte, QStringLiteral("DOMICILIO")) +
                           QStringLiteral(
                               "</TD></TR><TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption "
                               "COLSPAN=8><B>Localidad:</B></TD><TD class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                           TextoCampo(cpte, QStringLiteral("LOCALIDAD")) +
                           QStringLiteral(
                               "</TD><TD cOLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD><TD "
                               "class=TableCabeceraValor COLSPAN=4 NOWRAP>") +
                           TextoCampo(cpte, QStringLiteral("CODIGOPOSTAL")) +
                           QStringLiteral(
                               "</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption "
                               "COLSPAN=11><B>Fecha:</B></TD><TD "
                               "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                           TextoCampo(cpte, QStringLiteral("FECHA")) + QStringLiteral("</TD></TR>");
                }))
                return false;
            // Remarks in one row, contact and telephone in the next. The contact comes from the
            // additional account data and has no value when the account has none there.
            if (!linea([&] {
                    return QStringLiteral(
                               "<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD><TD "
                               "class=TableCabeceraValor COLSPAN=1><B>") +
                           TextoCampo(cpte, QStringLiteral("COMENTARIOS")) +
                           QStringLiteral(
                               "</B></TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                               "COLSPAN=4><B>Contacto:</B></TD><TD "
                               "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>") +
                           TextoCampo(cpte, QStringLiteral("contacto")) +
                           QStringLiteral(
                               "</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD><TD "
                               "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                           TextoCampo(cpte, QStringLiteral("TELEFONO")) +
                           QStringLiteral("</TD><TD COLSPAN=3> </TD></TR>");
                }))
                return false;
            // Ends the table that the title opened, before the blocks below start tables of their
            // own.
            if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;

            // The means of payment: the entry's lines other than the customer's own account.
            QString cuenta;
            // Read ahead in a step of its own, because the next query needs the account as a bound
            // value.
            if (!paso([&] { cuenta = CommonTools::NullToText(ValorCampo(cpte, QStringLiteral("CUENTA"))); }))
                return false;
            // If the entry has the voucher's account at 100 and a cash account at 100, just the
            // cash line is listed. A line stored without an account is left out as well, since a
            // comparison with NULL is not true in SQL. The left joins keep lines whose account or
            // bank has no description.
            if (!bloque(
                    QStringLiteral(
                        "SELECT CUENTA, MA_CUENTAS.DESCRIPCION,NROCOMPROBANTEBANCARIO,V_TA_BANCOS.IDBANCO,tj_cuotas, "
                        "V_TA_BANCOS.DESCRIPCION AS DESCRIPCIONBANCO, VENCIMIENTO,[DEBE-HABER],IMPORTE  from "
                        "MV_ASIENTOS  "
                        "with(nolock) left join MA_CUENTAS on MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta left join "
                        "V_TA_BANCOS on V_TA_BANCOS.IdBanco = MV_ASIENTOS.IdBanco Where TC=? and SUCURSAL=? and "
                        "NUMERO=? and LETRA=? and cuenta <> ?"),
                    {tc4, suc4, num8, let4, cuenta},
                    kAperturaBloque + TituloBloque(QStringLiteral("DETALLES DEL PAGO ")) + kTablaLista +
                        QStringLiteral(
                            "<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>MEDIO DE PAGO</TD><TD "
                            "CLASS=TableCABDetalle>NUMERO</TD><TD CLASS=TableCABDetalle >BANCO</TD><TD "
                            "CLASS=TableCABDetalle >VENCIMIENTO</TD><TD CLASS=TableCABDetalle >CUOTAS</TD><TD "
                            "CLASS=TableCABDetalle ALIGN=RIGHT ></TD><TD CLASS=TableCABDetalle ALIGN =RIGHT "
                            ">IMPORTE</TD></TR>"),
                    [](Recordset& r) {
                        // Seven cells under seven captions. The sixth shows the debit or credit
                        // mark under a blank caption, so amounts of both sides can stand in a
                        // single column.
                        return kCelda + TextoCampo(r, QStringLiteral("CUENTA")) + QStringLiteral(" - ") +
                               TextoCampo(r, QStringLiteral("DESCRIPCION")) + kFin + kCelda +
                               TextoCampo(r, QStringLiteral("NROCOMPROBANTEBANCARIO")) + kFin + kCelda +
                               TextoCampo(r, QStringLiteral("IDBANCO")) + QLatin1Char(' ') +
                               TextoCampo(r, QStringLiteral("DESCRIPCIONBANCO")) + kFin + kCelda +
                               TextoCampo(r, QStringLiteral("VENCIMIENTO")) + kFin + kCelda +
                               TextoCampo(r, QStringLiteral("tj_cuotas")) + kFin + kCelda +
                               TextoCampo(r, QStringLiteral("DEBE-HABER")) + kFin + kCeldaDerecha +
                               TextoCampo(r, QStringLiteral("IMPORTE")) + kFin;
                    }))
                return false;

            // The settled documents: purchases for a payment, sales otherwise.
            const bool compras = !EsVenta || esTipo(iTc, {"PG", "PGFP"});
            // A table name cannot be a bound value, so it goes into the text itself; it is one of
            // these two constants and not something typed in. A call with EsVenta false takes
            // purchases, one with EsVenta true and type PG takes purchases too, and one with
            // EsVenta true and type RC takes sales.
            const QString tabla = compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
            // arg puts the table name in place of each %1. The join has no outer side, so an
            // application whose document is missing from the chosen table is not listed. Both
            // tables have an IMPORTE, hence the name APLICADO for the second: a document of 1000
            // with 400 settled here shows 1000 as its original amount and 400 as applied.
            if (!bloque(
                    QStringLiteral(
                        "SELECT %1.FECHA,%1.IMPORTE, MV_APLICACION.TCO_ORIGEN,MV_APLICACION.SUCURSAL_ORIGEN,"
                        "MV_APLICACION.NUMERO_ORIGEN,MV_APLICACION.LETRA_ORIGEN,MV_APLICACION.IDCOMPROBANTE_ORIGEN, "
                        "MV_APLICACION.IMPORTE AS APLICADO from MV_APLICACION, %1 WHERE MV_APLICACION.TCO_ORIGEN=%1.TC "
                        "AND MV_APLICACION.IDCOMPROBANTE_ORIGEN=%1.IDCOMPROBANTE AND MV_APLICACION.TC=? and "
                        "MV_APLICACION.SUCURSAL=? and MV_APLICACION.NUMERO=? and MV_APLICACION.LETRA=?")
                        .arg(tabla),
                    {tc4, suc4, num8, let4},
                    kAperturaBloque + TituloBloque(QStringLiteral("COMPROBANTES AFECTADOS")) + kTablaLista +
                        QStringLiteral(
                            "<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>FECHA</TD><TD "
                            "CLASS=TableCABDetalle>COMPROBANTE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE "
                            "ORIGINAL</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >APLICADO</TD></TR>"),
                    [](Recordset& r) {
                        // Gives the plain text for the link's parts; the cells that only show a
                        // field use TextoCampo instead.
                        const auto valor = [&r](const char* c) {
                            return CommonTools::NullToText(ValorCampo(r, QLatin1String(c)));
                        };
                        // Kept in a variable because it is needed twice, unescaped for the link
                        // and HTML-escaped for the cell.
                        const QString tc = valor("TCO_ORIGEN");
                        // The link is built from type, branch, number and letter apart, while the
                        // text shown beside the type is the joined identifier of the same
                        // document.
                        return kCelda + TextoCampo(r, QStringLiteral("FECHA")) + kFin + kCelda +
                               EnlaceCpte::Ancla(EnlaceCpte::Documento(tc, valor("SUCURSAL_ORIGEN"),
                                                                       valor("NUMERO_ORIGEN"), valor("LETRA_ORIGEN"))) +
                               tc.toHtmlEscaped() + QLatin1Char(' ') +
                               TextoCampo(r, QStringLiteral("IDCOMPROBANTE_ORIGEN")) + kFin + kCeldaDerecha +
                               TextoCampo(r, QStringLiteral("IMPORTE")) + kFin + kCeldaDerecha +
                               TextoCampo(r, QStringLiteral("APLICADO")) + kFin;
                    }))
                return false;

            // Starts by closing two tables before its own begins, so it has to come straight after
            // the block of settled documents.
            if (!linea([&] {
                    // The total appears twice, from the same field: as a number turned into words
                    // and as the field's text in brackets. The query replaces a missing total with
                    // 0, so there is a number to work with.
                    const double importe = cpte.Fields(QStringLiteral("importe")).Number();
                    return QStringLiteral(
                               "</table></table><br><hr HEIGHT=3 NOSHADE><table  NOSHADE BORDER=0  CELLSPACING=0 "
                               "CELLPADDING=0><tr BGCOLOR=FFFFFF><td class=TableCABpIE ><B> TOTAL:   </B></td><td "
                               "class=TableCABpIE>&nbsp;&nbsp;") +
                           CommonTools::AmountInWords(importe).toHtmlEscaped() + QStringLiteral(" (") +
                           TextoCampo(cpte, QStringLiteral("importe")) + QStringLiteral(")</td> </TR></TABLE>");
                }))
                return false;
            // The same remarks as in the heading, repeated here as the reason for the payment.
            if (!linea([&] {
                    return QStringLiteral(
                               "<table NOSHADE BORDER=0  CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=FFFFFF><td "
                               "class=TableCABpIE ><B> EN CONCEPTO DE:   </B></td><td class=TableCABpIE>&nbsp;&nbsp;") +
                           TextoCampo(cpte, QStringLiteral("COMENTARIOS")) + QStringLiteral("</td> </TR></TABLE>");
                }))
                return false;
            // Four amounts, one to a row. The discounts are the sum of the voucher's four discount
            // amounts, made in the query: 10, 5, 0 and 0 show as 15. The three withholdings are
            // read by the same names for sales and purchases, which is why the purchase query has
            // to supply them as constants.
            if (!linea([&] {
                    return QStringLiteral(
                               "<BR><table  NOSHADE BORDER=1 CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=FFFFFF><td "
                               "class=TableCABpIE > <B> DESCUENTOS OTORGADOS &nbsp;</B></td><td "
                               "class=TableCABpIE>&nbsp") +
                           TextoCampo(cpte, QStringLiteral("DESCUENTOS")) +
                           QStringLiteral(
                               "</td></TR><TR><td class=TableCABpIE> <B> RETENCION GANACIAS   </B></td><td "
                               "class=TableCABpIE>&nbsp") +
                           TextoCampo(cpte, QStringLiteral("RETGAN_Importe")) +
                           QStringLiteral(
                               "</td></TR><TR><td class=TableCABpIE> <B> RETENCION I. BRUTOS  </B></td><td "
                               "class=TableCABpIE>&nbsp") +
                           TextoCampo(cpte, QStringLiteral("RETIBR_Importe")) +
                           QStringLiteral(
                               "</td></TR><TR><td class=TableCABpIE> <B> RETENCION IVA   </B></td><td "
                               "class=TableCABpIE>&nbsp") +
                           TextoCampo(cpte, QStringLiteral("RETIVA_Importe")) +
                           QStringLiteral("</td></TR></table> <hr HEIGHT=3 NOSHADE>");
                }))
                return false;

            // A sales document's history is that of its complement.
            if (!historialDocumento(tc4, idCpte, cpte, EsVenta)) return false;
            // Gets the same row as the heading, whose query brings unegocio and its description;
            // this method does not read them itself.
            if (!unidadNegocio(cpte)) return false;
        }
        // Written with or without a voucher row. When there was none, this is what closes the
        // table the title left open.
        if (!linea([] { return QStringLiteral("</font></TABLE>"); })) return false;
        // Outside the test for a found voucher, so the link is there in either case. It carries
        // the key as received and no account, so it does not single out one entry of the voucher.
        if (!enlaceAsiento(EnlaceCpte::Asiento(iTc, iSucursal, iNumero, iLetra))) return false;
        // The last step, and its result is that of the whole page: true comes back only when the
        // steps before it went through as well.
        return linea([] { return QStringLiteral("</body></html>"); });
    });
}
