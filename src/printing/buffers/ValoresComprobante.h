#pragma once
#include <QString>
#include <QVariant>

#include <optional>

class DataAccess;

// The values a generation run computes once per voucher, before any step writes a row.
struct ValoresComprobante {
    QString sucursalCpte;     // characters 1-4 of the trimmed IdComprobante
    QString numeroCpte;       // characters 5-12
    QString letraCpte;        // character 13
    QString complementoCpte;  // IdComplemento as text
    QString cae;              // the electronic authorisation code of FC, NC and ND; else ""
    bool esFCE = false;       // an electronic credit invoice by its tax-agency code
    QString codigoMoneda;     // "1" when the voucher has none
    QString importeEnLetras;  // the total in words, with the currency's word

    QString idComprobante() const { return sucursalCpte + numeroCpte + letraCpte; }
    qint64 idComplemento() const { return complementoCpte.trimmed().toLongLong(); }
};

// The values of one V_MV_CPTE row: `tc` as the run fitted it; `importe` the total as text with
// the program's decimal separator. The CAE and the currency's word are read on `db`; a read
// that fails leaves its value empty, is logged in DUZUD.LOG and counted in `fallas`. `caeLeido`:
// the CAE as already read for the voucher, when the caller has it.
ValoresComprobante CalcularValoresComprobante(DataAccess& db, const QString& tc, const QString& idComprobante,
                                              const QString& idComplemento, const QString& codCpteAfip,
                                              const QString& moneda, const QString& importe, int* fallas = nullptr,
                                              const std::optional<QString>& caeLeido = std::nullopt);
