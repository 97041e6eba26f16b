/*
 * Runs SQL batches through GActualizarDatoScript and checks what they leave behind: rows, output
 * arguments, message box and the AUX_ERR row. A batch succeeds whole or is undone whole, and a
 * failure adds its AUX_ERR row outside that rollback. Other tests call the pieces around it
 * directly: the message text, the AUX_ERR writer, the audit row of RegistrarAccionCpte and the
 * boxes of ErrorActualizarDatos. A test that expects a box must queue the reply before the call.
 */
#include <gtest/gtest.h>

#include "core/Programa.h"
#include "core/Scripts.h"
#include "fixtures/SesionDatabaseTest.h"
#include "dataaccess/DbErrors.h"
#include "workstation/Workstation.h"

#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"

namespace {

// The seconds matter: AUX_ERR keeps Fecha to the minute, 09:41, while the audit row keeps
// 09:41:27.
const QDateTime kAhora(QDate(2024, 6, 3), QTime(9, 41, 27));

class ScriptsTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        Clock::setFixed(kAhora);
        sesion.UsuarioLogeado = "ANA";
        // One row to start from, so cuentas() is 1 before a test adds anything. C000 serves as the
        // target for updates and as the clash for duplicates.
        seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C000', 'existente');");
    }

    // The starting values are markers: a -1 or "previo" found after the call shows that this
    // output was not written.
    struct Resultado {
        bool huboError = true;
        int errorNativo = -1;
        QString ejecutado = "previo";
        QString mensaje = "previo";
    };
    Resultado correr(const QStringList& script, bool ignorar2627 = false, bool ignorar547 = false, bool mostrar = true) {
        Resultado r;
        GActualizarDatoScript(script, r.huboError, r.errorNativo, ignorar2627, ignorar547, r.ejecutado, r.mensaje, mostrar);
        return r;
    }
    int cuentas() { return scalar("SELECT COUNT(*) FROM MA_CUENTAS").toInt(); }
    int erroresAux() { return scalar("SELECT COUNT(*) FROM AUX_ERR").toInt(); }
};

TEST_F(ScriptsTest, UnScriptSeAplicaEnteroYSeEnviaComoLoteDeLaSuite) {
    const QString s1 = "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C001', 'uno')";
    const QString s2 = "UPDATE MA_CUENTAS SET Descripcion = 'cambiada' WHERE Codigo = 'C000'";
    const Resultado r = correr({"", s1, "  ", s2, ""});
    EXPECT_FALSE(r.huboError);
    EXPECT_EQ(r.errorNativo, 0);
    // The blank items between and after the statements leave no trace: s1 and s2 are each followed
    // by a single \r.
    EXPECT_EQ(r.ejecutado, "BEGIN TRANSACTION \r\r\r" + s1 + "\r" + s2 + "\r");
    // Success sets errorNativo to 0 but does not touch the message.
    EXPECT_EQ(r.mensaje, "previo");
    EXPECT_EQ(cuentas(), 2);
    EXPECT_EQ(scalar("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = 'C000'").toString(), "cambiada");
    EXPECT_EQ(erroresAux(), 0);
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ScriptsTest, UnScriptEnBlancoNoEnviaNadaYDejaLasSalidasComoEstaban) {
    const Resultado r = correr({"", "   ", ""});
    EXPECT_FALSE(r.huboError);
    // Nothing was sent, so the -1 stays instead of the 0 that a successful batch gives. Only
    // huboError is written.
    EXPECT_EQ(r.errorNativo, -1);
    EXPECT_EQ(r.ejecutado, "previo");
    EXPECT_EQ(r.mensaje, "previo");
}

