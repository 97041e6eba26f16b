#include "docpages/GeneradorDetalle.h"

#include <QFile>
#include <cmath>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "workstation/Clock.h"

namespace {

// A field's value in the form the page writes: dates as dates (the embedded database stores
// them as text), everything else as read.
QVariant valor(Recordset& rs, const QString& campo) {
    Field& f = rs.Fields(campo);
    if (f.IsNull()) return QVariant();
    if (Ado::IsDateType(f.Type())) return f.Date();
    return f.Value();
}

QString t(Recordset& rs, const QString& campo) { return TextoPagina(valor(rs, campo)); }
QString tt(Recordset& rs, const QString& campo) { return TextoPagina(valor(rs, campo)).trimmed(); }

bool esCobranza(const QString& iTc) {
    for (const char* tc : {"CBCT", "CB", "CBFP"})
        if (iTc.compare(QLatin1String(tc), Qt::CaseInsensitive) == 0) return true;
    return false;
}

const QString kApertura = QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>");
const QString kTablaLineas = QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>");
QString titulo(const char* nombre) {
    return QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>") + QLatin1String(nombre) + QStringLiteral("</B>");
}
const QString kCelda = QStringLiteral("<TD CLASS=TableROWDetalle>");
const QString kCeldaDerecha = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");

}  // namespace

QString TextoPagina(const QVariant& valor) { return CommonTools::NullToText(valor).toHtmlEscaped(); }

struct GeneradorDetalle::Contexto {
    QString iTc, iSucursal, iNumero, iLetra;
    bool EsVenta = false;
    QString tipo;     // the type fitted to its stored width
    QString idCpte;   // branch, number and letter joined
    Recordset cabecera;
    bool hayCabecera = false;
    // The filter of the sales lines by complement; a Null complement selects the lines
    // without one instead of making the statement invalid.
    QString filtroComplemento;
    QVariantList valoresComplemento;
};

GeneradorDetalle::GeneradorDetalle(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor)
    : db_(db), runner_(QStringLiteral("Generar"), std::move(reporter)), escritor_(escritor) {}

bool GeneradorDetalle::linea(const std::function<QString()>& texto) {
    return runner_.step([&] { lineas_ << texto(); });
}

