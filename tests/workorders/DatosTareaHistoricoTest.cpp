// The mailbox window's own task save without a window, on the real schema: the placeholder's
// account, the states that finish a task, and the line written with a new order's header in
// one transaction that a refusal undoes whole.
#include <gtest/gtest.h>

#include "dataaccess/DataAccess.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "workorders/DatosTareaHistorico.h"

namespace {

// Each test calls the static functions of DatosTareaHistorico on the session's main connection and
// then reads the tables back with plain queries. The seeded rows fix what the calls must find, and
// the two builders give a save its task line and its header statement. The save returns the new
// line's sequence and fills a text with the batch, so a test can check the result, the rows and
// the batch apart.
class DatosTareaHistoricoTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // The line's start date comes from this clock, so the stored value can be compared with
        // 2024-06-10.
        Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
        // The lowercase 'f' and the NULL type are there for the final-state check. Order
        // 000100000003A has a line with sequence 4 but no header, so a save can add one.
        seed(QStringLiteral(
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES "
            "('   1', 'Pendiente', 'P'), ('   8', 'Terminada', 'f'), ('   9', 'Traspasada', 'T'), ('   4', 'Rara', "
            "NULL);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE) VALUES "
            "('OT', '999000000000X', 0, '0002 ', 'Consumidor final'), ('FC', '000100000001A', 0, '0007', 'Factura');"
            "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION) VALUES "
            "('OT', '000100000003A', 0, 4, '   3', 'Anterior');"));
    }
    DataAccess& cn() { return sesion.ConexionPrincipal(); }
    // The apostrophe in the description shows how the text is stored, and the blank-padded codes
    // must come back unchanged.
    static DatosTareaHistorico::Linea linea(const QString& orden) {
        return {orden,
                QStringLiteral("0"),
                QStringLiteral("   3"),
                QStringLiteral("Revisar O'Neil"),
                QStringLiteral("   7"),
                QStringLiteral("ana")};
    }
    // Its account 0001 differs from the placeholder's seeded '0002 ', which tells a replaced
    // header from an untouched one.
    static SentenciaSql cabecera(const QString& orden) {
        return {
            QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) VALUES ('OT', ?, 0, ?)"),
            {orden, QStringLiteral("0001")}};
    }
};

TEST_F(DatosTareaHistoricoTest, LaCuentaDeLaOrdenYLosEstadosQueTerminan) {
    // The account comes back as stored, trailing blank included.
    EXPECT_EQ(DatosTareaHistorico::CuentaDeOrden(cn(), QStringLiteral("999000000000X")), QStringLiteral("0002 "));
    // Another document with that id is no work order.
    EXPECT_EQ(DatosTareaHistorico::CuentaDeOrden(cn(), QStringLiteral("000100000001A")), QString());
    EXPECT_EQ(DatosTareaHistorico::CuentaDeOrden(cn(), QStringLiteral("000100000099A")), QString());

    EXPECT_FALSE(DatosTareaHistorico::EsFinal(cn(), QStringLiteral("   1")));
    // Type 'f' counts as final although it is lowercase.
    EXPECT_TRUE(DatosTareaHistorico::EsFinal(cn(), QStringLiteral("   8")));
    EXPECT_TRUE(DatosTareaHistorico::EsFinal(cn(), QStringLiteral("   9")));
    // Neither a state without a type nor, below, an unknown code finishes a task.
    EXPECT_FALSE(DatosTareaHistorico::EsFinal(cn(), QStringLiteral("   4")));
    EXPECT_FALSE(DatosTareaHistorico::EsFinal(cn(), QStringLiteral("  55")));
}

TEST_F(DatosTareaHistoricoTest, LaLineaVaTrasLaUltimaDeLaOrdenConSuCabecera) {
    QString lote;
    const float secuencia = DatosTareaHistorico::GrabarLinea(cn(), cabecera(QStringLiteral("000100000003A")), QString(),
                                                             linea(QStringLiteral("000100000003A")), lote);
    // The order's highest sequence is 4, so the new line gets 4 + 1 = 5.
    EXPECT_EQ(secuencia, 5.0f);
    EXPECT_EQ(scalar("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000003A'").toString(),
              QStringLiteral("0001"));
    // One NULL column would make the whole concatenation NULL, so this single comparison also
    // proves that each column was filled.
    EXPECT_EQ(scalar("SELECT IDTAREA || '|' || DESCRIPCION || '|' || IDTECNICO || '|' || USUARIO || '|' || "
                     "substr(FechaEstInicio, 1, 10) FROM V_MV_CPTETAREAS WHERE Secuencia = 5")
                  .toString(),
              QStringLiteral("   3|Revisar ONeil|   7|ana|2024-06-10"))
        << "the suite stores its texts without apostrophes";
    EXPECT_TRUE(lote.contains(QStringLiteral("V_MV_CPTETAREAS"), Qt::CaseInsensitive));
}

TEST_F(DatosTareaHistoricoTest, UnaCabeceraRechazadaNoDejaNadaYElLoteLaNombra) {
    // The placeholder's header already exists: a duplicate key.
    QString lote;
    // Caught by hand because the error's native number is checked too.
    try {
        DatosTareaHistorico::GrabarLinea(cn(), cabecera(QStringLiteral("999000000000X")), QString(),
                                         linea(QStringLiteral("999000000000X")), lote);
        FAIL() << "the duplicate header must raise";
    } catch (const DbFailure& f) {
        EXPECT_EQ(f.nativeError(), 2627);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '999000000000X'").toInt(), 0);
    // Still the seeded account, not the 0001 of the refused header.
    EXPECT_EQ(scalar("SELECT CUENTA FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X'").toString(),
              QStringLiteral("0002 "));
    // The batch text is filled in even when the call raises.
    EXPECT_TRUE(lote.contains(QStringLiteral("INSERT INTO V_MV_CPTE"), Qt::CaseInsensitive));
}

}  // namespace
