#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <deque>
#include <functional>
#include <optional>

#include "core/Montos.h"
#include "dataaccess/BatchInserter.h"
#include "dialogs/StepRunner.h"
#include "printing/buffers/CorridaBuffer.h"
#include "receipts/TotalesRecibo.h"

class DataAccess;

// One call of GeneraAuxiliarRecibo_PagoCobranza: its arguments, its two lists, the row being
// written and the running totals. The stages live in separate files by what they fill: the
// applied vouchers (AplicacionesRecibo.cpp), the payment lines (LineasPagoRecibo.cpp), the
// credits, blank rows, copies and header totals (CierreRecibo.cpp).
class ReciboImpresion {
public:
    ReciboImpresion(DataAccess& db, QString tc, QString sucursal, QString numero, QString letra, QString cuenta,
                    qint32 copiasPorPagina, qint32 items);
    // Its rows' writer reports to this object.
    ReciboImpresion(const ReciboImpresion&) = delete;
    ReciboImpresion& operator=(const ReciboImpresion&) = delete;

    // True when the buffer was rebuilt completely (committed); `formulas` changes only then.
    bool ejecutar(QStringList& formulas);

    // The receipt's applications, grouped per origin voucher, without balance or origin row
    // (receipt's padded type and id bound).
    static QString consultaListaAplicaciones();
    // The receipt's entry lines (padded type, branch, number and letter bound).
    static QString consultaLineas();
    // The balances of every voucher a receipt applies to (receipt's padded type and id bound).
    static QString consultaSaldos();
    // On SQLite: the receipt's applications, each with its balance and its first V_MV_CPTE row
    // (receipt's padded type and id bound, then the account when `conCuenta`).
    static QString consultaAplicaciones(bool conCuenta);

    // What the SQLite statement read with an application: its balance (Null: no row, or an
    // empty balance) and its first V_MV_CPTE row (date, amount), or nothing.
    struct DatosOrigen {
        QVariant saldo;
        std::optional<QVariantList> venta;
    };
    // A row of the receipt's applications, grouped per origin voucher.
    struct Aplicacion {
        QVariant cuenta, tcoOrigen, importe, sucursalOrigen, numeroOrigen, letraOrigen;
        // Absent on other engines, and where the statement's padded type is not the one the
        // look-ups use: those vouchers are looked up on their own.
        std::optional<DatosOrigen> datos;
    };
    // A line of the receipt's accounting entry, with the columns the payment half reads.
    struct Linea {
        QVariant cuenta, detalle, importe, debeHaber, moneda, cotizacion, chPropio, nroBancario, observaciones, idBanco,
            vencimiento, cupon, socio, cuotas;
    };
    // An account of MA_CUENTAS as the kind tests see it.
    struct Cuenta {
        QString descripcion;
        QString medio;      // MedioDePago, trimmed
        QString tipoVista;  // TipoVista, trimmed
    };

private:
    // Raised when the operator leaves the operation (or a refused statement ends it).
    struct Salida {};

    // Runs one step under the error contract; leaving ends the operation.
    void paso(const std::function<void()>& f);
    // One write under its own savepoint, so a failure leaves no half of it behind.
    void escribir(const QString& sql, const QVariantList& valores);
    // The first row of a look-up, or nothing.
    std::optional<QVariantList> primeraFila(const QString& sql, const QVariantList& valores);

    void abrirListas();
    void bucle();
    // The row being written, held back to go in with the next ones (volcarFilas).
    void guardarFila();
    // Writes the rows held back; anything that reads the buffer or ends the transaction comes
    // after it.
    void volcarFilas();

    // The left half: one applied voucher (AplicacionesRecibo.cpp).
    void cargarAplicacion(const Aplicacion& a);
    // An amount of the left half as the buffer shows it (blank when Null).
    QString importe(const QVariant& valor) const;
    // The padded type and the id an applied voucher is looked up by.
    static std::pair<QString, QString> claveOrigen(const Aplicacion& a);
    // The first V_MV_CPTE row (date, amount) of the applied voucher being written, or nothing.
    std::optional<QVariantList> ventaDe(const Aplicacion& a, const QVariantList& porId);
    // The balance of an origin voucher (Null: no row, or an empty balance).
    QVariant saldoDe(const QString& tipo, const QString& suc, const QString& num, const QString& let);
    // The right half: one payment line, passing over lines of no kind (LineasPagoRecibo.cpp).
    void CargarLineaPago();
    std::optional<Cuenta> cuenta(const QString& codigo);
    void columnasMoneda(const Linea& l);

    // Applied credits, blank rows, copies, header totals (CierreRecibo.cpp).
    void creditosAplicados();
    void filasEnBlanco();
    void copias();
    void totalesCabecera();

    QString idRecibo() const { return sucursal_ + numero_ + letra_; }
    QString& columna(int n) { return fila_[static_cast<size_t>(n)]; }

    DataAccess& db_;
    StepRunner pasos_;
    const QString tc_, sucursal_, numero_, letra_, cuenta_;
    const qint32 copiasPorPagina_, items_;
    // The amounts' format and decimal separator, read once a run.
    const FormatoMoneda moneda_;
    const QString separador_;
    QString usuario_;       // SeccionIni
    QString tipoPadded_;    // PadCode(Trim(tc), 4)
    QString filtroCuenta_;  // Trim(cuenta)

    // The look-ups of an applied voucher's date and amount (AplicacionesRecibo.cpp).
    struct ConsultasOrigen {
        QString venta, compra, asiento, asientoCabecera;
    };
    static ConsultasOrigen consultasOrigen(const QString& filtroCuenta);
    ConsultasOrigen consultas_;

    bool cuitLibrador_ = false;
    QString ctaRetIva_, ctaRetIb_, ctaRetGan_, ctaDescuento_;

    // Read row by row and never moved once read (a long receipt does not copy its rows as the
    // list grows).
    std::deque<Aplicacion> aplicaciones_;
    std::deque<Linea> lineas_;
    size_t posAplicacion_ = 0;
    size_t posLinea_ = 0;
    bool aplicacionesGuian_ = true;  // the applications list drives (it has at least as many rows)

    BatchInserter enEspera_;
    std::array<QString, 14> fila_;  // COLUMNA1..COLUMNA13 of the row being written (index 0 unused)
    TotalesRecibo totales_;

    QHash<QString, std::optional<Cuenta>> cuentas_;
    QHash<QString, QString> sistemas_;
    QHash<QString, QString> bancos_;
    QHash<QString, QList<QPair<QString, QVariant>>> saldos_;  // by origin voucher: (account, balance) in account order
    bool saldosLeidos_ = false;
    QHash<QString, bool> retOtraSuss_;
};