void GeneradorDetalle::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                               const QString& iLetra, bool EsVenta) {
    lineas_.clear();
    Contexto c;
    c.iTc = iTc;
    c.iSucursal = iSucursal;
    c.iNumero = iNumero;
    c.iLetra = iLetra;
    c.EsVenta = EsVenta;
    c.tipo = CommonTools::PadCode(iTc, 4);
    c.idCpte = iSucursal + iNumero + iLetra;
    const QString tc = iTc.toHtmlEscaped(), suc = iSucursal.toHtmlEscaped(), num = iNumero.toHtmlEscaped(),
                  letra = iLetra.toHtmlEscaped();

    // The old page goes first: whatever happens next, the window never shows (nor mails) the
    // page of the previous document.
    bool sigue = runner_.step([&] {
        if (QFile::exists(ruta) && !QFile::remove(ruta))
            throw BuzonError(75, QStringLiteral("No se pudo reemplazar el archivo %1").arg(ruta));
    });

    auto cuerpo = [&]() -> bool {
        const QDateTime ahora = Clock::now();
        if (!linea([&] { return escritor_.getCabeceraHTML(QStringLiteral("BSC001CBTEdetalle"), false, ahora.date()); }))
            return false;
        if (!linea([&] {
                return QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
                                      "<TR VALIGN=TOP><TD COLSPAN=40 ROWSPAN=2 NOWRAP><FONT SIZE=4 COLOR=0000FF FACE=' Times "
                                      "New Roman '><B><I>") +
                       Cfg(QStringLiteral("NOMBRE"), nullptr, QStringLiteral("DATOS")).toHtmlEscaped() +
                       QStringLiteral("</I></B></FONT></TD> <TD COLSPAN=15> </TD><TD COLSPAN=10><FONT SIZE=1 FACE=' Times "
                                      "New Roman'><I>Fecha</I></FONT></TD><TD> </TD> <TD COLSPAN=7 NOWRAP><FONT SIZE=2 "
                                      "FACE=' Times New Roman'><I>") +
                       ahora.date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral("</I></FONT></TD> </TR> <TR VALIGN=TOP> </TR> </TABLE>");
            }))
            return false;

        // Title: the type's name when TA_COMPROBANTES has it, else its code.
        Recordset tipos;
        if (!runner_.step([&] {
                db_.OpenRecordset(QStringLiteral("SELECT DESCRIPCION FROM TA_COMPROBANTES  with(nolock) WHERE CODIGO=?"),
                                  tipos, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {iTc});
            }))
            return false;
        const QString inicioTitulo = QStringLiteral(
            "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0><TR VALIGN=TOP><TD "
            "COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD ALIGN=CENTER COLSPAN=76 "
            "ROWSPAN=2><FONT SIZE=4 FACE=' Times New Roman '><B><I><U>");
        const QString finTitulo = QStringLiteral(
            "</U></I></B></FONT></TD></TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=E8E8E8><TD ALIGN=CENTER "
            "COLSPAN=76><FONT SIZE=2 FACE=' Garamond '>(Detallado)</FONT></TD>");
        if (!linea([&] {
                if (tipos.isOpen() && !tipos.Eof())
                    return inicioTitulo + t(tipos, QStringLiteral("DESCRIPCION")) + QStringLiteral(" - ") + suc + num +
                           QStringLiteral(" ") + letra + finTitulo +
                           QStringLiteral("<TD><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                                          "SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT "
                                          "SIZE=1>&nbsp;</FONT></TD></TR>");
                return inicioTitulo + tc + QStringLiteral(" ") + suc + num + QStringLiteral(" ") + letra + finTitulo +
                       QStringLiteral("</TR></TABLE>");
            }))
            return false;

        if (!runner_.step([&] {
                const QString sql =
                    EsVenta
                        ? QStringLiteral(
                              "SELECT NOMBRE, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, CODIGOPOSTAL, "
                              "FECHA, v_mv_cpte.observaciones,v_mv_cpte.comentarios, v_mv_cpte.TELEFONO, "
                              "MATRICULA,MODELO,SERIE, FECHAESTINICIO,FECHAESTFIN, ma_cuentasadic.contacto, unegocio, "
                              "V_TA_UnidadNegocio.descripcion as unegociodescripcion,ANULADA,v_mv_cpte.IdVendedor, "
                              "v_mv_cpte.IDCOND_CPRA_VTA, importe,v_mv_cpte.cotizacion, V_MV_Cpte.importe_s_iva, "
                              "V_MV_Cpte.porcdescuento1, V_MV_Cpte.impdescuento1 , V_MV_Cpte.porcdescuento2, "
                              "V_MV_Cpte.impdescuento2 , V_MV_Cpte.porcdescuento3, V_MV_Cpte.impdescuento3, "
                              "V_MV_Cpte.porcdescuento4, V_MV_Cpte.impdescuento4, V_MV_Cpte.ImporteImpuestosInternos,     "
                              "V_MV_Cpte.AlicIva,V_MV_Cpte.AlicIva2,V_MV_Cpte.AlicIva3,V_MV_Cpte.AlicIva4, "
                              "V_MV_Cpte.ImporteIva,v_mv_cpte.AlicIvaRec, "
                              "V_MV_Cpte.ImporteIvaRec,V_MV_Cpte.ImporteIva2,V_MV_Cpte.ImpIVA3,V_MV_Cpte.ImpIVA4,v_mv_cpte."
                              "MONEDA,RETIVA_IMPORTE,RETGAN_IMPORTE,RETIBR_IMPORTE"
                              " FROM V_MV_Cpte  with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON V_MV_Cpte.CUENTA = "
                              "MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON V_MV_Cpte.UNEGOCIO = "
                              "V_TA_UnidadNegocio.Codigo WHERE V_MV_Cpte.TC=? and V_MV_Cpte.idcomprobante=? order by id ")
                        : QStringLiteral(
                              "SELECT NOMBRE, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, "
                              "c_mv_cpte.comentarios, c_mv_cpte.OBSERVACIONES,  c_mv_cpte.TELEFONO,  "
                              "ma_cuentasadic.contacto, unegocio, V_TA_UnidadNegocio.descripcion as "
                              "unegociodescripcion,ANULADA, importe, c_mv_cpte.cotizacion,c_mv_Cpte.importe_s_iva, "
                              "c_mv_Cpte.porcdescuento1, c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, "
                              "c_mv_Cpte.impdescuento2 , c_mv_Cpte.porcdescuento3, c_mv_Cpte.impdescuento3, "
                              "c_mv_Cpte.porcdescuento4, c_mv_Cpte.impdescuento4, c_mv_Cpte.ImporteImpuestosInternos, "
                              "C_MV_Cpte.AlicIva,C_MV_Cpte.AlicIva2,   c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, "
                              "c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2"
                              " FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON C_MV_Cpte.CUENTA = "
                              "MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = "
                              "V_TA_UnidadNegocio.Codigo WHERE  C_MV_Cpte.TC=? and C_MV_Cpte.idcomprobante=?");
                db_.OpenRecordset(sql, c.cabecera, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {c.tipo, c.idCpte});
                c.hayCabecera = !c.cabecera.Eof();
            }))
            return false;

        if (c.hayCabecera) {
            if (EsVenta) {
                const QVariant complemento = valor(c.cabecera, QStringLiteral("IDCOMPLEMENTO"));
                if (complemento.isNull()) {
                    c.filtroComplemento = QStringLiteral(" and idcomplemento IS NULL");
                } else {
                    c.filtroComplemento = QStringLiteral(" and idcomplemento=?");
                    c.valoresComplemento = {complemento};
                }
            }
            for (auto bloqueFn : {&GeneradorDetalle::cabecera, &GeneradorDetalle::insumos, &GeneradorDetalle::tareas,
                                  &GeneradorDetalle::observaciones})
                if (!(this->*bloqueFn)(c)) return false;
            if (esCobranza(iTc) && !mediosDePago(c)) return false;
            if (!totales(c)) return false;
        }
        if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
        return linea([] { return QStringLiteral("</body></html>"); });
    };
    if (sigue) cuerpo();
    // Saved even when the routine left: the page keeps what was written before the failure.
    runner_.step([&] { EscribirLineasWindows1252(ruta, lineas_); });
}

