#include "printing/buffers/GeneraAuxiliarInsumos.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "printing/buffers/CorridaBuffer.h"
#include "printing/buffers/LotesDespacho.h"

#include <cmath>

namespace {

constexpr int kLargoDescripcionCorta = 50;

bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString texto(Recordset& rs, const char* campo) { return TextoLeido(rs.Fields(QLatin1String(campo))); }
double numero(Recordset& rs, const char* campo) { return rs.Fields(QLatin1String(campo)).Number(); }

// A description as the forms print it: trimmed and without apostrophes.
QString descripcion(Recordset& rs) { return texto(rs, "Descripcion").trimmed().remove(QLatin1Char('\'')); }

// A money value in its plain text: no grouping, the program's decimal separator, no trailing zeros.
QString textoPlano(double valor) { return CommonTools::NullToText(QVariant(valor)); }

// A bare number as a statement would have carried it: whole numbers as such, so a text column
// stores "21" and not "21.0". A value that is no number stays null.
QVariant numeroDeSentencia(const QVariant& valor) {
    if (valor.isNull()) return valor;
    const double d = valor.toDouble();
    if (std::trunc(d) == d && std::fabs(d) < 1e15) return static_cast<qint64>(d);
    return d;
}
// The same for a text column that holds no Null: a value that is no number is written blank.
QVariant numeroEnTexto(const Field& campo) {
    const QVariant n = numeroDeSentencia(NumeroLeido(campo));
    return n.isNull() ? QVariant(QStringLiteral("")) : n;
}

// Rounded to the money type's four decimals, halves to the even digit.
double aMoneda(double valor) { return std::nearbyint(valor * 10000.0) / 10000.0; }

// Unit price and line total: with VAT added to a registered customer's pro-forma line when the
// configuration asks for it, and to a letter-B invoice or credit note line whose prices were
// stored without VAT; as stored otherwise.
std::pair<QString, QString> precios(const Corrida& c, Recordset& rs) {
    const QString tc = texto(rs, "TC");
    const double importe = numero(rs, "Importe");
    const double sinIva = numero(rs, "Importe_S_IVA");
    const double alicuota = numero(rs, "AlicIVA");
    const bool proforma = c.robaIvaProforma && (igual(tc, "FP") || igual(tc, "NCFP")) &&
                          c.condicionIva.trimmed() == QLatin1String("1") && importe == sinIva && alicuota > 0;
    const bool letraB = !proforma && (igual(tc, "FC") || igual(tc, "NC")) &&
                        texto(rs, "IdComprobante").right(1).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 &&
                        importe == sinIva && alicuota > 0;
    if (proforma || letraB) {
        const double total = numero(rs, "Total");
        return {FmtMoneda(textoPlano(aMoneda(importe + importe * alicuota / 100)), -1, false),
                FmtMoneda(textoPlano(aMoneda(total + total * alicuota / 100)), -1, false)};
    }
    return {FmtMoneda(texto(rs, "Importe"), -1, false), FmtMoneda(texto(rs, "Total"), -1, false)};
}

const QString kColumnasLinea = QStringLiteral(
    "Usuario,TC,IdComprobante,IdComplemento,Tipo,Columna1,Columna2,Columna3,Columna4,Columna5,Columna6,Columna7,"
    "Columna8,Columna9,Columna10,Columna11,Columna12,Columna13,Columna14,Columna15,CANTIDAD_ORIGEN");
const QString kMarcasLinea = QStringLiteral("?,?,?,?,'IN',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?");

}  // namespace

