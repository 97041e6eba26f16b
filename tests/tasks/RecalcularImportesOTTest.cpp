/*
 * Checks how RecalcularImportesOT rebuilds a header's amounts from its lines and, depending on the
 * OTAgendar setting, removes the order's calendar reminders. Each test plants lines, calls it with
 * the order number in three parts, and compares the header as one string from importes(). The
 * fixture starts with amounts that fit no sum, so a header left alone is easy to tell from a
 * recomputed one.
 */
#include "tasks/RecalcularImportesOT.h"

#include "TareasTest.h"
#include "dialogs/Dialogs.h"

namespace {

class RecalcularImportesOTTest : public TareasTest {
protected:
    void SetUp() override {
        TareasTest::SetUp();
        // The second event belongs to another order and must survive in every case.
        seed(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
            "ImporteInsumos, ImporteOtrosConceptos, AlicIva, "
            "ImporteIVA, Importe) VALUES ('OT', '000100000012X', 0, 200, 0, 21, "
            "999, 999);"
            "INSERT INTO CalendarEvents (TC, IDCOMPROBANTE) VALUES ('OT', "
            "'000100000012X'), ('OT', '000100000099X');");
    }
    // Both arguments go in as SQL, so text needs its own quotes; that is what lets a test pass
    // NULL.
    void linea(const QString& importe, const QString& descripcion) {
        seed(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                            "valorHora_S_Iva, DESCRIPCION) "
                            "VALUES ('OT', '000100000012X', %1, %2);")
                 .arg(importe, descripcion));
    }
    QString importes() {
        return scalar(
                   "SELECT CONCAT(ImporteServicios, '|', Importe_S_IVA, '|', "
                   "ImporteIVA, '|', NetoGravado, '|', "
                   "Importe, '|', Comentarios) FROM V_MV_CPTE")
            .toString();
    }
    int recordatorios() { return scalar("SELECT COUNT(*) FROM CalendarEvents").toInt(); }
};

TEST_F(RecalcularImportesOTTest, SumaLasLineasYCalculaElTotal) {
    linea("1000", "'Cambio de aceite'");
    linea("500", "'Revisión de O''Brien'");
    RecalcularImportesOT("0001", "00000012", "X");
    // 1000 + 500 = 1500 for services, plus 200 for supplies is 1700; 21 % of that is 357, and the
    // total is 2057. The comment is taken from the last line.
    EXPECT_EQ(importes(), QStringLiteral("1500|1700|357|1700|2057|Revisión de O'Brien"));
}

TEST_F(RecalcularImportesOTTest, LineaIncompletaCuentaComoCero) {
    linea("NULL", "'Diagnóstico'");
    linea("250.5", "NULL");
    RecalcularImportesOT("0001", "00000012", "X");
    // The NULL amount adds 0: 250.5 + 200 = 450.5, tax 94.605. The last line's missing description
    // leaves the comment empty, without falling back to the first.
    EXPECT_EQ(importes(), QStringLiteral("250.5|450.5|94.605|450.5|545.105|"));
}

TEST_F(RecalcularImportesOTTest, OrdenSinLineasNoSeToca) {
    RecalcularImportesOT("0001", "00000012", "X");
    EXPECT_EQ(importes(), QStringLiteral("0|0|999|0|999|"));
}

TEST_F(RecalcularImportesOTTest, SentenciaRechazadaSeAvisaYNoDejaNada) {
    linea("100", "'Ajuste'");
    // With this setting a successful run would delete a reminder, so finding both afterwards
    // proves that the deletion did not happen either.
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTAgendar', 'SI');");
    // The second of the header's statements is refused.
    seed(
        "CREATE TRIGGER rechazo BEFORE UPDATE OF IMPORTE_S_IVA ON V_MV_CPTE "
        "BEGIN SELECT RAISE(ABORT, 'importe rechazado'); END;");
    answers.answer(Dialogs::OK);
    RecalcularImportesOT("0001", "00000012", "X");
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("importe rechazado")));
    // Nothing of the recompute was kept: not the first statement's amounts, not the third,
    // and the reminders are still there.
    EXPECT_EQ(importes(), QStringLiteral("0|0|999|0|999|"));
    EXPECT_EQ(recordatorios(), 2);
}

TEST_F(RecalcularImportesOTTest, RecordatoriosSegunOTAgendar) {
    struct Caso {
        const char* valor;  // nullptr: no key
        int quedan;
    };
    // "si" has to come last, because the deleted reminder is not planted again. Its result is 1,
    // the other order's event.
    const Caso casos[] = {{nullptr, 2}, {"NO", 2}, {" ", 2}, {"si", 1}};
    for (const Caso& c : casos) {
        seed("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'OTAgendar';");
        if (c.valor)
            seed(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                "('OTAgendar', '%1');")
                     .arg(QString::fromLatin1(c.valor)));
        RecalcularImportesOT("0001", "00000012", "X");
        EXPECT_EQ(recordatorios(), c.quedan) << (c.valor ? c.valor : "sin clave");
    }
}

}  // namespace
