/*
 * Builds the HTML list of sales documents and streams it to disk. Generar turns the filter into a
 * WHERE clause with a parallel list of bound values, opens one query and appends its rows to the
 * buffer pagina_. volcar moves that buffer into the QSaveFile once it reaches a megabyte;
 * escribirPorTrozos writes the remainder and commits. A stage that fails returns false, which ends
 * the body but not the final save. Cells are read by position, so the SELECT order, the Columna
 * values, the captions and the cells of fila must change together.
 */
#include "docpages/GeneradorListaComprobantes.h"

#include <QFile>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "docpages/FiltroLista.h"
#include "errors/ErrorInfo.h"
#include "workstation/Clock.h"

namespace {

// Column positions of the list's query.
enum Columna {
    // Values start at 0 and follow the SELECT order, so cImporte is 7 and cAlicIva 17. The first
    // ten exist in both queries; those from cArticulo on exist only in the query with item lines.
    // The trailing IDLINEA has no name here because the page does not print it.
    cFecha, cTc, cId, cCuenta, cNombre, cVendedor, cMoneda, cImporte, cUsuario, cAnulada,
    cArticulo, cDescripcion, cUnidad, cCantidad, cCosto, cImporteLinea, cTotal, cAlicIva
};

// A list being written: the error box of one list runs the event loop, and a second list
// started from there would rewrite the page under the first.
bool listaEnCurso = false;

// Null is tested first and gives an invalid QVariant. Date columns go through Date() so that the
// text is made from a date and not from the stored value.
QVariant valorColumna(Recordset& rs, int i) {
    Field& f = rs.Fields(i);
    if (f.IsNull()) return QVariant();
    if (Ado::IsDateType(f.Type())) return f.Date();
    return f.Value();
}

QString textoColumna(Recordset& rs, int i) { return TextoPagina(valorColumna(rs, i)); }

// The cancelled flag as a whole number on both engines (a Null counts as not cancelled).
const QLatin1String kAnulada("CASE WHEN COALESCE(V_MV_CPTE.ANULADA,0)=1 THEN 1 ELSE 0 END");

}  // namespace

// The lambda keeps a reference to escritor and runs it when a page is opened, so escritor must
// outlive this generator.
GeneradorListaComprobantes::GeneradorListaComprobantes(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor)
    : GeneradorPagina(db, std::move(reporter),
                      [&escritor](const QString& titulo, const QDate& hoy) { return escritor.getCabeceraHTML(titulo, false, hoy); }) {}

