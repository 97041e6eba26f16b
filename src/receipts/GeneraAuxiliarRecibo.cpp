#include "receipts/GeneraAuxiliarRecibo.h"

#include <optional>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "numbering/CuentaIVADF.h"
#include "dataaccess/Savepoint.h"
#include "receipts/FormulasRecibo.h"
#include "receipts/ReciboImpresion.h"

namespace {

const QString kRutina = QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza");

// The columns of a receipt's row.
QStringList columnasFila() {
    QStringList columnas = {QStringLiteral("USUARIO"), QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"),
                            QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("TIPO")};
    for (int i = 1; i <= 13; ++i) columnas << QStringLiteral("COLUMNA%1").arg(i);
    return columnas;
}

// A statement the database refuses would leave the receipt incomplete (another voucher's rows
// still in the buffer, credits or copies missing): it is shown and ends the operation, so the
// caller never prints a partial receipt as if it were whole. Other failures keep the suite's
// Abort, Retry and Ignore.
ErrorReporterFn reporteRecibo() {
    return [](const ErrorInfo& error, int botones, const QString& rutina) {
        if (error.number == ErrorNumbers::DatabaseError) {
            MostrarError(error, Dialogs::OKOnly | Dialogs::Critical, rutina);
            return static_cast<int>(Dialogs::Abort);
        }
        return MostrarError(error, botones, rutina);
    };
}

bool esUnTipo(const QString& tc, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

ReciboImpresion::ReciboImpresion(DataAccess& db, QString tc, QString sucursal, QString numero, QString letra,
                                 QString cuenta, qint32 copiasPorPagina, qint32 items)
    : db_(db),
      pasos_(kRutina, reporteRecibo()),
      tc_(std::move(tc)),
      sucursal_(std::move(sucursal)),
      numero_(std::move(numero)),
      letra_(std::move(letra)),
      cuenta_(std::move(cuenta)),
      copiasPorPagina_(copiasPorPagina),
      items_(items),
      moneda_(-1),
      separador_(SeparadorDecimal()),
      // The rows go in together; should the engine refuse them, each on its own, where a
      // refused one is shown and ends the run.
      enEspera_(db, QStringLiteral("AUX_MV_CPTE"), columnasFila(),
                [this](const QVariantList&, const BuzonError& e) { paso([&] { throw e; }); }) {
    usuario_ = Sesion::instance().SeccionIni;
    tipoPadded_ = CommonTools::PadCode(tc_.trimmed(), 4);
    filtroCuenta_ = cuenta_.trimmed();
    consultas_ = consultasOrigen(filtroCuenta_);
}

void ReciboImpresion::paso(const std::function<void()>& f) {
    if (!pasos_.step(f)) throw Salida{};
}

void ReciboImpresion::escribir(const QString& sql, const QVariantList& valores) {
    paso([&] { RunAtomically(db_, sql, valores); });
}

std::optional<QVariantList> ReciboImpresion::primeraFila(const QString& sql, const QVariantList& valores) {
    std::optional<QVariantList> fila;
    paso([&] {
        fila.reset();
        Recordset rs;
        db_.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
        if (rs.Eof()) return;
        QVariantList v;
        for (int i = 0; i < rs.FieldCount(); ++i) v << rs.Fields(i).Value();
        fila = v;
    });
    return fila;
}

QString ReciboImpresion::consultaListaAplicaciones() {
    // The order names every grouping column that can differ, so the rows come the same way on
    // every engine.
    return QStringLiteral(
        "SELECT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT, "
        "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION WHERE TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ? "
        "GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, "
        "NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
        "LETRA_ORIGEN");
}

QString ReciboImpresion::consultaLineas() {
    return QStringLiteral(
        "SELECT Cuenta, Detalle, Importe, [Debe-Haber], Moneda, Cotizacion, ChPropio, NROCOMPROBANTEBANCARIO, "
        "tj_observaciones, IdBanco, vencimiento, TJ_NroCupon, TJ_NroSocio, TJ_cuotas FROM MV_ASIENTOS WHERE TC = ? AND "
        "SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
}

void ReciboImpresion::abrirListas() {
    paso([&] {
        aplicaciones_.clear();
        Recordset rs;
        if (db_.dialect() == SqlDialect::SQLite) {
            QVariantList valores{tipoPadded_, idRecibo()};
            if (!filtroCuenta_.isEmpty()) valores << filtroCuenta_;
            db_.OpenRecordset(consultaAplicaciones(!filtroCuenta_.isEmpty()), rs, Ado::adOpenForwardOnly,
                              Ado::adLockReadOnly, valores);
            for (; !rs.Eof(); rs.MoveNext()) {
                Aplicacion a{rs.Fields(0).Value(), rs.Fields(1).Value(), rs.Fields(2).Value(), rs.Fields(3).Value(),
                             rs.Fields(4).Value(), rs.Fields(5).Value(), std::nullopt};
                if (CommonTools::NullToText(rs.Fields(6).Value()) == claveOrigen(a).first) {
                    std::optional<QVariantList> venta;
                    if (!rs.Fields(8).Value().isNull())
                        venta = QVariantList{rs.Fields(9).Value(), rs.Fields(10).Value()};
                    a.datos = DatosOrigen{rs.Fields(7).Value(), std::move(venta)};
                }
                aplicaciones_.push_back(std::move(a));
            }
            return;
        }
        db_.OpenRecordset(consultaListaAplicaciones(),
                          rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tipoPadded_, idRecibo()});
        for (; !rs.Eof(); rs.MoveNext()) {
            aplicaciones_.push_back({rs.Fields(0).Value(), rs.Fields(1).Value(), rs.Fields(3).Value(),
                                     rs.Fields(6).Value(), rs.Fields(7).Value(), rs.Fields(8).Value(), std::nullopt});
        }
    });
    paso([&] {
        lineas_.clear();
        Recordset rs;
        db_.OpenRecordset(consultaLineas(),
                          rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tipoPadded_, sucursal_, numero_, letra_});
        for (; !rs.Eof(); rs.MoveNext()) {
            Linea l;
            QVariant* destino[] = {&l.cuenta, &l.detalle, &l.importe, &l.debeHaber, &l.moneda, &l.cotizacion, &l.chPropio,
                                   &l.nroBancario, &l.observaciones, &l.idBanco, &l.vencimiento, &l.cupon, &l.socio, &l.cuotas};
            for (int i = 0; i < 14; ++i) *destino[i] = rs.Fields(i).Value();
            lineas_.push_back(std::move(l));
        }
    });
}

void ReciboImpresion::guardarFila() {
    QVariantList valores;
    valores.reserve(18);
    valores << usuario_ << tc_ << idRecibo() << 0 << QStringLiteral("1");
    for (int i = 1; i <= 13; ++i) valores << (fila_[static_cast<size_t>(i)].isNull() ? QStringLiteral("") : fila_[static_cast<size_t>(i)]);
    // A statement a row cost the run about as much as the row itself.
    enEspera_.add(std::move(valores));
}

void ReciboImpresion::volcarFilas() { enEspera_.flush(); }

void ReciboImpresion::bucle() {
    // The list with more rows drives (the applications on equal counts): it decides which
    // look-ups find an applied voucher's date and amount.
    aplicacionesGuian_ = !(aplicaciones_.size() < lineas_.size());
    // Every row consumes the applied voucher it shows and the payment line it handled, and the
    // loop goes on while either list has rows: when the entry lines drive and lines are passed
    // over, the applied vouchers still left get their rows and count in the totals.
    while (posAplicacion_ < aplicaciones_.size() || posLinea_ < lineas_.size()) {
        fila_.fill(QString());
        const bool conAplicacion = posAplicacion_ < aplicaciones_.size();
        if (conAplicacion) cargarAplicacion(aplicaciones_[posAplicacion_]);
        totales_.TotImporteCpte += MonedaRecibo::DeTexto(columna(9));
        totales_.TotImporteAplicado += MonedaRecibo::DeTexto(columna(3));
        totales_.TotImporteSaldo += MonedaRecibo::DeTexto(columna(11));
        bool conLinea = false;
        if (posLinea_ < lineas_.size()) {
            CargarLineaPago();
            conLinea = posLinea_ < lineas_.size();
        }
        guardarFila();
        if (conAplicacion) ++posAplicacion_;
        if (conLinea) ++posLinea_;
    }
}

bool ReciboImpresion::ejecutar(QStringList& formulas) {
    try {
        paso([&] {
            cuitLibrador_ =
                Cfg(QStringLiteral("IncluirCuitLibrador"), nullptr, QStringLiteral("DATOS")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        });
        const bool cobranza = esUnTipo(tc_, {"CB", "CBFP", "CBCT"});
        paso([&] { CuentaIVADF(ctaRetIva_, ctaRetIb_, ctaRetGan_, ctaDescuento_, cobranza); });

        std::optional<Transaction> transaccion;
        paso([&] { transaccion.emplace(db_); });
        // Every row of the station goes, of any voucher: the report reads the station's rows.
        escribir(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), {usuario_});
        abrirListas();
        if (!aplicaciones_.empty() || !lineas_.empty()) {
            bucle();
            creditosAplicados();
            volcarFilas();
            filasEnBlanco();
            copias();
            totalesCabecera();
        }
        paso([&] { transaccion->commit(); });
        if (!aplicaciones_.empty() || !lineas_.empty()) AgregarFormulasRecibo(tc_, totales_, formulas);
        return true;
    } catch (const Salida&) {
        return false;
    }
}

bool GeneraAuxiliarRecibo_PagoCobranza(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra, const QString& cuenta, QStringList& formulas,
                                       qint32 CopiasPorPagina, qint32 Items) {
    ReciboImpresion recibo(ConexionPrincipal(), tc, sucursal, numero, letra, cuenta, CopiasPorPagina, Items);
    return recibo.ejecutar(formulas);
}
