/*
 * Common machinery of the document pages: it assembles HTML as Windows-1252 bytes in pagina_ and
 * saves it to a file. Work goes through runner_.step, whose false result callers pass upward to
 * end the page. linea appends a finished text, while lineaDirecta lets a LineaPagina write fields
 * straight into the buffer and undoes the line on error. bloqueDirecto puts a query's rows through
 * lineaDirecta, and bloque and historial are built on it. Text taken from data must be escaped
 * before it reaches linea or texto, which write it as it comes.
 */
#include "docpages/GeneradorPagina.h"

#include <QFile>
#include <charconv>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "docpages/clsConsCptesVtas.h"
#include "errors/ErrorInfo.h"
#include "workstation/Clock.h"
#include "workstation/Windows1252.h"

const QString kAperturaBloque = QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>");
const QString kTablaLista = QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>");

QString TituloBloque(const QString& nombre) {
    return QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>") + nombre + QStringLiteral("</B>");
}

namespace {

// One UTF-16 unit as the line encoder writes it.
char byteWindows1252(char16_t u) {
    // In these two ranges Windows-1252 has the same values as Unicode, so é (U+00E9) is byte E9.
    // The others go through the encoder, as the euro sign (U+20AC) does. The result is one byte
    // per UTF-16 unit, which the space reserved by texto depends on.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    return Windows1252::encode(QString(QChar(u))).at(0);
}

// What HTML escaping writes for an ASCII character, null when it stays as it is.
const char* entidad(unsigned char c) {
    // These must stay the same four characters that toHtmlEscaped replaces and hayQueEscapar looks
    // for, or the direct and the QString path would write different pages.
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    default: return nullptr;
    }
}

// The ASCII characters that QString::trimmed removes: space and 0x09 to 0x0D.
bool espacioAscii(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

bool hayQueEscapar(const QString& texto) {
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == '<' || u == '>' || u == '&' || u == '"') return true;
    }
    return false;
}

}  // namespace

// toHtmlEscaped builds a new string, so it is called only when a first pass finds something to
// replace.
QString TextoPagina(const QVariant& valor) {
    // An amount's text holds nothing to escape (NullToText writes it without the locale's
    // slow path).
    if (valor.typeId() == QMetaType::Double) return CommonTools::NullToText(valor);
    QString texto = CommonTools::NullToText(valor);
    return hayQueEscapar(texto) ? texto.toHtmlEscaped() : texto;
}

// Makes room for n more bytes after fin_, the count already used. With a capacity of 100, 90 used
// and 20 asked, it reserves max(110, 200) = 200. The array is then stretched to its full capacity,
// so later writes need no resize. Reallocation moves the data, so datos_ is read again and
// pointers taken earlier no longer hold.
void LineaPagina::crecer(qsizetype n) {
    // Grown geometrically: a plain resize reallocates at every call.
    if (fin_ + n > bytes_.capacity()) bytes_.reserve(std::max(fin_ + n, 2 * bytes_.capacity()));
    bytes_.resize(bytes_.capacity());
    datos_ = bytes_.data();
    limite_ = bytes_.size();
}

// Does not escape: the text may be markup, so values from data must come through TextoPagina
// first.
void LineaPagina::texto(const QString& texto) {
    char* out = espacio(texto.size());
    for (const QChar c : texto) *out++ = byteWindows1252(c.unicode());
}

// A negative count means the number writer gave no text for this value; NullToText then supplies
// it.
void LineaPagina::numero(double d) {
    char16_t cifras[CommonTools::NumberWriter::kMaxText];
    const int n = numeros_.shortest(d, cifras);
    if (n < 0) {
        texto(CommonTools::NullToText(d));
        return;
    }
    char* out = espacio(n);
    for (int i = 0; i < n; ++i) *out++ = byteWindows1252(cifras[i]);
}