// Condition and values are gathered in locals and joined to w and valores only at the end, so a
// date that cannot be read leaves both untouched. The n-th question mark in w must match the n-th
// value, hence the two are appended together.
void GeneradorListaComprobantes::AgregarFiltro(int cual, const FiltroListaComprobantes& f, QString& w, QVariantList& valores) {
    QString condicion;
    QVariantList nuevos;
    // A text with a wildcard becomes a LIKE whose escape character is '!'; a text without one is
    // compared for equality.
    const auto igualOPatron = [&](const QString& campo, const QString& texto) {
        if (FiltroLista::EsPatron(texto)) {
            condicion = campo + QStringLiteral(" like ? ESCAPE '!'");
            nuevos << FiltroLista::Patron(texto);
        } else {
            condicion = campo + QStringLiteral(" = ?");
            nuevos << texto;
        }
    };
    switch (cual) {
    case 0:
        if (f.Fecha_Desde.isEmpty()) return;
        nuevos << FiltroLista::Fecha(f.Fecha_Desde, "desde");
        condicion = QStringLiteral("V_MV_CPTE.FECHA>=?");
        break;
    case 1:
        if (f.Fecha_Hasta.isEmpty()) return;
        nuevos << FiltroLista::Fecha(f.Fecha_Hasta, "hasta");
        condicion = QStringLiteral("V_MV_CPTE.FECHA<=?");
        break;
    case 2:
        if (f.Cuenta_Desde.isEmpty()) return;
        condicion = QStringLiteral("V_MV_CPTE.CUENTA>=?");
        nuevos << f.Cuenta_Desde;
        break;
    case 3:
        if (f.Cuenta_Hasta.isEmpty()) return;
        condicion = QStringLiteral("V_MV_CPTE.CUENTA<=?");
        nuevos << f.Cuenta_Hasta;
        break;
    case 4:
        if (f.NombreLike.isEmpty()) return;
        igualOPatron(QStringLiteral("V_MV_CPTE.nombre"), f.NombreLike);
        break;
    case 5:
        // Receipts and payment orders have pages of their own: asking for one lists like no type.
        if (!f.Tc_Origen.isEmpty() && f.Tc_Origen != QLatin1String("PG") && f.Tc_Origen != QLatin1String("OPG") &&
            f.Tc_Origen != QLatin1String("PGFP")) {
            condicion = QStringLiteral("V_MV_CPTE.tc=?");
            nuevos << f.Tc_Origen;
        } else {
            // Unlike the other cases this one has no empty exit: without a usable type it still
            // excludes the three types. After all the filters have run, w therefore holds at least
            // this condition.
            condicion = QStringLiteral("V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'");
        }
        break;
    case 6:
        if (f.Suc_Origen.isEmpty()) return;
        // IDCOMPROBANTE is read as four characters of branch, eight of number and one of letter.
        // Branch 1, number 25 and letter A are sought as 0001, 00000025 and A, that is
        // 000100000025A.
        condicion = QStringLiteral("substring(V_MV_CPTE.IDCOMPROBANTE,1,4)=?");
        nuevos << FiltroLista::Ceros(f.Suc_Origen, 4);
        break;
    case 7:
        if (f.Numero_Origen.isEmpty()) return;
        condicion = QStringLiteral("substring(V_MV_CPTE.IDCOMPROBANTE,5,8)=?");
        nuevos << FiltroLista::Ceros(f.Numero_Origen, 8);
        break;
    case 8:
        if (f.Letra_Origen.isEmpty()) return;
        condicion = QStringLiteral("substring(V_MV_CPTE.IDCOMPROBANTE,13,1)=?");
        nuevos << f.Letra_Origen;
        break;
    case 9:
        if (f.Usuario.isEmpty()) return;
        igualOPatron(QStringLiteral("V_MV_CPTE.USUARIO"), f.Usuario);
        break;
    case 10:
        if (f.Vendedor.isEmpty()) return;
        condicion = QStringLiteral("V_MV_CPTE.idvendedor = ?");
        nuevos << CommonTools::PadCode(f.Vendedor.trimmed(), 4);
        break;
    default:
        return;
    }
    // The first condition added opens the WHERE and later ones join with AND. The conditions hold
    // no OR, so they need no parentheses.
    w += w.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    w += condicion;
    valores += nuevos;
}

