/*
 * Drives OtFinalizaTareas through its three scopes: a whole order, one task code, or one line
 * given by its id. Finishing a line sets its end date and adds a row to V_MV_DIARIOS; once no line
 * is left open the header is closed and an order-level status row is written. The fixture plants
 * the header and two kinds of task, linea() adds lines, and finalizar() makes the call. The cases
 * then cover refusals, missing data, configuration, the maintenance callback and statements that
 * fail halfway.
 */
#include "tasks/OtFinalizaTareas.h"

#include "TareasTest.h"
#include "core/Registro.h"
#include "dialogs/Dialogs.h"

namespace {


class OtFinalizaTareasTest : public TareasTest {
protected:
    void SetUp() override {
        TareasTest::SetUp();
        // The 10 seconds are there to be dropped: the dates are expected as 17:45:00.
        Clock::setFixed(QDateTime(QDate(2026, 4, 20), QTime(17, 45, 10)));
        // Task "   4" has both request flags set, so its lines need a presentation date and a file
        // number before they can be finished. Task "   3" asks for nothing.
        seed(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
            "MATRICULA, IDTECNICO) "
            "VALUES ('OT', '000100000012X', 0, 'C001', 'AB123', '  12');"
            "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, pidefhpresentacion, "
            "pidenroexp) VALUES "
            "('   3', 'Revisión', 0, 0), ('   4', 'Trámite', 1, 1);");
    }
    void TearDown() override {
        // An empty registration replaces the callback a test may have left, whose captures refer
        // to that test's local variables and would dangle afterwards.
        Registro::registrar(Registro::Mantenimiento{});
        TareasTest::TearDown();
    }
    // extraCols and extraVals are pasted into the SQL as they are, so each must start with a
    // comma, list the same number of items and bring its own quotes. Example: ", NroExp" with ",
    // 'E-1'".
    void linea(const QString& idtarea, int secuencia, const QString& extraCols = QString(),
               const QString& extraVals = QString()) {
        seed(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                            "IDCOMPLEMENTO, Secuencia, IDTAREA, "
                            "DESCRIPCION, DESCRIPCIONADICIONAL, HORAS, USUARIO, "
                            "IDTECNICO2, IDESTADO%1) VALUES "
                            "('OT', '000100000012X', 0, %2, '%3', 'Tarea %2', "
                            "'Detalle %2', 90, 'PEDRO', '  13', "
                            "'   5'%4);")
                 .arg(extraCols)
                 .arg(secuencia)
                 .arg(idtarea, extraVals));
    }
    // With idtarea and id both empty the whole order is finished. The end date handed back is
    // dropped here; OrdenCompleta makes its own call to check it.
    bool finalizar(QString& mensaje, const QString& idtarea = QString(), const QString& id = QString(),
                   int silencioso = 1) {
        QString fechafin;
        return OtFinalizaTareas("OT", kOT, "0", mensaje, idtarea, id, fechafin, silencioso);
    }
    int contar(const QString& sql) { return scalar(sql).toInt(); }
    int diarios() { return contar("SELECT COUNT(*) FROM V_MV_DIARIOS"); }
    // A header whose flag was never set also counts as open, because a NULL converts to 0.
    int finalizada() { return contar("SELECT FINALIZADA FROM V_MV_CPTE"); }
    int filasDeEstado() { return contar("SELECT COUNT(*) FROM V_MV_STATUS"); }
};

