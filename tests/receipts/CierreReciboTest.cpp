// After the paired rows: applied credits, blank rows, copies, header totals; and the buffer of
// other vouchers and stations; and a refused statement, which ends the operation.
#include "fixtures/ScriptedAnswerer.h"
#include "receipts/ReciboFixture.h"

// The receipt's own application rows are no credits; a credit note printed under it is, and
// counts as a means of payment. A payment order lists the types of its own credit list.
TEST_F(ReciboTest, CreditosAplicadosSinLasFilasDelPropioRecibo) {
    venta(QStringLiteral("FC"), id(100), 1000);
    aplicacion(QStringLiteral("CB"), id(1), QStringLiteral("FC"), id(100), 700);
    aplicacion(QStringLiteral("CB"), id(1), QStringLiteral("FC"), id(100), 300, QStringLiteral("C0001"), QStringLiteral("NC"), id(9));
    linea(QStringLiteral("CB"), id(1), QStringLiteral("1.1.01"), QStringLiteral("D"), 700.0);
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(filas({"COLUMNA2", "COLUMNA3", "COLUMNA4", "COLUMNA6", "COLUMNA8", "COLUMNA10"}),
              (QStringList{QStringLiteral("FC-%1|1000,00|Caja||700,00|   1").arg(id(100)),
                           QStringLiteral("||NC|NC %1|300,00|   1").arg(id(9))}));
    EXPECT_EQ(formula(QStringLiteral("Prm_ImporteMP")), QStringLiteral("1.000,00"));
    EXPECT_EQ(formula(QStringLiteral("TOTAL")), QStringLiteral("0,00"));

    // A payment order with a purchase credit note (NCC) of its account, and one of another account.
    aplicacion(QStringLiteral("PG"), id(2), QStringLiteral("FCC"), QStringLiteral("000500000123A"), 250, QStringLiteral("P0001"),
               QStringLiteral("NCC"), id(7));
    aplicacion(QStringLiteral("PG"), id(2), QStringLiteral("FCC"), QStringLiteral("000500000123A"), 99, QStringLiteral("P0002"),
               QStringLiteral("NCC"), id(8));
    ASSERT_TRUE(generar(QStringLiteral("PG"), id(2), QStringLiteral("P0001")));
    const QStringList f = filas({"COLUMNA4", "COLUMNA6", "COLUMNA8", "COLUMNA10"});
    EXPECT_TRUE(f.contains(QStringLiteral("NCC|NCC %1|250,00|   1").arg(id(7)))) << f.join('\n').toStdString();
    EXPECT_EQ(f.filter(QStringLiteral("NCC")).size(), 1);
    EXPECT_EQ(formula(QStringLiteral("Prm_ImporteMP")), QStringLiteral("250,00"));

    // Retention certificates' types list no credits.
    aplicacion(QStringLiteral("IBR"), id(3), QStringLiteral("FC"), id(100), 10, QStringLiteral("C0001"), QStringLiteral("NC"), id(9));
    ASSERT_TRUE(generar(QStringLiteral("IBR"), id(3), QStringLiteral("C0001")));
    EXPECT_EQ(filas({"COLUMNA4"}), QStringList{""});
}

// Blank rows up to Items (none for -1, none when the body is longer) and the copies, each a
// whole repetition of the first copy with its number in TIPO, rate and foreign amount included.
TEST_F(ReciboTest, FilasEnBlancoYCopias) {
    for (int i = 0; i < 7; ++i) {
        linea(QStringLiteral("CB"), id(1), QStringLiteral("1.1.01"), QStringLiteral("D"), 70.0,
              {{"MONEDA", "   2"}, {"COTIZACION", 35.0}});
    }
    struct Caso {
        qint32 items;
        int filas;
    };
    for (const Caso c : {Caso{10, 10}, Caso{5, 7}, Caso{-1, 7}, Caso{0, 7}}) {
        SCOPED_TRACE(c.items);
        ASSERT_TRUE(generar(QStringLiteral("CB"), id(1), QString(), 1, c.items));
        const QStringList f = filas({"TIPO", "COLUMNA4"});
        EXPECT_EQ(f.size(), c.filas);
        EXPECT_EQ(f.count(QStringLiteral("1|  ")), c.filas - 7);
    }

    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1), QString(), 3, 10));
    const QStringList columnas = {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECCION", "ENCABEZADO", "PIEDEPAGINA", "COLUMNA1", "COLUMNA2",
                                  "COLUMNA3", "COLUMNA4", "COLUMNA5", "COLUMNA6", "COLUMNA7", "COLUMNA8", "COLUMNA9", "COLUMNA10",
                                  "COLUMNA11", "COLUMNA12", "COLUMNA13"};
    const QStringList todas = filas(QStringList{"TIPO"} + columnas);
    ASSERT_EQ(todas.size(), 30);
    const QStringList primera = todas.mid(0, 10);
    EXPECT_TRUE(primera.first().startsWith(QStringLiteral("1|CB|%1|0|").arg(id(1))));
    EXPECT_TRUE(primera.first().endsWith(QStringLiteral("|   2||35|2"))) << primera.first().toStdString();
    for (int copia = 2; copia <= 3; ++copia) {
        QStringList esperada;
        for (QString fila : primera) esperada << QString::number(copia) + fila.mid(1);
        EXPECT_EQ(todas.mid((copia - 1) * 10, 10), esperada);
    }
}

