/*
 * Turns text into the files a document window shows: the style sheet, the head of a page and,
 * through GeneradorListaComprobantes, the list of sales documents. Style sheet lines become bytes
 * in AgregarLineaWindows1252, are gathered by EscribirLineasWindows1252 and reach the disk in
 * EscribirBytes, which swaps the finished file in. A page finds its style sheet by bare name, so
 * writeStyleCSS has to target the folder that holds the page.
 */
#include "docpages/clsConsCptesVtas.h"

#include <QCoreApplication>
#include <algorithm>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QStringList>

#include "commontools/TextTools.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "docpages/GeneradorListaComprobantes.h"
#include "docpages/NivelCuenta.h"
#include "errors/ErrorInfo.h"
#include "workstation/Windows1252.h"

// The LINK in getCabeceraHTML spells this name out again; change both together, or pages lose
// their styles.
const char* const clsConsCptesVtas::kHojaEstilo = "Style_VavoVUZU.css";

namespace {
// Written exactly so, properties browsers ignore included: other programs of the suite read
// and compare the file.
const char* const kLineasEstilo[] = {
    "/* Rizazer ez Uvurovizire: style sheet */",
    "/* Define colores, fuentes y atributos de estilo  */",
    "/* Background de página */",
    "body { background-color: #FFFFFF }",
    "/* Colores de los enlaces */",
    "A:active { COLOR: red; text-decoration: none}",
    "A:link { COLOR: black; text-decoration: none }",
    "A:visited { COLOR: black; text-decoration: none }",
    "A {COLOR: black; text-decoration: none }",
    "/* Colores generales */",
    ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
    ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
    "/* Colores de tabla */",
    ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
    ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
    ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
    ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
    ".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowColor { background: #FFFFFF; }",
    ".RowHeader { background: #EEEEFF;}",
    ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
    ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    "/* Barra de navegación */",
    ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
    ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
};
}  // namespace

void AgregarLineaWindows1252(QByteArray& bytes, const QString& line) {
    const qsizetype inicio = bytes.size();
    // One byte per UTF-16 unit plus CR LF, so "Año" needs 3 + 2 = 5 bytes. The loop must write
    // exactly this many, since resize leaves the new bytes unset.
    const qsizetype necesario = inicio + line.size() + 2;
    // Doubling keeps repeated appends cheap: with a capacity of 100 and 101 bytes needed, it
    // reserves 200.
    if (necesario > bytes.capacity()) bytes.reserve(std::max(necesario, 2 * bytes.capacity()));
    bytes.resize(necesario);
    char* out = bytes.data() + inicio;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // In these two ranges the Windows-1252 byte equals the Unicode number (ñ, U+00F1, is byte
        // F1). The rest, such as the euro sign, goes through the encoder, and one byte of its
        // answer is kept so that the size reserved above holds.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            *out++ = static_cast<char>(u);
        else
            *out++ = Windows1252::encode(QString(c)).at(0);
    }
    *out++ = '\r';
    *out = '\n';
}

void EscribirBytes(const QString& path, const QByteArray& bytes) {
    // The pages and their style sheet live in the private temporary folder and are written anew
    // every time they are shown. They are replaced whole (a new file renamed over the old one,
    // so a reader never finds half a page) but not forced to disk: a save file syncs on commit,
    // which on a large page costs as much as building it and buys nothing for a throwaway file.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // Only builds the error; the caller throws it with Qt's reason or the system's. The
    // two-argument arg fills both marks in one pass, so a "%2" inside the path stays as it is.
    const auto fallo = [&](const QString& motivo) {
        return BuzonError(75, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, motivo));
    };
    // The flush empties Qt's buffer before the rename; without it the file could take its place
    // with its end still unwritten.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) throw fallo(file.errorString());
    // std::rename replaces an existing target in one step, where QFile::rename refuses to. It
    // needs both names on one file system, hence a temporary name made from the path itself.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw fallo(QString::fromLocal8Bit(std::strerror(errno)));
    // Released only now: until the rename succeeds, the destructor must still delete the temporary
    // file.
    file.setAutoRemove(false);
}