bool GeneradorDetalle::cabecera(Contexto& c) {
    Recordset& r = c.cabecera;
    const QString tc = c.iTc.toHtmlEscaped(), id = c.idCpte.toHtmlEscaped();
    if (!linea([&] {
            return QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD><TD "
                                  "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                   t(r, QStringLiteral("NOMBRE")) +
                   QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") + t(r, QStringLiteral("CUENTA")) +
                   QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>") + tc + QStringLiteral(" ") + id +
                   QStringLiteral("</B></TD>");
        }))
        return false;
    if (!linea([&] {
            return QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>") +
                   (c.EsVenta ? t(r, QStringLiteral("IDCOMPLEMENTO")) : QString()) + QStringLiteral("</TD></TR>");
        }))
        return false;
    bool anulada = false;
    if (!runner_.step([&] { anulada = r.Fields(QStringLiteral("ANULADA")).Number() != 0; })) return false;
    if (anulada && !linea([] {
            return QStringLiteral("<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante ANULADO</TD></TR>");
        }))
        return false;
    if (!linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD><TD  "
                                  "class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                   t(r, QStringLiteral("DOMICILIO")) +
                   QStringLiteral("</TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD><TD "
                                  "class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                   t(r, QStringLiteral("LOCALIDAD")) +
                   QStringLiteral("</TD><TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD><TD "
                                  "class=TableCabeceraValor COLSPAN=4 NOWRAP>") +
                   t(r, QStringLiteral("CODIGOPOSTAL")) +
                   QStringLiteral("</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD><TD "
                                  "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                   t(r, QStringLiteral("FECHA")) + QStringLiteral("</TD></TR>");
        }))
        return false;
    if (!linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD><TD "
                                  "class=TableCabeceraValor COLSPAN=1><B>") +
                   t(r, QStringLiteral("comentarios")) +
                   QStringLiteral("</B></TD><TD class=TableCabeceraValor COLSPAN=1><B>") + t(r, QStringLiteral("observaciones")) +
                   QStringLiteral("</B></TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption "
                                  "COLSPAN=4><B>Contacto:</B></TD><TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>") +
                   t(r, QStringLiteral("contacto")) +
                   QStringLiteral("</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD><TD "
                                  "COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                   t(r, QStringLiteral("TELEFONO")) + QStringLiteral("</TD><TD COLSPAN=3> </TD>");
        }))
        return false;
    if (!linea([&] {
            if (!c.EsVenta) return QStringLiteral("</TR>");
            return QStringLiteral("<TD class=TableCabeceraCaption COLSPAN=7><B><I>Inicio</I></B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                   t(r, QStringLiteral("FECHAESTINICIO")) + QStringLiteral("</FONT></TD></TR>");
        }))
        return false;
    if (c.EsVenta && !linea([&] {
            return QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Matrícula:</B></TD><TD "
                                  "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>") +
                   t(r, QStringLiteral("MATRICULA")) +
                   QStringLiteral(" </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Modelo:</B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=6>") +
                   t(r, QStringLiteral("MODELO")) +
                   QStringLiteral("</TD><TD class=TableCabeceraCaption COLSPAN=4><B>Serie:</B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=10>") +
                   t(r, QStringLiteral("SERIE")) +
                   QStringLiteral("</TD><TD class=TableCabeceraCaption COLSPAN=7><B>Vence:</B></TD><TD COLSPAN=2> </TD><TD "
                                  "class=TableCabeceraValor COLSPAN=9 NOWRAP>") +
                   t(r, QStringLiteral("FECHAESTFIN")) + QStringLiteral("</TD></TR> ");
        }))
        return false;
    if (!linea([] { return QStringLiteral("</TABLE>"); })) return false;
    if (!c.EsVenta) return true;
    return linea([&] {
        const QString vendedor = CommonTools::NullToText(valor(r, QStringLiteral("IdVendedor")));
        const QString condicion = CommonTools::NullToText(valor(r, QStringLiteral("IDCOND_CPRA_VTA")));
        const QString nombre = TextoPagina(
            db_.LookupValue(QStringLiteral("v_ta_vendedores"), vendedor, QStringLiteral("Nombre"), QStringLiteral("IdVendedor"), 8));
        const QString descripcion = TextoPagina(db_.LookupValue(QStringLiteral("v_ta_cpra_vta"), condicion,
                                                                QStringLiteral("Descripcion"), QStringLiteral("IdCond_Cpra_Vta"), 8));
        return QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Vendedor:</B></TD><TD "
                              "COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>") +
               vendedor.toHtmlEscaped() + QStringLiteral(" ") + nombre +
               QStringLiteral(" </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Cond. Venta:</B></TD><TD COLSPAN=2> </TD><TD "
                              "class=TableCabeceraValor COLSPAN=6>") +
               condicion.toHtmlEscaped() + QStringLiteral(" ") + descripcion + QStringLiteral("</TD></TR> </TABLE>");
    });
}

