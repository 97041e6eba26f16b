/*
 * Checks the status row that GrabarEstado writes and the values it hands back through its number,
 * remark and date arguments. Most cases go through grabar(), which returns the number finally
 * used, and then read V_MV_STATUS; estado() from the base fixture plants earlier rows where
 * numbering matters. Failures are tested twice, because they are reported differently: in a box
 * when the call stands alone, and as a DbFailure when the caller already has a transaction open.
 */
#include "tasks/GrabarEstado.h"

#include "TareasTest.h"
#include "dialogs/Dialogs.h"

namespace {


class GrabarEstadoTest : public TareasTest {
protected:
    // One call as the callers make it: next number, remark and date-time asked
    // for.
    double grabar(const QString& estado, QString observaciones = QString(), QString fechahora = QString(),
                  double nromov = 0, const QString& idtarea = QStringLiteral("   3")) {
        // The number, remark and date are in-out arguments, so grabar's own by-value copies take
        // the changes and the caller's strings stay as they were. A number of 0 asks for the next
        // free one.
        GrabarEstado(nromov, kOT, idtarea, estado, QStringLiteral("C001"), observaciones, QStringLiteral("OT"), 1,
                     fechahora);
        return nromov;
    }
    int filas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")).toInt(); }
};

// An empty remark is filled with the state's description, "En curso". The date is read day first,
// so 05/03/26 is stored as 2026-03-05. Sequence 1 is stored as 2, and technician "  12" is found
// through the logged-in user PEDRO.
TEST_F(GrabarEstadoTest, EscribeLaFilaCompleta) {
    QString observaciones;
    QString fechahora = QStringLiteral("05/03/26 14:30");
    double nromov = 0;
    GrabarEstado(nromov, kOT, QStringLiteral("   3"), QStringLiteral("5"), QStringLiteral("C001"), observaciones,
                 QStringLiteral("OT"), 1, fechahora);
    EXPECT_EQ(nromov, 1);
    EXPECT_EQ(observaciones, QStringLiteral("En curso"));
    EXPECT_EQ(fechahora, QStringLiteral("05/03/26 14:30"));
    EXPECT_EQ(scalar("SELECT CONCAT(NROMOV, '|', UNEGOCIO, '|', TC, '|', "
                     "IDCOMPROBANTE, '|', IDTAREA, '|', IDESTADO, "
                     "'|', FECHAHORA, '|', USUARIO, '|', CUENTA, '|', "
                     "OBSERVACIONES, '|', SECUENCIA, '|', IdTecnico) "
                     "FROM V_MV_STATUS")
                  .toString(),
              QStringLiteral("1|   1|OT|000100000012X|   3|   5|2026-03-05 "
                             "14:30:00|PEDRO|C001|En curso|2|  12"));
}

TEST_F(GrabarEstadoTest, SinFechaTomaLaDelServidor) {
    // The 42 seconds must disappear, both from the text handed back and from the stored value.
    Clock::setFixed(QDateTime(QDate(2026, 7, 9), QTime(8, 15, 42)));
    QString fechahora;
    QString observaciones;
    double nromov = 0;
    GrabarEstado(nromov, kOT, QString(), QStringLiteral("9"), QString(), observaciones, QStringLiteral("OT"), 1,
                 fechahora);
    EXPECT_EQ(fechahora, QStringLiteral("09/07/26 08:15"));
    EXPECT_EQ(scalar("SELECT CONCAT(FECHAHORA, '') FROM V_MV_STATUS").toString(),
              QStringLiteral("2026-07-09 08:15:00"));

    // Text that is no date is treated like an empty one and replaced by the clock's time. The
    // number goes back to 0 so that the second call asks for a new row instead of reusing the
    // first number.
    fechahora = QStringLiteral("ayer");
    nromov = 0;
    GrabarEstado(nromov, kOT, QString(), QStringLiteral("9"), QString(), observaciones, QStringLiteral("OT"), 1,
                 fechahora);
    EXPECT_EQ(fechahora, QStringLiteral("09/07/26 08:15"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_STATUS WHERE FECHAHORA = "
                     "'2026-07-09 08:15:00'")
                  .toInt(),
              2);
}

TEST_F(GrabarEstadoTest, EstadoEnBlancoNoEscribeNiAvisa) {
    // Neither an empty state nor one of blanks only may write a row; no answer is queued for a
    // box.
    for (const QString& estado : {QString(), QStringLiteral("   ")}) grabar(estado);
    EXPECT_EQ(filas(), 0);
}

TEST_F(GrabarEstadoTest, EstadoInexistente) {
    // Just one answer is queued, for the first call; the second must get by without a box.
    answers.answer(Dialogs::OK);
    grabar(QStringLiteral("77"));
    EXPECT_EQ(filas(), 0);
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_EQ(answers.shown()[0].text, QStringLiteral("El estado informado es inexistente!!!"));
    EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Aviso al Usuario"));

    // With a remark the state is not looked up at all.
    grabar(QStringLiteral("77"), QStringLiteral("Importado"));
    EXPECT_EQ(scalar("SELECT CONCAT(IDESTADO, '|', OBSERVACIONES) FROM V_MV_STATUS").toString(),
              QStringLiteral("  77|Importado"));
}

TEST_F(GrabarEstadoTest, NumeraPorUnidadDeNegocio) {
    // Number 50 belongs to unit "   2", so unit "   1" still starts at 1. After row 7 is planted
    // there, the next number is 7 + 1 = 8.
    estado(50, "   3", 2, "   1", "   2");
    EXPECT_EQ(grabar(QStringLiteral("1")), 1);  // other units do not count
    estado(7, "   3", 2, "   1");
    EXPECT_EQ(grabar(QStringLiteral("1")), 8);
}

TEST_F(GrabarEstadoTest, NumeroTomadoPorOtroPuestoSeReemplaza) {
    estado(3, "   3", 2, "   1");
    estado(9, "   3", 2, "   1");
    // Number 3 is taken, so the row gets one above the highest of the unit, 9 + 1 = 10, and not
    // the first gap at 4.
    EXPECT_EQ(grabar(QStringLiteral("1"), QString(), QString(), 3), 10);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_STATUS WHERE NROMOV = 10 AND "
                     "IDESTADO = '   1'")
                  .toInt(),
              1);
}

