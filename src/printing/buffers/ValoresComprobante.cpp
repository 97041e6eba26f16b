/*
 * Works out the values a voucher prints beyond its raw data: its CAE, whether it is a credit
 * invoice, the currency code, the amount in words and the parts of its identifier. The caller may
 * hand over a CAE it has already read; otherwise one is read here, for electronic types only. A
 * read that raises BuzonError is logged, added to the caller's count if there is one, and leaves
 * its value empty, so the remaining values are still filled in.
 */
#include "printing/buffers/ValoresComprobante.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorLog.h"
#include "printing/buffers/ImporteEnLetras.h"
#include "printing/buffers/LecturasCorrida.h"

namespace {

bool esTipoElectronico(const QString& tc) {
    for (const char* t : {"FC", "NC", "ND"})
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The tax agency's codes of electronic credit invoices, debit and credit notes (A, B, C).
bool esCodigoFCE(const QString& codigo) {
    // Compared as numbers: integers this small are exact in a double, so equality holds.
    const double valor = ValorInicial(codigo);
    for (int c : {201, 202, 203, 206, 207, 208, 211, 212, 213})
        if (valor == c) return true;
    return false;
}

// The first column of the first row, "" when there is none or the read fails (logged).
QString primerValor(DataAccess& db, const QString& sql, const QVariantList& valores, int* fallas) {
    try {
        Recordset rs;
        db.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
        return rs.Eof() ? QString() : rs.Fields(0).Text();
    } catch (const BuzonError& e) {
        LogErrorOnly(e.info(), QStringLiteral("GeneraAuxiliarComprobantes"));
        if (fallas) ++*fallas;
        return QString();
    }
}

}  // namespace

ValoresComprobante CalcularValoresComprobante(DataAccess& db, const QString& tc, const QString& idComprobante,
                                              const QString& idComplemento, const QString& codCpteAfip,
                                              const QString& moneda, const QString& importe, int* fallas,
                                              const std::optional<QString>& caeLeido) {
    ValoresComprobante v;
    const QString id = idComprobante.trimmed();
    // A CAE handed over is final even when it is an empty string: only nullopt leads to the read
    // below.
    if (esTipoElectronico(tc) && caeLeido)
        v.cae = *caeLeido;
    else if (esTipoElectronico(tc)) {
        // The first CAE row, read as the run reads all its vouchers'.
        try {
            const QList<QPair<qint64, QString>> cae = LecturasCorrida::leerCae(db, LecturasCorrida::uno(id, 0), tc);
            if (!cae.isEmpty()) v.cae = cae.first().second;
        } catch (const BuzonError& e) {
            LogErrorOnly(e.info(), QStringLiteral("GeneraAuxiliarComprobantes"));
            if (fallas) ++*fallas;
        }
    }
    v.esFCE = esCodigoFCE(codCpteAfip);
    // A blank currency becomes "1"; any other code is kept as received, untrimmed.
    v.codigoMoneda = moneda.trimmed().isEmpty() ? QStringLiteral("1") : moneda;

    QString palabraMoneda = QStringLiteral("Pesos");
    // Codes up to 1 keep "Pesos" without a query. Above that the table's description replaces it,
    // and is empty when no row matches or the read fails.
    if (CommonTools::ToCurrency(moneda) > 1)
        palabraMoneda = primerValor(db, QStringLiteral("SELECT Descripcion FROM ta_monedas WHERE Codigo = ?"),
                                    {CommonTools::PadCode(moneda, 4)}, fallas);
    v.importeEnLetras = ImporteEnLetras(importe, std::nullopt, palabraMoneda, QStringLiteral("Centavos"));

    // The identifier is cut by position, hence the trim above: "000100001234A" gives "0001",
    // "00001234" and "A". A shorter one yields short or empty parts, as mid() stops at the end.
    v.sucursalCpte = id.mid(0, 4);
    v.numeroCpte = id.mid(4, 8);
    v.letraCpte = id.mid(12, 1);
    v.complementoCpte = idComplemento;
    return v;
}
