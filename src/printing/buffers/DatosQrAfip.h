#pragma once
#include <QString>
#include <QVariant>

// The thirteen values of the tax agency's electronic-invoice QR, named as the agency names
// them. The amount and the rate travel as fixed-digit texts (FormatearNroFijo with 2 and 6
// decimals); ctz is the number 1 when the voucher is in pesos.
struct DatosQrAfip {
    qint16 ver = 1;
    QString fecha;          // yyyy-MM-dd
    QString cuit;           // digits only
    qint32 ptoVta = 0;
    qint32 tipoCmp = 0;
    qint32 nroCmp = 0;
    QString importe;        // 13 integer digits and 2 implied decimals
    QString moneda;         // "PES" or "DOL"
    QVariant ctz = 1;       // 1, or a text of 13 integer digits and 6 implied decimals
    qint16 tipoDocRec = 0;
    QString nroDocRec;
    QString tipoCodAut = QStringLiteral("A");
    QString codAut;

    static constexpr int kDecimalesImporte = 2;
    static constexpr int kDecimalesCotizacion = 6;

    // The agency's QR address: its fixed prefix and the JSON of the values in base64. The
    // fixed-digit texts are written as the decimal numbers they stand for ("000000000123450"
    // is 1234.5), digit-only identifiers as numbers, anything else as a JSON text.
    QString url() const;
};
