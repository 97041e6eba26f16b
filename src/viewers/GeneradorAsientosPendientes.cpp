/*
 * Writes the list of pending entries as one HTML table. Generar first writes the caption row, then
 * turns the filter into a WHERE text with marks and a list of values that grow side by side, runs
 * the query and writes a row per record. Date texts pass through fechaFiltro and name patterns
 * through patronLike on their way into that list. The rows carry coded links for the origin, the
 * entry, the change of state and the modification, so their texts are a contract with whatever
 * reads those links.
 */
#include "viewers/GeneradorAsientosPendientes.h"

#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "errors/ErrorInfo.h"
#include "workstation/Clock.h"

namespace {

// A filter date as the users write it, day first; a text that is no date stops the list with a
// message that names it.
QDateTime fechaFiltro(const QString& texto, const char* nombre) {
    // Spaces around the date are ignored, but the message quotes the text just as it was typed.
    const QDateTime f = TextoAFecha(texto.trimmed());
    // Throwing keeps a mistyped date from being dropped silently, which would list far more
    // entries than were asked for.
    if (!f.isValid())
        throw BuzonError(13, QStringLiteral("La fecha %1 \"%2\" no es una fecha válida (dd/mm/aaaa).").arg(QLatin1String(nombre), texto));
    return f;
}

// A name pattern: "*" is the wildcard; what LIKE would read as one ("%", "_") is escaped.
QString patronLike(const QString& nombre) {
    QString p;
    for (const QChar c : nombre) {
        // The pattern A*B_1 becomes A%B!_1: the star matches any run of characters and the
        // underscore stands for itself.
        if (c == QLatin1Char('*'))
            p += QLatin1Char('%');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            p += QLatin1Char('!') + c;
        else
            p += c;
    }
    // The result has meaning only in a LIKE that names ! as its escape character, as the query
    // below does.
    return p;
}

}  // namespace

// The lambda holds a reference to escritor, which therefore has to live as long as this generator.
GeneradorAsientosPendientes::GeneradorAsientosPendientes(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor)
    : GeneradorPagina(db, std::move(reporter),
                      [&escritor](const QString& titulo, const QDate& hoy) { return escritor.getCabeceraHTML(titulo, false, hoy); }) {}

