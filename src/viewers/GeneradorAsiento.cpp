/*
 * Writes the page of a voucher's accounting entry as a run of steps inside Escribir; a step that
 * fails ends the run with false. When an account is given, a probe first finds the entry that
 * holds it, and the register type, month and number of that entry narrow the later queries through
 * filtroAsiento. The header query comes next, and its first row serves both the head of the page
 * and the business unit at the end. The entry's lines fill two running sums that the footer
 * prints, so the footer has to follow them.
 */
#include "viewers/GeneradorAsiento.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "workstation/Clock.h"

namespace {

// Opening and closing of a left-aligned cell in the entry's lines; the two amount columns write
// their own right-aligned opening.
const QString kCeldaLinea = QStringLiteral("<TD CLASS=TableRowdETALLE>");
const QString kFinAsiento = QStringLiteral("</TD>");

// " and <columna> = ?" with the value bound, or IS NULL for a value without one.
void igual(QString& sql, QVariantList& valores, const QString& columna, const QVariant& valor) {
    // In SQL a comparison with NULL through = is never true, so a key column stored without a
    // value would otherwise lose the very entry the probe found.
    if (valor.isNull()) {
        sql += QStringLiteral(" and ") + columna + QStringLiteral(" IS NULL");
    } else {
        // The mark and its value are added together, which keeps the order of valores equal to the
        // order of the marks in sql.
        sql += QStringLiteral(" and ") + columna + QStringLiteral(" = ?");
        valores << valor;
    }
}

// The last `ancho` characters of the number written after `ancho` zeros: month 3 gives "03",
// and a month stored as 123 gives "23", as the suite shows it.
QString conCeros(const QVariant& valor, int ancho) {
    // With ancho 8 the number 123 becomes 00000000123, and its last eight characters are 00000123.
    return (QString(ancho, QLatin1Char('0')) + CommonTools::NullToText(valor)).right(ancho);
}

}  // namespace

// The page head comes from escritor through a lambda that holds a reference to it, so the caller
// has to keep escritor alive as long as this generator.
GeneradorAsiento::GeneradorAsiento(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor)
    : GeneradorPagina(db, std::move(reporter),
                      [&escritor](const QString& titulo, const QDate& hoy) { return escritor.getCabeceraHTML(titulo, false, hoy); }) {}

