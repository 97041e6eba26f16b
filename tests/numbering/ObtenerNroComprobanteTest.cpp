/*
 * Proposes the next number of a voucher type and, when asked to verify, moves it past numbers
 * already in use. The pad gives the starting number; then, by type, trips, stock, entries, sales
 * or purchase orders may push it on. A NUM_ key can lend a type the pads of another. The call also
 * writes to the database: it removes the voucher's own registration of the proposed number.
 */
#include "numbering/ObtenerNroComprobante.h"

#include "NumeracionTest.h"

namespace {

struct Resultado {
    QString sucursal, numero, letra;
};

class ObtenerNroComprobanteTest : public NumeracionTest {
protected:
    // The defaults are the usual call: verification on, and the pads of another type used if a key
    // names one. The editable flag is dropped, as these tests do not look at it.
    Resultado proponer(const QString& tipo, bool verificar = true, bool propia = false) {
        Resultado r;
        bool manual = false;
        Obtener_Nro_Comprobante(tipo, r.sucursal, r.numero, r.letra, manual, verificar, QString(), propia);
        return r;
    }
};

// An empty type returns before any output is written, so callers keep whatever they passed in, the
// flag included.
TEST_F(ObtenerNroComprobanteTest, TipoVacioNoTocaNada) {
    QString suc = "s", nro = "n", letra = "l";
    bool manual = true;
    Obtener_Nro_Comprobante(QString(), suc, nro, letra, manual, true);
    EXPECT_EQ(suc + nro + letra, "snl");
    EXPECT_TRUE(manual);
}

TEST_F(ObtenerNroComprobanteTest, ClaveNumUsaLosTalonariosDelOtroTipoYBorraElNumeroPropio) {
    // The key's value has blanks around it and must still name type PRD. Both types register
    // number 77, so that the deletion can be seen to hit one and spare the other.
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('NUM_OT', 'OTRO', ' PRD ');"
         "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('OT', '0004', '00000077', 'X');"
         "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('PRD', '0004', '00000077', 'X');");
    talonario("PRD", 1, "X", 4, "77", 1, "999");
    talonario("OT", 1, "X", 1, "5", 1, "999");
    const Resultado r = proponer("OT");
    EXPECT_EQ(r.sucursal + r.numero + r.letra, "000400000077X");
    // The proposal frees the voucher's own registration of that number, at once.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'OT'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'PRD'").toInt(), 1);

    // With the last argument true the NUM_OT key is passed over and OT's own pad answers: branch
    // 1, number 5.
    const Resultado propia = proponer("OT", true, true);
    EXPECT_EQ(propia.sucursal + propia.numero, "000100000005");
}

TEST_F(ObtenerNroComprobanteTest, FamiliasMuevenLaPropuesta) {
    struct Caso {
        const char* tipo;
        const char* semilla;
        const char* esperado;
    };
    // Each case starts from a pad on branch 1, letter X, next number 5. For VJ that id is taken,
    // so the largest of that branch, 9, gives 10, and the 50 of branch 0002 does not count. For
    // CBFP the entries give 5 + 1 = 6: a sale numbered 8 is ahead of that and gives 9, a sale
    // numbered 6 is not and 6 stays.
    const Caso casos[] = {
        // A taken trip id moves past the branch and letter's largest.
        {"VJ",
         "INSERT INTO MV_VIAJES VALUES ('VJ', '000100000005X'); INSERT INTO MV_VIAJES VALUES ('VJ', '000100000009X');"
         "INSERT INTO MV_VIAJES VALUES ('VJ', '000200000050X');",
         "00000010"},
        // A free id stands, whatever the largest.
        {"IR", "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('IR', '000100000009X');", "00000005"},
        // Booked: the entries' largest + 1.
        {"RC",
         "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('RC', '0001', '00000005', 'X');"
         "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('RC', '0001', '00000012', 'X');",
         "00000013"},
        // Sales vouchers ahead of the entries: past the largest sale.
        {"CBFP",
         "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBFP', '0001', '00000005', 'X');"
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('CBFP', '000100000008X');",
         "00000009"},
        // Equal to the largest sale: stays.
        {"CBFP",
         "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBFP', '0001', '00000005', 'X');"
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('CBFP', '000100000006X');",
         "00000006"},
        // The ceiling never counts as the largest purchase order.
        {"OC",
         "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 99999999, X_NRO_HASTA = 999999999 WHERE CODIGO = 'OC';"
         "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) "
         "VALUES ('OC', '000199999999X', '0001', '99999999', 'X');",
         "00000001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Cases share the tables, and CBFP comes twice, so rows left by one would change the
        // number expected from the next.
        seed("DELETE FROM V_TA_CPTE; DELETE FROM MV_VIAJES; DELETE FROM V_MV_STOCK; DELETE FROM MV_ASIENTOS;"
             "DELETE FROM V_MV_CPTE; DELETE FROM C_MV_CPTE;");
        talonario(c.tipo, 1, "X", 1, "5", 1, "999");
        // Goes after the pad is created, because the OC case updates that row.
        seed(c.semilla);
        const Resultado r = proponer(c.tipo);
        EXPECT_EQ(r.numero, c.esperado);
        // Without the family check the pad's number comes back as it is.
        const QString delTalonario = QString(c.tipo) == "OC" ? "99999999" : "00000005";
        // Getting the pad's number back after a first proposal also shows that proposing does not
        // advance the pad.
        EXPECT_EQ(proponer(c.tipo, false).numero, delTalonario);
    }
}

}  // namespace