void GeneradorAsientosPendientes::Generar(const QString& ruta, const QString& Titulo, const FiltroAsientosPendientes& f) {
    Escribir(ruta, [&]() -> bool {
        if (!aperturaLista(Titulo, Clock::now().date())) return false;
        // Eleven captions in the order of the cells written for each record below; a column added
        // or moved here has to change there too. The last two stay blank because their cells hold
        // the links for changing the state and modifying.
        for (const char* celda : {"<TD CLASS=TableCaption> Fecha </TD>", "<TD CLASS=TableCaption> Tc Orig </TD>",
                                  "<TD CLASS=TableCaption> Numero Orig </TD>", "<TD CLASS=TableCaption> Cuenta </TD>",
                                  "<TD CLASS=TableCaption> Nombre </TD>", "<TD CLASS=TableCaption align=right> Importe </TD>",
                                  "<TD CLASS=TableCaption> Cpte </TD>", "<TD CLASS=TableCaption> Numero </TD>",
                                  "<TD CLASS=TableCaption> Estado </TD>", "<TD CLASS=TableCaption>  </TD>",
                                  "<TD CLASS=TableCaption>  </TD>"})
            if (!linea([celda] { return QString::fromLatin1(celda); })) return false;
        // Closes the caption row, which is not opened here and so has to be left open by
        // aperturaLista.
        if (!linea([] { return QStringLiteral("</TR>"); })) return false;

        // The fixed conditions make sure there is a WHERE, so each filter below can simply add its
        // own part with AND. SECUENCIA=1 keeps one line per entry.
        QString w = QStringLiteral(" where mv_asientos.tc='NCPE' AND mv_asientos.SECUENCIA=1 and (conciliado = 0)");
        QVariantList valores;
        // The filters are put together inside a step because a bad date or state throws from here.
        // Each branch adds its marks and its values in the same order, since the values are bound
        // by position.
        if (!paso([&] {
                if (!f.Fecha_Desde.isEmpty()) {
                    w += QStringLiteral(" AND mv_asientos.FECHA>=?");
                    valores << fechaFiltro(f.Fecha_Desde, "desde");
                }
                if (!f.Fecha_Hasta.isEmpty()) {
                    w += QStringLiteral(" AND mv_asientos.FECHA<=?");
                    valores << fechaFiltro(f.Fecha_Hasta, "hasta");
                }
                if (!f.Cuenta_Desde.isEmpty()) {
                    // With a lower limit alone, fifteen nines serve as the upper one.
                    const QString hasta = f.Cuenta_Hasta.isEmpty() ? QStringLiteral("999999999999999") : f.Cuenta_Hasta;
                    w += QStringLiteral(" AND ((mv_asientos.cabCUENTA>=? AND mv_asientos.cabCUENTA<=?) OR (mv_asientos.CUENTA>=? AND "
                                        "mv_asientos.CUENTA<=?))");
                    // The range is tested on the head account and on the line's own account, so
                    // the two limits fill four marks.
                    valores << f.Cuenta_Desde << hasta << f.Cuenta_Desde << hasta;
                }
                if (!f.NombreLike.isEmpty()) {
                    // A name with neither wildcard is compared as a whole by the other branch,
                    // where an underscore needs no escape.
                    if (f.NombreLike.contains(QLatin1Char('*')) || f.NombreLike.contains(QLatin1Char('%'))) {
                        // "%" was a wildcard too: it stays one.
                        QString patron = patronLike(f.NombreLike);
                        // patronLike has just escaped the percent sign, and this takes that back
                        // while other escapes stay: A_1% becomes A!_1!% and then A!_1%.
                        patron.replace(QLatin1String("!%"), QLatin1String("%"));
                        w += QStringLiteral(" AND mv_asientos.cabnombre like ? ESCAPE '!'");
                        valores << patron;
                    } else {
                        w += QStringLiteral(" AND mv_asientos.cabnombre = ?");
                        valores << f.NombreLike;
                    }
                }
                if (!f.Tc_Origen.isEmpty()) {
                    w += QStringLiteral(" AND  mv_asientos.tc_origen=?");
                    valores << f.Tc_Origen;
                }
                // cpte_origen is read by position: 1 to 4 the branch, 5 to 12 the number, 13 the
                // letter. In 000100000123A these are 0001, 00000123 and A. The parts are compared
                // whole, so a branch given as 1 does not find 0001.
                if (!f.Suc_Origen.isEmpty()) {
                    w += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,1,4)=?");
                    valores << f.Suc_Origen;
                }
                if (!f.Numero_Origen.isEmpty()) {
                    w += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,5,8)=?");
                    valores << f.Numero_Origen;
                }
                if (!f.Letra_Origen.isEmpty()) {
                    w += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,13,1)=?");
                    valores << f.Letra_Origen;
                }
                if (!f.Estados.isEmpty()) {
                    QStringList partes;
                    for (const QString& e : f.Estados) {
                        bool ok = false;
                        const int estado = e.trimmed().toInt(&ok);
                        // An empty text in the list is no number either and stops the list; only
                        // an empty list means no filter.
                        if (!ok) throw BuzonError(13, QStringLiteral("El estado \"%1\" no es un número.").arg(e));
                        partes << QStringLiteral(" mv_asientos.estado=?");
                        valores << estado;
                    }
                    // The brackets are needed because AND binds tighter than OR. States 1 and 3
                    // give two conditions joined by OR, and without brackets the second would let
                    // in entries that fail the other filters.
                    w += QStringLiteral(" AND (") + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
                }
            }))
            return false;

        Recordset rs;
        // w and valores go in together, complete. A missing state is selected as 0, so the state
        // cell and the links carry a number for it.
        if (!abrir(rs,
                   QStringLiteral("Select fecha,tc_origen,Cpte_Origen,cabcuenta,cabnombre, importe, tc,sucursal,numero,letra, "
                                  "COALESCE(Estado,0) AS ESTADO from mv_Asientos ") +
                       w + QStringLiteral(" order by FECHA desc"),
                   valores))
            return false;
        if (!rs.isOpen() || rs.Eof()) return linea([] { return QStringLiteral("</body></html>"); });
        const QString celda = QStringLiteral("<TD CLASS=TableRow>");
        const QString fin = QStringLiteral("</TD>");
        while (rs.isOpen() && !rs.Eof()) {
            if (!linea([] { return QStringLiteral("<TR>"); })) return false;
            // The record's whole row is built as a single text, up to its closing tag; just the
            // opening tag is written apart.
            if (!linea([&] {
                    // Gives the plain text of a field. Many of these values are used twice, in
                    // coded form inside a link and in HTML-escaped form as the visible cell, so
                    // neither form can be applied here.
                    const auto valor = [&rs](const char* c) { return CommonTools::NullToText(ValorCampo(rs, QLatin1String(c))); };
                    const QString tcOrigen = valor("tc_origen"), cpteOrigen = valor("Cpte_Origen"), cabCuenta = valor("cabcuenta"),
                                  tc = valor("tc"), suc = valor("sucursal"), num = valor("numero"), letra = valor("letra"),
                                  estado = valor("ESTADO"), nombre = valor("cabnombre");
                    using EnlaceCpte::Codificar;
                    // The common tail of the last two links. State 1 of NCPE 0001 00000123 A
                    // starts it as 1_TC_NCPE_SUCURSAL_0001_NUMERO_00000123_LETRA_A, leaving aside
                    // what Codificar changes. The state comes first because the prefix
                    // _CambioEstado_ or _Modificar_ is put directly before it.
                    const QString partes = Codificar(estado) + QStringLiteral("_TC_") + Codificar(tc) + QStringLiteral("_SUCURSAL_") +
                                           Codificar(suc) + QStringLiteral("_NUMERO_") + Codificar(num) + QStringLiteral("_LETRA_") +
                                           Codificar(letra) + QStringLiteral("_TIPOORIGEN_") + Codificar(tcOrigen) +
                                           QStringLiteral("_CPTE-ORIGEN_") + Codificar(cpteOrigen) + QStringLiteral("_Cabcuenta_") +
                                           Codificar(cabCuenta) + QStringLiteral("_CabNombre_") + Codificar(nombre);
                    // The first link leads by origin type, origin voucher and head account; the
                    // second by the entry's own key, with the head account added.
                    return celda + TextoCampo(rs, QStringLiteral("fecha")) + fin + celda + tcOrigen.toHtmlEscaped() + fin + celda +
                           EnlaceCpte::Ancla(QStringLiteral("_TCorigen_") + Codificar(tcOrigen) + QStringLiteral("_CpteOrigen_") +
                                             Codificar(cpteOrigen) + QStringLiteral("_Cuenta_") + Codificar(cabCuenta)) +
                           cpteOrigen.toHtmlEscaped() + fin + celda + cabCuenta.toHtmlEscaped() + fin + celda + nombre.toHtmlEscaped() +
                           fin + QStringLiteral("<TD CLASS=TableRow align=right> ") + TextoCampo(rs, QStringLiteral("importe")) + fin +
                           celda + tc.toHtmlEscaped() + fin + celda +
                           EnlaceCpte::Ancla(EnlaceCpte::Asiento(tc, suc, num, letra) + QStringLiteral("_Cuenta_") + Codificar(cabCuenta)) +
                           (suc + QLatin1Char('-') + num + QLatin1Char(' ') + letra).toHtmlEscaped() + fin +
                           QStringLiteral("<TD CLASS=TableRow> ") + estado.toHtmlEscaped() + fin + celda +
                           EnlaceCpte::Ancla(QStringLiteral("_CambioEstado_") + partes) +
                           QStringLiteral("<font color=white><U><B>Cambiar Estado</B></U></font>") + fin + celda +
                           EnlaceCpte::Ancla(QStringLiteral("_Modificar_") + partes) +
                           QStringLiteral("<font color=white><U><B>Modificar</B></U></font>") + fin + QStringLiteral("</TR>");
                }))
                return false;
            // Moving on is a step of its own after the row is written, so a row that has to be
            // built again still reads the same record.
            if (!paso([&] { rs.MoveNext(); })) return false;
        }
        if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
        return linea([] { return QStringLiteral("</body></html>"); });
    });
}
