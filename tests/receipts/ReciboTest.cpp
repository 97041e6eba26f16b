// The receipt print buffer: how applied vouchers pair with payment lines, the kinds of payment
// line, credits, blank rows, copies, header totals and the failures that end the operation.
#include "fixtures/ScriptedAnswerer.h"
#include "receipts/ReciboFixture.h"

namespace {

using Columnas = QList<QPair<QString, QVariant>>;

}  // namespace

// Which applied voucher lands beside which payment line, as one table. X is the customer's own
// line (no kind, passed over), EF a cash line, CH a cheque, RI an IVA retention.
TEST_F(ReciboTest, EmparejamientoDeAplicacionesYLineas) {
    struct Caso {
        const char* nombre;
        int aplicaciones;
        QStringList lineas;
        QStringList filas;
    };
    const QList<Caso> casos = {
        {"sin listas", 0, {}, {}},
        {"solo aplicaciones", 2, {}, {"V1|", "V2|"}},
        {"solo asientos", 0, {"EF", "CH"}, {"|Caja", "|Valores"}},
        {"cantidades iguales", 2, {"EF", "CH"}, {"V1|Caja", "V2|Valores"}},
        {"[X, efectivo]", 0, {"X", "EF"}, {"|Caja"}},
        {"[efectivo, X]", 0, {"EF", "X"}, {"|Caja", "|"}},
        {"ejemplo, guian las aplicaciones", 3, {"X", "EF", "CH"}, {"V1|Caja", "V2|Valores", "V3|"}},
        {"ejemplo, guian los asientos", 1, {"X", "EF", "CH"}, {"V1|Caja", "|Valores"}},
        {"guian los asientos y se saltean lineas", 2, {"X", "X", "EF"}, {"V1|Caja", "V2|"}},
        {"retencion sin mitad de pago", 1, {"RI"}, {"V1|"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString recibo = id(++n);
        for (int v = 1; v <= c.aplicaciones; ++v) {
            const QString origen = id(100 * n + v);
            venta(QStringLiteral("FC"), origen, 100.0 * v);
            aplicacion(QStringLiteral("CB"), recibo, QStringLiteral("FC"), origen, 50.0 * v);
        }
        const QHash<QString, QString> cuentas = {{"X", "C0001"}, {"EF", "1.1.01"}, {"CH", "1.1.02"}, {"RI", "2.1.10"}};
        for (const QString& l : c.lineas) linea(QStringLiteral("CB"), recibo, cuentas.value(l), QStringLiteral("D"), 10.0);
        ASSERT_TRUE(generar(QStringLiteral("CB"), recibo));
        QStringList esperadas;
        for (QString f : c.filas) {
            for (int v = 1; v <= 3; ++v) f.replace(QStringLiteral("V%1").arg(v), QStringLiteral("FC-") + id(100 * n + v));
            esperadas << f;
        }
        EXPECT_EQ(filas({"COLUMNA2", "COLUMNA4"}), esperadas);
        if (c.filas.isEmpty()) {
            EXPECT_EQ(formulas, QStringList{QString()});
        } else {
            double aplicado = 0;
            for (int v = 1; v <= c.aplicaciones; ++v) aplicado += 50.0 * v;
            // Every applied voucher counts, also those that only got a row after the lines ended.
            EXPECT_EQ(formula(QStringLiteral("Prm_ImporteAplicado")),
                      QLocale().toString(aplicado, 'f', 2).replace(QLatin1Char(','), QLatin1Char('.')));
        }
    }
}

// The left half: date, amount, applied amount and balance; where the date and amount come
// from by the list that drives; the account filter of a payment order; no box for what is missing.
TEST_F(ReciboTest, ComprobantesAplicados) {
    seed(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, IMPORTE) VALUES ('FCC', '000500000123A', 'P0001', "
                        "'2026-11-28 00:00:00', 847);"));
    // Applications drive: the purchase voucher from C_MV_CPTE; applied 300 of 847.
    aplicacion(QStringLiteral("PG"), id(1), QStringLiteral("FCC"), QStringLiteral("000500000123A"), 300, QStringLiteral("P0001"));
    ASSERT_TRUE(generar(QStringLiteral("PG"), id(1), QStringLiteral("P0001 ")));
    EXPECT_EQ(filas({"COLUMNA1", "COLUMNA2", "COLUMNA9", "COLUMNA3", "COLUMNA11"}),
              QStringList{"28/11/2026|FCC-000500000123A|847,00|300,00|547,00"});

    // Entry lines drive: V_MV_CPTE has no such voucher, its entry gives FECHASUBDIARIO and CABIMPORTE.
    aplicacion(QStringLiteral("PG"), id(2), QStringLiteral("FCC"), QStringLiteral("000500000123A"), 300, QStringLiteral("P0001"));
    linea(QStringLiteral("FCC"), QStringLiteral("000500000123A"), QStringLiteral("P0001"), QStringLiteral("H"), 847.0,
          {{"FECHA", "2026-11-28 00:00:00"}, {"FECHASUBDIARIO", "2026-11-30 00:00:00"}, {"CABIMPORTE", 847.0}});
    linea(QStringLiteral("PG"), id(2), QStringLiteral("1.1.01"), QStringLiteral("H"), 100.0);
    linea(QStringLiteral("PG"), id(2), QStringLiteral("1.1.02"), QStringLiteral("H"), 200.0);
    ASSERT_TRUE(generar(QStringLiteral("PG"), id(2), QStringLiteral("P0001")));
    EXPECT_EQ(filas({"COLUMNA1", "COLUMNA9", "COLUMNA4"}), (QStringList{"30/11/2026|847,00|Caja", "||Valores"}));

    // The account filter leaves out another account's voucher; an origin found nowhere prints
    // without date and amount and with balance 0, and no box is shown.
    venta(QStringLiteral("FC"), id(50), 500, QStringLiteral("C0009"));
    aplicacion(QStringLiteral("PG"), id(3), QStringLiteral("FC"), id(50), 100, QStringLiteral("P0001"));
    ASSERT_TRUE(generar(QStringLiteral("PG"), id(3), QStringLiteral("P0001")));
    EXPECT_EQ(filas({"COLUMNA1", "COLUMNA2", "COLUMNA9", "COLUMNA3", "COLUMNA11"}),
              QStringList{QStringLiteral("|FC-%1||100,00|0").arg(id(50))});
    EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
}

// Every applied voucher of a long receipt finds its own first row (lowest complement), whatever
// the others find: a type written in other case or with blanks matches as the tables compare
// it, a numeric type is looked up padded, and a voucher found nowhere between found ones stays
// empty.
TEST_F(ReciboTest, CadaComprobanteAplicadoHallaSuPrimeraFila) {
    seed(
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Fecha, Importe) VALUES "
                       "('FC', '000100000010X', 1, 'C0001', '2026-12-05 00:00:00', 5), "
                       "('FC', '000100000010X', 0, 'C0001', '2026-12-01 00:00:00', 100), "
                       "('fc', '000100000012X', 0, 'C0001', '2026-12-02 00:00:00', 30), "
                       "('   1', '000100000013X', 0, 'C0001', '2026-12-03 00:00:00', 7);"));
    for (const auto& [tipo, n] : {std::pair{"FC", 10}, {"FC", 11}, {"FC ", 12}, {"1", 13}})
        aplicacion(QStringLiteral("CB"), id(1), QLatin1String(tipo), id(n), 1);
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(filas({"COLUMNA2", "COLUMNA1", "COLUMNA9"}),
              (QStringList{QStringLiteral("1-%1|03/12/2026|7,00").arg(id(13)),
                           QStringLiteral("FC-%1|01/12/2026|100,00").arg(id(10)), QStringLiteral("FC-%1||").arg(id(11)),
                           QStringLiteral("FC -%1|02/12/2026|30,00").arg(id(12))}));
}

