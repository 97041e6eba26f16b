#pragma once
#include <QString>

// How a paid voucher was paid: the lines of the first receipt applied to it ("CBCT" for an
// invoice, "CBFP" for "FP"), totalled by payment medium of their accounts. A bucket's
// description is that of its lines while they agree with its first one, else the bucket's
// generic word. Debit lines add, the others subtract. Without a receipt everything is 0 and "".
struct MediosDePago {
    double efectivo = 0, tarjeta = 0, otros = 0, cheque = 0;
    QString descEfectivo, descTarjeta, descOtros, descCheque;
};

// Values are bound; a Null amount reads as 0 and a Null description as "". Errors reach the
// caller.
MediosDePago ObtenerMediosDePago(const QString& tc, const QString& idComprobante);

// The voucher's payment footer formula ("PieDePagina = '...'") from its payment media and the
// legend of the vouchers (Cfg "LEYENDACOMPROBANTES", passed as read).
QString FormulaPieDePagina(const MediosDePago& m, const QString& leyenda);

// An amount as the footer shows it: empty for 0, else the plain decimal text with a comma and
// no trailing zeros.
QString ImporteSimple(double importe);
