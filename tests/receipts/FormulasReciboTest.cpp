// The receipt's report formulas from its totals, under the program's fixed locale (decimal
// comma, point for thousands).
#include <gtest/gtest.h>

#include "receipts/FormulasRecibo.h"

namespace {

// Scales an amount to ten-thousandths, the unit the totals hold. The cast truncates toward zero,
// so half a unit is added on the side of the sign first: 1500.5 becomes 15005000 and -0.25 becomes
// -2500.
qint64 pesos(double v) { return qint64(v * 10000.0 + (v < 0 ? -0.5 : 0.5)); }

}  // namespace

// The whole array: element 0 kept, the twelve formulas in their order, nothing after them.
TEST(FormulasRecibo, DoceFormulasEnSuOrdenTrasElElementoCero) {
    TotalesRecibo t;
    t.TotImporteCpte = pesos(1210);
    t.TotImporteAplicado = pesos(1000);
    t.TotImporteSaldo = pesos(210);
    t.TotImporteMP = pesos(1500.5);
    t.TotRetGanancias = pesos(1);
    t.TotRetIVA = pesos(30);
    // Has no formula of its own: it is added to the IVA retention, so 30 and 12.5 print together
    // as 42,50.
    t.TotRetOtras = pesos(12.5);
    t.TotRetIBrtos = pesos(2);
    t.TotRetSUSS = pesos(3);
    t.TotDescuentos = pesos(4);
    // The apostrophe has to come out doubled, because the formula's text stands between single
    // quotes.
    t.Concepto = QStringLiteral("Pago de D'Alessandro");
    QStringList formulas{QStringLiteral("previa")};
    AgregarFormulasRecibo(QStringLiteral("CB"), t, formulas);
    // TOTAL is the payments plus retentions and discounts, less the applied amount: 1500.5 + 1 +
    // 30 + 12.5 + 2 + 3 + 4 - 1000 = 553. The balance plays no part in it.
    const QStringList esperadas = {
        QStringLiteral("previa"),
        QStringLiteral("Prm_ImporteCpte = '1.210,00'"),
        QStringLiteral("Prm_ImporteAplicado = '1.000.00'"),
        QStringLiteral("Prm_ImporteSaldo = '210,00'"),
        QStringLiteral("Prm_ImporteEnLetras = 'Un Mil Quinientos Pesos Con 50/100'"),
        QStringLiteral("Prm_ImporteMP = '1.500,50'"),
        QStringLiteral("Prm_RetGanancias = '1,00'"),
        QStringLiteral("Prm_RetIVA = '42,50'"),
        QStringLiteral("Prm_RetIBrtos = '2,00'"),
        QStringLiteral("Prm_RetSUSS = '3,00'"),
        QStringLiteral("Prm_DescuentosOtorgados = '4,00'"),
        QStringLiteral("Prm_Concepto = 'Pago de D''Alessandro'"),
        QStringLiteral("TOTAL =  '553,00'"),
    };
    EXPECT_EQ(formulas, esperadas);

    // A longer array loses what lies past the twelfth formula.
    QStringList largo(21, QStringLiteral("x"));
    AgregarFormulasRecibo(QStringLiteral("CB"), t, largo);
    EXPECT_EQ(largo.size(), 13);
    EXPECT_EQ(largo.first(), QStringLiteral("x"));
}

// The last formula by family and sign; the applied amount's marks; concept and words at zero.
TEST(FormulasRecibo, TotalAnticipoYTextosPorCaso) {
    struct Caso {
        const char* tc;
        double mp, retenciones, aplicado;
        const char* ultima;
    };
    // Types starting with CB print the signed difference, so 900 against 1000 gives -100,00. The
    // others print an advance that stops at '0' when nothing is left over; 1500 - 1349.75 leaves
    // 150,25.
    const Caso casos[] = {
        {"CB", 1000, 50, 1050, "TOTAL =  '0,00'"},
        {"CB", 1200, 0, 1000, "TOTAL =  '200,00'"},
        {"CB", 900, 0, 1000, "TOTAL =  '-100,00'"},
        {"cbfp", 10, 0, 0, "TOTAL =  '10,00'"},
        {"PG", 1000, 0, 1000, "Anticipo =  '0'"},
        {"PG", 900, 0, 1000, "Anticipo =  '0'"},
        {"PG", 1500, 0, 1349.75, "Anticipo =  '150,25'"},
        {"IBR", 10, 0, 0, "Anticipo =  '10,00'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        TotalesRecibo t;
        t.TotImporteMP = pesos(c.mp);
        t.TotRetIVA = pesos(c.retenciones);
        t.TotImporteAplicado = pesos(c.aplicado);
        QStringList f{QString()};
        AgregarFormulasRecibo(QLatin1String(c.tc), t, f);
        // value() yields an empty string past the end, so a list that is too short fails the
        // comparison instead of aborting the run.
        EXPECT_EQ(f.value(12), QString::fromUtf8(c.ultima));
    }

    // Only the applied amount is set. The words follow the means of payment, which are still zero
    // here.
    TotalesRecibo t;
    t.TotImporteAplicado = pesos(234.5);
    QStringList f{QString()};
    AgregarFormulasRecibo(QStringLiteral("CB"), t, f);
    EXPECT_EQ(f.value(2), QStringLiteral("Prm_ImporteAplicado = '234.50'"));
    EXPECT_EQ(f.value(4), QStringLiteral("Prm_ImporteEnLetras = 'Cero Pesos Con 00/100'"));
    EXPECT_EQ(f.value(11), QStringLiteral("Prm_Concepto = ''"));
    t.TotImporteAplicado = pesos(1234.5);
    // Runs on the list already filled: the elements are rewritten in place, so index 2 shows the
    // new amount.
    AgregarFormulasRecibo(QStringLiteral("CB"), t, f);
    EXPECT_EQ(f.value(2), QStringLiteral("Prm_ImporteAplicado = '1.234.50'"));
}

// Money of the totals: plain text, amount columns, rounding of the cents.
TEST(FormulasRecibo, TextosDeMoneda) {
    EXPECT_EQ(MonedaRecibo::Texto(pesos(1234.5)), QStringLiteral("1234,5"));
    EXPECT_EQ(MonedaRecibo::Texto(pesos(-0.25)), QStringLiteral("-0,25"));
    EXPECT_EQ(MonedaRecibo::Texto(0), QStringLiteral("0"));
    EXPECT_EQ(MonedaRecibo::Columna(pesos(1000)), QStringLiteral("1000,00"));
    EXPECT_EQ(MonedaRecibo::Columna(pesos(-200)), QStringLiteral("-200,00"));
    // 0.005 is 50 ten-thousandths, exactly half a cent, and rounds up.
    EXPECT_EQ(MonedaRecibo::Columna(pesos(0.005)), QStringLiteral("0,01"));
    // The sign must survive although the whole part is zero.
    EXPECT_EQ(MonedaRecibo::Columna(pesos(-0.4)), QStringLiteral("-0,40"));
    // Reading drops the thousands point, which Texto does not write; empty text reads as zero.
    EXPECT_EQ(MonedaRecibo::DeTexto(QStringLiteral("1.234,5")), pesos(1234.5));
    EXPECT_EQ(MonedaRecibo::DeTexto(QString()), 0);
}