// Each applied voucher's balance is the first of its balance rows in account order, whatever
// the others find: a voucher of two accounts, one in both voucher tables, one with a row
// without account; a type padded or written with a tab before it (trimmed as the look-ups
// trim it); a letter in other case finds its date but no balance row. A payment order takes
// its own account's row.
TEST_F(ReciboTest, CadaComprobanteAplicadoHallaSuSaldo) {
    seed(
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Fecha, Importe) VALUES "
                       "('FC', '000100000020X', 0, 'C0002', '2026-12-01 00:00:00', 100), "
                       "('FC', '000100000020X', 1, 'C0001', '2026-12-02 00:00:00', 50), "
                       "('FC', '000100000021X', 0, 'C0005', '2026-12-03 00:00:00', 70), "
                       "('FC', '000100000022X', 0, NULL, '2026-12-04 00:00:00', 60), "
                       "('FC', '000100000022X', 1, 'C0001', '2026-12-05 00:00:00', 20), "
                       "('FC', '000100000023X', 0, 'C0001', '2026-12-06 00:00:00', 80), "
                       "('FC', '000100000024X', 0, 'C0001', '2026-12-07 00:00:00', 90), "
                       "('   1', '000100000025X', 0, 'C0001', '2026-12-08 00:00:00', 40);"
                       "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, IMPORTE) VALUES "
                       "('FC', '000100000021X', 'C0003', '2026-12-09 00:00:00', 30);"));
    const std::pair<const char*, QString> aplicadas[] = {{"FC", id(20)},   {"FC", id(21)},           {"FC", id(22)},
                                                         {"\tFC", id(23)}, {"FC", id(24).toLower()}, {"1", id(25)}};
    for (const auto& [tipo, origen] : aplicadas)
        aplicacion(QStringLiteral("CB"), id(1), QLatin1String(tipo), origen, 10);
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(filas({"COLUMNA2", "COLUMNA1", "COLUMNA9", "COLUMNA11"}),
              (QStringList{QStringLiteral("\tFC-%1|06/12/2026|80,00|80,00").arg(id(23)),
                           QStringLiteral("1-%1|08/12/2026|40,00|40,00").arg(id(25)),
                           QStringLiteral("FC-%1|01/12/2026|100,00|40,00").arg(id(20)),
                           QStringLiteral("FC-%1|03/12/2026|70,00|30,00").arg(id(21)),
                           QStringLiteral("FC-%1|04/12/2026|60,00|60,00").arg(id(22)),
                           QStringLiteral("FC-%1|07/12/2026|90,00|0").arg(id(24).toLower())}));

    aplicacion(QStringLiteral("PG"), id(2), QStringLiteral("FC"), id(20), 10, QStringLiteral("C0002"));
    ASSERT_TRUE(generar(QStringLiteral("PG"), id(2), QStringLiteral("C0002")));
    EXPECT_EQ(filas({"COLUMNA2", "COLUMNA1", "COLUMNA9", "COLUMNA11"}),
              QStringList{QStringLiteral("FC-%1|01/12/2026|100,00|90,00").arg(id(20))});
}