void GeneradorAsiento::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                               const QString& iLetra, const QString& iCuenta) {
    // The queries bind the type padded to width 4, while the title and the voucher shown on the
    // page use iTc as it was given.
    const QString tipo = CommonTools::PadCode(iTc, 4);
    // Branch, number and letter joined without separators: 0001, 00000123 and A give
    // 000100000123A. The history is looked up by this joined form.
    const QString idCpte = iSucursal + iNumero + iLetra;

    Escribir(ruta, [&]() -> bool {
        if (!inicio(QStringLiteral("RiveravOruduvavareCBTEctable"), Clock::now().date())) return false;
        if (!titulo(QStringLiteral("TA_COMPROBANTES"), iTc, iSucursal, iNumero, iLetra)) return false;

        // The entry that holds the account's line: its register type, month and number, bound
        // as they are stored (the numbers as whole numbers).
        bool hayAsiento = false;
        // These stay null when the entry has no value in the column, and igual then turns them
        // into IS NULL.
        QVariant tipoReg, mes, numeroAsiento;
        // Shared by the probe and the header query, so both look at the same rows. Its four marks
        // are filled by clave in this order: type, branch, number, letter. A further condition has
        // to be added after them in the text and in the values alike.
        const QString desde = QStringLiteral(
            " from mv_asientos  with(nolock) left outer join V_TA_UnidadNegocio on mv_asientos.unegocio= "
            "V_TA_UnidadNegocio.codigo WHERE  TC=? and sucursal=? and numero=? and letra=?");
        const QVariantList clave{tipo, iSucursal, iNumero, iLetra};
        // Without an account there is no probe: hayAsiento stays false and the later queries cover
        // the whole voucher.
        if (!iCuenta.isEmpty()) {
            Recordset sonda;
            if (!abrir(sonda, QStringLiteral("SELECT Tipo_Reg, Mes_Operativo, [numero asiento]") + desde + QStringLiteral(" and Cuenta = ?"),
                       clave + QVariantList{iCuenta}))
                return false;
            if (!paso([&] {
                    // Finding no line for the account is no error. The step just ends with
                    // hayAsiento still false, and the header query below then handles that case.
                    if (!sonda.isOpen() || sonda.Eof()) return;
                    hayAsiento = true;
                    tipoReg = ValorCampo(sonda, QStringLiteral("Tipo_Reg"));
                    mes = ValorCampo(sonda, QStringLiteral("Mes_Operativo"));
                    numeroAsiento = ValorCampo(sonda, QStringLiteral("numero asiento"));
                    // The null test has to come first: toLongLong on a null value gives 0, and the
                    // filter would then look for month 0 instead of a missing month.
                    if (!mes.isNull()) mes = mes.toLongLong();
                    if (!numeroAsiento.isNull()) numeroAsiento = numeroAsiento.toLongLong();
                }))
                return false;
        }
        // Adds the three conditions that single out one entry. The number's column is a parameter
        // because the history view calls it NumeroAsiento, while MV_ASIENTOS has a space in the
        // name. The values are read when the lambda is called, so calling it makes sense only once
        // hayAsiento is true.
        auto filtroAsiento = [&](QString& sql, QVariantList& valores, const QString& columnaNumero) {
            igual(sql, valores, QStringLiteral("Tipo_Reg"), tipoReg);
            igual(sql, valores, QStringLiteral("Mes_Operativo"), mes);
            igual(sql, valores, columnaNumero, numeroAsiento);
        };

        // unegocio and its description are not read in this method; they are selected for the
        // recordset that unidadNegocio receives at the end.
        QString sqlAsiento = QStringLiteral(
                                 "SELECT fecha,detalle,[NUMERO ASIENTO], mes_operativo, unegocio, V_TA_UnidadNegocio.descripcion as "
                                 "unegociodescripcion") +
                             desde;
        QVariantList valoresAsiento = clave;
        // Three cases. An entry found by the probe is selected by its own key, whatever account
        // its first row has. An account without a line keeps its condition, so the page does not
        // fall back to the whole voucher. No account leaves the voucher key alone.
        if (hayAsiento) {
            filtroAsiento(sqlAsiento, valoresAsiento, QStringLiteral("[Numero Asiento]"));
        } else if (!iCuenta.isEmpty()) {
            sqlAsiento += QStringLiteral(" and Cuenta=? ");
            valoresAsiento << iCuenta;
        }
        Recordset asiento;
        if (!abrir(asiento, sqlAsiento, valoresAsiento)) return false;
        // The first row is enough for the head of the page. The recordset is not moved afterwards,
        // because unidadNegocio still needs it on a row. With no row at all, the page consists of
        // its title and the closing tags.
        if (asiento.isOpen() && !asiento.Eof()) {
            // Month and number are shown as one code: month 3 and entry 123 give 03-00000123.
            if (!linea([&] {
                    return QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption ><B>Asiento N°:</B></TD><TD "
                                          "class=TableCabeceraValor>") +
                           conCeros(ValorCampo(asiento, QStringLiteral("mes_operativo")), 2) + QStringLiteral("-") +
                           conCeros(ValorCampo(asiento, QStringLiteral("NUMERO ASIENTO")), 8).toHtmlEscaped() +
                           QStringLiteral("</TD></tr><tr><TD class=TableCabeceracaption><B>Fecha:</B></TD><TD "
                                          "class=TableCabeceraValor>&nbsp;") +
                           TextoCampo(asiento, QStringLiteral("fecha")) +
                           QStringLiteral("</TD></tr><tr><TD class=TableCabeceraCaption ><B> Comprobante: </TD><TD "
                                          "class=TableCabeceraValor>&nbsp;") +
                           (iTc + QLatin1Char(' ') + idCpte).toHtmlEscaped() +
                           QStringLiteral("</TD></tr><tr><TD class=TableCabeceraCaption ><B> Concepto: </TD><TD "
                                          "class=TableCabeceraValor>&nbsp;") +
                           TextoCampo(asiento, QStringLiteral("detalle")) + QStringLiteral("</TD></tr>");
                }))
                return false;
            if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;

            // The left joins keep a line whose account or bank is missing from its table; its
            // description is then without a value.
            QString sqlLineas = QStringLiteral(
                "SELECT CUENTA, MA_CUENTAS.DESCRIPCION,NROCOMPROBANTEBANCARIO, V_TA_BANCOS.IDBANCO, tj_cuotas, "
                "V_TA_BANCOS.DESCRIPCION AS DESCRIPCIONBANCO,VENCIMIENTO,[DEBE-HABER],IMPORTE  from MV_ASIENTOS  with(nolock) "
                "left join MA_CUENTAS on MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta left join V_TA_BANCOS on V_TA_BANCOS.IdBanco = "
                "MV_ASIENTOS.IdBanco Where TC=? and SUCURSAL=? and NUMERO=? and LETRA=?");
            QVariantList valoresLineas{tipo, CommonTools::PadCode(iSucursal, 4), CommonTools::PadCode(iNumero, 8),
                                       CommonTools::PadCode(iLetra, 4)};
            // Without this filter a voucher booked in several entries shows the lines of them all
            // in one block, and the sums run over them together.
            if (hayAsiento) filtroAsiento(sqlLineas, valoresLineas, QStringLiteral("[Numero Asiento]"));
            // Declared outside the block because the row function adds to them and the footer
            // reads them afterwards.
            double debe = 0, haber = 0;
            if (!bloque(
                    sqlLineas, valoresLineas,
                    kAperturaBloque + TituloBloque(QStringLiteral("ASIENTOS ")) + kTablaLista +
                        QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CUENTA</TD><TD "
                                       "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle>CHEQUE</TD><TD "
                                       "CLASS=TableCABDetalle >VENCIMIENTO</TD><TD CLASS=TableCABDetalle >CUOTAS</TD><TD "
                                       "CLASS=TableCABDetalle ALIGN =RIGHT >DEBE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT "
                                       ">HABER</TD></TR>"),
                    [&](Recordset& r) {
                        const QString marca = CommonTools::NullToText(ValorCampo(r, QStringLiteral("DEBE-HABER")));
                        // The whole mark is compared, without regard to case: d counts as a debit,
                        // while a longer text starting with D counts as neither side.
                        const bool esDebe = marca.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
                        const bool esHaber = marca.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
                        const QString importe = TextoCampo(r, QStringLiteral("IMPORTE"));
                        const QString fila = kCeldaLinea + TextoCampo(r, QStringLiteral("CUENTA")) + kFinAsiento +
                                             kCeldaLinea + TextoCampo(r, QStringLiteral("DESCRIPCION")) + kFinAsiento +
                                             kCeldaLinea + TextoCampo(r, QStringLiteral("NROCOMPROBANTEBANCARIO")) +
                                             TextoCampo(r, QStringLiteral("DESCRIPCIONBANCO")) + kFinAsiento +
                                             kCeldaLinea + TextoCampo(r, QStringLiteral("VENCIMIENTO")) + kFinAsiento +
                                             kCeldaLinea + TextoCampo(r, QStringLiteral("tj_cuotas")) + kFinAsiento +
                                             QStringLiteral("<TD CLASS=TableRowdETALLE ALIGN=RIGHT>") +
                                             (esDebe ? importe : QString()) + kFinAsiento +
                                             QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  >") +
                                             (esHaber ? importe : QString()) + kFinAsiento;
                        // Counted once the line is written, so a retried line is not added twice.
                        const double monto = r.Fields(QStringLiteral("IMPORTE")).Number();
                        // Lines D 100, H 60 and H 40 leave debe and haber at 100 each. The amount
                        // is taken as a number here, while the cell shows it as text.
                        if (esDebe) debe += monto;
                        if (esHaber) haber += monto;
                        return fila;
                    }))
                return false;
            if (!linea([&] {
                    QString espacios;
                    // Hard spaces do not collapse in HTML, so these 72 widen the caption cell and
                    // push the two sums to the right.
                    for (int i = 0; i < 72; ++i) espacios += QStringLiteral("&nbsp;");
                    return QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table width=100% NOSHADE BORDER=0  "
                                          "CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=FFFFFF><td class=TableCABpIE ><B> Suma de "
                                          "Debitos y Creditos: ") +
                           espacios +
                           QStringLiteral(" </B></td><td></td> <td></td> <td></td> <td></td> <td class=TableCABpIE align=right>") +
                           CommonTools::NullToText(debe) + QStringLiteral("</td><td class=TableCABpIE align=right>") +
                           CommonTools::NullToText(haber) + QStringLiteral("</td></TR></TABLE> <hr HEIGHT=3 NOSHADE>");
                }))
                return false;

            // Here the voucher is matched by type and joined identifier instead of by branch,
            // number and letter apart.
            QString sqlHistorial = QStringLiteral(
                "SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC,SYSTEMUSER from V_MV_CPTEACCIONES  with(nolock) WHERE TC=? and "
                "IDCOMPROBANTE=?");
            QVariantList valoresHistorial{tipo, idCpte};
            if (hayAsiento) filtroAsiento(sqlHistorial, valoresHistorial, QStringLiteral("NumeroAsiento"));
            if (!historial(sqlHistorial, valoresHistorial, true)) return false;
            // Runs while asiento is still on the row that the head of the page was written from.
            if (!unidadNegocio(asiento)) return false;
        }
        // Outside the test for a found entry, so a voucher without one also gets a complete page.
        return linea([] { return QStringLiteral("</body></html>"); });
    });
}
