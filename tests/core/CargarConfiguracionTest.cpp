/*
 * Checks how CargarConfiguracion turns TA_CONFIGURACION rows and the user's TA_USUARIOS row into
 * session fields. Each case stores or deletes a key, reloads the configuration and compares the
 * field it feeds. The options don't share one parsing rule, so the tables of cases fix how each
 * treats case, blanks and a missing row. The session lives on between reloads within a test, and
 * the business-unit test relies on that.
 */
#include <gtest/gtest.h>

#include "core/CargarConfiguracion.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

class CargarConfiguracionTest : public SesionDatabaseTest {
protected:
    // The delete comes first so that a key never has two rows. Both texts go straight between SQL
    // quotes, so they can't contain an apostrophe.
    void clave(const QString& k, const QString& v) {
        seed(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1';"
                            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('%1', 'DATOS', '%2');")
                 .arg(k, v));
    }
    void sinClave(const QString& k) { seed(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1';").arg(k)); }
};

TEST_F(CargarConfiguracionTest, LasOpcionesSiguenSusPropiasReglasDeBlancosYMayusculas) {
    struct Case {
        QString clave;
        std::optional<QString> valor;  // nullopt: no row
        std::function<QVariant()> leido;
        QVariant esperado;
    };
    // The lambdas below capture by reference and read the field when called, so each sees the
    // value left by the latest load.
    Sesion& s = sesion;
    auto stock = [&] { return QVariant(s.CfgMostrarStock); };
    auto exige = [&] { return QVariant(s.CfgExigeClaveLikeArticulos); };
    auto maderera = [&] { return QVariant(s.CfgMaderera); };
    auto fechaDia = [&] { return QVariant(s.CfgUsarFechaDia); };
    auto decimales = [&] { return QVariant(s.CfgCantidadDecimales); };
    auto clientes = [&] { return QVariant(s.CfgTituloClientes); };
    // Four yes/no rules differ. The stock option takes SI in either case but not with a leading
    // blank; the LIKE option wants capitals. MADERERA is on for anything except blank, missing or
    // NO in either case, so "NO " with its trailing blank turns it on. UTILIZARFECHADIA refuses
    // "SI " for its blank. As for the texts, the decimals keep their blanks and read " " without a
    // row, whereas the client title is trimmed and falls back to empty.
    const std::vector<Case> cases = {
        {"MostrarStockenConsultas", "SI", stock, true},
        {"MostrarStockenConsultas", "si", stock, true},
        {"MostrarStockenConsultas", " SI", stock, false},
        {"MostrarStockenConsultas", std::nullopt, stock, false},
        {"EXIGECLAVECONSULTALIKEARTICULOS", "SI", exige, true},
        {"EXIGECLAVECONSULTALIKEARTICULOS", "si", exige, false},
        {"MADERERA", "no", maderera, false},
        {"MADERERA", "NO", maderera, false},
        {"MADERERA", "NO ", maderera, true},
        {"MADERERA", "SI", maderera, true},
        {"MADERERA", "X", maderera, true},
        {"MADERERA", "  ", maderera, false},
        {"MADERERA", std::nullopt, maderera, false},
        {"UTILIZARFECHADIA", "SI", fechaDia, true},
        {"UTILIZARFECHADIA", "SI ", fechaDia, false},
        {"UTILIZARFECHADIA", std::nullopt, fechaDia, false},
        {"CantidadDecimales", " 3", decimales, " 3"},
        {"CantidadDecimales", std::nullopt, decimales, " "},
        {"TituloClientes", "  Clientes  ", clientes, "Clientes"},
        {"TituloClientes", std::nullopt, clientes, ""},
    };
    for (const auto& c : cases) {
        // Each case sets up its own key, so nothing depends on the row left by the case before.
        if (c.valor) clave(c.clave, *c.valor); else sinClave(c.clave);
        CargarConfiguracion();
        EXPECT_EQ(c.leido(), c.esperado) << c.clave.toStdString() << " = '" << c.valor.value_or("<sin fila>").toStdString() << "'";
    }
    EXPECT_EQ(sesion.TablaConfiguracion, "ta_configuracion");
}

TEST_F(CargarConfiguracionTest, LosColoresDeFocoPorDefectoSonCianSobreNegro) {
    struct Case {
        std::optional<QString> valor;
        int fondo;
        int letra;
    };
    // 16776960 is 255 * 65536 + 255 * 256, which is cyan with blue in the high byte. Missing,
    // empty, zero and non-numeric values all give the defaults, so a stored 0 can't select a black
    // background. 255 is taken as it is for both colours.
    const std::vector<Case> cases = {
        {std::nullopt, 16776960, 0}, {"", 16776960, 0}, {"0", 16776960, 0}, {"azul", 16776960, 0}, {"255", 255, 255},
    };
    for (const auto& c : cases) {
        for (const QString k : {"CFondo", "CLetra"}) {
            if (c.valor) clave(k, *c.valor); else sinClave(k);
        }
        CargarConfiguracion();
        EXPECT_EQ(sesion.ColorFondoFoco, c.fondo) << c.valor.value_or("<sin fila>").toStdString();
        EXPECT_EQ(sesion.ColorLetraFoco, c.letra) << c.valor.value_or("<sin fila>").toStdString();
    }
}

TEST_F(CargarConfiguracionTest, LaUnidadDeNegocioVieneDeLaFilaDelUsuarioYSobreviveAUnaFilaFaltante) {
    // Business units are stored right-aligned to four characters and are expected in the session
    // with that padding.
    seed("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio) VALUES ('ANA', 'qx000pr', '   2');"
         "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio) VALUES ('O''HARA', 'qx000pr', '   3');");
    sesion.UsuarioLogeado = "NADIE";
    CargarConfiguracion();
    // No row has matched yet, so this is the session's starting value.
    EXPECT_EQ(sesion.UnidadNegocio, "   1");

    // The user name matches in any letter case.
    sesion.UsuarioLogeado = "ana";
    CargarConfiguracion();
    EXPECT_EQ(sesion.UnidadNegocio, "   2");

    sesion.UsuarioLogeado = "NADIE";
    CargarConfiguracion();
    // A user without a row keeps the unit loaded for the previous one instead of going back to "
    // 1".
    EXPECT_EQ(sesion.UnidadNegocio, "   2");

    sesion.UsuarioLogeado = "O'HARA";
    CargarConfiguracion();
    EXPECT_EQ(sesion.UnidadNegocio, "   3");
}

}  // namespace