bool GeneradorDetalle::bloque(Contexto&, const QString& sql, const QVariantList& valores, const QString& apertura,
                              const std::function<QString(Recordset&)>& fila, bool siempre) {
    Recordset rs;
    if (siempre && !linea([&] { return apertura; })) return false;
    if (!runner_.step([&] { db_.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores); })) return false;
    if (!rs.isOpen() || rs.Eof()) {
        if (siempre) return linea([] { return QStringLiteral("</TABLE>"); });
        return true;
    }
    if (!siempre && !linea([&] { return apertura; })) return false;
    while (rs.isOpen() && !rs.Eof()) {
        if (!linea([&] { return QStringLiteral("<TR VALIGN=TOP>") + fila(rs) + QStringLiteral("</TR>"); })) return false;
        if (!runner_.step([&] { rs.MoveNext(); })) return false;
    }
    return linea([] { return QStringLiteral("</TABLE>"); });
}

bool GeneradorDetalle::insumos(Contexto& c) {
    QVariantList valores{c.tipo, c.idCpte};
    if (c.EsVenta) {
        valores += c.valoresComplemento;
        return bloque(
            c,
            QStringLiteral("SELECT IDARTICULO,DESCRIPCION,ALICIVA,IMPORTE_S_IVA,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,IMPORTEDTO from "
                           "V_MV_CPTEInsumos  with(nolock) WHERE TC=? and idcomprobante=?") +
                c.filtroComplemento + QStringLiteral(" order by V_MV_CPTEInsumos.id"),
            valores,
            kApertura + titulo("INSUMOS") + kTablaLineas +
                QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                               "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle>ALICUOTA</TD><TD "
                               "CLASS=TableCABDetalle>NETO</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD CLASS=TableCABDetalle "
                               "ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD><TD "
                               "CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
            [](Recordset& r) {
                // Columns by position: this row is the page's hot loop (thousands of lines).
                auto v = [&r](int i) {
                    Field& f = r.Fields(i);
                    return f.IsNull() ? QVariant() : f.Value();
                };
                // The net amount of a line without unit amount or quantity is left empty: the
                // line itself stays on the page.
                QString neto;
                const QVariant unitario = v(3), cantidad = v(5);
                if (!unitario.isNull() && !cantidad.isNull()) {
                    const double producto = CommonTools::ToCurrency(CommonTools::NullToText(unitario)) *
                                            CommonTools::ToCurrency(CommonTools::NullToText(cantidad));
                    neto = CommonTools::NullToText(std::round(producto * 10000.0) / 10000.0);
                }
                const QString cierre = QStringLiteral("</TD>");
                QString fila;
                fila.reserve(512);
                fila += QStringLiteral("<TD CLASS=TableROWDetalle>   <font color=BLACK>");
                fila += TextoPagina(v(0)).trimmed();
                fila += QStringLiteral("</TD><TD CLASS=TableROWDetalle> <font color=BLACK>");
                fila += TextoPagina(v(1)).trimmed();
                fila += QStringLiteral(" </TD>");
                fila += kCelda;
                fila += TextoPagina(v(2));
                fila += cierre;
                fila += kCelda;
                fila += neto;
                fila += cierre;
                fila += kCelda;
                fila += TextoPagina(v(4));
                fila += cierre;
                for (int i : {5, 6, 8, 7}) {
                    fila += kCeldaDerecha;
                    fila += TextoPagina(v(i));
                    fila += cierre;
                }
                return fila;
            },
            false);
    }
    return bloque(
        c,
        QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL from C_mv_CPTEInsumos  with(nolock) WHERE "
                       "TC=? and idcomprobante=?"),
        valores,
        kApertura + titulo("INSUMOS") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                           "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD><TD CLASS=TableCABDetalle "
                           "ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD><TD CLASS=TableCABDetalle "
                           "ALIGN=RIGHT >TOTAL</TD></TR>"),
        [](Recordset& r) {
            return QStringLiteral("<TD CLASS=TableROWDetalle>  <font color=BLACK>") + tt(r, QStringLiteral("IDARTICULO")) +
                   QStringLiteral(" </TD><TD CLASS=TableROWDetalle> <font color=BLACK>") + tt(r, QStringLiteral("DESCRIPCION")) +
                   QStringLiteral(" </TD>") + kCelda + t(r, QStringLiteral("IDUNIDAD")) + QStringLiteral("</TD>") + kCeldaDerecha +
                   t(r, QStringLiteral("CANTIDAD")) + QStringLiteral("</TD>") + kCeldaDerecha + t(r, QStringLiteral("IMPORTE")) +
                   QStringLiteral("</TD>") + kCeldaDerecha + t(r, QStringLiteral("TOTAL")) + QStringLiteral("</TD>");
        },
        false);
}