TEST_F(GrabarEstadoTest, FallaDeLaBaseSeMuestra) {
    seed(
        "CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STATUS BEGIN SELECT "
        "RAISE(ABORT, 'fila rechazada'); END;");
    answers.answer(Dialogs::OK);
    grabar(QStringLiteral("1"));
    EXPECT_EQ(filas(), 0);
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("fila rechazada")))
        << answers.shown()[0].text.toStdString();
}

TEST_F(GrabarEstadoTest, DentroDeLaTransaccionDelLlamadorLaFallaLlegaAlLlamador) {
    DataAccess& cn = sesion.ConexionPrincipal();
    seed(
        "CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STATUS BEGIN SELECT "
        "RAISE(ABORT, 'fila rechazada'); END;");
    {
        // The block ends the transaction's life before the counts below are read, so they see what
        // was really kept.
        Transaction llamador(cn);
        cn.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', ?)"), {kOT});
        try {
            grabar(QStringLiteral("1"));
            // Reaching this line means the failure was swallowed and the caller would go on as if
            // the row existed.
            ADD_FAILURE() << "la falla no llegó al llamador";
        } catch (const DbFailure& f) {
            EXPECT_EQ(f.nativeError(), SqlServerNumbers::Constraint);
            EXPECT_TRUE(f.error().Description.contains(QStringLiteral("fila rechazada")));
        }
        // Catching the failure does not rescue the transaction: its commit has to throw as well,
        // or the caller's row would be kept without its status row.
        EXPECT_THROW(llamador.commit(), DbFailure);
    }
    // No box: the caller reports. The caller's row went too; the error row stays.
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CPTE").toInt(), 0);
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_ERR WHERE sql LIKE 'INSERT INTO V_MV_STATUS%'").toInt(), 1);
}

TEST_F(GrabarEstadoTest, UsuarioSinTecnico) {
    // ANA has no technician tied to her. The row is still written, with the technician left empty.
    sesion.UsuarioLogeado = QStringLiteral("ANA");
    grabar(QStringLiteral("1"));
    EXPECT_EQ(scalar("SELECT IdTecnico FROM V_MV_STATUS").toString(), QString());
}

}  // namespace
