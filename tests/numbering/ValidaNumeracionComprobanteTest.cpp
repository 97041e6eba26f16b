/*
 * Checks a voucher's letter and number against the pads of its type, and looks a voucher up among
 * the accounting entries. A refusal comes back as false, mostly with a message in a by-reference
 * string. When a pad matches the branch and contains the number, it is left in TalonarioActual(),
 * so the tests read that shared value after the call.
 */
#include "numbering/ValidaNumeracionComprobante.h"

#include "NumeracionTest.h"
#include "numbering/ExisteEnAsientos.h"

namespace {

// Range and expiry refusals end with this text, so the cases below append it to what they expect.
const QString kCierre = QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");

class ValidaNumeracionComprobanteTest : public NumeracionTest {
protected:
    bool valida(const QString& tipo, const QString& numero, QString& letra, QString& mensaje,
                const QString& sucursal = QStringLiteral("0001"), const QString& fecha = {}) {
        return ValidaNumeracionComprobante(tipo, sucursal, numero, letra, mensaje, fecha);
    }
};

TEST_F(ValidaNumeracionComprobanteTest, Letras) {
    talonario("FC", 1, "X", 1, "10", 1, "400");
    struct Caso {
        QString letra;
        bool valida;
        QString vuelve;
    };
    // The comma is tried because the valid letters are written as a comma-separated text, where a
    // plain search would find it. Lower case is accepted and handed back unchanged, and a blank
    // comes back as X.
    const Caso casos[] = {{"Z", false, "Z"}, {",", false, ","}, {"x", true, "x"}, {" ", true, "X"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra.toStdString());
        QString letra = c.letra, mensaje;
        EXPECT_EQ(valida("FC", "5", letra, mensaje), c.valida);
        EXPECT_EQ(letra, c.vuelve);
        if (!c.valida)
            EXPECT_EQ(mensaje, " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M");
        else
            EXPECT_TRUE(mensaje.isEmpty());
    }
}

TEST_F(ValidaNumeracionComprobanteTest, RangosDelTalonario) {
    talonario("FC", 3, "X", 1, "10", 1, "400", ", VenceX", ", '2026-06-30'");
    struct Caso {
        QString numero, fecha;
        bool valida;
        QString mensaje;
    };
    // The pad runs from 1 to 400, so 125 passes and 500 names the bound it exceeds, while 0, below
    // the start, yields just the closing text. The expiry day itself is still good: 30/06/2026
    // passes and 01/07/2026 does not.
    const Caso casos[] = {
        {"125", "", true, ""},
        {"500", "", false,
         "\rEl Número de comprobante (500) no respeta el parametro NRO HASTA del comprobante (400) , Nro de Control: 3" +
             kCierre},
        {"0", "", false, kCierre},
        // Expired and out of range: only the expiry is told.
        {"500", "01/07/2026", false,
         "El rango de numeracion del comprobante FC Control nro: 3 se encuenta vencida...! Debe dar de alta un "
         "nuevo talonario para el comprobante FC" +
             kCierre},
        {"125", "30/06/2026", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero.toStdString() + " " + c.fecha.toStdString());
        QString letra = "X", mensaje;
        EXPECT_EQ(valida("FC", c.numero, letra, mensaje, "0001", c.fecha), c.valida);
        EXPECT_EQ(mensaje, c.mensaje);
        // The pad is recorded for refused numbers too, so a changed value is no sign that the
        // number was accepted.
        EXPECT_EQ(TalonarioActual(), 3);
    }
}

TEST_F(ValidaNumeracionComprobanteTest, ElUltimoTalonarioQueContieneElNumeroGana) {
    talonario("FC", 1, "X", 1, "10", 1, "400");
    // 150 lies in both 1 to 400 and 100 to 900 on branch 1, so the later pad, 2, is the one
    // recorded. Pad 3 contains it as well but belongs to branch 2.
    talonario("FC", 2, "X", 1, "10", 100, "900");
    talonario("FC", 3, "X", 2, "10", 1, "900");   // another branch
    QString letra = "X", mensaje;
    EXPECT_TRUE(valida("FC", "150", letra, mensaje));
    EXPECT_EQ(TalonarioActual(), 2);
}

TEST_F(ValidaNumeracionComprobanteTest, ManualSinRangoYExternos) {
    talonario("FC", 4, "X", 1, "0", 0, "0", ", Modificanumeracion", ", 1");
    // Set by hand to the pad just created, as a proposal made beforehand would have left it. That
    // pad has no range, 0 to 0, and number 0 passes because its numbering is editable.
    TalonarioActual() = 4;
    QString letra = "X", mensaje;
    EXPECT_TRUE(valida("FC", "0", letra, mensaje));

    // An external pad does not hold the number to its range: 77 passes although the range is 0 to
    // 0.
    talonario("FCC", 1, "A", 1, "0", 0, "0", ", EXTERNO", ", 1");
    letra = "A";
    EXPECT_TRUE(valida("FCC", "77", letra, mensaje));
    letra = "R";
    mensaje = "previo";
    EXPECT_FALSE(valida("FCC", "77", letra, mensaje));
    // This refusal writes no message, so a caller that shows the text must clear it beforehand.
    EXPECT_EQ(mensaje, "previo");
}

TEST_F(ValidaNumeracionComprobanteTest, SinTalonarioPideConfigurar) {
    QString letra = "X", mensaje;
    EXPECT_FALSE(valida("FC", "5", letra, mensaje));
    EXPECT_EQ(mensaje, "Debe configurar la numeracióN de Comprobantes");
}

TEST_F(ValidaNumeracionComprobanteTest, ExisteEnAsientos) {
    seed("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, Mes_Operativo, [numero asiento]) "
         "VALUES ('FC', '0001', '00000005', 'A', '1.1', 3, 127);"
         "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [numero asiento]) "
         "VALUES ('OC', '0001', '00000005', 'A', 3, 128);");
    QString asiento = "sin tocar";
    // The entry exists, but on account 1.1. Asking for 2.2 finds nothing and leaves the output
    // text as it was.
    EXPECT_FALSE(ExisteEnAsientos("FC", "0001", "00000005", "A", asiento, "2.2"));
    EXPECT_EQ(asiento, "sin tocar");
    // Type OC is reported as absent although a row with exactly these values was seeded.
    EXPECT_FALSE(ExisteEnAsientos("OC", "0001", "00000005", "A", asiento));
    EXPECT_TRUE(ExisteEnAsientos("FC", "0001", "00000005", "A", asiento, "1.1", false));
    // Month padded to two digits and entry number to six.
    EXPECT_EQ(asiento, "03 - 000127");
}

}  // namespace