// A receipt without entry lines takes its retentions and discount from its header; with entry
// lines only a missing SUSS retention comes from there.
TEST_F(ReciboTest, TotalesDeLaCabecera) {
    venta(QStringLiteral("CB"), id(1), 1000, QStringLiteral("C0001"), {1.0, 2.0, 3.0, 4.0, 5.0});
    venta(QStringLiteral("FC"), id(100), 1000);
    aplicacion(QStringLiteral("CB"), id(1), QStringLiteral("FC"), id(100), 1000);
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetGanancias")), QStringLiteral("1,00"));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetIVA")), QStringLiteral("2,00"));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetIBrtos")), QStringLiteral("3,00"));
    EXPECT_EQ(formula(QStringLiteral("Prm_DescuentosOtorgados")), QStringLiteral("4,00"));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetSUSS")), QStringLiteral("5,00"));

    linea(QStringLiteral("CB"), id(1), QStringLiteral("2.1.10"), QStringLiteral("D"), 30.0);
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetIVA")), QStringLiteral("30,00"));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetGanancias")), QStringLiteral("0,00"));
    EXPECT_EQ(formula(QStringLiteral("Prm_RetSUSS")), QStringLiteral("5,00"));
}

// The station's rows of any other voucher go; another station's rows stay untouched.
TEST_F(ReciboTest, ElBufferDeLaEstacionSoloTieneEsteRecibo) {
    seed(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, COLUMNA4) VALUES ('pc|operador', 'FC', '000100000099A', 'viejo'), "
                        "('OTRA|ESTACION', 'CB', '000100000001X', 'ajeno');"));
    linea(QStringLiteral("CB"), id(1), QStringLiteral("1.1.01"), QStringLiteral("D"), 10.0);
    ASSERT_TRUE(generar(QStringLiteral("CB"), id(1)));
    EXPECT_EQ(filas({"TC", "COLUMNA4"}), QStringList{"CB|Caja"});
    EXPECT_EQ(filas({"COLUMNA4"}, QStringLiteral("OTRA|ESTACION")), QStringList{"ajeno"});
}

// A statement the database refuses is shown and ends the operation: nothing of the new buffer
// stays, the old one is intact, the formulas are untouched and the caller is told.
TEST_F(ReciboTest, SentenciaRechazadaTerminaSinTocarNada) {
    seed(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, COLUMNA4) VALUES ('PC|OPERADOR', 'FC', '000100000099A', 'viejo');"
                        "DROP VIEW VE_SALDOAPLICACION;"));
    venta(QStringLiteral("FC"), id(100), 1000);
    aplicacion(QStringLiteral("CB"), id(1), QStringLiteral("FC"), id(100), 1000);
    ScriptedAnswerer::instance().answer(Dialogs::OK);
    EXPECT_FALSE(generar(QStringLiteral("CB"), id(1)));
    ASSERT_EQ(ScriptedAnswerer::instance().shown().size(), 1u);
    const auto& caja = ScriptedAnswerer::instance().last();
    EXPECT_TRUE(caja.text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error ("))) << caja.text.toStdString();
    EXPECT_TRUE(caja.text.contains(QStringLiteral("VE_SALDOAPLICACION"), Qt::CaseInsensitive)) << caja.text.toStdString();
    EXPECT_TRUE(caja.title.contains(QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza")));
    EXPECT_EQ(caja.style, Dialogs::OKOnly | Dialogs::Critical);
    EXPECT_EQ(filas({"TC", "COLUMNA4"}), QStringList{"FC|viejo"});
    EXPECT_EQ(formulas, QStringList{QString()});
}

// The rows go in together; a row the database refuses among them is still shown on its own and
// ends the operation, with nothing of the new buffer left.
TEST_F(ReciboTest, FilaRechazadaEntreOtrasTerminaSinTocarNada) {
    seed(
        QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, COLUMNA4) VALUES ('PC|OPERADOR', 'FC', "
                       "'000100000099A', 'viejo');"
                       "CREATE TRIGGER rechaza_valores BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.COLUMNA4 = 'Valores' "
                       "BEGIN SELECT RAISE(ABORT, 'fila de valores rechazada'); END;"));
    for (int n = 100; n < 103; ++n) {
        venta(QStringLiteral("FC"), id(n), 1000);
        aplicacion(QStringLiteral("CB"), id(1), QStringLiteral("FC"), id(n), 1000);
    }
    for (const char* cuenta : {"1.1.01", "1.1.02", "1.1.01"})
        linea(QStringLiteral("CB"), id(1), QLatin1String(cuenta), QStringLiteral("D"), 1000.0);
    ScriptedAnswerer::instance().answer(Dialogs::OK);
    EXPECT_FALSE(generar(QStringLiteral("CB"), id(1)));
    ASSERT_EQ(ScriptedAnswerer::instance().shown().size(), 1u);
    const auto& caja = ScriptedAnswerer::instance().last();
    EXPECT_TRUE(caja.text.contains(QStringLiteral("fila de valores rechazada"))) << caja.text.toStdString();
    EXPECT_EQ(caja.style, Dialogs::OKOnly | Dialogs::Critical);
    EXPECT_EQ(filas({"TC", "COLUMNA4"}), QStringList{"FC|viejo"});
    EXPECT_EQ(formulas, QStringList{QString()});
}