bool GeneradorDetalle::tareas(Contexto& c) {
    QVariantList valores{c.tipo, c.idCpte};
    QString sql = QStringLiteral("SELECT IDTAREA,DESCRIPCION,HORAS,VALORHORA,TOTAL from ") +
                  (c.EsVenta ? QStringLiteral("V_MV_CPTETareas") : QStringLiteral("C_mv_CPTETareas")) +
                  QStringLiteral("  with(nolock) WHERE TC=? and idcomprobante=?");
    if (c.EsVenta) {
        sql += c.filtroComplemento;
        valores += c.valoresComplemento;
    }
    return bloque(
        c, sql, valores,
        kApertura + titulo("TAREAS") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD><TD "
                           "CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >HORAS</TD><TD "
                           "CLASS=TableCABDetalle ALIGN=RIGHT >VALOR</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>"),
        [](Recordset& r) {
            // Hours are kept in minutes; shown as hours with two decimals, straight from the
            // number (never through regional text). No minutes: an empty cell.
            Field& horas = r.Fields(QStringLiteral("HORAS"));
            const QString textoHoras =
                horas.IsNull() ? QString() : QString::number(horas.Number() / 60.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
            return QStringLiteral("<TD CLASS=TableROWDetalle>   ") + tt(r, QStringLiteral("IDTAREA")) +
                   QStringLiteral(" </TD><TD CLASS=TableROWDetalle> ") + tt(r, QStringLiteral("DESCRIPCION")) +
                   QStringLiteral(" </TD>") + kCeldaDerecha + textoHoras + QStringLiteral("</TD>") + kCeldaDerecha +
                   t(r, QStringLiteral("VALORHORA")) + QStringLiteral("</TD>") + kCeldaDerecha + t(r, QStringLiteral("TOTAL")) +
                   QStringLiteral("</TD>");
        },
        false);
}