QString GeneradorListaComprobantes::TextoConsulta(const QString& w, bool conDetalle) {
    if (!conDetalle)
        // DISTINCT keeps what grouping by every column gave: a document read twice is listed once.
        return QStringLiteral("Select DISTINCT V_MV_CPTE.fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,V_MV_CPTE.cuenta,"
                              "V_MV_CPTE.nombre,V_MV_CPTE.idvendedor,V_MV_CPTE.moneda, CASE V_MV_CPTE.TC when 'NC' THEN "
                              "V_MV_CPTE.importe * -1 ELSE V_MV_CPTE.IMPORTE END AS importe, V_MV_CPTE.USUARIO, ") +
               kAnulada + QStringLiteral(" AS ANULADA from V_MV_CPTE with(nolock) ") + w +
               QStringLiteral(" order by V_MV_CPTE.FECHA,V_MV_CPTE.tc,V_MV_CPTE.idcomprobante,V_MV_CPTE.cuenta,V_MV_CPTE.nombre,"
                              "V_MV_CPTE.USUARIO desc");
    // One row per line, told apart by the line's id (two equal lines are two rows); a
    // cancelled document joins no line, so it is listed once.
    const QString signo = QStringLiteral("CASE V_MV_CPTE.TC when 'NC' THEN %1 * -1 ELSE %1 END AS %2");
    // The template negates credit notes in the document amount and in the quantity, cost, amount
    // and total of the line: 100 on an NC comes out as -100. The test on ANULADA sits in the ON
    // and not in the WHERE, because there it would drop cancelled documents; here they stay, with
    // null line columns. Selecting the line's id is what stops DISTINCT from merging two equal
    // lines, and ordering by it last keeps a document's lines together in id order.
    return QStringLiteral("Select DISTINCT V_MV_CPTE.fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,V_MV_CPTE.cuenta,V_MV_CPTE.nombre,"
                          "V_MV_CPTE.idvendedor,V_MV_CPTE.moneda, ") +
           signo.arg(QLatin1String("V_MV_CPTE.IMPORTE"), QLatin1String("importe")) + QStringLiteral(", V_MV_CPTE.USUARIO, ") + kAnulada +
           QStringLiteral(" AS ANULADA, V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, ") +
           signo.arg(QLatin1String("V_MV_CpteInsumos.CANTIDAD"), QLatin1String("CANTIDAD")) + QStringLiteral(", ") +
           signo.arg(QLatin1String("V_MV_CpteInsumos.COSTO"), QLatin1String("COSTO")) + QStringLiteral(", ") +
           signo.arg(QLatin1String("V_MV_CpteInsumos.IMPORTE"), QLatin1String("IMPORTE_LINEA")) + QStringLiteral(", ") +
           signo.arg(QLatin1String("V_MV_CpteInsumos.TOTAL"), QLatin1String("TOTAL")) +
           QStringLiteral(", V_MV_CpteInsumos.AlicIva, V_MV_CpteInsumos.ID AS IDLINEA from V_MV_CPTE with(nolock) "
                          "LEFT OUTER JOIN V_MV_CpteInsumos ON V_MV_CPTE.TC = V_MV_CpteInsumos.TC AND "
                          "V_MV_CPTE.IDCOMPROBANTE = V_MV_CpteInsumos.IDCOMPROBANTE AND COALESCE(V_MV_CPTE.ANULADA,0)<>1 ") +
           w +
           QStringLiteral(" order by V_MV_CPTE.FECHA,V_MV_CPTE.tc,V_MV_CPTE.idcomprobante,V_MV_CPTE.cuenta,V_MV_CPTE.nombre,"
                          "V_MV_CPTE.USUARIO desc,IDLINEA");
}

// Values are appended to valores, so the caller should pass an empty list. Generar does not come
// through here: it runs the same filters one by one as reported steps, whereas here an error
// reaches the caller.
QString GeneradorListaComprobantes::Consulta(const FiltroListaComprobantes& filtro, QVariantList& valores) {
    QString w;
    for (int i = 0; i < kFiltros; ++i) AgregarFiltro(i, filtro, w, valores);
    return TextoConsulta(w, filtro.ConDetalle);
}

