/*
 * Runs ActualizaTarea against a seeded database and checks what one call leaves in the order's
 * line, its header and the status table. The fixture supplies the order and a filled ValoresTarea,
 * and linea() flattens a stored line into one string, so a single comparison covers its written
 * columns. The remaining cases cover an empty order number, statements refused by a trigger, and a
 * state code that does not exist.
 */
#include "tasks/ActualizaTarea.h"

#include "TareasTest.h"
#include "dialogs/Dialogs.h"

namespace {


class ActualizaTareaTest : public TareasTest {
protected:
    void SetUp() override {
        TareasTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 2), QTime(9, 30, 0)));
        seed(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
            "NOMBRE) "
            "VALUES ('OT', '000100000012X', 0, 'C001', 'Cliente uno');"
            "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, Secuencia, "
            "IDTAREA, DESCRIPCION, HORAS) VALUES "
            "(7, 'OT', '000100000012X', 3, '   3', 'Original', 10), (8, 'OT', "
            "'000100000012X', 4, '   3', 'Otra', 10);");
    }
    // The values are deliberately not in stored form: "12" is expected back as "  12", "1:30" as
    // 90 minutes, and the RTF escape \'f3 as ó. The apostrophe in the description must survive its
    // way into the SQL.
    ValoresTarea valores(const QString& estado) {
        ValoresTarea v;
        v.detalleRtf = QStringLiteral("{\\rtf1 Revisi\\'f3n}");
        v.idtecnico = QStringLiteral("12");
        v.idtecnico2 = QStringLiteral("13");
        v.idtarea = QStringLiteral("   3");
        v.tiempoEstimado = QStringLiteral("1:30");
        v.descripcion = QStringLiteral("Cambio d'aceite");
        v.codigoEstado = estado;
        v.cuenta = QStringLiteral("C002 ");
        v.nombreCuenta = QStringLiteral(" Cliente dos ");
        v.idLinea = QStringLiteral("7");
        return v;
    }
    // Columns that were never filled come out as nothing between the bars, so an untouched line
    // reads "|||10|Original||".
    QString linea(int id) {
        return scalar(QStringLiteral("SELECT CONCAT(DESCRIPCIONADICIONAL, '|', "
                                     "IDTECNICO, '|', IDTECNICO2, '|', "
                                     "HORAS, '|', DESCRIPCION, '|', FECHAREALFIN, "
                                     "'|', USUARIO) FROM V_MV_CPTETAREAS "
                                     "WHERE ID = %1")
                          .arg(id))
            .toString();
    }
};

TEST_F(ActualizaTareaTest, EscribeLaLineaLaCabeceraYElEstado) {
    ActualizaTarea(kOT, valores("5"));
    EXPECT_EQ(linea(7), QStringLiteral("{\\rtf1 Revisión}|  12|  13|90|Cambio d'aceite||PEDRO"));
    EXPECT_EQ(linea(8),
              QStringLiteral("|||10|Otra||"));  // the other line of the order is not touched
    // The blanks are treated differently here: the header keeps the trailing one of the account,
    // while the name is trimmed on both sides.
    EXPECT_EQ(scalar("SELECT CONCAT(CUENTA, '|', NOMBRE) FROM V_MV_CPTE").toString(),
              QStringLiteral("C002 |Cliente dos"));
    EXPECT_EQ(scalar("SELECT CONCAT(IDTAREA, '|', IDESTADO, '|', CUENTA, '|', "
                     "SECUENCIA) FROM V_MV_STATUS")
                  .toString(),
              QStringLiteral("   3|   5|C002|4"));
}

TEST_F(ActualizaTareaTest, EstadoFinalPoneLaFechaReal) {
    // The lower-case 'f' shows that the final type is recognised whatever its case. The end date
    // then comes from the fixed clock.
    seed("UPDATE V_TA_STATUS SET TIPO = 'f' WHERE CODIGOESTADO = '   9';");
    ActualizaTarea(kOT, valores("9"));
    EXPECT_EQ(scalar("SELECT CONCAT(FECHAREALFIN, '') FROM V_MV_CPTETAREAS WHERE ID = 7").toString(),
              QStringLiteral("2026-05-02 09:30:00"));
}

TEST_F(ActualizaTareaTest, OrdenVaciaNoHaceNada) {
    ActualizaTarea(QString(), valores("5"));
    EXPECT_EQ(linea(7), QStringLiteral("|||10|Original||"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_STATUS").toInt(), 0);
}

TEST_F(ActualizaTareaTest, SentenciaRechazadaNoDejaNada) {
    struct Caso {
        const char* nombre;
        const char* disparador;
        const char* texto;
    };
    const Caso casos[] = {
        {"cabecera", "BEFORE UPDATE OF CUENTA ON V_MV_CPTE", "cuenta rechazada"},
        {"fila de estado", "BEFORE INSERT ON V_MV_STATUS", "estado rechazado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed(QStringLiteral("DROP TRIGGER IF EXISTS rechazo; CREATE TRIGGER rechazo %1 "
                            "BEGIN SELECT RAISE(ABORT, '%2'); END;")
                 .arg(QString::fromUtf8(c.disparador), QString::fromUtf8(c.texto)));
        // The list of boxes grows over the cases, so each one is measured against the count before
        // its call.
        const size_t cajas = answers.shown().size();
        answers.answer(Dialogs::OK);
        ActualizaTarea(kOT, valores("5"));
        ASSERT_EQ(answers.shown().size(), cajas + 1);
        EXPECT_TRUE(answers.last().text.contains(QString::fromUtf8(c.texto))) << answers.last().text.toStdString();
        EXPECT_EQ(linea(7), QStringLiteral("|||10|Original||"));
        EXPECT_EQ(scalar("SELECT CONCAT(CUENTA, '|', NOMBRE) FROM V_MV_CPTE").toString(),
                  QStringLiteral("C001|Cliente uno"));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_STATUS").toInt(), 0);
    }
}

// Unlike a refused statement, an unknown state does not undo the line: the user gets one notice
// and only the status row is missing.
TEST_F(ActualizaTareaTest, EstadoInexistenteGrabaLaLineaYAvisa) {
    answers.answer(Dialogs::OK);
    ActualizaTarea(kOT, valores("77"));
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_EQ(answers.shown()[0].text, QStringLiteral("El estado informado es inexistente!!!"));
    EXPECT_EQ(linea(7), QStringLiteral("{\\rtf1 Revisión}|  12|  13|90|Cambio d'aceite||PEDRO"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_STATUS").toInt(), 0);
}

}  // namespace
