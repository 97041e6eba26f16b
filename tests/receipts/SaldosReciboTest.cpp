// The balance view the receipt reads: the same rows as the grouped definition, and a plan that
// reaches the receipt's vouchers through indexes whatever else the database holds.
#include <gtest/gtest.h>

#include "receipts/ReciboFixture.h"
#include "receipts/ReciboImpresion.h"

namespace {

// The balance view as first defined: grouped sales and purchase vouchers.
const char* kVistaAgrupada =
    "CREATE TEMP VIEW SALDO_AGRUPADO AS "
    "SELECT d.TC AS TCO_ORIGEN, SUBSTR(d.IDCOMPROBANTE, 1, 4) AS SUCURSAL_ORIGEN, SUBSTR(d.IDCOMPROBANTE, 5, 8) AS "
    "NUMERO_ORIGEN, "
    "SUBSTR(d.IDCOMPROBANTE, 13, 1) AS LETRA_ORIGEN, d.IDCOMPROBANTE AS IDCOMPROBANTE_ORIGEN, d.CUENTA AS CUENTA, "
    "d.IMPORTE AS IMPORTE, "
    "IFNULL((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a WHERE a.TCO_ORIGEN = d.TC AND a.IDCOMPROBANTE_ORIGEN = "
    "d.IDCOMPROBANTE "
    "AND (a.CUENTA = d.CUENTA OR a.CUENTA IS NULL OR a.CUENTA = '')), 0) AS APLICADO, "
    "d.IMPORTE - IFNULL((SELECT SUM(a.IMPORTE) FROM MV_APLICACION a WHERE a.TCO_ORIGEN = d.TC AND "
    "a.IDCOMPROBANTE_ORIGEN = d.IDCOMPROBANTE "
    "AND (a.CUENTA = d.CUENTA OR a.CUENTA IS NULL OR a.CUENTA = '')), 0) AS SALDO "
    "FROM (SELECT TC, IDCOMPROBANTE, CUENTA, SUM(IFNULL(Importe, 0)) AS IMPORTE FROM V_MV_CPTE GROUP BY TC, "
    "IDCOMPROBANTE, CUENTA "
    "UNION ALL SELECT TC, IDCOMPROBANTE, CUENTA, SUM(IFNULL(IMPORTE, 0)) AS IMPORTE FROM C_MV_CPTE GROUP BY TC, "
    "IDCOMPROBANTE, CUENTA) d";

// Every column with its storage type, in a fixed order.
const char* kFilasDe =
    "SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, typeof(CUENTA), "
    "IMPORTE, "
    "typeof(IMPORTE), APLICADO, typeof(APLICADO), SALDO, typeof(SALDO) FROM %1 "
    "ORDER BY UPPER(TCO_ORIGEN), UPPER(IDCOMPROBANTE_ORIGEN), UPPER(CUENTA), IMPORTE";

}  // namespace

class SaldosReciboTest : public ReciboTest {
protected:
    QStringList leer(const QString& sql, const QVariantList& valores = {}) {
        QStringList r;
        Recordset rs;
        db.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs.FieldCount(); ++i)
                v << (rs.Fields(i).Value().isNull() ? QStringLiteral("<null>") : rs.Fields(i).Text());
            r << v.join('|');
        }
        return r;
    }
};