TEST_F(OtFinalizaTareasTest, OrdenCompleta) {
    linea("   3", 1);
    linea("   3", 2);
    QString mensaje;
    QString fechafin;
    // The last argument is 0, so this is the non-silent mode, and still no answer is queued: a
    // normal finish must not ask anything.
    ASSERT_TRUE(OtFinalizaTareas("OT", kOT, "0", mensaje, QString(), QString(), fechafin, 0));
    EXPECT_EQ(fechafin, QStringLiteral("20/04/26 17:45"));
    // The line was planted without a first technician, so the "  12" comes from the header while "
    // 13" is the line's own. HORAS 90 arrives as Minutos, and the start equals the end.
    EXPECT_EQ(scalar("SELECT CONCAT(IDDiario, '|', TC, '|', IdComprobante, '|', "
                     "IdComplemento, '|', Fecha, '|', "
                     "Cuenta, '|', Matricula, '|', IdTecnico, '|', idTecnico2, '|', "
                     "IDTAREA, '|', Descripcion, '|', "
                     "Observaciones, '|', FechaInicio, '|', FechaFin, '|', Minutos, "
                     "'|', Usuario) FROM V_MV_DIARIOS "
                     "WHERE IDDiario = 1")
                  .toString(),
              QStringLiteral("1|OT|000100000012X|0|2026-04-20 17:45:00|C001|AB123|  "
                             "12|  13|   3|Tarea 1|Detalle 1|"
                             "2026-04-20 17:45:00|2026-04-20 17:45:00|90|PEDRO"));
    EXPECT_EQ(diarios(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE FechaRealFin = "
                     "'2026-04-20 17:45:00' AND "
                     "IDESTADO = '   9'"),
              2);
    EXPECT_EQ(scalar("SELECT CONCAT(FINALIZADA, '|', FechaFinalizacion) FROM V_MV_CPTE").toString(),
              QStringLiteral("1|2026-04-20 17:45:00"));
    // The closing row belongs to the order and not to a task, hence the empty IDTAREA in front of
    // the first bar.
    EXPECT_EQ(scalar("SELECT CONCAT(IDTAREA, '|', IDESTADO, '|', OBSERVACIONES, "
                     "'|', SECUENCIA) FROM V_MV_STATUS")
                  .toString(),
              QStringLiteral("|   9|Terminada|2"));
}

TEST_F(OtFinalizaTareasTest, OrdenRechazada) {
    struct Caso {
        const char* nombre;
        const char* preparar;
        const char* mensaje;
    };
    // The cases build on each other, as the header is not reset between them. With both flags set
    // the message about the finished order wins over the annulled one.
    const Caso casos[] = {
        {"anulada", "UPDATE V_MV_CPTE SET Anulada = 1;", "La Orden de Trabajo informada fue anulada previamente!!!"},
        {"finalizada y anulada", "UPDATE V_MV_CPTE SET Anulada = 1, Finalizada = 1;",
         "La Orden de Trabajo informada fue finalizada, no se pueden cargar "
         "datos"},
    };
    linea("   3", 1);
    for (const Caso& c : casos) {
        seed(c.preparar);
        QString mensaje;
        EXPECT_FALSE(finalizar(mensaje)) << c.nombre;
        EXPECT_EQ(mensaje, QString::fromUtf8(c.mensaje)) << c.nombre;
        EXPECT_EQ(diarios(), 0) << c.nombre;
    }
    // A line given by its id is finished whatever the header says.
    QString mensaje;
    // The header is still both annulled and finished at this point, which is what makes the
    // success below meaningful. The task is passed as "3" although it is stored as "   3".
    const QString id = scalar("SELECT ID FROM V_MV_CPTETAREAS").toString();
    EXPECT_TRUE(finalizar(mensaje, "3", id));
    EXPECT_EQ(diarios(), 1);

    // Without a header nothing is finished, not even a line given by its id.
    seed("DELETE FROM V_MV_CPTE; UPDATE V_MV_CPTETAREAS SET FechaRealFin = NULL;");
    EXPECT_FALSE(finalizar(mensaje, "3", id));
    EXPECT_EQ(mensaje, QStringLiteral("La Orden de Trabajo informada es inexistente!"));
    EXPECT_EQ(diarios(), 1);
}

TEST_F(OtFinalizaTareasTest, DatosRequeridosDeLaTarea) {
    linea("   3", 1);
    // A file number of blanks and a date that cannot be read both count as missing, so one line
    // yields two messages, each starting with its own line break.
    linea("   4", 2, ", NroExp, FHPRESENTACION", ", '   ', 'xx'");
    QString mensaje;
    EXPECT_FALSE(finalizar(mensaje));
    EXPECT_EQ(mensaje, QStringLiteral("\r\nDebe completar la fecha de presentación de la tarea    4 Trámite"
                                      "\r\nDebe completar el número de expediente de la tarea    4 "
                                      "Trámite"));
    // The line of the lower task code stays finished; the order stays open.
    EXPECT_EQ(diarios(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE FechaRealFin IS "
                     "NULL AND IDTAREA = '   4'"),
              1);
    EXPECT_EQ(finalizada(), 0);

    // With the data completed, a second call picks up where the first stopped: only the line of
    // task "   4" is logged, taking the count from 1 to 2 and not to 3.
    seed(
        "UPDATE V_MV_CPTETAREAS SET NroExp = 'E-1', FHPRESENTACION = "
        "'2026-04-01 00:00:00' WHERE IDTAREA = '   4';");
    mensaje.clear();
    EXPECT_TRUE(finalizar(mensaje));
    EXPECT_EQ(diarios(), 2);
}

