/*
 * Exercises ConsultaComprobante, the step of a voucher save that moves a number pad forward and
 * records the number used, in its two modes. In script mode it writes nothing itself: it hands
 * back SQL, which GActualizarDatoScript then runs in the same transaction as the voucher. In
 * direct mode it updates the pad's row at once. Throughout, the call receives the next number, so
 * 125 means that 124 is the one being recorded, and X_ULTIMO_NRO holds the number to offer next.
 */
#include "numbering/ConsultaComprobante.h"

#include <QStringList>

#include "NumeracionTest.h"
#include "core/Scripts.h"
#include "dialogs/Dialogs.h"
#include "numbering/ObtenerNroComprobante.h"

namespace {

// The condition keeps a pad from moving backwards when another save has already taken it further.
// The IS NULL arm is needed because NULL < 125 is not true in SQL, so a pad never used would
// otherwise stay put.
const QString kUpdateOT125 =
    " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 125 WHERE CODIGO = 'OT' AND TALONARIO=1 AND (X_ULTIMO_NRO IS NULL OR "
    "X_ULTIMO_NRO < 125)";
// The recorded number is the next number less one, padded to eight digits: 125 gives 00000124. The
// tests compare the text exactly, line breaks and leading spaces included.
const QString kInsertOT124 =
    "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('OT','0001','00000124','X')\r\n";

class ConsultaComprobanteTest : public NumeracionTest {
protected:
    // The default script text is a marker showing what happened to the caller's script: the pad's
    // UPDATE replaces it, while the INSERT is appended to whatever is there. The letter is taken
    // by value, so a change the call makes to it is lost here.
    QString enScript(const QString& tipo, const QString& sucursal, const QString& proximo, QString letra = "X",
                     QString script = "del llamador", bool noAvanzar = false) {
        ConsultaComprobante(tipo, "PRODUCCIÓN", sucursal, proximo, letra, true, script, noAvanzar);
        return script;
    }
    // Runs a save's statements as the save does: one transaction. Returns the native error.
    int grabar(const QStringList& sentencias) {
        bool huboError = false;
        int nativo = 0;
        QString texto, mensaje;
        GActualizarDatoScript(sentencias + QStringList{QString()}, huboError, nativo, false, false, texto, mensaje,
                              false);
        // The native code counts only when an error was flagged, so 0 means the save went through.
        return huboError ? nativo : 0;
    }
};

TEST_F(ConsultaComprobanteTest, ScriptAvanzaElTalonarioYRegistraElNumero) {
    talonario("OT", 1, "X", 1, "124", 1, "999");
    const QString script = enScript("OT", "0001", "125");
    EXPECT_EQ(script, kUpdateOT125 + kInsertOT124);
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE").toInt(), 124);  // nothing written yet
    EXPECT_EQ(grabar({script}), 0);
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE").toInt(), 125);
    EXPECT_EQ(scalar("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'OT'").toString(), "00000124");
}

TEST_F(ConsultaComprobanteTest, CasosDelScript) {
    struct Caso {
        const char* nombre;
        const char* ultimo;
        QString sucursal, letra;
        bool noAvanzar;
        QString esperado;
    };
    // With next number 125, a pad at 130 needs no UPDATE, and noAvanzar drops it even at 124; both
    // still record the number. Another branch gets neither statement, so the script comes back
    // untouched.
    const Caso casos[] = {
        {"talonario ya adelante", "130", "0001", "X", false, "del llamador" + kInsertOT124},
        {"sin avanzar", "124", "0001", "X", true, "del llamador" + kInsertOT124},
        {"otra sucursal", "124", "0002", "X", false, "del llamador"},
        {"letra en blanco", "124", "0001", " ", false, kUpdateOT125 + kInsertOT124},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database, so the previous pad has to go before the next is seeded.
        seed("DELETE FROM V_TA_CPTE;");
        talonario("OT", 1, "X", 1, c.ultimo, 1, "999");
        QString letra = c.letra;
        QString script = "del llamador";
        ConsultaComprobante("OT", "PRODUCCIÓN", c.sucursal, "125", letra, true, script, c.noAvanzar);
        EXPECT_EQ(script, c.esperado);
        // The letter is also an output: a blank one comes back as the pad's X, any other
        // unchanged.
        EXPECT_EQ(letra, c.letra.trimmed().isEmpty() ? "X" : c.letra);
    }
}

// The NUM_OT setting sends OT to the PRD pad, and both statements must carry PRD: numbers recorded
// under OT would not collide with those of other types sharing that pad.
TEST_F(ConsultaComprobanteTest, ClaveNumUsaElTalonarioDelTipoCompartido) {
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NUM_OT', 'PRD');");
    talonario("PRD", 2, "X", 1, "124", 1, "999");
    const QString script = enScript("OT", "0001", "125");
    EXPECT_TRUE(script.startsWith(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 125 WHERE CODIGO = 'PRD' AND TALONARIO=2"));
    EXPECT_TRUE(script.contains("VALUES ('PRD','0001','00000124','X')"));
}

TEST_F(ConsultaComprobanteTest, DosPuestosConElMismoNumeroNoGrabanAmbos) {
    talonario("OT", 1, "X", 1, "124", 1, "999");
    // Both workstations are offered the same number before either saves.
    QString sucA, nroA, letA, sucB, nroB, letB;
    bool manual = false;
    Obtener_Nro_Comprobante("OT", sucA, nroA, letA, manual, true);
    Obtener_Nro_Comprobante("OT", sucB, nroB, letB, manual, true);
    ASSERT_EQ(nroA, nroB);
    // Both were offered 00000124, so each script is built with 125.
    const QString proximo = QString::number(nroA.toInt() + 1);
    const QString scriptA = enScript("OT", sucA, proximo, letA, QString());
    const QString scriptB = enScript("OT", sucB, proximo, letB, QString());

    EXPECT_EQ(grabar({"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', 'a')", scriptA}), 0);
    // The second script's UPDATE matches no row, as 125 is not below 125, and that is no error. It
    // is the repeated 00000124 in V_MV_CTROL_CPTE that stops the save, with 2627, SQL Server's
    // number for a duplicate key.
    EXPECT_EQ(grabar({"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', 'b')", scriptB}), 2627);
    // The second save rolled back whole: its voucher is not there, the pad moved once.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CPTE").toInt(), 1);
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE").toInt(), 125);
    // The next proposal is the next number.
    QString suc, nro, letra;
    Obtener_Nro_Comprobante("OT", suc, nro, letra, manual, true);
    EXPECT_EQ(nro, "00000125");
}

TEST_F(ConsultaComprobanteTest, RegistroRechazadoDeshaceLaGrabacionEntera) {
    talonario("OT", 1, "X", 1, "124", 1, "999");
    // RAISE(ABORT) undoes only the statement that fired the trigger, so the voucher and the pad's
    // advance can disappear only if the save rolls back its transaction.
    seed("CREATE TRIGGER roto BEFORE INSERT ON V_MV_CTROL_CPTE BEGIN SELECT RAISE(ABORT, 'roto'); END;");
    const QString script = enScript("OT", "0001", "125");
    // The save: its voucher, then the pad's advance and the record of the number.
    bool huboError = false;
    int nativo = 0;
    QString texto, mensaje;
    // Queued beforehand because this save, with its last argument true, shows the error in a
    // dialog.
    answers.answer(Dialogs::OK);
    GActualizarDatoScript({"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000124X')", script}, huboError,
                          nativo, false, false, texto, mensaje, true);
    EXPECT_TRUE(huboError);
    EXPECT_TRUE(mensaje.contains("roto"));
    EXPECT_EQ(answers.last().text, mensaje);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CPTE").toInt(), 0);
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE").toInt(), 124);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE").toInt(), 0);
}

// Direct mode leaves the caller's script alone, stamps the row's modification time and adds no
// record to V_MV_CTROL_CPTE.
TEST_F(ConsultaComprobanteTest, ModoDirectoAvanzaLaFila) {
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
    talonario("OT", 1, "X", 1, "124", 1, "999");
    QString letra = "X", script = "del llamador";
    ConsultaComprobante("OT", "PRODUCCIÓN", "0001", "125", letra, false, script);
    EXPECT_EQ(script, "del llamador");
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE").toInt(), 125);
    EXPECT_FALSE(scalar("SELECT FechaHora_Modificacion FROM V_TA_CPTE").toString().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE").toInt(), 0);
    // A pad already past the number is left where it stands.
    ConsultaComprobante("OT", "PRODUCCIÓN", "0001", "120", letra, false, script);
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE").toInt(), 125);
}

TEST_F(ConsultaComprobanteTest, TalonarioDeTaComprobantes) {
    seed("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO) "
         "VALUES ('OT', 'PRODUCCIÓN', 1, 1, 124);"
         "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS) VALUES ('OT', 9, 'X');");
    // Pad 1 exists only in TA_COMPROBANTES, since the V_TA_CPTE row is pad 9, so the advance must
    // land in the former. The number is still recorded.
    TalonarioActual() = 1;
    const QString script = enScript("OT", "0001", "125");
    EXPECT_EQ(grabar({script}), 0);
    EXPECT_EQ(scalar("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES").toInt(), 125);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE").toInt(), 1);
}

// A missing pad warns the user and keeps the caller's script, whereas an external type empties it.
TEST_F(ConsultaComprobanteTest, SinTalonario) {
    answers.answer(Dialogs::OK);
    EXPECT_EQ(enScript("OT", "0001", "125"), "del llamador");
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].title, "ATENCION");
    EXPECT_EQ(answers.shown()[0].text,
              "Error en grabación del Comprobante, no se ha encontrado el comprobante configurado");

    // An externally numbered type has nothing to advance.
    seed("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, EXTERNO) VALUES ('EXT', 5, 1);");
    TalonarioActual() = 1;
    EXPECT_EQ(enScript("EXT", "0001", "125"), "");
}

}  // namespace