TEST_F(ScriptsTest, UnaFallaDeshaceTodoYDejaSuFilaDeError) {
    // The last code differs from C000 only in case and still counts as a duplicate key, hence
    // 2627. The insert of C001 and the update come before it, so finding neither of them
    // afterwards proves that the whole batch was undone.
    const QStringList script = {"", "INSERT INTO MA_CUENTAS (Codigo) VALUES ('C001')", "",
                                "UPDATE MA_CUENTAS SET Descripcion = 'perdida' WHERE Codigo = 'C000'", "",
                                "INSERT INTO MA_CUENTAS (Codigo) VALUES ('c000')", ""};
    answers.answer(Dialogs::OK);
    const Resultado r = correr(script);
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(r.errorNativo, 2627);
    EXPECT_TRUE(r.mensaje.startsWith("2627 : ")) << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.endsWith("\r\n"));
    EXPECT_EQ(r.mensaje.count("\r\n"), 1);

    EXPECT_EQ(cuentas(), 1);
    EXPECT_EQ(scalar("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = 'C000'").toString(), "existente");

    EXPECT_EQ(answers.last().title, "Aviso al Operador!");
    EXPECT_EQ(answers.last().text, r.mensaje);
    EXPECT_EQ(answers.last().style, Dialogs::Critical | Dialogs::OKOnly);

    ASSERT_EQ(erroresAux(), 1);
    Recordset aux;  // closed before the next read: an open read keeps its snapshot
    db.OpenRecordset("SELECT * FROM AUX_ERR", aux);
    EXPECT_EQ(aux.text("sql"), r.ejecutado);
    EXPECT_EQ(aux.value("Error").toInt(), 2627);
    EXPECT_EQ(aux.text("Descripcion"), r.mensaje);
    EXPECT_EQ(aux.text("Proceso"), NombreEjecutable());
    EXPECT_EQ(aux.text("PC"), Workstation::MachineName());
    EXPECT_EQ(aux.text("Usuario"), "ANA");
    EXPECT_EQ(aux.value("Fecha").toDateTime(), QDateTime(kAhora.date(), QTime(9, 41)));
    aux.Close();

    // The connection is usable afterwards: nothing was left open.
    const Resultado despues = correr({"INSERT INTO MA_CUENTAS (Codigo) VALUES ('C002')"});
    EXPECT_FALSE(despues.huboError);
    EXPECT_EQ(cuentas(), 2);
}

TEST_F(ScriptsTest, LasFallasEsperadasSeDeshacenYQuedanEnElLogSinCuadro) {
    // The CHECK gives the 547 cases a rule to break that has nothing to do with MA_CUENTAS.
    seed("CREATE TABLE T_POSITIVO (N INT CHECK (N > 0));");
    const QString duplicada = "INSERT INTO MA_CUENTAS (Codigo) VALUES ('C000')";
    const QString negativa = "INSERT INTO T_POSITIVO (N) VALUES (-1)";
    struct Case {
        QString sentencia;
        bool ignorar2627;
        bool ignorar547;
        bool mostrar;
        int numero;
        bool caja;
    };
    // Each flag covers its own number: ignorar547 does nothing for a duplicate, so the second case
    // shows its box. The last case ignores nothing and merely turns the box off.
    const std::vector<Case> cases = {
        {duplicada, true, false, true, 2627, false},
        {duplicada, false, true, true, 2627, true},
        {negativa, false, true, true, 547, false},
        {negativa, true, false, true, 547, true},
        {negativa, false, false, false, 547, false},
    };
    int filasAux = 0;
    for (const auto& c : cases) {
        // The list of boxes grows over the whole loop, so the difference from this count gives the
        // boxes of one round.
        const size_t cajas = answers.shown().size();
        // A reply is queued just for the rounds that show a box; otherwise it would be left over
        // for a later one.
        if (c.caja) answers.answer(Dialogs::OK);
        // C009 goes in ahead of the failing statement so that every round has something to undo;
        // cuentas() must stay at 1.
        const Resultado r = correr({"INSERT INTO MA_CUENTAS (Codigo) VALUES ('C009')", c.sentencia}, c.ignorar2627, c.ignorar547, c.mostrar);
        EXPECT_TRUE(r.huboError);
        EXPECT_EQ(r.errorNativo, c.numero);
        EXPECT_EQ(answers.shown().size() - cajas, c.caja ? 1u : 0u) << c.sentencia.toStdString();
        // Expected means that the number is ignored, not that the box is off. The last case shows
        // no box, yet its message starts with "547 : " and its AUX_ERR row has a description. An
        // expected failure carries a message without that prefix and stores an empty description.
        const bool esperado = (c.ignorar2627 && c.numero == 2627) || (c.ignorar547 && c.numero == 547);
        EXPECT_EQ(r.mensaje.startsWith(QString::number(c.numero) + " : "), !esperado) << r.mensaje.toStdString();
        EXPECT_FALSE(r.mensaje.isEmpty());
        EXPECT_EQ(cuentas(), 1);
        EXPECT_EQ(erroresAux(), ++filasAux);
        // The highest ID is the row this round has just added.
        const QString descripcion = scalar("SELECT Descripcion FROM AUX_ERR ORDER BY ID DESC LIMIT 1").toString();
        EXPECT_EQ(descripcion.isEmpty(), esperado);
    }
}