// Finishing by task leaves the order open while another task has an open line. The call that
// finishes the last one also closes the header and writes its status row.
TEST_F(OtFinalizaTareasTest, PorTareaCierraConLaUltima) {
    linea("   3", 1);
    linea("   4", 2, ", NroExp, FHPRESENTACION", ", 'E-1', '2026-04-01 00:00:00'");
    QString mensaje;
    ASSERT_TRUE(finalizar(mensaje, "3"));
    EXPECT_EQ(finalizada(), 0);
    EXPECT_EQ(filasDeEstado(), 0);

    ASSERT_TRUE(finalizar(mensaje, "4"));
    EXPECT_EQ(finalizada(), 1);
    EXPECT_EQ(filasDeEstado(), 1);
    // Finishing by task leaves the lines' states alone.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDESTADO = '   5'"), 2);
}

TEST_F(OtFinalizaTareasTest, ConfiguracionMantieneLaOrdenAbierta) {
    // The lower-case 'si' is accepted. The setting holds back only the header flag: the status row
    // is written even so.
    seed(
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
        "('OTNoFinalizarConTarea', 'si');");
    linea("   3", 1);
    QString mensaje;
    ASSERT_TRUE(finalizar(mensaje, "3"));
    EXPECT_EQ(finalizada(), 0);
    EXPECT_EQ(filasDeEstado(), 1);
}

TEST_F(OtFinalizaTareasTest, LineaYaFinalizadaSeAvisa) {
    // The line brings its own end date, so there is nothing to log. The user is told in non-silent
    // mode, and the order still closes because no open line remains.
    linea("   3", 1, ", FechaRealFin", ", '2026-04-02 10:00:00'");
    answers.answer(Dialogs::OK);
    QString mensaje;
    ASSERT_TRUE(finalizar(mensaje, QString(), QString(), 0));
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_EQ(answers.shown()[0].text, QStringLiteral("La tarea ya se encuenta finalizada, fecha de "
                                                      "finalizacion:02/04/2026 10:00:00"));
    EXPECT_EQ(diarios(), 0);
    EXPECT_EQ(finalizada(), 1);
}

TEST_F(OtFinalizaTareasTest, LecturaDeMantenimiento) {
    struct Caso {
        const char* nombre;
        double km, hs;
        const char* codigo;
        QString esperado;
    };
    // Hours are passed on only with an equipment code: 120.5 with "EQ1" arrives as 120, while 120
    // with a blank code triggers no call. Kilometres trigger the call even without a code, and
    // then the hours are 0. With neither reading nothing is registered.
    const Caso casos[] = {
        {"horas con equipo", 0, 120.5, "EQ1", "EQ1|20/04/26 17:45|120|0|"},
        {"horas sin equipo", 0, 120, "  ", ""},
        {"kilómetros sin equipo", 5000, 0, "", "|20/04/26 17:45|0|0|"},
        {"nada", 0, 0, "EQ1", ""},
    };
    for (const Caso& c : casos) {
        // Finalizada goes back to 0 because the previous case closed the order, and a finished
        // order would be refused. No lines are planted; such an order closes all the same.
        seed(QStringLiteral("UPDATE V_MV_CPTE SET Finalizada = 0, km = %1, Hs = "
                            "%2, CodigoMant = '%3';")
                 .arg(c.km)
                 .arg(c.hs)
                 .arg(QString::fromUtf8(c.codigo)));
        // Stays empty unless the callback runs, so an empty expected text means "not called". The
        // callback writes to it by reference, which is why each round registers a new one.
        QString registrado;
        Registro::registrar(Registro::Mantenimiento{
            [&](const QString& codigo, const QString& fecha, int horas, int flag, const QString& ultimo) {
                registrado = QStringLiteral("%1|%2|%3|%4|%5").arg(codigo, fecha).arg(horas).arg(flag).arg(ultimo);
            }});
        QString mensaje;
        ASSERT_TRUE(finalizar(mensaje)) << c.nombre;
        EXPECT_EQ(registrado, c.esperado) << c.nombre;
    }
}