bool GeneradorDetalle::observaciones(Contexto& c) {
    QVariantList valores{c.tipo, c.idCpte};
    QString sql = QStringLiteral("SELECT TIPO_OBS,OBSERVACION,IMPORTE from ") +
                  (c.EsVenta ? QStringLiteral("V_MV_CPTE_Observ") : QStringLiteral("C_mv_CPTE_Observ")) +
                  QStringLiteral("  with(nolock) WHERE TC=? and idcomprobante=?");
    if (c.EsVenta) {
        sql += c.filtroComplemento;
        valores += c.valoresComplemento;
    }
    return bloque(
        c, sql, valores,
        kApertura + titulo("OBSERVACIONES") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>TIPO</TD><TD "
                           "CLASS=TableCABDetalle>OBSERVACIONES</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [](Recordset& r) {
            return QStringLiteral("<TD CLASS=TableROWDetalle>  ") + tt(r, QStringLiteral("TIPO_OBS")) + QStringLiteral(" </TD>") +
                   kCelda + t(r, QStringLiteral("OBSERVACION")) + QStringLiteral("</TD>") + kCeldaDerecha +
                   t(r, QStringLiteral("IMPORTE")) + QStringLiteral("</TD>");
        },
        false);
}

bool GeneradorDetalle::mediosDePago(Contexto& c) {
    // The instalments text is built with CONCAT and a whole number, so both dialects read
    // "Cuotas: 3" (a "+" of text and number adds them on SQLite).
    return bloque(
        c,
        QStringLiteral("SELECT A.[DEBE-HABER] AS DH  , a.VENCIMIENTO , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 "
                       "then CONCAT('Cuotas: ', cast(a.TJ_Cuotas as int)) Else a.NroComprobanteBancario end As observaciones \r\n"
                       "from mv_asientos a inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC=? and sucursal=? and numero = ? "
                       "and letra = ? and secuencia > 1  "),
        {c.tipo, c.iSucursal, c.iNumero, c.iLetra},
        kApertura + titulo("MEDIOS DE PAGOS") + kTablaLineas +
            QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>TIPO</TD><TD "
                           "CLASS=TableCABDetalle>DETALLE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>"),
        [](Recordset& r) {
            const bool haber = CommonTools::NullToText(valor(r, QStringLiteral("DH"))).compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
            return QStringLiteral("<TD CLASS=TableROWDetalle>  ") + tt(r, QStringLiteral("descripcion")) +
                   QStringLiteral(" </TD>") + kCelda + t(r, QStringLiteral("observaciones")) + QStringLiteral(" ") +
                   t(r, QStringLiteral("VENCIMIENTO")) + QStringLiteral("</TD>") + kCeldaDerecha +
                   (haber ? QStringLiteral("-") : QString()) + t(r, QStringLiteral("importe")) + QStringLiteral("</TD>");
        },
        true);
}