TEST_F(ScriptsTest, UnCommitFallidoTambienEsUnaFalla) {
    // A deferred key is checked when the transaction commits, not when the row goes in.
    seed("CREATE TABLE T_PADRE (ID INTEGER PRIMARY KEY);"
         "CREATE TABLE T_HIJO (ID INTEGER PRIMARY KEY, PADRE INT REFERENCES T_PADRE (ID) DEFERRABLE INITIALLY DEFERRED);");
    answers.answer(Dialogs::OK);
    // No row of T_PADRE has ID 99, but the insert passes and the refusal comes at the commit. C001
    // must disappear with it.
    const Resultado r = correr({"INSERT INTO MA_CUENTAS (Codigo) VALUES ('C001')", "INSERT INTO T_HIJO (PADRE) VALUES (99)"});
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(r.errorNativo, 547);
    EXPECT_EQ(cuentas(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_HIJO").toInt(), 0);
    EXPECT_EQ(erroresAux(), 1);
}

TEST_F(ScriptsTest, DentroDeLaTransaccionDelLlamadorUnaFallaDeshaceTambienLoDelLlamador) {
    DataAccess& principal = ConexionPrincipal();
    // The trigger makes updates fail while inserts pass, so the caller's C001 and the script's
    // C002 are both in place when the script breaks.
    seed("CREATE TRIGGER roto BEFORE UPDATE ON MA_CUENTAS BEGIN SELECT RAISE(ABORT, 'roto'); END;");
    Transaction llamador(principal);
    principal.Run("INSERT INTO MA_CUENTAS (Codigo) VALUES ('C001')");
    answers.answer(Dialogs::OK);
    // The script's second statement is refused.
    const Resultado r = correr({"INSERT INTO MA_CUENTAS (Codigo) VALUES ('C002')",
                                "UPDATE MA_CUENTAS SET Descripcion = 'x' WHERE Codigo = 'C000'"});
    EXPECT_TRUE(r.huboError);
    // An abort raised by a trigger arrives under the same number as a broken CHECK.
    EXPECT_EQ(r.errorNativo, 547);
    EXPECT_TRUE(answers.last().text.contains("roto"));
    // The script's rollback ended the caller's transaction as well, so this commit must throw
    // rather than report success. The one account left is the seeded C000.
    EXPECT_THROW(llamador.commit(), DbFailure);
    EXPECT_EQ(cuentas(), 1);
    // The error row outlives the rollback.
    EXPECT_EQ(erroresAux(), 1);
}

TEST(ComponerMensajeErroresTest, UnaLineaPorErrorSinElAvisoFinal) {
    DbErrors errores;
    errores.add({2627, "Infracción de la restricción PRIMARY KEY", "", ""});
    errores.add({3621, "Se terminó la instrucción.", "", ""});
    EXPECT_EQ(ComponerMensajeErrores(errores), "2627 : Infracción de la restricción PRIMARY KEY\r\n");
    errores.add({515, "No se puede insertar NULL", "", ""});
    // The 3621 notice is left out wherever it stands: last in the first check, between two real
    // errors in this one.
    EXPECT_EQ(ComponerMensajeErrores(errores),
              "2627 : Infracción de la restricción PRIMARY KEY\r\n515 : No se puede insertar NULL\r\n");
    EXPECT_EQ(ComponerMensajeErrores(DbErrors()), "");
}

TEST_F(ScriptsTest, GrabarErrorAuxNombraElProcesoYCortaLaDescripcion) {
    // The process name goes in and comes out. An empty one is filled with the program's own name;
    // one already given, such as the name ending in /SERVIDOR2, is stored as it is.
    QString proceso;
    GrabarErrorAux("UPDATE X", proceso, 208, QString(300, 'd'));
    EXPECT_EQ(proceso, NombreEjecutable());
    QString replicacion = NombreEjecutable() + "/SERVIDOR2";
    GrabarErrorAux("INSERT Y", replicacion, 2627, "dup");
    // The description had 300 characters; it is cut to 250 and the row still goes in.
    EXPECT_EQ(scalar("SELECT LENGTH(Descripcion) FROM AUX_ERR WHERE Error = 208").toInt(), 250);
    EXPECT_EQ(scalar("SELECT Proceso FROM AUX_ERR WHERE Error = 2627").toString(), replicacion);

    // Another workstation writing: the row waits its turn without holding the thread, and is
    // written once the lock is let go.
    {
        OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
        ASSERT_TRUE(otro.tomar());
        QString enEspera = "x";
        GrabarErrorAux("W", enEspera, 1222, "en espera");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_ERR WHERE Error = 1222").toInt(), 0);
        ASSERT_TRUE(otro.soltar());
        // The row goes in some time after the lock is released, so the count is polled instead of
        // read once.
        EXPECT_TRUE(esperarQue([&] { return scalar("SELECT COUNT(*) FROM AUX_ERR WHERE Error = 1222").toInt() == 1; }));
    }

    // A row that cannot be written is lost quietly and leaves the error list as it was.
    seed("DROP TABLE AUX_ERR;");
    QString otro = "x";
    GrabarErrorAux("Z", otro, 1, "nada");
    EXPECT_EQ(sesion.ConexionPrincipal().Connection().Errors().Count(), 0);
}

TEST_F(ScriptsTest, RegistrarAccionCpteAuditaConLaHoraDelServidor) {
    // This text ends up in the audit row's Proceso, after the program's name and a blank.
    sesion.ParametroAdicional = "IdEvento:7";
    struct Case {
        bool alta;
        bool modificacion;
        bool error;
        QString accion;
    };
    // An insertion gives A, or ER when the error flag is set; a modification gives M, and neither
    // of the two gives B.
    const std::vector<Case> cases = {
        {true, false, false, "A"}, {true, false, true, "ER"}, {false, true, false, "M"}, {false, false, false, "B"},
    };
    // The shared pair list of a writer in the middle of its row is left alone.
    AgregarCampoValor("Pendiente", "1", "@", true);
    for (const auto& c : cases) {
        // A blank complement becomes "0" in the caller's variable as well as in the row, so it is
        // set again for each round.
        QString complemento = " ";
        // The apostrophe must reach SYSTEMUSER intact. The account is trimmed first and then cut
        // to 15 characters, which leaves "CUENTA-MUY-LARG".
        RegistrarAccionCpte("OT", "000100000012A", complemento, c.alta, c.modificacion, "Anulado por O'Hara", "  CUENTA-MUY-LARGA-DE-MAS  ",
                            c.error);
        EXPECT_EQ(complemento, "0");
        EXPECT_EQ(scalar("SELECT Tipo_accion FROM V_MV_CPTEACCIONES ORDER BY ID DESC LIMIT 1").toString(), c.accion);
    }
    ASSERT_EQ(CamposGrabacion().size(), 1u);
    EXPECT_EQ(CamposGrabacion()[0].campo, "Pendiente");

    Recordset rs;
    db.OpenRecordset("SELECT * FROM V_MV_CPTEACCIONES ORDER BY ID", rs);
    EXPECT_EQ(rs.text("TC"), "OT");
    EXPECT_EQ(rs.text("IdComprobante"), "000100000012A");
    EXPECT_EQ(rs.value("IdComplemento").toInt(), 0);
    EXPECT_EQ(rs.value("FECHAHORA").toDateTime(), kAhora);
    EXPECT_EQ(rs.text("Usuario"), "ANA");
    EXPECT_EQ(rs.text("PC"), Workstation::MachineName());
    EXPECT_EQ(rs.text("SYSTEMUSER"), "Anulado por O'Hara");
    EXPECT_EQ(rs.text("Proceso"), NombreEjecutable() + " IdEvento:7");
    EXPECT_EQ(rs.text("ProcesoLote"), "");
    EXPECT_EQ(rs.text("Cuenta"), "CUENTA-MUY-LARG");
}

// Adds helpers for the main connection's native error list, from which ErrorActualizarDatos picks
// its box when the ErrorInfo only reports a general database error.
class ErrorActualizarDatosTest : public ScriptsTest {
protected:
    // Leaves the native error of a failed statement in the main connection's list.
    void fallar(const QString& sql) {
        // Entries from earlier statements would upset the count below and could decide the box in
        // place of this failure.
        ConexionPrincipal().Connection().Errors().Clear();
        EXPECT_THROW(ConexionPrincipal().Run(sql), DbFailure);
        ASSERT_EQ(ConexionPrincipal().Connection().Errors().Count(), 1);
    }
    int pendientes() { return ConexionPrincipal().Connection().Errors().Count(); }
};

TEST_F(ErrorActualizarDatosTest, LasFallasDeConversionNuloYDuplicadoMuestranSuPropioCuadro) {
    const ErrorInfo deDatos{ErrorNumbers::DatabaseError, "falló", "DataAccess"};

    // The duplicate's error stays in the list for both of the next calls. The first is decided by
    // the ErrorInfo's own number, 3421, and passes over it; the second brings the general number,
    // so the 2627 in the list selects the box.
    fallar("INSERT INTO MA_CUENTAS (Codigo) VALUES ('C000')");
    answers.answer(Dialogs::OK);
    EXPECT_EQ(ErrorActualizarDatos(ErrorInfo{3421, "tipo", "ADODB.Field"}, "Nombre"), 0);
    EXPECT_EQ(answers.last().title, "Error en conversion de datos");
    EXPECT_TRUE(answers.last().text.startsWith("Verifique las siguientes opciones: \r\n\r\n1) Ha ingresado letras"));
    EXPECT_TRUE(answers.last().text.endsWith("\r\n\r\nEn el campo: Nombre"));
    // The conversion box leaves the native error where it was. The duplicate and null boxes, which
    // use that error, empty the list.
    EXPECT_EQ(pendientes(), 1);

    answers.answer(Dialogs::OK);
    EXPECT_EQ(ErrorActualizarDatos(deDatos, "Codigo"), 0);
    EXPECT_EQ(answers.last().title, "Clave Duplicada");
    EXPECT_TRUE(answers.last().text.startsWith("Descripcion del Error: 2627 - "));
    EXPECT_TRUE(answers.last().text.endsWith("\r\n\r\nLa grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"));
    EXPECT_EQ(pendientes(), 0);

    seed("CREATE TABLE T_REQUERIDO (N INT NOT NULL);");
    fallar("INSERT INTO T_REQUERIDO (N) VALUES (NULL)");
    answers.answer(Dialogs::OK);
    EXPECT_EQ(ErrorActualizarDatos(deDatos, "N"), 0);
    EXPECT_EQ(answers.last().title, "Error en conversion de datos - NULOS NO PERMITIDO");
    EXPECT_TRUE(answers.last().text.startsWith("Descripcion del Error: 515 - "));
    EXPECT_EQ(pendientes(), 0);
}

TEST_F(ErrorActualizarDatosTest, LosOtrosErroresVanAlInformador) {
    const ErrorInfo otro{5, "Argumento no válido", "buzon"};
    // The operator's reply is handed back as it is, except Cancel, which becomes 0.
    for (const auto& [respuesta, devuelta] : std::vector<std::pair<int, int>>{
             {Dialogs::Retry, Dialogs::Retry}, {Dialogs::Ignore, Dialogs::Ignore}, {Dialogs::Abort, Dialogs::Abort},
             {Dialogs::Cancel, 0}}) {
        answers.answer(respuesta);
        EXPECT_EQ(ErrorActualizarDatos(otro, "X"), devuelta);
        // The routine in the title is a fixed text; the field name passed in does not take its
        // place.
        EXPECT_TRUE(answers.last().title.contains(" - Actualizar Datos ")) << answers.last().title.toStdString();
    }
    // A native number without a box of its own leaves the list alone.
    fallar("SELECT * FROM NO_EXISTE");
    answers.answer(Dialogs::Abort);
    // 3 is the value of Dialogs::Abort, so a native error without its own box does not alter the
    // reply.
    EXPECT_EQ(ErrorActualizarDatos(otro, "X"), 3);
    EXPECT_EQ(pendientes(), 1);
}

}  // namespace
