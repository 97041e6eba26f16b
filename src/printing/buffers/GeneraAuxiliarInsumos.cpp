#include "printing/buffers/GeneraAuxiliarInsumos.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "printing/buffers/CorridaBuffer.h"
#include "printing/buffers/LotesDespacho.h"

#include <array>
#include <cmath>
#include <deque>
#include <exception>
#include <vector>

namespace {

constexpr int kLargoDescripcionCorta = 50;

bool mismoTexto(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString texto(Recordset& rs, const char* campo) { return TextoLeido(rs.Fields(QLatin1String(campo))); }

// A description as the forms print it: trimmed and without apostrophes.
QString descripcion(const QString& leida) { return leida.trimmed().remove(QLatin1Char('\'')); }
QString descripcion(Recordset& rs) { return descripcion(texto(rs, "Descripcion")); }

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
QVariant numeroEnTexto(const QVariant& leido) {
    const QVariant n = numeroDeSentencia(NumeroLeido(leido));
    return n.isNull() ? QVariant(QStringLiteral("")) : n;
}

// Rounded to the money type's four decimals, halves to the even digit.
double aMoneda(double valor) { return std::nearbyint(valor * 10000.0) / 10000.0; }

// The columns of a supply line the buffer shows.
enum Columna {
    kTC, kIdComprobante, kImporte, kImporteSinIva, kAlicIva, kTotal, kNroLote, kNroSerie, kIdArticulo,
    kDescripcion, kIdUnidad, kCantidad, kPorcDto, kImpuestos, kControladoPor, kCantidadUd, kIdUnidadBase,
    kEquivUdBase, kCantidadOrigen, kUdPr, kImporteUd, kCodigoProveedor, kColumnas
};
constexpr const char* kNombres[kColumnas] = {
    "TC", "IdComprobante", "Importe", "Importe_S_IVA", "AlicIVA", "Total", "Nro_Lote", "Nro_Serie", "IdArticulo",
    "Descripcion", "IdUnidad", "Cantidad", "PorcDto", "Impuestos", "ControladoPor", "CantidadUd", "IdUnidadBase",
    "Equiv_UDBase", "CANTIDAD_ORIGEN", "Ud_Pr", "Importe_Ud", "CodigoArtProveedor_Articulo"};

// The voucher's supply lines as read, each value read once: the lines' batch keys are known
// before the first line is written (their dispatch records are then read in one query) and
// each line's texts are made from values in hand. The columns are found by name once; a
// column the query lacks raises the recordset's own error where a line asks for it.
class LineasLeidas {
public:
    LineasLeidas(Recordset& rs, bool maderera) : rs_(rs) {
        for (int i = 0; i < kColumnas; ++i) {
            // Only the columns the line's layout prints are read.
            const bool usada = maderera ? i != kCodigoProveedor : i != kUdPr && i != kImporteUd;
            const QLatin1String nombre(kNombres[i]);
            if (usada && rs.hasField(nombre)) campos_[i] = &rs.Fields(nombre);
        }
    }

    // Reads the rows up to the end. A failed read ends the reading: the lines read before it
    // still print, and the failure is raised after them (`RelanzarFalla`).
    void Leer() {
        try {
            for (; !rs_.Eof(); rs_.MoveNext()) {
                Fila fila;
                for (int i = 0; i < kColumnas; ++i)
                    if (campos_[i]) fila.valores[i] = campos_[i]->Value();
                if (campos_[kNroLote] && campos_[kNroSerie]) {
                    fila.lote.nroLote = CommonTools::NullToText(fila.valores[kNroLote]);
                    fila.lote.clave = LotesDespacho::ClaveDeLinea(
                        fila.lote.nroLote, CommonTools::NullToText(fila.valores[kNroSerie]));
                }
                filas_.push_back(std::move(fila));
            }
        } catch (const BuzonError&) {
            falla_ = std::current_exception();
        }
    }
    void RelanzarFalla() const {
        if (falla_) std::rethrow_exception(falla_);
    }

    size_t Cantidad() const { return filas_.size(); }
    // The lines' batches, for reading their dispatch records ahead (none when the query lacks
    // the batch columns: the lines then fail on their own).
    std::vector<LotesDespacho::LoteDeLinea> Lotes() const {
        std::vector<LotesDespacho::LoteDeLinea> lotes;
        if (!campos_[kNroLote] || !campos_[kNroSerie]) return lotes;
        lotes.reserve(filas_.size());
        for (const Fila& f : filas_) lotes.push_back(f.lote);
        return lotes;
    }

    const QVariant& Valor(size_t linea, Columna c) const {
        if (!campos_[c]) rs_.Fields(QLatin1String(kNombres[c]));  // raises: no such column
        return filas_[linea].valores[c];
    }
    QString Texto(size_t linea, Columna c) const { return CommonTools::NullToText(Valor(linea, c)); }
    // As the field's Number(): 0 for Null or a text that is no number.
    double Numero(size_t linea, Columna c) const { return Valor(linea, c).toDouble(); }
    const LotesDespacho::LoteDeLinea& Lote(size_t linea) const {
        Valor(linea, kNroLote);
        Valor(linea, kNroSerie);
        return filas_[linea].lote;
    }

private:
    struct Fila {
        std::array<QVariant, kColumnas> valores;
        LotesDespacho::LoteDeLinea lote;
    };
    Recordset& rs_;
    std::array<Field*, kColumnas> campos_{};
    std::deque<Fila> filas_;  // grows without moving the lines read
    std::exception_ptr falla_;
};

// Unit price and line total: with VAT added to a registered customer's pro-forma line when the
// configuration asks for it, and to a letter-B invoice or credit note line whose prices were
// stored without VAT; as stored otherwise.
std::pair<QString, QString> precios(const Corrida& c, const FormatoMoneda& moneda, const LineasLeidas& l, size_t i) {
    const QString tc = l.Texto(i, kTC);
    const double importe = l.Numero(i, kImporte);
    const double sinIva = l.Numero(i, kImporteSinIva);
    const double alicuota = l.Numero(i, kAlicIva);
    const bool proforma = c.robaIvaProforma && (mismoTexto(tc, "FP") || mismoTexto(tc, "NCFP")) &&
                          c.condicionIva.trimmed() == QLatin1String("1") && importe == sinIva && alicuota > 0;
    const bool letraB = !proforma && (mismoTexto(tc, "FC") || mismoTexto(tc, "NC")) &&
                        l.Texto(i, kIdComprobante).right(1).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 &&
                        importe == sinIva && alicuota > 0;
    if (proforma || letraB) {
        const double total = l.Numero(i, kTotal);
        return {moneda.texto(textoPlano(aMoneda(importe + importe * alicuota / 100)), false),
                moneda.texto(textoPlano(aMoneda(total + total * alicuota / 100)), false)};
    }
    return {moneda.texto(l.Texto(i, kImporte), false), moneda.texto(l.Texto(i, kTotal), false)};
}

// The columns of a supply line; the timber trade's unit columns, or the VAT rate, short
// description and supplier's code, follow them.
QStringList columnasLinea(bool maderera, bool extra = true) {
    QStringList columnas = {QStringLiteral("Usuario"),   QStringLiteral("TC"),        QStringLiteral("IdComprobante"),
                            QStringLiteral("IdComplemento"), QStringLiteral("Tipo"),  QStringLiteral("Columna1"),
                            QStringLiteral("Columna2"),  QStringLiteral("Columna3"),  QStringLiteral("Columna4"),
                            QStringLiteral("Columna5"),  QStringLiteral("Columna6"),  QStringLiteral("Columna7"),
                            QStringLiteral("Columna8"),  QStringLiteral("Columna9"),  QStringLiteral("Columna10"),
                            QStringLiteral("Columna11"), QStringLiteral("Columna12"), QStringLiteral("Columna13"),
                            QStringLiteral("Columna14"), QStringLiteral("Columna15"), QStringLiteral("CANTIDAD_ORIGEN")};
    if (!extra) return columnas;
    if (maderera)
        columnas << QStringLiteral("COLUMNA16") << QStringLiteral("COLUMNA17");
    else
        columnas << QStringLiteral("COLUMNA17") << QStringLiteral("Columna16") << QStringLiteral("PiedePagina");
    return columnas;
}
constexpr int kColumnaArticulo = 5;  // Columna1

// Supply lines written together (the run's rows of other columns go first): a statement a line
// costs the run about as much as the line itself. A refused line is lost alone and logged; a
// voucher's own line also shows its box (`avisar`): a voucher printed without one of its
// articles must not pass unnoticed.
BatchInserter lineasJuntas(Corrida& c, const QStringList& columnas, bool avisar) {
    c.escribirFilas();
    return BatchInserter(c.db, QStringLiteral("AUX_MV_CPTE"), columnas,
                         [&c, avisar](const QVariantList& fila, const BuzonError& e) {
                             c.registrar(e);
                             if (!avisar) return;
                             Dialogs::MsgBox(QStringLiteral("No se pudo agregar al comprobante la línea del artículo %1: %2")
                                                 .arg(fila.value(kColumnaArticulo).toString(), e.info().description),
                                             Dialogs::OKOnly);
                         });
}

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
    LineasLeidas lineas(rs, c.maderera);
    lineas.Leer();
    LotesDespacho lotes(c);
    if (lineas.Cantidad() > 0) {
        lotes.Anticipar(lineas.Lotes());
        const QString t = c.tc.trimmed();
        GeneraAuxiliarTitulo(c, mismoTexto(t, "PR") || mismoTexto(t, "OT")
                                    ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                    : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
    }
    BatchInserter enEspera = lineasJuntas(c, columnasLinea(c.maderera), true);
    lotes.AntesDeEscribir([&enEspera] { enEspera.flush(); });
    // The same for every line of the run: the amounts' format and the row's key.
    const FormatoMoneda moneda(-1);
    const QVariantList claveFila = c.claveFila();
    for (size_t i = 0; i < lineas.Cantidad(); ++i) {
        c.paso([&] {
            const auto [unitario, total] = precios(c, moneda, lineas, i);
            const LotesDespacho::LoteDeLinea& lote = lineas.Lote(i);
            const QString clave = lotes.TextosDeLinea(lote.nroLote, lote.clave);
            const QString articulo = lineas.Texto(i, kIdArticulo).trimmed();
            QVariantList valores;
            valores.reserve(claveFila.size() + 19);
            valores << claveFila << QStringLiteral("IN") << articulo;
            const QString descripcionLinea = descripcion(lineas.Texto(i, kDescripcion));
            valores << descripcionLinea << lineas.Texto(i, kIdUnidad) << lineas.Texto(i, kCantidad) << unitario
                    << total << moneda.texto(lineas.Texto(i, kImporteSinIva), false) << clave.trimmed().left(50)
                    << lineas.Texto(i, kNroSerie).remove(QLatin1Char('|')) << lineas.Texto(i, kPorcDto)
                    << lineas.Texto(i, kImpuestos)
                    << textoPlano(CommonTools::ToCurrency(lineas.Texto(i, kControladoPor)))
                    << lineas.Texto(i, kCantidadUd) << lineas.Texto(i, kIdUnidadBase)
                    << lineas.Texto(i, kEquivUdBase) << numeroDeSentencia(NumeroLeido(lineas.Valor(i, kCantidadOrigen)));
            if (c.maderera)
                valores << lineas.Texto(i, kUdPr) << numeroEnTexto(lineas.Valor(i, kImporteUd));
            else
                valores << numeroEnTexto(lineas.Valor(i, kAlicIva))
                        << CommonTools::Truncate(descripcionLinea, kLargoDescripcionCorta)
                        << lineas.Texto(i, kCodigoProveedor).trimmed();
            SinNulos(valores);
            enEspera.add(std::move(valores));
            lotes.DespuesDeLaLinea(clave);
        });
    }
    enEspera.flush();
    lineas.RelanzarFalla();
    lotes.GeneraAuxiliarLotes();
}

void InsumosPendientesDelPedido(Corrida& c) {
    if (c.comprobanteOrigen.isNull()) return;
    if (!mismoTexto(c.tcOrigen, "NP")) return;
    Recordset rs;
    c.db.OpenRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE = ? ORDER BY ID"),
                       rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {c.comprobanteOrigen.toString()});
    if (rs.Eof()) return;
    GeneraAuxiliarTitulo(c, QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    BatchInserter lineasPendientes = lineasJuntas(c, columnasLinea(false, false), false);
    const FormatoMoneda moneda(-1);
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
            valores << QStringLiteral("IN") << texto(rs, "IdArticulo").trimmed() << descripcion(rs) << texto(rs, "IdUnidad")
                    << QStringLiteral("0") << moneda.texto(texto(rs, "Importe"), false)
                    << moneda.texto(texto(rs, "Total"), false) << moneda.texto(texto(rs, "Importe_S_IVA"), false)
                    << texto(rs, "Nro_Lote").remove(QLatin1Char('|')).trimmed()
                    << texto(rs, "Nro_Serie").remove(QLatin1Char('|')) << texto(rs, "PorcDto")
                    << texto(rs, "Impuestos") << textoPlano(CommonTools::ToCurrency(texto(rs, "ControladoPor")))
                    << texto(rs, "CantidadUd") << texto(rs, "IdUnidadBase") << texto(rs, "Equiv_UDBase")
                    << numeroDeSentencia(NumeroLeido(rs.Fields(QStringLiteral("Cantidad"))));
            SinNulos(valores);
            lineasPendientes.add(std::move(valores));
        });
    }
    lineasPendientes.flush();
}
