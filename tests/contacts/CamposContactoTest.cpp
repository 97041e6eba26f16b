// The checks of the contacts window's fields and the descriptions they look up, without a
// window: on a fresh database with the real schema.
#include <gtest/gtest.h>

#include "contacts/CamposContacto.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"

namespace {

// Seeds the cases the lookups must tell apart: codes padded on the left to four characters, a row
// whose description is NULL, a code with an apostrophe, and an account name with blanks around it.
class CamposContactoTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(
            "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES"
            " ('   1', 'SANTA FE'), ('   2', NULL), ('O''B', 'Con apóstrofo');"
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', ' Acme SRL ')");
    }
};

TEST_F(CamposContactoTest, ElCodigoYElNombre) {
    // An empty answer means the code is accepted. Blanks around it are allowed, and the last
    // value, 2^53 + 1, would lose its final digit if it went through a double.
    for (const char* bueno : {"1", " 42 ", "9007199254740993"})
        EXPECT_EQ(CamposContacto::avisoCodigo(bueno), "") << bueno;
    for (const char* vacio : {"", "   "}) EXPECT_EQ(CamposContacto::avisoCodigo(vacio), "Ingrese un codigo");
    // Only digits with a value above zero pass: even "+3" and "1e3", which a number parser might
    // take, are refused.
    for (const char* malo : {"0", "-3", "+3", "1.5", "12a", "1e3", "' OR 1=1"})
        EXPECT_EQ(CamposContacto::avisoCodigo(malo), "El codigo debe ser un numero entero") << malo;
    EXPECT_EQ(CamposContacto::avisoNombre(" Ana "), "");
    EXPECT_EQ(CamposContacto::avisoNombre("  "), "Debe informar un nombre");
}

TEST_F(CamposContactoTest, LaProvinciaYLaCuentaPorSuCodigo) {
    struct Caso {
        const char* texto;
        // Two kinds of nothing: nullopt when no row has the code, an empty string when the row
        // exists but its description is NULL, as for "2".
        std::optional<QString> provincia;
    };
    const Caso casos[] = {
        {"1", QStringLiteral("SANTA FE")},       // padded to the code's width
        {"   1  ", QStringLiteral("SANTA FE")},  // trailing blanks compare equal, as on the server
        {"2", QString()},
        {"o'b", QStringLiteral("Con apóstrofo")},
        {"9", std::nullopt},
        {"' OR '1'='1", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CamposContacto::provincia(QString::fromUtf8(c.texto)), c.provincia) << c.texto;
    // The description comes back with its blanks, untrimmed.
    EXPECT_EQ(CamposContacto::cuenta("0001"), std::optional<QString>(" Acme SRL "));
    EXPECT_EQ(CamposContacto::cuenta("0002"), std::nullopt);
    EXPECT_EQ(CamposContacto::descripcionCuenta("0001"), " Acme SRL ");
    // This variant returns plain text, so a missing account reads as "" instead of nullopt.
    EXPECT_EQ(CamposContacto::descripcionCuenta("0002"), "");
}

// A tag and a column name together give the table, its key column and the description column. For
// example FIS_TA_IVA reads TA_IVA, and IDVendedor2 is looked up by IdVendedor.
TEST_F(CamposContactoTest, LaBusquedaDeCadaEtiquetaDeDetalle) {
    struct Caso {
        const char* tag;
        const char* columna;
        const char* tabla;  // nullptr: the tag describes nothing
        const char* clave;
        const char* campo;
    };
    const Caso casos[] = {
        {"TA_ESTADOS", "Provincia", "TA_ESTADOS", "CODIGO", "DESCRIPCION"},
        {" v_ta_estados ", "Provincia", "v_ta_estados", "Provincia", "DESCRIPCION"},
        {"FIS_TA_IVA", "CondIva", "TA_IVA", "CODIGO", "DESCRIPCION"},
        {"V_MA_PRECIOS", "Lista", "V_MA_PRECIOS", "IdLista", "Nombre"},
        {"V_TA_VENDEDORES", "IDVendedor2", "V_TA_VENDEDORES", "IdVendedor", "Nombre"},
        {"V_TA_Cpra_Vta", "IDCOND_Cpra_Vta_Vdor", "V_TA_Cpra_Vta", "IDCOND_Cpra_Vta", "Descripcion"},
        {"MA_CUENTAS", "CuentaRel", nullptr, nullptr, nullptr},
        {"", "Nombre_y_Apellido", nullptr, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tag);
        const auto b = CamposContacto::busqueda(QString::fromUtf8(c.tag), QString::fromUtf8(c.columna));
        // A mismatch ends the test here, so past the next line both the result and the expected
        // names are known to exist.
        ASSERT_EQ(b.has_value(), c.tabla != nullptr);
        if (!b) continue;
        EXPECT_EQ(b->tabla, c.tabla);
        EXPECT_EQ(b->clave, c.clave);
        EXPECT_EQ(b->campo, c.campo);
    }
    const auto estados = CamposContacto::busqueda("TA_ESTADOS", "Provincia");
    // The padded code finds the row with the NULL description, which gives an empty string. Below,
    // "2" finds nothing, whereas provincia pads it first.
    EXPECT_EQ(CamposContacto::descripcion(*estados, "   2"), std::optional<QString>(QString()));
    EXPECT_EQ(CamposContacto::descripcion(*estados, "O'B"), std::optional<QString>("Con apóstrofo"));
    EXPECT_EQ(CamposContacto::descripcion(*estados, "2"), std::nullopt) << "the labels' lookups take the code as typed";
    // Each word gets a capital and the rest goes to small letters; the "a" after the digit stays
    // small, and "DE" is no exception.
    EXPECT_EQ(CamposContacto::nombrePropio("SANTA FE / rosario-2a DE"), "Santa Fe / Rosario-2a De");
}

}  // namespace