void GeneraAuxiliarInsumos(Corrida& c) {
    Recordset rs;
    // The supplier's article code is printed beside the line unless the timber columns take its
    // place; the article is the key of V_MA_ARTICULOS, so the line gets one code or none.
    const QString proveedor =
        c.maderera ? QString()
                   : QStringLiteral(", (SELECT a.CodigoArtProveedor FROM V_MA_ARTICULOS a "
                                    "WHERE a.IDARTICULO = i.IDARTICULO) AS CodigoArtProveedor_Articulo");
    c.db.OpenRecordset(QStringLiteral("SELECT i.*") + proveedor + QStringLiteral(" FROM V_MV_CPTEINSUMOS i") +
                           kCondicionCpte + QStringLiteral(" ORDER BY ID"),
                       rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, c.filtroCpte());
    LotesDespacho lotes(c);
    if (!rs.Eof()) {
        lotes.Anticipar();
        const QString t = c.tc.trimmed();
        GeneraAuxiliarTitulo(c, igual(t, "PR") || igual(t, "OT")
                                    ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                    : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
    }
    const QString sqlMaderera = QStringLiteral("INSERT INTO AUX_MV_CPTE (") + kColumnasLinea +
                                QStringLiteral(",COLUMNA16,COLUMNA17) VALUES (") + kMarcasLinea +
                                QStringLiteral(",?,?)");
    const QString sqlComun = QStringLiteral("INSERT INTO AUX_MV_CPTE (") + kColumnasLinea +
                             QStringLiteral(",COLUMNA17,Columna16,PiedePagina) VALUES (") + kMarcasLinea +
                             QStringLiteral(",?,?,?)");
    for (; !rs.Eof(); rs.MoveNext()) {
        c.paso([&] {
            const auto [unitario, total] = precios(c, rs);
            const QString clave = lotes.TextosDeLinea(texto(rs, "Nro_Lote"), texto(rs, "Nro_Serie"));
            QVariantList valores = c.claveFila();
            valores << texto(rs, "IdArticulo").trimmed() << descripcion(rs) << texto(rs, "IdUnidad")
                    << texto(rs, "Cantidad") << unitario << total << FmtMoneda(texto(rs, "Importe_S_IVA"), -1, false)
                    << clave.trimmed().left(50) << texto(rs, "Nro_Serie").remove(QLatin1Char('|'))
                    << texto(rs, "PorcDto") << texto(rs, "Impuestos")
                    << textoPlano(CommonTools::ToCurrency(texto(rs, "ControladoPor"))) << texto(rs, "CantidadUd")
                    << texto(rs, "IdUnidadBase") << texto(rs, "Equiv_UDBase")
                    << numeroDeSentencia(NumeroLeido(rs.Fields(QStringLiteral("CANTIDAD_ORIGEN"))));
            if (c.maderera)
                valores << texto(rs, "Ud_Pr") << numeroEnTexto(rs.Fields(QStringLiteral("Importe_Ud")));
            else
                valores << numeroEnTexto(rs.Fields(QStringLiteral("AlicIVA")))
                        << CommonTools::Truncate(descripcion(rs), kLargoDescripcionCorta)
                        << texto(rs, "CodigoArtProveedor_Articulo").trimmed();
            QString falla;
            if (!c.escribir(c.maderera ? sqlMaderera : sqlComun, valores, &falla)) {
                // The one box of the run: a voucher printed without one of its articles must
                // not pass unnoticed.
                Dialogs::MsgBox(QStringLiteral("No se pudo agregar al comprobante la línea del artículo %1: %2")
                                    .arg(texto(rs, "IdArticulo").trimmed(), falla),
                                Dialogs::OKOnly);
            }
            lotes.DespuesDeLaLinea(clave);
        });
    }
    lotes.GeneraAuxiliarLotes();
}

void InsumosPendientesDelPedido(Corrida& c) {
    if (c.comprobanteOrigen.isNull()) return;
    if (!igual(c.tcOrigen, "NP")) return;
    Recordset rs;
    c.db.OpenRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE = ? ORDER BY ID"),
                       rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {c.comprobanteOrigen.toString()});
    if (rs.Eof()) return;
    GeneraAuxiliarTitulo(c, QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    const QString sql = QStringLiteral("INSERT INTO AUX_MV_CPTE (") + kColumnasLinea + QStringLiteral(") VALUES (") +
                        kMarcasLinea + QStringLiteral(")");
    for (; !rs.Eof(); rs.MoveNext()) {
        c.paso([&] {
            // Still pending: the pending view lists the order's article. A lookup that fails
            // leaves the line out rather than print as pending what may have been delivered.
            Recordset pendiente;
            c.db.OpenRecordset(QStringLiteral("SELECT 1 FROM VT_V_MV_Insumos_NPPendiente WHERE TC = 'NP' AND "
                                              "IDCOMPROBANTE = ? AND IDARTICULO = ?"),
                               pendiente, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                               {texto(rs, "IdComprobante"), texto(rs, "IdArticulo")});
            if (pendiente.Eof()) return;
            pendiente.Close();
            QVariantList valores = c.claveFila();
            valores << texto(rs, "IdArticulo").trimmed() << descripcion(rs) << texto(rs, "IdUnidad")
                    << QStringLiteral("0") << FmtMoneda(texto(rs, "Importe"), -1, false)
                    << FmtMoneda(texto(rs, "Total"), -1, false) << FmtMoneda(texto(rs, "Importe_S_IVA"), -1, false)
                    << texto(rs, "Nro_Lote").remove(QLatin1Char('|')).trimmed()
                    << texto(rs, "Nro_Serie").remove(QLatin1Char('|')) << texto(rs, "PorcDto")
                    << texto(rs, "Impuestos") << textoPlano(CommonTools::ToCurrency(texto(rs, "ControladoPor")))
                    << texto(rs, "CantidadUd") << texto(rs, "IdUnidadBase") << texto(rs, "Equiv_UDBase")
                    << numeroDeSentencia(NumeroLeido(rs.Fields(QStringLiteral("Cantidad"))));
            c.escribir(sql, valores);
        });
    }
}
