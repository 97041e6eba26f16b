/*
 * Checks how the skin number stored in an ini file is picked by user and database, and how that
 * number leads to a style sheet which a file in the data folder can replace. The tests write the
 * key, call CargarSkin, then compare the session's NumeroSkin and the window's sheet with what is
 * expected. The session outlives a single test and the keys and the sheet stay on disk, so the
 * fixture resets the first and deletes the others.
 */
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/Sesion.h"
#include "core_ui/Skins.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScriptedAnswerer.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"
#include "workstation/Workstation.h"

namespace {

class SkinsTest : public AnsweredTest {
protected:
    void SetUp() override {
        // The reset comes before the database name is set, because the ini section is built from
        // that name: "Ventas" gives a section ending in _VENTASStyles.
        ReiniciarProceso();
        Sesion::instance().ConexionPrincipal().Database = "Ventas";
    }
    void TearDown() override {
        for (const char* base : {"VENTAS", "COMPRAS"}) {
            // The section is spelled out for both databases, since SeccionSkin only names the one
            // the session points to at that moment.
            ini.removeKey(Workstation::UserName().toUpper() + "_" + base + "Styles", "Styles");
        }
        QFile::remove(DataFolder::path() + "/Styles/Vista.qss");
        ReiniciarProceso();
        AnsweredTest::TearDown();
    }
    IniFile ini{DataFolder::file("qx000pr.ini")};
};

TEST_F(SkinsTest, ElNumeroGuardadoDelUsuarioYLaBaseEligeLaHojaDeEstilos) {
    EXPECT_EQ(SeccionSkin(), Workstation::UserName().toUpper() + "_VENTASStyles");
    struct Case {
        const char* guardado;  // nullptr: no key
        int numero;
    };
    // A missing key gives skin 4, but an empty or unreadable one gives 0. Halves go to the even
    // number: "2.5" becomes 2 and "3.5" becomes 4. Numbers such as 9 are stored as they are,
    // although they have no sheet of their own.
    const std::vector<Case> cases = {
        {nullptr, 4}, {"2", 2}, {"1", 1}, {"3", 3}, {"0", 0}, {"5", 5}, {"9", 9},
        {"", 0}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {" 3 ", 3}, {"2x", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guardado ? c.guardado : "(none)");
        if (c.guardado) {
            ASSERT_TRUE(ini.write(SeccionSkin(), "Styles", c.guardado));
        } else {
            ini.removeKey(SeccionSkin(), "Styles");
        }
        // A new window per case, so a sheet left by the previous case cannot make the comparison
        // pass.
        QWidget ventana;
        CargarSkin(&ventana);
        EXPECT_EQ(Sesion::instance().NumeroSkin, c.numero);
        EXPECT_EQ(ventana.styleSheet(), HojaEstiloSkin(c.numero));
    }
    // 0, 5 and 9 all take the last skin; the five sheets differ.
    EXPECT_EQ(HojaEstiloSkin(0), HojaEstiloSkin(9));
    QStringList hojas;
    for (int n = 0; n <= 4; ++n) hojas << HojaEstiloSkin(n);
    hojas.removeDuplicates();
    EXPECT_EQ(hojas.size(), 5);
}

TEST_F(SkinsTest, CadaBaseTieneSuPropioSkinYUnNumeroFueraDeRangoConservaElAnterior) {
    ASSERT_TRUE(ini.write(Workstation::UserName().toUpper() + "_VENTASStyles", "Styles", "1"));
    ASSERT_TRUE(ini.write(Workstation::UserName().toUpper() + "_COMPRASStyles", "Styles", "99999"));
    // Without a window the number still reaches the session, and the second load below depends on
    // that 1.
    CargarSkin(nullptr);
    EXPECT_EQ(Sesion::instance().NumeroSkin, 1);
    Sesion::instance().ConexionPrincipal().Database = "Compras";
    QWidget ventana;
    CargarSkin(&ventana);
    EXPECT_EQ(Sesion::instance().NumeroSkin, 1);
    EXPECT_EQ(ventana.styleSheet(), HojaEstiloSkin(1));
}

TEST_F(SkinsTest, UnaHojaDeEstilosDelSitioEnLaCarpetaDeDatosReemplazaLaIncorporada) {
    ASSERT_TRUE(QDir().mkpath(DataFolder::path() + "/Styles"));
    QFile propia(DataFolder::path() + "/Styles/Vista.qss");
    ASSERT_TRUE(propia.open(QIODevice::WriteOnly));
    propia.write("QWidget { background: #123456; }");
    // Closing writes the text out to disk before CargarSkin looks for the file.
    propia.close();
    ASSERT_TRUE(ini.write(SeccionSkin(), "Styles", "1"));
    QWidget ventana;
    CargarSkin(&ventana);
    EXPECT_EQ(ventana.styleSheet(), "QWidget { background: #123456; }");
}

}  // namespace
