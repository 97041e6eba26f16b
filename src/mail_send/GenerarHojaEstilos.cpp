/*
 * Builds a style sheet in memory and then replaces the file on disk in a single commit. Two fixed
 * lists of rules enclose the rules made from the rows of ta_clasificaciones, and the order of the
 * list is the order in the file. The fixed lists are built on first use and kept for the life of
 * the process, while the table is read again on each call, so a changed colour appears the next
 * time the sheet is generated. A failed read or write leaves by exception with the previous sheet
 * still in place.
 */
#include "mail_send/GenerarHojaEstilos.h"

#include <QSaveFile>
#include <QStringList>

#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "errors/ErrorInfo.h"
#include "mail_send/HtmlCorreo.h"

namespace {

// The suite's number for a file that cannot be written (path or file access error).
constexpr int kErrorAccesoArchivo = 75;

// The head of the sheet, placed before the classification rules. The list is shared and constant;
// the caller takes a copy to append to, so rules added for one call do not pile up in the next.
const QStringList& reglasIniciales() {
    static const QStringList lineas = {
        QStringLiteral("/* Rizazer ez Uvurovizire: style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
    };
    return lineas;
}

// The tail of the sheet. In CSS, of two single-class rules that set the same property the later
// wins, so a row carrying both a classification class and TableRowColor gets the white background
// from here. Moving this list ahead of the classification rules would reverse that.
const QStringList& reglasFinales() {
    static const QStringList lineas = {
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };
    return lineas;
}

}  // namespace

void GenerarHojaEstilos(const QString& carpeta) {
    const QString ruta = CommonTools::WithBackslash(carpeta) + QStringLiteral("Style_VavoVUZU.css");
    QStringList lineas = reglasIniciales();

    // The rules are gathered first: a table that cannot be read leaves the old sheet in place.
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("select * from ta_clasificaciones"), rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        // Only a null colour drops the row; one made of spaces is not null, so it is trimmed and
        // still produces a rule.
        if (rs.Fields(QStringLiteral("Color")).IsNull()) continue;
        // The code becomes part of a class name, where a space would end the name and change the
        // selector. Trimmed, a code stored as "12  " gives .TableRowClasificacion12.
        const QString codigo = CommonTools::NullToText(rs.value(QStringLiteral("Codigo"))).trimmed();
        const QString color = CommonTools::NullToText(rs.value(QStringLiteral("Color"))).trimmed();
        lineas << QStringLiteral(".TableRowClasificacion") + codigo + QStringLiteral("{ background: ") + ColorAHtml(color) +
                      QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    }
    rs.Close();
    // Appended after the loop whatever the table held, so with no coloured rows the two fixed
    // lists simply follow one another.
    lineas << reglasFinales();

    // Written whole and then put in place of the old file, so a reader never sees half a sheet.
    QSaveFile archivo(ruta);
    // The tests run in order and stop at the first failure, so commit() is reached only after a
    // good open and write. Until it succeeds the text sits in a temporary file, which QSaveFile
    // discards when the exception destroys it. The join puts CR LF between lines and the extra one
    // ends the last. The text is stored as UTF-8, which matters for the accented letters in the
    // fixed comments.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0 ||
        !archivo.commit())
        throw BuzonError(kErrorAccesoArchivo,
                         QStringLiteral("No se pudo escribir la hoja de estilos %1: %2").arg(ruta, archivo.errorString()),
                         QStringLiteral("GenerarHojaEstilos"));
}
