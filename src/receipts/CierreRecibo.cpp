// After the paired rows: the applied credits, blank rows up to the page's item count, the
// copies per page and the totals the receipt's header holds.
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "receipts/ReciboImpresion.h"

namespace {

// Each code is compared whole, so "CB" does not match "CBCT" and every variant has to be listed by
// the caller.
bool esTipoDe(const QString& tc, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Rows made here go through guardarFila and wait in enEspera_ with those of the pairing loop, so
// ejecutar has to call volcarFilas before filasEnBlanco counts the table. A type in neither list
// returns before any query. The credits also raise TotImporteMP, which the closing formula reads.
void ReciboImpresion::creditosAplicados() {
    QString lista;
    if (esTipoDe(tc_, {"CB", "CBCT", "CBFP"}))
        lista = QStringLiteral(" AND (TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP')");
    else if (esTipoDe(tc_, {"PG", "OPG", "PGFP"}))
        lista = QStringLiteral(" AND (TC = 'NCC' OR TC = 'NCCP' OR TC = 'ND' OR TC = 'FC' OR TC = 'PG' OR TC = 'OPG' OR "
                               "TC = 'CJA' OR TC = 'CC' OR TC = 'RC')");
    else
        return;
    // The values are bound by position: padded type and id, then the account when there is one,
    // then the unpadded type and id. A new placeholder in the filter needs its value added at the
    // same place in this list.
    QVariantList valores{tipoPadded_, idRecibo()};
    QString filtro;
    if (!filtroCuenta_.isEmpty()) {
        filtro = QStringLiteral(" AND CUENTA = ?");
        valores << filtroCuenta_;
    }
    // The receipt's own applications are no credits: type and id are compared each on its
    // own (a type of fewer than four letters joined to the id never matched the stored pair).
    valores << tc_ << idRecibo();
    struct Credito {
        QString tc, id;
        QVariant importe;
    };
    std::vector<Credito> creditos;
    // A step can be retried, so the list is emptied at its start and the total is added only after
    // the step, in the loop below. Adding it in here would count the credits read before a failure
    // twice.
    paso([&] {
        creditos.clear();
        Recordset rs;
        // With a null IDCOMPROBANTE the bare comparison would be unknown, and NOT would keep it
        // unknown and drop the row. ISNULL turns it into an empty text that can be compared.
        db_.OpenRecordset(QStringLiteral("SELECT TC, IDCOMPROBANTE, IMPORTE FROM MV_APLICACION WHERE TC_PRINT = ? AND "
                                         "IDCOMPROBANTE_PRINT = ?") +
                              lista + filtro +
                              QStringLiteral(" AND NOT (TC = ? AND ISNULL(IDCOMPROBANTE, '') = ?) ORDER BY IDCOMPROBANTE_PRINT, TC, "
                                             "IDCOMPROBANTE"),
                          rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
        for (; !rs.Eof(); rs.MoveNext())
            creditos.push_back({CommonTools::NullToText(rs.Fields(0).Value()), CommonTools::NullToText(rs.Fields(1).Value()),
                                rs.Fields(2).Value()});
    });
    for (const Credito& c : creditos) {
        // fila_ is the same buffer the pairing loop fills, so without this a credit would carry
        // over columns from the row before. Columns left null are stored as empty text by
        // guardarFila.
        fila_.fill(QString());
        columna(4) = c.tc;
        columna(6) = c.tc + QLatin1Char(' ') + c.id;
        // A null amount leaves column 8 blank and adds nothing, but the credit still gets its row.
        if (!c.importe.isNull()) {
            const qint64 importe = MonedaRecibo::DeTexto(CommonTools::NullToText(c.importe));
            columna(8) = moneda_.texto(MonedaRecibo::Texto(importe), false);
            totales_.TotImporteMP += importe;
        }
        columna(10) = QStringLiteral("   1");
        guardarFila();
    }
}

// Counts what the table holds for this receipt and station, not what is in memory, and tops it up
// to items_. The rows have to exist before copias runs, or the copies would come out shorter than
// the first one.
void ReciboImpresion::filasEnBlanco() {
    if (items_ == -1) return;
    qint64 cuenta = 0;
    paso([&] {
        Recordset rs;
        db_.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? AND USUARIO = ?"), rs,
                          Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tc_, idRecibo(), usuario_});
        cuenta = rs.Eof() ? 0 : rs.Fields(0).Value().toLongLong();
    });
    // With items_ at 10, a count of 7 adds 3 rows, while 12 adds none: the total is not carried on
    // to a second page's multiple. A receipt without rows gets no blank ones.
    if (cuenta <= 0 || cuenta >= items_) return;
    for (qint64 i = cuenta; i < items_; ++i)
        escribir(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO, COLUMNA4, TIPO) "
                                "VALUES (?, ?, 0, ?, '  ', '1')"),
                 {tc_, idRecibo(), usuario_});
}

// The first copy is TIPO '1' and the numbering goes on from 2, so a value of 1 or less inserts
// nothing. Selecting only TIPO '1' keeps copy 3 from repeating copy 2 as well: 10 rows and 3
// copies end as 30 rows.
void ReciboImpresion::copias() {
    // Every copy repeats the first copy's rows of this station, blank rows included, into
    // named columns (the rate and foreign amount of the payment lines too).
    for (qint32 k = 2; k <= copiasPorPagina_; ++k)
        escribir(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, SECCION, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, "
                                "COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, ENCABEZADO, PIEDEPAGINA, "
                                "COLUMNA9, COLUMNA10, COLUMNA11, COLUMNA12, COLUMNA13) SELECT TC, USUARIO, ?, SECCION, "
                                "IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, "
                                "COLUMNA7, COLUMNA8, ENCABEZADO, PIEDEPAGINA, COLUMNA9, COLUMNA10, COLUMNA11, COLUMNA12, "
                                "COLUMNA13 FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ? AND TC = ? AND TIPO = '1' AND USUARIO = ? "
                                "ORDER BY ID"),
                 {QString::number(k), idRecibo(), tc_, usuario_});
}

// Runs after the payment lines have fed their totals and before the formulas are built from them.
// When the view has no row for the receipt, the totals stay as they are.
void ReciboImpresion::totalesCabecera() {
    const QString sql = QStringLiteral("SELECT RetGan_Importe, RetIVA_importe, RETIBR_Importe, ImpDescuento1, retsuss_importe "
                                       "FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY IDCOMPLEMENTO");
    // The index follows the order of the SELECT list above, so both have to change together.
    auto monto = [](const QVariantList& fila, int i) { return MonedaRecibo::DeTexto(CommonTools::NullToText(fila.value(i))); };
    // Without entry lines the retentions and the discount are only in the header.
    if (totales_.TotRetIVA + totales_.TotRetIBrtos + totales_.TotRetGanancias + totales_.TotDescuentos == 0 && lineas_.empty()) {
        if (const auto fila = primeraFila(sql, {tipoPadded_, idRecibo()})) {
            totales_.TotRetGanancias = monto(*fila, 0);
            totales_.TotRetIVA = monto(*fila, 1);
            totales_.TotRetIBrtos = monto(*fila, 2);
            totales_.TotDescuentos = monto(*fila, 3);
            totales_.TotRetSUSS = monto(*fila, 4);
        }
    }
    // SUSS is looked up on its own, so a receipt that does have entry lines, none of them adding
    // to SUSS, still takes the header's amount. A total already different from zero is kept.
    if (totales_.TotRetSUSS == 0) {
        if (const auto fila = primeraFila(sql, {tipoPadded_, idRecibo()})) totales_.TotRetSUSS = monto(*fila, 4);
    }
}
