/*
 * Looks up the accounts behind withholdings, discounts and means of payment, reading them from a
 * seeded test database. SetUp stores six accounts that differ in payment type, view type and
 * alternative code, and the tests then ask for them by either code. Results come back through
 * by-reference strings, so within one test a later call starts from the text the earlier one left.
 */
#include "NumeracionTest.h"
#include "numbering/CuentaIVADF.h"
#include "numbering/CuentaRetencion.h"
#include "numbering/ValidaCuentasMedioPago.h"

namespace {

class CuentasMedioPagoTest : public NumeracionTest {
protected:
    void SetUp() override {
        NumeracionTest::SetUp();
        seed("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista, MedioDePago) VALUES "
             "('1.1', 'CAJA', ' Caja ', NULL, 'EF'), ('1.2', 'BCO', 'Banco', 'BC', 'EF'), "
             "('1.3', NULL, 'Cheques', 'BC', 'CH'), ('1.4', 'TAR', 'Tarjeta', NULL, 'TJ'), "
             "('2.1', NULL, 'Ret IVA', NULL, 'RI'), ('2.2', 'DEB', 'Debitos', NULL, 'DB');");
    }
};

TEST_F(CuentasMedioPagoTest, CuentaIVADF) {
    QString iva = "x", ib = "x", gan = "x", desc;
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CuentaDesCuentosObtenidos', '5.5');");
    CuentaIVADF(iva, ib, gan, desc, true);
    // The three strings held "x", so an empty sum shows that they are cleared when TA_CUENTASIVA
    // has no row.
    EXPECT_EQ(iva + ib + gan, "");
    EXPECT_EQ(desc, "5.5");  // no row: the payments' discount, also on collections

    seed("INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, PG_RETIVA, PG_DESCUENTO, CFI_RETPERC, "
         "CFI_RETIBTOS, CFI_RETIGAN) VALUES (' ', '3.2', '3.3', '4.1', '4.4', '9.1', '9.2', '9.3');");
    CuentaIVADF(iva, ib, gan, desc, true);
    // CB_RETIVA holds a blank, which counts as not set, so CFI_RETPERC (9.1) stands in for it. The
    // other two have their own CB_ values.
    EXPECT_EQ(iva, "9.1");
    EXPECT_EQ(ib, "3.2");
    EXPECT_EQ(gan, "3.3");
    EXPECT_EQ(desc, " ");  // "CuentaDesCuentosOtorgados" is missing
    CuentaIVADF(iva, ib, gan, desc, false);
    // With false the PG_ columns are read: 4.1 and 4.4 are there, while the two missing ones fall
    // back to 9.2 and 9.3.
    EXPECT_EQ(iva + "|" + ib + "|" + gan + "|" + desc, "4.1|9.2|9.3|4.4");
}

TEST_F(CuentasMedioPagoTest, Validadores) {
    QString codigo = "1.2", desc;
    EXPECT_FALSE(ValidaCuentaBanco("", codigo, desc));  // a bank, but paying cash
    EXPECT_EQ(desc, "Banco");
    codigo.clear();
    EXPECT_FALSE(ValidaCuentaBanco("", codigo, desc));
    EXPECT_TRUE(ValidaCuentaBanco("", codigo = "1.3", desc));
    EXPECT_TRUE(ValidaCuentaDB("DEB", codigo, desc));
    EXPECT_EQ(codigo, "2.2");  // the main code of an alternative-code lookup

    desc = "previa";
    EXPECT_FALSE(ValidaCuentaEfectivoRetencion("", desc, "9.9"));
    // Not finding the account blanks the description here, whereas the cheque check below leaves
    // it as it was.
    EXPECT_EQ(desc, "");
    desc = "previa";
    EXPECT_FALSE(ValidaCuentaCheque("", desc, "9.9"));
    EXPECT_EQ(desc, "previa");

    EXPECT_TRUE(ValidaCuentaEfectivoRetencion("", desc, "1.1"));
    EXPECT_EQ(desc, "Caja");
    EXPECT_TRUE(ValidaCuentaEfectivoRetencion("2.1", desc, ""));  // no such alternative code, but a main one
    // Account 2.1 is of type RI, which the cash and withholding check accepts and the cheque check
    // refuses.
    EXPECT_FALSE(ValidaCuentaCheque("2.1", desc, ""));
    EXPECT_TRUE(ValidaCuentaTarjeta("TAR", desc, ""));
}

TEST_F(CuentasMedioPagoTest, FiltrosDeRetencion) {
    EXPECT_EQ(CuentaRetencionRI("2.1"), "2.1");
    EXPECT_EQ(CuentaRetencionRG("2.1"), "");
    EXPECT_EQ(CuentaRetencionRI(""), "");
    EXPECT_EQ(CuentaRetencionRB("2'1"), "");  // bound, so an apostrophe is just a character
}

}  // namespace
