/*
 * Checks how DatosEmpresa fills a DatosFiscales for a business unit code. The fixture seeds two
 * units and a set of configuration keys, some of them with a per-unit variant, and the tests
 * compare the filled fields with those rows. A unit with its own CUIT answers from its row and its
 * own keys, while one without a CUIT, or no unit at all, gets the company's values.
 */
#include <gtest/gtest.h>

#include "core/DatosEmpresa.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

class DatosEmpresaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // Unit codes are stored padded to four characters, yet the tests ask for both "2" and "
        // 3". The blanks around the point of sale and the dates are deliberate, since the expected
        // values come back trimmed.
        seed("INSERT INTO V_TA_UnidadNegocio (Codigo, razon_social, Cuit, PDV) VALUES ('   2', 'Sucursal Norte SA', '30-1', ' 0004 ');"
             "INSERT INTO V_TA_UnidadNegocio (Codigo, razon_social, Cuit, PDV) VALUES ('   3', 'Sin CUIT', NULL, '0007');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Empresa SA');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CUIT', '30-9');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVAEMPRESA', 'RI');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('INICIOACTIVIDADES', ' 01/01/2000 ');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('INICIO_ACTIVIDADES_UN_2', ' 02/02/2002 ');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('INGRESOS_BRUTOS_UN_2', '901');"
             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DOMICILIO_UN_2', 'Ruta 9');");
    }
};

TEST_F(DatosEmpresaTest, UnaUnidadConCuitPropioUsaSusClavesYRecurreALasGeneralesDatoPorDato) {
    DatosFiscales d;
    DatosEmpresa("2", d);
    EXPECT_EQ(d.razonSocial, "Sucursal Norte SA");
    EXPECT_EQ(d.cuit, "30-1");
    EXPECT_EQ(d.inicioActividades, "02/02/2002");
    EXPECT_EQ(d.ingresosBrutos, "901");
    EXPECT_EQ(d.condicionIva, "RI");  // no per-unit key: the company's
    EXPECT_EQ(d.domicilio, "Ruta 9");
    EXPECT_EQ(d.puntoDeVenta, "0004");
}

TEST_F(DatosEmpresaTest, SinUnidadNiCuitRespondenLasClavesDeLaEmpresa) {
    DatosFiscales sinCuit;
    // The NULL CUIT of unit 3 sends name, CUIT and start date to the company's keys, but the point
    // of sale still comes from the unit's row.
    DatosEmpresa("   3", sinCuit);
    EXPECT_EQ(sinCuit.razonSocial, "Empresa SA");
    EXPECT_EQ(sinCuit.cuit, "30-9");
    EXPECT_EQ(sinCuit.inicioActividades, "01/01/2000");
    EXPECT_EQ(sinCuit.ingresosBrutos, "");  // a missing key trimmed
    EXPECT_EQ(sinCuit.puntoDeVenta, "0007");
    // No general address key is seeded, and a missing address yields eight blanks, not the empty
    // string that missing ingresosBrutos gives.
    EXPECT_EQ(sinCuit.domicilio, QString(8, ' '));

    DatosFiscales sinUnidad;
    // Set beforehand to show that a call without a unit leaves the caller's point of sale
    // untouched.
    sinUnidad.puntoDeVenta = "del llamador";
    DatosEmpresa("", sinUnidad);
    EXPECT_EQ(sinUnidad.razonSocial, "Empresa SA");
    EXPECT_EQ(sinUnidad.puntoDeVenta, "del llamador");
}

}  // namespace
