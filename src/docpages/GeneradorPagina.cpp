#include "docpages/GeneradorPagina.h"

#include <QFile>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "docpages/EnlaceCpte.h"
#include "docpages/clsConsCptesVtas.h"
#include "errors/ErrorInfo.h"
#include "workstation/Clock.h"

const QString kAperturaBloque = QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>");
const QString kTablaLista = QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>");

QString TituloBloque(const QString& nombre) {
    return QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>") + nombre + QStringLiteral("</B>");
}

namespace {

bool hayQueEscapar(const QString& texto) {
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == '<' || u == '>' || u == '&' || u == '"') return true;
    }
    return false;
}

}  // namespace

QString TextoPagina(const QVariant& valor) {
    // An amount's text holds nothing to escape (NullToText writes it without the locale's
    // slow path).
    if (valor.typeId() == QMetaType::Double) return CommonTools::NullToText(valor);
    QString texto = CommonTools::NullToText(valor);
    return hayQueEscapar(texto) ? texto.toHtmlEscaped() : texto;
}

QVariant ValorCampo(Recordset& rs, const QString& campo) {
    Field& f = rs.Fields(campo);
    if (f.IsNull()) return QVariant();
    if (Ado::IsDateType(f.Type())) return f.Date();
    return f.Value();
}

QString TextoCampo(Recordset& rs, const QString& campo) { return TextoPagina(ValorCampo(rs, campo)); }
QString TextoCampoRecortado(Recordset& rs, const QString& campo) { return TextoPagina(ValorCampo(rs, campo)).trimmed(); }

QString TextoClave(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra) {
    return (iTc + QLatin1Char(' ') + iSucursal + iNumero + QLatin1Char(' ') + iLetra).toHtmlEscaped();
}

GeneradorPagina::GeneradorPagina(DataAccess& db, ErrorReporterFn reporter, CabeceraFn cabecera)
    : db_(db), runner_(QStringLiteral("Generar"), std::move(reporter)), cabecera_(std::move(cabecera)) {}

void GeneradorPagina::Escribir(const QString& ruta, const std::function<bool()>& cuerpo) {
    pagina_.clear();
    pagina_.reserve(64 * 1024);
    cantidadLineas_ = 0;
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

bool GeneradorPagina::linea(const std::function<QString()>& texto) {
    return runner_.step([&] {
        const QString s = texto();
        AgregarLineaWindows1252(pagina_, s);
        ++cantidadLineas_;
    });
}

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

bool GeneradorPagina::abrir(Recordset& rs, const QString& sql, const QVariantList& valores) {
    return runner_.step([&] { db_.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores); });
}

bool GeneradorPagina::bloque(const QString& sql, const QVariantList& valores, const QString& apertura,
                             const std::function<QString(Recordset&)>& fila, bool siempre, const QString& cierre) {
    Recordset rs;
    if (siempre && !linea([&] { return apertura; })) return false;
    if (!abrir(rs, sql, valores)) return false;
    if (!rs.isOpen() || rs.Eof()) {
        if (siempre) return linea([] { return QStringLiteral("</TABLE>"); });
        return true;
    }
    if (!siempre && !linea([&] { return apertura; })) return false;
    while (rs.isOpen() && !rs.Eof()) {
        if (!linea([&] {
                // The row's own text is copied once into the scratch line.
                const QString celdas = fila(rs);
                fila_.resize(0);
                fila_ += QLatin1String("<TR VALIGN=TOP>");
                fila_ += celdas;
                fila_ += QLatin1String("</TR>");
                return fila_;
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

bool GeneradorPagina::historialDocumento(const QString& tipo, const QString& idCpte, Recordset& documento,
                                         bool porComplemento) {
    QString sql = QStringLiteral(
        "SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES  with(nolock) WHERE TC=? and "
        "IDCOMPROBANTE=?");
    QVariantList valores{tipo, idCpte};
    if (porComplemento) {
        QVariant complemento;
        if (!paso([&] { complemento = ValorCampo(documento, QStringLiteral("IDCOMPLEMENTO")); })) return false;
        if (complemento.isNull()) {
            sql += QStringLiteral(" AND IDCOMPLEMENTO IS NULL");
        } else {
            sql += QStringLiteral(" AND IDCOMPLEMENTO=?");
            valores << complemento;
        }
    }
    return historial(sql, valores, false);
}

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
