/*
 * Writes one purchase request as an HTML page, from two reads that share a single key. Generar
 * hands the base class a body that runs top to bottom: head and title, the request's row, the
 * header grid, then the item list. Each line, each query and each cursor move is a separate step,
 * and the first one that returns false ends the body there. The request's recordset stays on its
 * row while the header lines read their fields from it, and the items use a second one.
 */
#include "docpages/GeneradorSolicitud.h"

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "workstation/Clock.h"

// The head callback keeps a reference to escritor, not a copy, so that object must outlive this
// generator. It is used when Generar writes the head, not during construction.
GeneradorSolicitud::GeneradorSolicitud(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor)
    : GeneradorPagina(db, std::move(reporter), [&escritor](const QString& titulo, const QDate& hoy) {
          return escritor.getCabeceraHTML(titulo, false, hoy);
      }) {}

void GeneradorSolicitud::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal,
                                 const QString& iNumero, const QString& iLetra) {
    // The parts are joined without separators or padding, so they must arrive at their stored
    // widths: "0001", "00001234" and "A" give "000100001234A". The same string is bound to both
    // queries and shown after iTc in the header.
    const QString clave = iSucursal + iNumero + iLetra;
    // Returning false leaves the routine early, but Escribir still saves the lines written up to
    // then.
    Escribir(ruta, [&]() -> bool {
        if (!inicio(QStringLiteral("BSC001CBTEdetalle"), Clock::now().date())) return false;
        if (!titulo(QStringLiteral("TA_COMPROBANTES"), iTc, iSucursal, iNumero, iLetra)) return false;

        Recordset s;
        if (!abrir(
                s,
                QStringLiteral(
                    "SELECT NroSolicitud,FechaCarga,FechaComprometido,Usuario,Comentario,FechaOrdenCpra,ProveedorSug,"
                    "UNegocio,Transmision,Finalizada,Modo FROM SOLICITUDPNL WHERE NROSOLICITUD=?"),
                {clave}))
            return false;
        // A true result from abrir doesn't prove there is a row: a failed statement that was
        // ignored leaves the recordset closed. Testing isOpen first keeps Eof from being asked of
        // a closed one. In both cases the page ends after its title block, with its closing tags
        // in place.
        if (!s.isOpen() || s.Eof()) return linea([] { return QStringLiteral("</body></html>"); });

        // The fields are read inside the lambda, so a failed read belongs to this line's step and
        // Retry builds the whole text again. Keep these lambdas free of side effects for that
        // reason.
        if (!linea([&] {
                return QStringLiteral(
                           "<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD><TD "
                           "COLSPAN=2> "
                           "</TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP></TD><TD> </TD><TD "
                           "class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                       TextoCampo(s, QStringLiteral("ProveedorSug")) +
                       QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>") +
                       (iTc + QLatin1Char(' ') + clave).toHtmlEscaped() + QStringLiteral("</B></TD>");
            }))
            return false;
        if (!linea(
                [] { return QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP></TD></TR>"); }))
            return false;
        // A request without a Finalizada value is not finished.
        bool finalizada = false;
        // The flag is read in its own step, apart from the line that depends on it. If a failure
        // here is ignored, finalizada keeps its false and the page goes on without the cell.
        if (!paso([&] { finalizada = s.Fields(QStringLiteral("Finalizada")).Number() != 0; })) return false;
        // For an unfinished request the && stops before linea, so no line is written and the
        // routine doesn't leave.
        if (finalizada && !linea([] {
                return QStringLiteral(
                    "<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante FINALIZADO</TD></TR>");
            }))
            return false;
        if (!linea([&] {
                return QStringLiteral(
                           "<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD><TD  "
                           "class=TableCabeceravalor COLSPAN=27 NOWRAP></TD></TR><TR VALIGN=TOP><TD "
                           "class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD><TD class=TableCabeceravalor "
                           "COLSPAN=27 NOWRAP></TD><TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption "
                           "COLSPAN=5><B>Cp.</B></TD><TD class=TableCabeceraValor COLSPAN=4 NOWRAP></TD><TD COLSPAN=3> "
                           "</TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD><TD COLSPAN=3> </TD><TD "
                           "class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                       TextoCampo(s, QStringLiteral("FechaCarga")) + QStringLiteral("</TD></TR>");
            }))
            return false;
        // The remark is free text from the database; TextoCampo escapes it, so a "<" typed there
        // shows as a character and can't open a tag.
        if (!linea([&] {
                return QStringLiteral(
                           "<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD><TD "
                           "class=TableCabeceraValor COLSPAN=1><B>") +
                       TextoCampo(s, QStringLiteral("Comentario")) +
                       QStringLiteral(
                           "</B></TD><TD class=TableCabeceraValor COLSPAN=1><B></B></TD></TR><TR VALIGN=TOP><TD "
                           "class=TableCabeceraCaption COLSPAN=4><B>Usuario:</B></TD><TD COLSPAN=3> </TD><TD "
                           "class=TableCabeceraValor COLSPAN=19>") +
                       TextoCampo(s, QStringLiteral("Usuario")) +
                       QStringLiteral(
                           "</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD><TD "
                           "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6></TD><TD COLSPAN=3> </TD>");
            }))
            return false;
        if (!linea([&] {
                return QStringLiteral(
                           "<TD class=TableCabeceraCaption COLSPAN=7><B><I>Comprometido</I></B></TD><TD COLSPAN=2> "
                           "</TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                       TextoCampo(s, QStringLiteral("FechaComprometido")) + QStringLiteral("</FONT></TD></TR>");
            }))
            return false;
        if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;

        Recordset items;
        if (!abrir(items,
                   QStringLiteral(
                       "SELECT IDARTICULO,DESCRIPCION,UNIMED,CANTIDAD,PRECIO from SOLICITUDPNLDET  with(nolock) WHERE "
                       "NroSolicitud=?"),
                   {clave}))
            return false;
        // The caption, the column titles and the closing tag all sit inside this branch, so a
        // request without items, or an ignored query failure, shows no empty table.
        if (items.isOpen() && !items.Eof()) {
            if (!linea([] {
                    return kAperturaBloque + TituloBloque(QStringLiteral("INSUMOS")) + kTablaLista +
                           QStringLiteral(
                               "<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                               "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD "
                               "CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT "
                               ">IMPORTE</TD></TR>");
                }))
                return false;
            while (items.isOpen() && !items.Eof()) {
                // One step per item: ignoring a failed row drops only that row, and the loop still
                // moves on to the next. The last column prints PRECIO as stored, not multiplied: a
                // quantity of 3 at 10 shows 3 and 10. Only the code and the description are
                // trimmed.
                if (!linea([&] {
                        return QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>") +
                               TextoCampoRecortado(items, QStringLiteral("IDARTICULO")) +
                               QStringLiteral("</TD><TD CLASS=TableROWDetalle> <font color=BLACK>") +
                               TextoCampoRecortado(items, QStringLiteral("DESCRIPCION")) +
                               QStringLiteral(" </TD><TD CLASS=TableROWDetalle>") +
                               TextoCampo(items, QStringLiteral("UNIMED")) +
                               QStringLiteral("</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>") +
                               TextoCampo(items, QStringLiteral("CANTIDAD")) +
                               QStringLiteral("</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>") +
                               TextoCampo(items, QStringLiteral("PRECIO")) + QStringLiteral("</TD></TR>");
                    }))
                    return false;
                // Moving is kept out of the row's step, so a Retry of the row writes the same item
                // again instead of skipping to the next.
                if (!paso([&] { items.MoveNext(); })) return false;
            }
            if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
        }
        return linea([] { return QStringLiteral("</body></html>"); });
    });
}
