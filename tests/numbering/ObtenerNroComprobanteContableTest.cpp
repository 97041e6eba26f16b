/*
 * Proposes branch, number and letter for an accounting voucher from the numbering pads of its
 * type. Tests seed pads and, where needed, a user with defaults, then read the proposal together
 * with TalonarioActual(), the shared record of the pad in use. A pad whose next number has reached
 * its upper bound is passed over. When no pad can serve, or the lookup fails, a dialog appears, so
 * its answer has to be set before the call.
 */
#include "numbering/ObtenerNroComprobanteContable.h"

#include "NumeracionTest.h"
#include "dialogs/Dialogs.h"

namespace {

// Collects the by-reference results of one call, so that a test can compare them as a unit.
struct Propuesta {
    QString sucursal, numero, letra;
    bool manual = false;
    QString hasta;
};

class ObtenerNroComprobanteContableTest : public NumeracionTest {
protected:
    // Branch and letter are both input and output: what is passed in limits the search, and the
    // same fields then hold the proposal.
    Propuesta proponer(const QString& tipo, QString sucursal = {}, QString letra = {}, QString unidad = {}) {
        Propuesta p{sucursal, QString(), letra, false, QString()};
        Obtener_Nro_Comprobante_Contable(tipo, p.sucursal, p.numero, p.letra, p.manual, QString(), unidad, p.hasta);
        return p;
    }
    // The name is stored with blanks around it while the session holds it without, so the user's
    // row is found only if the comparison ignores them.
    void usuario(const QString& sucot, const QString& letot) {
        sesion.UsuarioLogeado = QStringLiteral("ana");
        seed(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, sucot, letot) VALUES (' ana ', '%1', '%2');")
                 .arg(sucot, letot));
    }
};

TEST_F(ObtenerNroComprobanteContableTest, TipoSinTalonarioDevuelveUnoUnoX) {
    // A 7 set beforehand shows that the fallback proposal leaves the current pad alone. Its values
    // are plain "1", not padded like those taken from a pad.
    TalonarioActual() = 7;
    const Propuesta p = proponer(QStringLiteral("OT"));
    EXPECT_EQ(p.sucursal, "1");
    EXPECT_EQ(p.numero, "1");
    EXPECT_EQ(p.letra, "X");
    EXPECT_EQ(TalonarioActual(), 7);
}

TEST_F(ObtenerNroComprobanteContableTest, TomaElPrimerTalonarioConNumerosLibres) {
    talonario("OT", 1, "X", 1, "400", 1, "400");   // next equals the bound: used up
    // The next number is 0 but the range starts at 1, so 1 is proposed, padded to eight digits.
    // The extra column makes the number editable, which comes back as manual.
    talonario("OT", 2, "X", 3, "0", 1, "999", ", Modificanumeracion", ", 1");
    const Propuesta p = proponer(QStringLiteral("OT"));
    EXPECT_EQ(p.sucursal, "0003");
    EXPECT_EQ(p.numero, "00000001");
    EXPECT_EQ(p.letra, "X");
    EXPECT_EQ(p.hasta, "00000999");
    EXPECT_TRUE(p.manual);
    EXPECT_EQ(TalonarioActual(), 2);
}

TEST_F(ObtenerNroComprobanteContableTest, SucursalDelUsuarioAcotaLosTalonarios) {
    usuario(QStringLiteral("0002"), QString());
    // Pad 1 comes first and still has free numbers, yet the user's branch 0002 makes pad 2 the
    // choice.
    talonario("OT", 1, "X", 1, "10", 1, "999", ", A_SUC_DEFAULT", ", 1");
    talonario("OT", 2, "X", 2, "20", 1, "999", ", A_SUC_DEFAULT", ", 2");
    const Propuesta p = proponer(QStringLiteral("OT"));
    EXPECT_EQ(p.sucursal, "0002");
    EXPECT_EQ(p.numero, "00000020");
    EXPECT_EQ(TalonarioActual(), 2);
}

TEST_F(ObtenerNroComprobanteContableTest, SucursalCeroDelUsuarioNoAcota) {
    // A branch of all zeros counts as no default, so the pad's own branch 5 is proposed.
    usuario(QStringLiteral("0000"), QStringLiteral("B"));
    talonario("OT", 1, "X", 5, "10", 1, "999");
    const Propuesta p = proponer(QStringLiteral("OT"));
    EXPECT_EQ(p.sucursal, "0005");
    EXPECT_EQ(p.letra, "X");  // letot is not looked at without a default branch
}