// Runs cuerpo between opening and committing the file. The result of cuerpo is ignored on purpose,
// since a page cut short is still saved; only a failure to open the file skips both the body and
// the save.
void GeneradorListaComprobantes::escribirPorTrozos(const QString& ruta, const std::function<bool()>& cuerpo) {
    pagina_.clear();
    cantidadLineas_ = 0;
    archivo_.reset();
    // The old page goes first, as on every page: a failure never leaves another list in its place.
    if (runner_.step([&] {
            if (QFile::exists(ruta) && !QFile::remove(ruta))
                throw BuzonError(75, QStringLiteral("No se pudo reemplazar el archivo %1").arg(ruta));
            // QSaveFile writes to a temporary file and puts it under ruta only on commit, so until
            // then no file exists at that path.
            archivo_ = std::make_unique<QSaveFile>(ruta);
            if (!archivo_->open(QIODevice::WriteOnly))
                throw BuzonError(75, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo_->errorString()));
        }))
        cuerpo();
    else
        return archivo_.reset();  // nothing was written: the one failure was reported
    // Saved even when the routine left: the page keeps what was written before the failure.
    runner_.step([&] {
        // Writes what volcar left in the buffer, which for a list under a megabyte is the whole
        // page. A short write counts as a failure and prevents the commit.
        if (!archivo_) return EscribirBytes(ruta, pagina_);
        if (archivo_->write(pagina_) != pagina_.size() || !archivo_->commit())
            throw BuzonError(75, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo_->errorString()));
    });
    archivo_.reset();
}

bool GeneradorListaComprobantes::volcar() {
    // A piece of about a megabyte: the buffer is reused, so a list of tens of megabytes does not
    // make the process touch that much fresh memory (which costs more than the rows' text).
    constexpr qsizetype kTrozo = 1 << 20;
    // The limit is 1,048,576 bytes. It is checked after a full row, so the buffer can pass it by
    // about one row and a piece never ends inside a row.
    if (!archivo_ || pagina_.size() < kTrozo) return true;
    return paso([&] {
        if (archivo_->write(pagina_) != pagina_.size())
            throw BuzonError(75, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(archivo_->fileName(), archivo_->errorString()));
        // resize(0) keeps the allocated memory, which clear() would release. It comes after the
        // length check, so bytes are dropped only once they are written.
        pagina_.resize(0);
    });
}

// Builds the whole row in fila_ before linea appends it, so an error while reading a column adds
// no partial row. The opening TR is a line of its own, written by Generar.
bool GeneradorListaComprobantes::fila(Recordset& rs, bool conDetalle) {
    return linea([&] {
        // The query gives the flag as 0 or 1 (a Null as 0).
        const bool anulada = rs.Fields(cAnulada).Number() == 1;
        const QLatin1String clase = anulada ? QLatin1String("TableRow2") : QLatin1String("TableRow3");
        const QString ancla = EnlaceCpte::Ancla(QStringLiteral("_TCorigen_") + EnlaceCpte::Codificar(rs.Fields(cTc).Text()) +
                                                QStringLiteral("_CpteOrigen_") + EnlaceCpte::Codificar(rs.Fields(cId).Text()));
        const auto celda = [&](const QString& texto, QLatin1String extra = QLatin1String(">")) {
            fila_ += QLatin1String("<TD CLASS=");
            fila_ += clase;
            fila_ += extra;
            fila_ += texto;
            fila_ += QLatin1String("</TD>");
        };
        const auto enlace = [&](const QString& texto) {
            fila_ += QLatin1String("<TD CLASS=");
            fila_ += clase;
            fila_ += QLatin1String("><B>");
            fila_ += ancla;
            fila_ += texto;
            fila_ += QLatin1String("</TD></B>");
        };
        fila_.resize(0);
        celda(textoColumna(rs, cFecha));
        enlace(textoColumna(rs, cTc));
        enlace(textoColumna(rs, cId));
        celda(textoColumna(rs, cCuenta));
        celda(textoColumna(rs, cNombre));
        celda(textoColumna(rs, cImporte), QLatin1String(" align=right> "));
        celda(textoColumna(rs, cVendedor), QLatin1String("> "));
        celda(textoColumna(rs, cUsuario), QLatin1String("> "));
        celda(textoColumna(rs, cAnulada), QLatin1String("> "));
        if (!anulada) {
            const QString codigo = rs.Fields(cMoneda).Text();
            auto it = monedas_.constFind(codigo);
            // Each currency code is looked up once per list; later rows with the same code reuse
            // the stored text, which is already escaped.
            if (it == monedas_.constEnd())
                it = monedas_.insert(codigo, TextoPagina(db_.LookupValue(QStringLiteral("TA_MONEDAS"), codigo,
                                                                         QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8)));
            celda(*it, QLatin1String("> "));
        }
        if (conDetalle && !anulada) {
            fila_ += QLatin1Char(' ');
            // cCosto is queried but has no cell. These seven cells answer the last seven captions,
            // in the same order.
            for (int c : {cArticulo, cDescripcion, cUnidad, cCantidad, cImporteLinea, cTotal, cAlicIva}) {
                fila_ += QLatin1String("<TD CLASS=TableRow2>");
                fila_ += textoColumna(rs, c);
                fila_ += QLatin1String("</TD>");
            }
        }
        fila_ += QLatin1String("</TR>");
        return fila_;
    });
}