// The payment half by the kind of the line's account, as one table: columns written and the
// total each kind feeds.
TEST_F(ReciboTest, TiposDeLineaDePago) {
    seed(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('2.1.14', 'Ret SUSS', 'RO');"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('CTA_RET_OTRA_2.1.14', 'DATOS', 'su');"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('IncluirCuitLibrador', 'DATOS', 'si');"));
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* cuenta;
        QVariant lineaCuenta;
        const char* dh;
        QVariant importe;
        Columnas extra;
        QList<QPair<QString, QString>> columnas;
        const char* total;
        const char* valor;
    };
    const QVariant nulo;
    const QList<Caso> casos = {
        {"efectivo al debe de un recibo", "CB", "", "1.1.01", "D", 1000.0, {}, {{"COLUMNA4", "Caja"}, {"COLUMNA8", "1000,00"}, {"COLUMNA10", "   1"}, {"COLUMNA13", "1000"}, {"COLUMNA6", ""}}, "Prm_ImporteMP", "1.000,00"},
        {"efectivo al haber de un recibo", "CB", "", "1.1.01", "H", 200.0, {}, {{"COLUMNA8", "-200,00"}}, "Prm_ImporteMP", "-200,00"},
        {"efectivo al haber de un CBCT", "CBCT", "", "1.1.01", "H", 200.0, {}, {{"COLUMNA8", "200,00"}}, "Prm_ImporteMP", "200,00"},
        {"efectivo al debe de una orden de pago", "PG", "P0001", "1.1.01", "D", 50.0, {}, {{"COLUMNA8", "-50,00"}}, "Prm_ImporteMP", "-50,00"},
        {"efectivo al haber de una orden de pago", "pg", "P0001", "1.1.01", "H", 50.0, {}, {{"COLUMNA8", "50,00"}}, "Prm_ImporteMP", "50,00"},
        {"moneda extranjera", "CB", "", "1.1.01", "D", 700.0, {{"MONEDA", "   2"}, {"COTIZACION", 350.0}}, {{"COLUMNA10", "   2"}, {"COLUMNA12", "350"}, {"COLUMNA13", "2"}, {"COLUMNA6", "Cotiz: 350 Cant: 2"}}, "Prm_ImporteMP", "700,00"},
        {"cotizacion 0", "CB", "", "1.1.01", "D", 700.0, {{"MONEDA", "   2"}, {"COTIZACION", 0.0}}, {{"COLUMNA8", "700,00"}, {"COLUMNA13", ""}, {"COLUMNA6", ""}}, "Prm_ImporteMP", "700,00"},
        {"importe nulo", "CB", "", "1.1.01", "D", nulo, {}, {{"COLUMNA4", "Caja"}, {"COLUMNA8", ""}, {"COLUMNA13", ""}}, "Prm_ImporteMP", "0,00"},
        {"moneda nula", "CB", "", "1.1.01", "D", 70.0, {{"MONEDA", QVariant()}}, {{"COLUMNA8", "70,00"}, {"COLUMNA10", ""}, {"COLUMNA13", ""}}, "Prm_ImporteMP", "70,00"},
        {"retencion de IVA", "CB", "", "2.1.10", "H", 30.0, {}, {{"COLUMNA4", ""}, {"COLUMNA8", ""}}, "Prm_RetIVA", "30,00"},
        {"retencion de ingresos brutos", "CB", "", "2.1.11", "D", 10.0, {}, {{"COLUMNA4", ""}}, "Prm_RetIBrtos", "10,00"},
        {"retencion de ganancias", "CB", "", "2.1.12", "D", 20.0, {}, {{"COLUMNA4", ""}}, "Prm_RetGanancias", "20,00"},
        {"otra retencion", "CB", "", "2.1.13", "D", 12.5, {}, {{"COLUMNA4", ""}}, "Prm_RetIVA", "12,50"},
        {"otra retencion marcada SUSS", "CB", "", "2.1.14", "D", 7.0, {}, {{"COLUMNA4", ""}}, "Prm_RetSUSS", "7,00"},
        {"linea sin cuenta", "CB", "", "", "D", 5.0, {}, {{"COLUMNA4", ""}}, "Prm_RetIVA", "5,00"},
        {"descuento", "CB", "", "5.2.01", "D", 15.0, {}, {{"COLUMNA4", ""}}, "Prm_DescuentosOtorgados", "15,00"},
        {"contrapartida en efectivo", "PG", "1.1.01", "1.1.01", "D", 50.0, {}, {{"COLUMNA4", ""}, {"COLUMNA8", ""}}, "Prm_ImporteMP", "0,00"},
        {"cheque propio con CUIT", "CB", "", "1.1.02", "D", 600.0, {{"ChPropio", 1}, {"NROCOMPROBANTEBANCARIO", "abc123"}, {"TJ_OBSERVACIONES", " 30-7-1 "}, {"IDBANCO", "  11"}, {"VENCIMIENTO", "2026-12-20 00:00:00"}}, {{"COLUMNA4", "Valores(Propio)"}, {"COLUMNA5", "ABC123 (30/7/1)"}, {"COLUMNA6", "  11-Banco Nacion"}, {"COLUMNA7", "20/12/2026"}, {"COLUMNA8", "600,00"}, {"COLUMNA10", "   1"}}, "Prm_ImporteMP", "600,00"},
        {"cheque de banco desconocido al debe de una orden", "PG", "P0001", "1.1.03", "D", 600.0, {{"ChPropio", 0}, {"NROCOMPROBANTEBANCARIO", "77"}, {"IDBANCO", "99"}}, {{"COLUMNA4", "Banco"}, {"COLUMNA5", "77"}, {"COLUMNA6", "99-"}, {"COLUMNA7", ""}, {"COLUMNA8", "600,00"}}, "Prm_ImporteMP", "600,00"},
        {"debito bancario", "CB", "", "1.1.04", "D", 80.0, {{"NROCOMPROBANTEBANCARIO", "d1"}}, {{"COLUMNA4", "Debito"}, {"COLUMNA5", "D1"}, {"COLUMNA6", "-"}, {"COLUMNA8", "80,00"}}, "Prm_ImporteMP", "80,00"},
        {"tarjeta", "CB", "", "1.1.06", "D", 1500.0, {{"TJ_NROCUPON", "ab123"}, {"TJ_NROSOCIO", "4455"}, {"TJ_CUOTAS", 3}, {"MONEDA", "   2"}}, {{"COLUMNA4", "VISA(Propio)"}, {"COLUMNA5", "AB123"}, {"COLUMNA6", "Socio: 4455"}, {"COLUMNA7", QStringLiteral(" Nº Cuotas 3")}, {"COLUMNA8", "1500,00"}, {"COLUMNA10", "   1"}, {"COLUMNA12", ""}}, "Prm_ImporteMP", "1.500,00"},
        {"tarjeta sin socio ni cuotas, negativa", "PG", "P0001", "1.1.06", "D", -20.0, {{"TJ_NROSOCIO", QVariant()}, {"TJ_CUOTAS", QVariant()}}, {{"COLUMNA6", ""}, {"COLUMNA7", QStringLiteral(" Nº Cuotas ")}, {"COLUMNA8", "-20,00"}}, "Prm_ImporteMP", "-20,00"},
        {"DC al debe de una orden", "PG", "P0001", "1.1.07", "D", 40.0, {}, {{"COLUMNA4", "Credito bancario"}, {"COLUMNA8", "-40,00"}, {"COLUMNA13", "40"}}, "Prm_ImporteMP", "-40,00"},
        {"cuenta desconocida", "CB", "", "9.9.99", "D", 40.0, {}, {{"COLUMNA4", ""}, {"COLUMNA8", ""}}, "Prm_ImporteMP", "0,00"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString recibo = id(++n);
        linea(QString::fromLatin1(c.tc).toUpper(), recibo, c.lineaCuenta, QLatin1String(c.dh), c.importe, c.extra);
        ASSERT_TRUE(generar(QLatin1String(c.tc), recibo, QLatin1String(c.cuenta)));
        QStringList nombres;
        QStringList esperado;
        for (const auto& [columna, valor] : c.columnas) {
            nombres << columna;
            esperado << valor;
        }
        EXPECT_EQ(filas(nombres), QStringList{esperado.join('|')});
        EXPECT_EQ(formula(QLatin1String(c.total)), QString::fromUtf8(c.valor));
    }
    // Without the issuer switch the cheque number stands alone.
    seed(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'IncluirCuitLibrador';"));
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(18)));
    EXPECT_EQ(filas({"COLUMNA5"}), QStringList{"ABC123"});
    EXPECT_TRUE(ScriptedAnswerer::instance().shown().empty());
}

// The concept is the first non-blank detail, passed-over lines included.
TEST_F(ReciboTest, ConceptoDeLaPrimeraLineaConDetalle) {
    linea(QStringLiteral("CB"), id(1), QStringLiteral("C0001"), QStringLiteral("H"), 10.0, {{"DETALLE", "  "}});
    linea(QStringLiteral("CB"), id(1), QStringLiteral("C0001"), QStringLiteral("H"), 10.0, {{"DETALLE", " Cobro factura "}});
    linea(QStringLiteral("CB"), id(1), QStringLiteral("1.1.01"), QStringLiteral("D"), 10.0, {{"DETALLE", "Otro"}});
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(formula(QStringLiteral("Prm_Concepto")), QStringLiteral("Cobro factura"));
}