TEST_F(ObtenerNroComprobanteContableTest, LetraQueElTalonarioNoEmiteSeCambiaSalvoEnOT) {
    // Both pads list just letter A but have the B columns filled too. FC asked for B falls back to
    // A and its number 5, while OT keeps B and reads branch 2 and number 50 from the B columns.
    seed("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_HASTA, "
         "B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_HASTA) VALUES ('FC', 1, 'A', 1, 5, 100, 2, 50, 100);"
         "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_HASTA, "
         "B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_HASTA) VALUES ('OT', 1, 'A', 1, 5, 100, 2, 50, 100);");
    const Propuesta fc = proponer(QStringLiteral("FC"), {}, QStringLiteral("B"));
    EXPECT_EQ(fc.letra, "A");
    EXPECT_EQ(fc.numero, "00000005");
    const Propuesta ot = proponer(QStringLiteral("OT"), {}, QStringLiteral("B"));
    EXPECT_EQ(ot.letra, "B");
    EXPECT_EQ(ot.sucursal, "0002");
    EXPECT_EQ(ot.numero, "00000050");
}

TEST_F(ObtenerNroComprobanteContableTest, TalonarioAgotadoAvisaYDevuelveAlternativa) {
    talonario("FC", 1, "X", 1, "100", 1, "100");
    talonario("FC", 2, "X", 2, "40", 1, "100", ", Modificanumeracion", ", 1");
    // The 9 has to survive: the alternative is proposed after the warning, but its pad does not
    // become the current one, nor does its editable flag reach manual.
    TalonarioActual() = 9;
    answers.answer(Dialogs::OK);
    bool manual = false;
    QString suc = QStringLiteral("0001"), nro, letra = QStringLiteral("X"), hasta;
    Obtener_Nro_Comprobante_Contable(QStringLiteral("FC"), suc, nro, letra, manual, QString(), QString(), hasta);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].text,
              "Todos los talonarios del comprobante FC se encuentran utilizados, debe dar de alta un nuevo "
              "talonario para el comprobante FC");
    // Branch 0001 was asked for, and its pad stands at 100 of 100. Pad 2, on branch 2 with 40 of
    // 100, supplies the alternative.
    EXPECT_EQ(suc, "0002");
    EXPECT_EQ(nro, "00000040");
    EXPECT_EQ(TalonarioActual(), 9);
    EXPECT_FALSE(manual);
}

TEST_F(ObtenerNroComprobanteContableTest, ColumnaNulaCuentaComoAgotada) {
    // The fixture puts this argument into the SQL without quotes, so "NULL" stores a real null.
    talonario("OT", 1, "X", 1, "NULL", 1, "100");
    answers.answer(Dialogs::OK);
    const Propuesta p = proponer(QStringLiteral("OT"));
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(p.sucursal.isEmpty());
    EXPECT_TRUE(p.numero.isEmpty());
}

TEST_F(ObtenerNroComprobanteContableTest, TalonariosDeLaUnidadPrimero) {
    talonario("OT", 1, "X", 1, "10", 1, "999");
    // Units are stored padded to four characters, so the "1" passed below has to match '   1'.
    talonario("OT", 5, "X", 5, "50", 1, "999", ", UNEGOCIO", ", '   1'");
    talonario("OT", 6, "X", 6, "60", 1, "999", ", UNEGOCIO", ", '   2'");
    EXPECT_EQ(proponer(QStringLiteral("OT"), {}, {}, QStringLiteral("1")).sucursal, "0005");
    EXPECT_EQ(TalonarioActual(), 5);
    // A unit without pads of its own falls back to every pad of the type.
    seed("DELETE FROM V_TA_CPTE WHERE TALONARIO = 1;");
    EXPECT_EQ(proponer(QStringLiteral("OT"), {}, {}, QStringLiteral("3")).sucursal, "0005");
}

TEST_F(ObtenerNroComprobanteContableTest, LetraInexistenteSeReportaComoError) {
    talonario("OT", 1, "X", 1, "10", 1, "999");
    answers.answer(Dialogs::Abort);
    // The failure is shown in a dialog and does not reach the caller as an exception; the empty
    // number is what tells that there is no proposal.
    const Propuesta p = proponer(QStringLiteral("OT"), {}, QStringLiteral("Q"));
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(p.numero.isEmpty());
}

}  // namespace