// The flag is shared by all instances, so a nested call returns silently whichever generator it is
// made on, before any file is touched.
void GeneradorListaComprobantes::Generar(const QString& ruta, const QString& Titulo, const FiltroListaComprobantes& f) {
    if (listaEnCurso) return;
    listaEnCurso = true;
    // The destructor clears the flag on every way out, exceptions included; otherwise no further
    // list could start.
    struct Fin {
        ~Fin() { listaEnCurso = false; }
    } fin;
    monedas_.clear();
    escribirPorTrozos(ruta, [&]() -> bool {
        if (!aperturaLista(Titulo, Clock::now().date())) return false;
        static const char* const kCaptions[] = {
            "<TD CLASS=TableCaption> Fecha </TD>",       "<TD CLASS=TableCaption> Tc</TD>",
            "<TD CLASS=TableCaption> Numero</TD>",       "<TD CLASS=TableCaption> Cuenta </TD>",
            "<TD CLASS=TableCaption> Nombre </TD>",      "<TD CLASS=TableCaption align=right> Importe </TD>",
            "<TD CLASS=TableCaption> Vendedor</TD>",     "<TD CLASS=TableCaption> Usuario </TD>",
            "<TD CLASS=TableCaption> Anul </TD>",        "<TD CLASS=TableCaption> Moneda </TD>",
            "<TD CLASS=TableCaption> Articulo </TD>",    "<TD CLASS=TableCaption> Descripcion </TD>",
            "<TD CLASS=TableCaption> Unidad </TD>",      "<TD CLASS=TableCaption> Cantidad </TD>",
            "<TD CLASS=TableCaption> Importe </TD>",     "<TD CLASS=TableCaption> Total </TD>",
            "<TD CLASS=TableCaption> Alic.Iva </TD>"};
        // Ten captions cover the document cells and the other seven the item cells, as fila writes
        // them.
        const int captions = f.ConDetalle ? 17 : 10;
        for (int i = 0; i < captions; ++i)
            if (!linea([i] { return QString::fromLatin1(kCaptions[i]); })) return false;
        if (!linea([] { return QStringLiteral("</TR>"); })) return false;

        QString w;
        QVariantList valores;
        // One step per filter, so an unreadable date is reported for its own filter and stops the
        // page before the query is opened.
        for (int i = 0; i < kFiltros; ++i)
            if (!paso([&] { AgregarFiltro(i, f, w, valores); })) return false;

        Recordset rs;
        if (!abrir(rs, TextoConsulta(w, f.ConDetalle), valores)) return false;
        if (rs.isOpen() && !rs.Eof()) {
            while (rs.isOpen() && !rs.Eof()) {
                if (!linea([] { return QStringLiteral("<TR>"); })) return false;
                if (!fila(rs, f.ConDetalle)) return false;
                if (!paso([&] { rs.MoveNext(); })) return false;
                if (!volcar()) return false;
            }
            if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
        }
        return linea([] { return QStringLiteral("<BR>Se resaltan los comprobantes anulado<BR></body></html>"); });
    });
}