TEST_F(OtFinalizaTareasTest, SinEstadoFinalLasLineasConservanSuEstado) {
    // Without a state of type 'F' there is nothing to move to: the order closes, but the lines
    // keep "   5" and no status row appears.
    seed("DELETE FROM V_TA_STATUS WHERE TIPO = 'F';");
    linea("   3", 1);
    QString mensaje;
    ASSERT_TRUE(finalizar(mensaje));
    EXPECT_EQ(finalizada(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDESTADO = '   5'"), 1);
    EXPECT_EQ(filasDeEstado(), 0);
}

TEST_F(OtFinalizaTareasTest, ErrorAbortadoDetieneSinCerrar) {
    linea("   3", 1);
    seed(
        "CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_DIARIOS BEGIN SELECT "
        "RAISE(ABORT, 'diario rechazado'); END;");
    // The box appears even in silent mode. Choosing Abort makes the call return false with an
    // empty message, so the caller cannot rely on the message alone to notice the failure.
    answers.answer(Dialogs::Abort);
    QString mensaje;
    EXPECT_FALSE(finalizar(mensaje));
    EXPECT_TRUE(mensaje.isEmpty());
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("diario rechazado")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE FechaRealFin IS NULL"), 1);
    EXPECT_EQ(finalizada(), 0);
}

TEST_F(OtFinalizaTareasTest, SentenciaRechazadaNoDejaLaEscrituraAMedias) {
    // The four numbers are the state expected after the refusal: log rows, lines with an end date,
    // the header flag, and lines in state "   9".
    struct Caso {
        const char* nombre;
        const char* disparador;  // the statement refused
        const char* idtarea;     // "": the whole order
        int diarios, lineasFinalizadas, ordenFinalizada, lineasEnEstadoFinal;
    };
    // The first case ends at 0 throughout, because the log row is taken back when the end date is
    // refused. In the others the line was already finished, so 1 and 1 stay and only the closing
    // is undone. The last one passes task "3", whose single line is also the order's last, and so
    // reaches the same closing step.
    const Caso casos[] = {
        // The line's time-log row goes with its end date.
        {"fecha de fin de la línea", "BEFORE UPDATE OF FechaRealFin ON V_MV_CPTETAREAS", "", 0, 0, 0, 0},
        // Closing the order: header, lines' state and status row, all or none.
        {"estado de las líneas", "BEFORE UPDATE OF IDESTADO ON V_MV_CPTETAREAS", "", 1, 1, 0, 0},
        {"fila de estado de la orden", "BEFORE INSERT ON V_MV_STATUS", "", 1, 1, 0, 0},
        {"fila de estado al cerrar por tarea", "BEFORE INSERT ON V_MV_STATUS", "3", 1, 1, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cases leave finished lines and log rows behind, so everything is emptied and the header
        // reopened before each one; otherwise the expected counts would add up.
        seed(
            "DROP TRIGGER IF EXISTS roto; DELETE FROM V_MV_CPTETAREAS; DELETE FROM V_MV_DIARIOS; "
            "DELETE FROM V_MV_STATUS; UPDATE V_MV_CPTE SET Finalizada = 0, FechaFinalizacion = NULL;");
        linea("   3", 1);
        seed(QStringLiteral("CREATE TRIGGER roto %1 BEGIN SELECT RAISE(ABORT, 'roto'); END;")
                 .arg(QString::fromUtf8(c.disparador)));
        const size_t cajas = answers.shown().size();
        answers.answer(Dialogs::Abort);
        QString mensaje;
        EXPECT_FALSE(finalizar(mensaje, QString::fromUtf8(c.idtarea)));
        ASSERT_EQ(answers.shown().size(), cajas + 1);
        EXPECT_TRUE(answers.last().text.contains(QStringLiteral("roto"))) << answers.last().text.toStdString();
        EXPECT_EQ(diarios(), c.diarios);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE FechaRealFin IS NOT NULL"), c.lineasFinalizadas);
        EXPECT_EQ(finalizada(), c.ordenFinalizada);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDESTADO = '   9'"), c.lineasEnEstadoFinal);
        EXPECT_EQ(filasDeEstado(), 0);
    }
}

}  // namespace
