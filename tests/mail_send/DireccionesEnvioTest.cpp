// The addresses a new message is filled with, without the composition window: on a fresh
// database with the real schema.
#include <gtest/gtest.h>

#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/DireccionesEnvio.h"

namespace {

class DireccionesEnvioTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, email_usuario) VALUES ('ana', 'qx000pr', 'ana@x.com'),"
            " ('luis', 'qx000pr', NULL), ('O''Hara', 'ZEDA', 'oh@x.com');"
            "INSERT INTO MA_CUENTASADIC (Codigo, mail) VALUES ('   10', 'cliente@x.com'), ('A''1', NULL);");
    }
};

TEST_F(DireccionesEnvioTest, LaDireccionDelUsuarioDistingueSinFilaDeFilaSinDireccion) {
    EXPECT_EQ(DireccionDelUsuario("ana"), std::optional<QString>("ana@x.com"));
    EXPECT_EQ(DireccionDelUsuario("ANA "), std::optional<QString>("ana@x.com"));
    EXPECT_EQ(DireccionDelUsuario("luis"), std::optional<QString>(""));
    EXPECT_EQ(DireccionDelUsuario("O'Hara"), std::optional<QString>("oh@x.com"));
    EXPECT_EQ(DireccionDelUsuario("nadie"), std::nullopt);
    EXPECT_EQ(DireccionDelUsuario("x' OR '1'='1"), std::nullopt);
}

TEST_F(DireccionesEnvioTest, LaCuentaSeBuscaPorSuCodigoTalComoSeDa) {
    EXPECT_EQ(DireccionDeCuenta("   10"), "cliente@x.com");
    EXPECT_EQ(DireccionDeCuenta("A'1"), "");
    EXPECT_EQ(DireccionDeCuenta("99"), "");
    // A blank code is no account, never the first one.
    EXPECT_EQ(DireccionDeCuenta(""), "");
    EXPECT_EQ(DireccionDeCuenta("x' OR '1'='1"), "");
}

}  // namespace