void EscribirLineasWindows1252(const QString& path, const QStringList& lines) {
    // The exact final size, counted as AgregarLineaWindows1252 does, so no append has to grow the
    // buffer. An empty list writes an empty file.
    qsizetype total = 0;
    for (const QString& line : lines) total += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(total);
    for (const QString& line : lines) AgregarLineaWindows1252(bytes, line);
    EscribirBytes(path, bytes);
}

QStringList clsConsCptesVtas::LineasEstilo() {
    QStringList lines;
    // The literals are read as UTF-8, so "página" is seven bytes here and six once written in
    // Windows-1252.
    for (const char* line : kLineasEstilo) lines << QString::fromUtf8(line);
    return lines;
}

void clsConsCptesVtas::writeStyleCSS(const QString& strDirectorio) const {
    EscribirLineasWindows1252(CommonTools::WithBackslash(strDirectorio) + QLatin1String(kHojaEstilo), LineasEstilo());
}

QString clsConsCptesVtas::getCabeceraHTML(const QString& Titulo, bool blnWithFrames, const QDate& hoy) const {
    QString producto = QCoreApplication::applicationName();
    if (producto.isEmpty()) producto = QStringLiteral("buzon");
    // The two META elements are written as the suite's pages carry them, doubled quotes and
    // all; the charset they declare is not one a browser reads, so the window decodes the
    // bytes itself.
    QString head = QStringLiteral("<HTML><HEAD>");
    head += QStringLiteral("<META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"") + producto + QStringLiteral("\"\" > ");
    head += QStringLiteral("<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > ");
    head += QStringLiteral("<!-- Generado por Rizazer ez Uvurovizire - ") + hoy.toString(QStringLiteral("dd-MM-yyyy")) +
            QStringLiteral("-->");
    head += QStringLiteral("<TITLE> ") + Titulo + QStringLiteral("</TITLE>");
    head += QStringLiteral("<LINK REL =stylesheet TYPE=text/css HREF=Style_VavoVUZU.css TITLE=Style>");
    head += QStringLiteral("</HEAD>");
    // With frames, a FRAMESET has to follow in the place of BODY. Otherwise BODY is left open for
    // the content.
    if (!blnWithFrames) head += QStringLiteral("<BODY>");
    return head;
}

// Each of these three works out the whole level and keeps one field of it, so asking for all three
// repeats the work three times.
QString clsConsCptesVtas::ObtenerColorNivel(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).color; }
qint16 clsConsCptesVtas::ObtenerProximaCuenta(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).proxima; }
qint16 clsConsCptesVtas::ObtenerAnteriorCuenta(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).anterior; }

void clsConsCptesVtas::writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString& /*Subtitulo*/,
                                 const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                                 const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                                 const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                                 const QStringList& /*Estados*/, const QString& Usuario, bool ConDetalle,
                                 const QString& Vendedor) const {
    // Most parameters are QStrings in a row, so two swapped arguments compile silently; check the
    // order here when changing the signature.
    FiltroListaComprobantes f;
    f.Fecha_Desde = Fecha_Desde;
    f.Fecha_Hasta = Fecha_Hasta;
    f.Cuenta_Desde = Cuenta_Desde;
    f.Cuenta_Hasta = Cuenta_Hasta;
    f.NombreLike = NombreLike;
    f.Tc_Origen = Tc_Origen;
    f.Suc_Origen = Suc_Origen;
    f.Numero_Origen = Numero_Origen;
    f.Letra_Origen = Letra_Origen;
    f.Usuario = Usuario;
    f.ConDetalle = ConDetalle;
    f.Vendedor = Vendedor;
    // The generator is a temporary that ends with this statement, so this writer, passed as *this,
    // outlives it. The lambda returns the answer of MostrarError to it.
    GeneradorListaComprobantes(
        ConexionPrincipal(), [](const ErrorInfo& e, int botones, const QString& rutina) { return MostrarError(e, botones, rutina); },
        *this)
        .Generar(strNombreArchivo, Titulo, f);
}