// Complements of one voucher, a type and an id written in other case or with trailing blanks,
// rows without account and with an empty one, amounts missing, applications by account and
// without: the view gives the grouped definition's rows, values and types.
TEST_F(SaldosReciboTest, LaVistaDaLasFilasDeLaDefinicionAgrupada) {
    seed(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Importe) VALUES"
        " ('FC', '000100000001A', 0, 'C0001', 100), ('FC', '000100000001A', 1, 'C0001', 21.5), ('fc', '000100000001a', "
        "2, 'c0001 ', 3),"
        " ('FC', '000100000001A', 3, 'C0002', 7), ('FC', '000100000001A', 4, NULL, 5), ('fc', '000100000001a', 5, "
        "NULL, NULL),"
        " ('FC', '000100000001A', 6, '', 2), ('FC', '000100000002A', 0, 'C0001', NULL), ('ND', '000100000001A', 0, "
        "'C0001', 40),"
        " ('FC  ', '000100000003B', 0, 'C0003', 10), ('FC', '000100000003B', 1, 'C0003', 1);"
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IMPORTE) VALUES ('FCC', '000500000001A', 'P0001', 80),"
        " ('FCC', '000500000002A', NULL, NULL), ('fcc', '000500000003A', 'P0001', 12.25);"
        "INSERT INTO MV_APLICACION (TC, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, IMPORTE) VALUES"
        " ('CB', 'FC', '000100000001A', 'C0001', 30), ('CB', 'fc', '000100000001A', 'C0002', 5), ('CB', 'FC', "
        "'000100000001A', NULL, 10),"
        " ('CB', 'FC', '000100000001A', '', 1), ('CB', 'FC', '000100000002A', 'C0001', 4), ('PG', 'FCC', "
        "'000500000001A', 'P0001', 80),"
        " ('PG', 'FCC', '000500000002A', 'P0001', 3);"));
    db.Run(QString::fromLatin1(kVistaAgrupada), {});
    const QStringList agrupada = leer(QString::fromLatin1(kFilasDe).arg(QStringLiteral("SALDO_AGRUPADO")));
    EXPECT_EQ(agrupada.size(), 10);
    EXPECT_EQ(leer(QString::fromLatin1(kFilasDe).arg(QStringLiteral("VE_SALDOAPLICACION"))).join('\n').toStdString(),
              agrupada.join('\n').toStdString());
}

// The receipt's balance query reads both voucher tables through an index: its cost follows the
// receipt, not the database.
TEST_F(SaldosReciboTest, LaConsultaDelReciboBuscaPorIndiceEnAmbasTablas) {
    QStringList plan;
    for (const QString& fila :
         leer(QStringLiteral("EXPLAIN QUERY PLAN ") + ReciboImpresion::consultaSaldos(), {QStringLiteral("CB"), id(1)}))
        plan << fila.section('|', 3);
    const QString texto = plan.join('\n');
    for (const QString& paso : plan) EXPECT_FALSE(paso.startsWith(QLatin1String("SCAN"))) << texto.toStdString();
    for (const char* indice :
         {"IX_V_MV_CPTE_IDCOMPROBANTE (IDCOMPROBANTE=?)", "IX_C_MV_CPTE_IDCOMPROBANTE (IDCOMPROBANTE=?)"})
        EXPECT_TRUE(texto.contains(QLatin1String(indice))) << indice << "\n" << texto.toStdString();
}

// On SQLite the statement that reads the receipt's applications finds each one's balance and
// first row through the indexes too: no voucher table is read whole, nor is the balance view
// worked out into a table of its own, with or without the payment order's account.
TEST_F(SaldosReciboTest, LaLecturaDeLasAplicacionesBuscaCadaSaldoPorIndice) {
    for (const bool conCuenta : {false, true}) {
        SCOPED_TRACE(conCuenta ? "con cuenta" : "sin cuenta");
        QVariantList valores{QStringLiteral("CB"), id(1)};
        if (conCuenta) valores << QStringLiteral("C0001");
        QStringList plan;
        for (const QString& fila :
             leer(QStringLiteral("EXPLAIN QUERY PLAN ") + ReciboImpresion::consultaAplicaciones(conCuenta), valores))
            plan << fila.section('|', 3);
        const QString texto = plan.join('\n');
        for (const QString& paso : plan) {
            EXPECT_FALSE(paso.contains(QLatin1String("AUTOMATIC"))) << texto.toStdString();
            // Only the statement's own subqueries (the grouped applications, a voucher's balance
            // rows) are read from end to end.
            if (paso.startsWith(QLatin1String("SCAN"))) {
                EXPECT_TRUE(paso == QLatin1String("SCAN a") || paso == QLatin1String("SCAN o")) << texto.toStdString();
            }
        }
        // The account, when there is one, may narrow a search further.
        for (const char* indice :
             {"IX_V_MV_CPTE_SALDO (TC=? AND IDCOMPROBANTE=?", "sqlite_autoindex_C_MV_CPTE_1 (TC=? AND IDCOMPROBANTE=?",
              "sqlite_autoindex_V_MV_CPTE_1 (TC=? AND IDCOMPROBANTE=?"})
            EXPECT_TRUE(texto.contains(QLatin1String(indice))) << indice << "\n" << texto.toStdString();
    }
}