bool GeneradorDetalle::totales(Contexto& c) {
    Recordset& r = c.cabecera;
    QString moneda = QStringLiteral("$");
    if (c.EsVenta && !runner_.step([&] {
            const QVariant codigo = valor(r, QStringLiteral("MONEDA"));
            if (codigo.isNull()) return;
            moneda = TextoPagina(db_.LookupValue(QStringLiteral("ta_monedas"), CommonTools::NullToText(codigo),
                                                 QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8));
        }))
        return false;
    const QString vacia = QStringLiteral("<td class=TableCABpIE ></td>");
    auto descuento = [&](int n, const char* porc, const char* imp) {
        return QStringLiteral("<td class=TableCABpIE >%1 (").arg(n) + t(r, QLatin1String(porc)) + QStringLiteral(") % ") +
               t(r, QLatin1String(imp)) + QStringLiteral(" $</td>");
    };
    if (!linea([&] {
            // A withholding without value counts as none: one Null must not blank the taxes.
            QString impuestos;
            double suma = r.Fields(QStringLiteral("ImporteImpuestosInternos")).Number();
            if (c.EsVenta)
                for (const char* campo : {"RetIVA_importe", "RETIBR_Importe", "RetGan_Importe"})
                    suma += r.Fields(QLatin1String(campo)).Number();
            impuestos = CommonTools::NullToText(suma);
            return QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 "
                                  "CELLPADDING=0><tr BGCOLOR=C0C0C0><td class=TableCABpIE > <B> SUBTOTAL:   </B></td><td "
                                  "class=TableCABpIE> <B> DESCUENTOS:   </B></td><td class=TableCABpIE> <B> IMPUESTOS:   "
                                  "</B></td><td class=TableCABpIE> <B> IVA:   </B></td><td class=TableCABpIE> <B> IVA RECARGO:   "
                                  "</B></td><td class=TableCABpIE ALIGN=right> <B> TOTAL ") +
                   moneda + QStringLiteral(" </B></td></tr><TR><td class=TableCABpIE ALIGN=CENTER >") +
                   t(r, QStringLiteral("Importe_S_IVA")) + QStringLiteral("</td>") + descuento(1, "PORCDESCUENTO1", "ImpDescuento1") +
                   QStringLiteral("<td class=TableCABpIE ALIGN=CENTER >") + impuestos + QStringLiteral("</td>") +
                   QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>") + t(r, QStringLiteral("AlicIVA")) + QStringLiteral("% ") +
                   t(r, QStringLiteral("ImporteIVA")) + QStringLiteral("</td><td class=TableCABpIE ALIGN=CENTER>(") +
                   t(r, QStringLiteral("AlicIvaRec")) + QStringLiteral(") % ") + t(r, QStringLiteral("ImporteIVAREC")) +
                   QStringLiteral(" $</td><td class=TableCABpIE ALIGN=right><B>") + t(r, QStringLiteral("Importe")) +
                   QStringLiteral("</B></td></tr><TR>") + vacia + descuento(2, "PORCDESCUENTO2", "IMPDESCUENTO2") + vacia +
                   QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>") + t(r, QStringLiteral("alicIVA2")) + QStringLiteral("% ") +
                   t(r, QStringLiteral("ImporteIva2")) +
                   QStringLiteral("</td><td class=TableCABpIE></td><td class=TableCABpIE></td></tr><TR>");
        }))
        return false;
    auto fila = [&](int n, const char* porc, const char* imp, const char* alic, const char* impIva) {
        QString iva = QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>");
        if (c.EsVenta) iva += t(r, QLatin1String(alic)) + QStringLiteral("% ") + t(r, QLatin1String(impIva));
        iva += QStringLiteral("</td>");
        return vacia + descuento(n, porc, imp) + vacia + iva + QStringLiteral("<td class=TableCABpIE></td><td class=TableCABpIE></td>");
    };
    if (!linea([&] { return fila(3, "PORCDESCUENTO3", "IMPDESCUENTO3", "alicIVA3", "impIva3") + QStringLiteral("</tr><TR>"); }))
        return false;
    return linea([&] {
        return fila(4, "PORCDESCUENTO4", "impdescuento4", "alicIVA4", "impIva4") +
               QStringLiteral("</tr></table> <hr HEIGHT=3 NOSHADE>");
    });
}