// Picks the cheapest way to write a field by its stored kind: null writes nothing, numbers and
// plain text go straight to the buffer, and the rest takes the slower route through TextoPagina.
void LineaPagina::campo(const Field& f, bool recortado) {
    const RawValue v = f.Raw();
    switch (v.kind) {
    case RawValue::Kind::Null: return;
    case RawValue::Kind::Real: numero(v.real); return;
    case RawValue::Kind::Integer: {
        // QString::number's digits: nothing to escape, nothing to trim.
        char cifras[24];
        // The 24 characters are enough for a 64-bit integer, whose longest text has 20 with its
        // sign.
        const auto r = std::to_chars(cifras, cifras + sizeof cifras, v.integer);
        std::memcpy(espacio(r.ptr - cifras), cifras, r.ptr - cifras);
        return;
    }
    case RawValue::Kind::Text:
        // A date column kept as text is not copied as stored; it goes through Value() below. So
        // does text that textoUtf8 declines, which is possible because it then leaves nothing
        // written.
        if (!f.Column().date && textoUtf8(v.data, v.size, recortado)) return;
        break;
    default: break;
    }
    const QString s = TextoPagina(f.IsNull() ? QVariant() : f.Value());
    texto(recortado ? s.trimmed() : s);
}

// The stored UTF-8 text escaped and encoded as TextoPagina and the line encoder would write
// its UTF-16 form. False, with nothing written, for what this reading leaves to them: bytes
// that are no strict UTF-8, a byte-order mark, noncharacters and characters beyond the basic
// plane, and (when trimming) a text that begins or ends with a character that is not ASCII
// and might be a space.
bool LineaPagina::textoUtf8(const char* data, qsizetype size, bool recortado) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* fin = p + size;
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return false;
    if (recortado) {
        while (p < fin && espacioAscii(*p)) ++p;
        while (fin > p && espacioAscii(fin[-1])) --fin;
        // A Latin-1 letter at either end is no space; anything else beyond ASCII may be one.
        auto latin1NoEspacio = [](const unsigned char* c, const unsigned char* limite) {
            // Lead bytes C2 and C3 cover U+0080 to U+00FF. C3 B1 gives U+00F1, a letter, and is
            // accepted; C2 A0 gives the no-break space, which trimmed() would remove, so the text
            // is left to the QString path. U+0085 is refused for the same reason.
            if (limite - c < 2 || (c[0] != 0xC2 && c[0] != 0xC3) || (c[1] & 0xC0) != 0x80) return false;
            const unsigned u = ((c[0] & 0x1Fu) << 6) | (c[1] & 0x3Fu);
            return u != 0x85 && u != 0xA0;
        };
        if (p < fin && *p >= 0x80 && !latin1NoEspacio(p, fin)) return false;
        // The length is checked before fin - 2 is formed, so a lone last byte does not make it
        // read before the text.
        if (fin > p && fin[-1] >= 0x80 && !(fin - p >= 2 && latin1NoEspacio(fin - 2, fin))) return false;
    }
    // Empty, or only spaces when trimming: nothing to write, and that counts as done.
    if (p == fin) return true;
    // Kept so that a refusal halfway can take back what was already written; otherwise the
    // fallback in campo would repeat the start of the text.
    const qsizetype inicio = fin_;
    // Room for the worst case (every byte a quote), given back at the end.
    char* const primero = espacio(6 * (fin - p));
    char* out = primero;
    while (p < fin) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (const char* e = entidad(b)) {
                while (*e) *out++ = *e++;
            } else {
                *out++ = static_cast<char>(b);
            }
            ++p;
            continue;
        }
        char32_t u;
        // Starting at C2 leaves out C0 and C1, which could only be overlong forms of ASCII
        // characters.
        if (b >= 0xC2 && b <= 0xDF && fin - p >= 2 && (p[1] & 0xC0) == 0x80) {
            u = ((b & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF && fin - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
                   (b != 0xE0 || p[1] >= 0xA0) && (b != 0xED || p[1] < 0xA0)) {
            // E2 82 AC gives 2000 + 80 + 2C = 20AC in hexadecimal, the euro sign. The condition
            // above refuses overlong forms after E0 and surrogates after ED.
            u = ((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            if ((u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE) {
                fin_ = inicio;
                return false;
            }
            p += 3;
        } else {
            // Four-byte sequences, stray continuation bytes and sequences cut short all end here.
            fin_ = inicio;
            return false;
        }
        *out++ = byteWindows1252(static_cast<char16_t>(u));
    }
    fin_ = inicio + (out - primero);
    return true;
}

// Gives the value unescaped, fit for binding to a query or comparing; TextoCampo is the form for
// the page. A null field gives an invalid QVariant, which historialDocumento relies on.
QVariant ValorCampo(Recordset& rs, const QString& campo) {
    Field& f = rs.Fields(campo);
    if (f.IsNull()) return QVariant();
    if (Ado::IsDateType(f.Type())) return f.Date();
    return f.Value();
}

QString TextoCampo(Recordset& rs, const QString& campo) { return TextoPagina(ValorCampo(rs, campo)); }
QString TextoCampoRecortado(Recordset& rs, const QString& campo) { return TextoPagina(ValorCampo(rs, campo)).trimmed(); }

// FC, 0001, 00000025 and A give "FC 000100000025 A", escaped as a whole.
QString TextoClave(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra) {
    return (iTc + QLatin1Char(' ') + iSucursal + iNumero + QLatin1Char(' ') + iLetra).toHtmlEscaped();
}

// cabecera is kept and called later by inicio and aperturaLista, so whatever it captures must live
// as long as the generator.
GeneradorPagina::GeneradorPagina(DataAccess& db, ErrorReporterFn reporter, CabeceraFn cabecera)
    : db_(db), runner_(QStringLiteral("Generar"), std::move(reporter)), cabecera_(std::move(cabecera)) {}

// Resets the buffer and the line count, removes the old file, runs the body and saves. If the
// removal fails the body is skipped, and the save that follows has an empty buffer.
void GeneradorPagina::Escribir(const QString& ruta, const std::function<bool()>& cuerpo) {
    pagina_.clear();
    pagina_.reserve(64 * 1024);
    cantidadLineas_ = 0;
    numeros_ = CommonTools::NumberWriter();
    // The old page goes first: whatever happens next, the window never shows (nor mails) the
    // page of the previous document.
    const bool sigue = runner_.step([&] {
        if (QFile::exists(ruta) && !QFile::remove(ruta))
            throw BuzonError(75, QStringLiteral("No se pudo reemplazar el archivo %1").arg(ruta));
    });
    if (sigue) cuerpo();
    // Saved even when the routine left: the page keeps what was written before the failure.
    runner_.step([&] { EscribirBytes(ruta, pagina_); });
}

// The text is complete before anything is appended, so an exception inside texto adds no partial
// line and does not raise the count.
bool GeneradorPagina::linea(const std::function<QString()>& texto) {
    return runner_.step([&] {
        const QString s = texto();
        AgregarLineaWindows1252(pagina_, s);
        ++cantidadLineas_;
    });
}

// Leaves the table and its first row open: the caller adds the caption cells and closes the row.
bool GeneradorPagina::aperturaLista(const QString& Titulo, const QDate& hoy) {
    if (!linea([&] { return cabecera_(QStringLiteral("VavoVuzu"), hoy); })) return false;
    if (!linea([&] {
            return QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td ALIGN=center >") +
                   Titulo.toHtmlEscaped() + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
        }))
        return false;
    if (!linea([] { return QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"); })) return false;
    return linea([] { return QStringLiteral("<TR> "); });
}

// The cursor only moves forward, so callers read the rows once, from first to last.
bool GeneradorPagina::abrir(Recordset& rs, const QString& sql, const QVariantList& valores) {
    return runner_.step([&] { db_.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores); });
}

// The callback writes straight into pagina_, so a failure could leave half a line; the page is cut
// back to its earlier length before the exception goes on to the runner. The writer is declared
// inside the try so that it is destroyed before that cut.
bool GeneradorPagina::lineaDirecta(const std::function<void(LineaPagina&)>& escribir) {
    return runner_.step([&] {
        const qsizetype inicio = pagina_.size();
        try {
            LineaPagina l(pagina_, numeros_);
            escribir(l);
            l.marca(QLatin1StringView("\r\n"));
        } catch (...) {
            pagina_.resize(inicio);
            throw;
        }
        ++cantidadLineas_;
    });
}

bool GeneradorPagina::bloque(const QString& sql, const QVariantList& valores, const QString& apertura,
                             const std::function<QString(Recordset&)>& fila, bool siempre, const QString& cierre) {
    return bloqueDirecto(
        sql, valores, apertura, [&](Recordset& rs, LineaPagina& l) { l.texto(fila(rs)); }, siempre, cierre);
}

// With siempre the opening is written before the query runs, and a query without rows just closes
// the table. Without it, no rows means no output at all, heading included. cierre is written only
// after rows, and an empty one leaves the closing to the caller.
bool GeneradorPagina::bloqueDirecto(const QString& sql, const QVariantList& valores, const QString& apertura,
                                    const std::function<void(Recordset&, LineaPagina&)>& fila, bool siempre,
                                    const QString& cierre) {
    Recordset rs;
    if (siempre && !linea([&] { return apertura; })) return false;
    if (!abrir(rs, sql, valores)) return false;
    if (!rs.isOpen() || rs.Eof()) {
        if (siempre) return linea([] { return QStringLiteral("</TABLE>"); });
        return true;
    }
    if (!siempre && !linea([&] { return apertura; })) return false;
    while (rs.isOpen() && !rs.Eof()) {
        if (!lineaDirecta([&](LineaPagina& l) {
                l.marca(QLatin1StringView("<TR VALIGN=TOP>"));
                fila(rs, l);
                l.marca(QLatin1StringView("</TR>"));
            }))
            return false;
        if (!runner_.step([&] { rs.MoveNext(); })) return false;
    }
    if (cierre.isEmpty()) return true;
    return linea([&] { return cierre; });
}

bool GeneradorPagina::inicio(const QString& tituloCabecera, const QDate& hoy) {
    if (!linea([&] { return cabecera_(tituloCabecera, hoy); })) return false;
    return linea([&] {
        return QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
                              "<TR VALIGN=TOP><TD COLSPAN=40 ROWSPAN=2 NOWRAP><FONT SIZE=4 COLOR=0000FF FACE=' Times "
                              "New Roman '><B><I>") +
               Cfg(QStringLiteral("NOMBRE"), nullptr, QStringLiteral("DATOS")).toHtmlEscaped() +
               QStringLiteral("</I></B></FONT></TD> <TD COLSPAN=15> </TD><TD COLSPAN=10><FONT SIZE=1 FACE=' Times "
                              "New Roman'><I>Fecha</I></FONT></TD><TD> </TD> <TD COLSPAN=7 NOWRAP><FONT SIZE=2 "
                              "FACE=' Times New Roman'><I>") +
               hoy.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("</I></FONT></TD> </TR> <TR VALIGN=TOP> </TR> </TABLE>");
    });
}

// Looks up the type's description; when the type has no row the title shows its code instead. With
// description X, branch 0001, number 00000025 and letter A, it reads "X - 000100000025 A".
bool GeneradorPagina::titulo(const QString& tablaTipos, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                             const QString& iLetra) {
    Recordset tipos;
    // The table name is one of the pages' own constants; the type is bound.
    if (!abrir(tipos, QStringLiteral("SELECT DESCRIPCION FROM %1  with(nolock) WHERE CODIGO=?").arg(tablaTipos), {iTc}))
        return false;
    const QString inicioTitulo = QStringLiteral(
        "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0><TR VALIGN=TOP><TD "
        "COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD ALIGN=CENTER COLSPAN=76 "
        "ROWSPAN=2><FONT SIZE=4 FACE=' Times New Roman '><B><I><U>");
    const QString finTitulo = QStringLiteral(
        "</U></I></B></FONT></TD></TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=E8E8E8><TD ALIGN=CENTER "
        "COLSPAN=76><FONT SIZE=2 FACE=' Garamond '>(Detallado)</FONT></TD>");
    const QString clave = (iSucursal + iNumero + QLatin1Char(' ') + iLetra).toHtmlEscaped();
    return linea([&] {
        if (tipos.isOpen() && !tipos.Eof())
            return inicioTitulo + TextoCampo(tipos, QStringLiteral("DESCRIPCION")) + QStringLiteral(" - ") + clave + finTitulo +
                   QStringLiteral("<TD><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                                  "SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                                  "SIZE=1>&nbsp;</FONT></TD></TR>");
        return inicioTitulo + iTc.toHtmlEscaped() + QStringLiteral(" ") + clave + finTitulo + QStringLiteral("</TR></TABLE>");
    });
}

// With porComplemento the actions are also narrowed to the complement of documento, which must
// then stand on a row; otherwise documento is not read.
bool GeneradorPagina::historialDocumento(const QString& tipo, const QString& idCpte, Recordset& documento,
                                         bool porComplemento) {
    QString sql = QStringLiteral(
        "SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES  with(nolock) WHERE TC=? and "
        "IDCOMPROBANTE=?");
    QVariantList valores{tipo, idCpte};
    if (porComplemento) {
        QVariant complemento;
        if (!paso([&] { complemento = ValorCampo(documento, QStringLiteral("IDCOMPLEMENTO")); })) return false;
        // In SQL an equality with null matches no row, so a null complement needs its own IS NULL
        // and binds no value.
        if (complemento.isNull()) {
            sql += QStringLiteral(" AND IDCOMPLEMENTO IS NULL");
        } else {
            sql += QStringLiteral(" AND IDCOMPLEMENTO=?");
            valores << complemento;
        }
    }
    return historial(sql, valores, false);
}

// The query must return TIPO_ACCION, SYSTEMUSER, FECHAHORA, USUARIO and PC, since the rows are
// read by those names. A document without actions gets no heading.
bool GeneradorPagina::historial(const QString& sql, const QVariantList& valores, bool bajaLarga) {
    const QString celda = QStringLiteral("<TD CLASS=TableRowDetalle>");
    const QString fin = QStringLiteral("</TD>");
    return bloque(
        sql, valores,
        QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61></TABLE><br><FONT SIZE=1 FACE=' Times New "
                       "Roman '><B>HISTORIAL DE ACCIONES</B>") +
            kTablaLista +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TIPO ACCION</TD><TD "
                           "CLASS=TableCABDetalle>COMENTARIO</TD><TD CLASS=TableCABDetalle>FECHA HORA</TD><TD "
                           "CLASS=TableCABDetalle>USUARIO</TD><TD CLASS=TableCABDetalle>PC</TD></TR>"),
        [&](Recordset& r) {
            // Read unescaped for the comparison. A, B and M match in either case; another code is
            // shown as it is, escaped at that point and so only once.
            const QString codigo = CommonTools::NullToText(ValorCampo(r, QStringLiteral("TIPO_ACCION")));
            QString etiqueta;
            if (codigo.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
                etiqueta = QStringLiteral("ALTA");
            else if (codigo.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
                etiqueta = bajaLarga ? QStringLiteral("BAJA/MODIFIC") : QStringLiteral("BAJA/MODIF");
            else if (codigo.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
                etiqueta = QStringLiteral("MODIFICACION");
            else
                etiqueta = codigo.toHtmlEscaped();
            return celda + etiqueta + fin + celda + TextoCampo(r, QStringLiteral("SYSTEMUSER")) + fin + celda +
                   TextoCampo(r, QStringLiteral("FECHAHORA")) + fin + celda + TextoCampo(r, QStringLiteral("USUARIO")) + fin +
                   celda + TextoCampo(r, QStringLiteral("PC")) + fin;
        });
}

// fila must stand on a row that has both UNEGOCIO and unegociodescripcion; the method neither
// moves it nor runs a query.
bool GeneradorPagina::unidadNegocio(Recordset& fila) {
    return linea([&] {
        return QStringLiteral("<br> <HR NOSHADE> <font size=2 FACE=' Tahoma ' color=ff000e><b>  Unidad de negocio:  ") +
               TextoCampo(fila, QStringLiteral("UNEGOCIO")) + QStringLiteral(" - ") +
               TextoCampo(fila, QStringLiteral("unegociodescripcion")) + QStringLiteral("</b></font>");
    });
}

bool GeneradorPagina::enlaceAsiento(const QString& enlace) {
    return linea([&] {
        return QStringLiteral("<br> <HR NOSHADE> ") + EnlaceCpte::Ancla(enlace) + QStringLiteral(" [VER ASIENTO] <HR NOSHADE>");
    });
}
