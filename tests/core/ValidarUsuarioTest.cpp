#include <gtest/gtest.h>

#include "commontools/Credentials.h"
#include "fixtures/SesionDatabaseTest.h"
#include "core/ValidarUsuario.h"

namespace {

class ValidarUsuarioTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        usuario("ana", "qx000pr", CommonTools::EncodeText("Secreta"));
        usuario("luis", "ZEDA", QVariant());          // no password stored
        usuario("O'Hara", "qx000pr", CommonTools::EncodeText("trebol"));
        usuario("otro", "TARVEN", CommonTools::EncodeText("x"));
        usuario("mario", "qx000pr", "llano");         // stored before passwords were encoded
    }
    void usuario(const QString& nombre, const QString& sistema, const QVariant& clave) {
        db.Run("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES (?, ?, ?)", {nombre, sistema, clave});
    }
};

TEST_F(ValidarUsuarioTest, AceptaSoloLaClaveCorrectaDeUnUsuarioDeEstePrograma) {
    struct Case {
        QString usuario;
        QString clave;
        bool aceptado;
        QString logeado;  // UsuarioLogeado afterwards ("previo": untouched)
    };
    const std::vector<Case> cases = {
        {"ana", "Secreta", true, "ana"},
        {"ana", "SECRETA", true, "ana"},             // letter case does not count
        {"ANA", "secreta", true, "ANA"},             // nor in the name (the database's collation)
        {"ana", "Secret", false, "ana"},             // the name is known even when the password fails
        {"ana", "", false, "ana"},
        {"luis", "", true, "luis"},                  // Null stored: only an empty password
        {"luis", "x", false, "luis"},
        {"mario", "LLANO", true, "mario"},
        {"O'Hara", "trebol", true, "O'Hara"},        // the apostrophe is part of the name
        {"otro", "x", false, "previo"},              // a user of another system
        {"nadie", "", false, "previo"},
        {"x' OR '1'='1", "", false, "previo"},       // just a name that does not exist
        {"ana' --", "", false, "previo"},
        {"  ana  ", "secreta", true, "  ana  "},     // trimmed for the query, kept as typed
        {name, "", false, "previo"},                 // the database's name is no password
        {name.toUpper(), "cualquiera", false, "previo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usuario.toStdString() + " / " + c.clave.toStdString());
        sesion.UsuarioLogeado = "previo";
        QString u = c.usuario;
        QString k = c.clave;
        EXPECT_EQ(ValidarUsuario(u, k), c.aceptado);
        EXPECT_EQ(sesion.UsuarioLogeado, c.logeado);
    }
}

TEST_F(ValidarUsuarioTest, UnUsuarioConElNombreDeLaBaseNecesitaSuPropiaClave) {
    usuario(name, "ZEDA", CommonTools::EncodeText("propia"));
    QString u = name;
    QString vacia;
    QString propia = "Propia";
    EXPECT_FALSE(ValidarUsuario(u, vacia));
    EXPECT_TRUE(ValidarUsuario(u, propia));
}

TEST_F(ValidarUsuarioTest, SePuedenPasarLosValoresDeLaPropiaSesion) {
    sesion.UsuarioLogeado = " ana";
    sesion.ClaveUsuario = "secreta";
    EXPECT_TRUE(ValidarUsuario(sesion.UsuarioLogeado, sesion.ClaveUsuario));
    EXPECT_EQ(sesion.UsuarioLogeado, " ana");
}

TEST_F(ValidarUsuarioTest, UnaConexionCerradaEsErrorDelLlamador) {
    sesion.ConexionPrincipal().Disconnect();
    QString u = "ana";
    QString k = "Secreta";
    EXPECT_THROW(ValidarUsuario(u, k), BuzonError);
}

// The password a handed-over start takes from the table: any system's user, decoded, plain
// when stored before encoding, "" when Null; none for an unknown name.
TEST_F(ValidarUsuarioTest, LaClaveGuardadaSeLeeDecodificadaDeCualquierSistema) {
    EXPECT_EQ(ClaveGuardada("ana"), std::optional<QString>("Secreta"));
    EXPECT_EQ(ClaveGuardada("otro"), std::optional<QString>("x"));
    EXPECT_EQ(ClaveGuardada("mario"), std::optional<QString>("llano"));
    EXPECT_EQ(ClaveGuardada("luis"), std::optional<QString>(""));
    EXPECT_EQ(ClaveGuardada("O'Hara"), std::optional<QString>("trebol"));
    EXPECT_EQ(ClaveGuardada("nadie"), std::nullopt);
    EXPECT_EQ(ClaveGuardada("x' OR '1'='1"), std::nullopt);
}

}  // namespace
