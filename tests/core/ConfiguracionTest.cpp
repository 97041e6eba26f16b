/*
 * Checks reading and writing of configuration keys: Cfg, CfgAux and GrabaDfg on the main
 * connection, CfgKV and GrabaCfgKV on the statistics one. Most tests seed rows or write through
 * GrabaDfg, then compare what the readers return with what the table holds. A single blank means
 * that the key has no row, while empty text means a row without a value or a read that failed. The
 * group DATOS acts as company-wide and is searched more loosely than other groups.
 */
#include <gtest/gtest.h>

#include "core/Configuracion.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

class ConfiguracionTest : public SesionDatabaseTest {
protected:
    QVariant grupoDe(const QString& clave) {
        return scalar(QStringLiteral("SELECT GRUPO FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
    }
    // Counts the key's rows across all groups, so it tells an updated or moved row from an added
    // one.
    int filas(const QString& clave) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave)).toInt();
    }
};

TEST_F(ConfiguracionTest, LeeUnBlancoParaUnaClaveFaltanteYSinoLosTextosGuardados) {
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('EMAIL_SERVER', 'DATOS', 'smtp.example.com', 'aux');"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('VACIA', 'DATOS', NULL, NULL);"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('O''BRIEN', 'DATOS', 'con apostrofe');");
    struct Case {
        QString clave;
        QString valor;
        QString aux;
    };
    // NO_EXISTE and VACIA look alike but differ: a missing row reads " ", a stored NULL reads "".
    // THEME has no row here either, yet gives "1".
    const std::vector<Case> cases = {
        {"NO_EXISTE", " ", ""},
        {"VACIA", "", ""},
        {"email_server", "smtp.example.com", "aux"},     // any letter case
        {"  EMAIL_SERVER  ", "smtp.example.com", "aux"}, // found as if trimmed
        {"o'brien", "con apostrofe", ""},                // bound, so an apostrophe is no problem
        {"THEME", "1", ""},                               // the theme defaults to 1
    };
    for (const auto& c : cases) {
        // The starting text shows that Cfg overwrites the auxiliary value even when the key is
        // missing.
        QString aux = "previo";
        EXPECT_EQ(Cfg(c.clave, &aux), c.valor) << c.clave.toStdString();
        EXPECT_EQ(aux, c.aux) << c.clave.toStdString();
    }
    // CfgAux answers " " for a missing key, where Cfg sets its auxiliary output to "". The default
    // for THEME doesn't apply to it.
    EXPECT_EQ(CfgAux("THEME"), " ");
    EXPECT_EQ(CfgAux("email_server"), "aux");
    // The second argument is a condition on VALOR: the auxiliary text comes back only if the
    // stored value matches, otherwise the result is the same as for a missing key.
    EXPECT_EQ(CfgAux("email_server", "smtp.example.com"), "aux");
    EXPECT_EQ(CfgAux("email_server", "otro valor"), " ");
}

TEST_F(ConfiguracionTest, ElGrupoDatosEncuentraLaClaveEnCualquierGrupoLosOtrosGruposFiltran) {
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('SOLO_OTRO', 'OTRO', 'de otro');"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('AMBOS', 'OTRO', 'de otro');"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('AMBOS', 'DATOS', 'de datos');"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('[FECHA HASTA]', 'DATOS', '31/12/2024');");
    // Asking for DATOS, by default or in any letter case, falls back to a row of another group.
    EXPECT_EQ(Cfg("SOLO_OTRO"), "de otro");
    EXPECT_EQ(Cfg("SOLO_OTRO", nullptr, "datos"), "de otro");
    // When both groups have a row, the DATOS one wins although it was inserted second.
    EXPECT_EQ(Cfg("AMBOS"), "de datos");
    EXPECT_EQ(Cfg("AMBOS", nullptr, "OTRO"), "de otro");
    // A group other than DATOS is a strict filter, so the row in OTRO isn't found.
    EXPECT_EQ(Cfg("SOLO_OTRO", nullptr, "TERCERO"), " ");
    // The brackets belong to the key and are matched literally.
    EXPECT_EQ(Cfg("[fecha hasta]"), "31/12/2024");
}

TEST_F(ConfiguracionTest, EscribeLasClavesRecortadasEnMayusculasYActualizaLaMismaFila) {
    // Key and value are both trimmed, but only the key is upper-cased. Without an auxiliary value
    // the column stays NULL, which CfgAux reads as "" because the row does exist.
    EXPECT_TRUE(GrabaDfg("  Email_Puerto ", "  587  "));
    EXPECT_EQ(scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_PUERTO'").toString(), "587");
    EXPECT_EQ(scalar("SELECT CLAVE FROM TA_CONFIGURACION").toString(), "EMAIL_PUERTO");
    EXPECT_EQ(grupoDe("EMAIL_PUERTO").toString(), "DATOS");
    EXPECT_TRUE(scalar("SELECT ValorAux FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_PUERTO'").isNull());
    EXPECT_EQ(CfgAux("EMAIL_PUERTO"), "");

    EXPECT_TRUE(GrabaDfg("EMAIL_PUERTO", 25));
    // Numbers are stored as text with a decimal comma: 1.5 becomes "1,5".
    EXPECT_TRUE(GrabaDfg("DECIMAL", 1.5));
    // The false in the last place turns trimming off, so the blanks around x survive.
    EXPECT_TRUE(GrabaDfg("CON_BLANCOS", "  x  ", "", false, kGrupoDatos, false));
    EXPECT_EQ(filas("EMAIL_PUERTO"), 1);
    EXPECT_EQ(Cfg("email_puerto"), "25");
    EXPECT_EQ(Cfg("DECIMAL"), "1,5");
    EXPECT_EQ(Cfg("CON_BLANCOS"), "  x  ");
}

TEST_F(ConfiguracionTest, UnValorAuxiliarVacioConservaElGuardado) {
    EXPECT_TRUE(GrabaDfg("EMAIL_FIRMA_ANA", "SI", "  Saludos, Ana  "));
    EXPECT_EQ(CfgAux("EMAIL_FIRMA_ANA"), "Saludos, Ana");
    // An empty auxiliary text means "leave it as it is", so VALOR changes to NO while the
    // signature stays. Passing "" therefore can't clear a stored one.
    EXPECT_TRUE(GrabaDfg("EMAIL_FIRMA_ANA", "NO", ""));
    QString aux;
    EXPECT_EQ(Cfg("EMAIL_FIRMA_ANA", &aux), "NO");
    EXPECT_EQ(aux, "Saludos, Ana");
    EXPECT_TRUE(GrabaDfg("EMAIL_FIRMA_ANA", "NO", "Chau"));
    EXPECT_EQ(CfgAux("EMAIL_FIRMA_ANA"), "Chau");
}

TEST_F(ConfiguracionTest, UnaEscrituraEnDatosMueveLaFilaDeLaClaveADatosLosOtrosGruposAgreganSuPropiaFila) {
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('MOVIDA', 'OTRO', 'viejo');"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('DOBLE', 'OTRO', 'de otro');"
         "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('DOBLE', 'DATOS', 'de datos');");
    // MOVIDA has no DATOS row, so the write takes over the one in OTRO and changes its group
    // instead of adding a second row.
    EXPECT_TRUE(GrabaDfg("MOVIDA", "nuevo"));
    EXPECT_EQ(filas("MOVIDA"), 1);
    EXPECT_EQ(grupoDe("MOVIDA").toString(), "DATOS");
    EXPECT_EQ(Cfg("MOVIDA"), "nuevo");

    // With a row in each group the company-wide one is the one written.
    EXPECT_TRUE(GrabaDfg("DOBLE", "cambiado"));
    EXPECT_EQ(Cfg("DOBLE", nullptr, "OTRO"), "de otro");
    EXPECT_EQ(Cfg("DOBLE"), "cambiado");

    // Writing to another group never takes the DATOS row: it adds one, and each group then reads
    // its own value.
    EXPECT_TRUE(GrabaDfg("MOVIDA", "propio", "", false, "USUARIO"));
    EXPECT_EQ(filas("MOVIDA"), 2);
    EXPECT_EQ(Cfg("MOVIDA", nullptr, "USUARIO"), "propio");
    EXPECT_EQ(Cfg("MOVIDA"), "nuevo");
}

TEST_F(ConfiguracionTest, ElIndicadorDeBorradoQuitaLaFilaEIgnoraUnaClaveFaltante) {
    EXPECT_TRUE(GrabaDfg("BORRAME", "x"));
    // The last argument asks for deletion, and the value passed with it is not used.
    EXPECT_TRUE(GrabaDfg("BORRAME", "", "", false, kGrupoDatos, true, true));
    EXPECT_EQ(filas("BORRAME"), 0);
    // Deleting a key that has no row returns false and doesn't insert one.
    EXPECT_FALSE(GrabaDfg("NUNCA_ESTUVO", "x", "", false, kGrupoDatos, true, true));
    EXPECT_EQ(filas("NUNCA_ESTUVO"), 0);
}

TEST_F(ConfiguracionTest, UnaConexionCerradaLeeVacioYNoEscribeNadaSinCuadro) {
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('CLAVE', 'DATOS', 'valor');");
    // With the connection closed, Cfg returns "" and leaves the auxiliary text alone, unlike a
    // missing key, which gives " " and clears it. The write returns false, and no dialog appears.
    sesion.ConexionPrincipal().Disconnect();
    QString aux = "intacto";
    EXPECT_EQ(Cfg("CLAVE", &aux), "");
    EXPECT_EQ(aux, "intacto");
    EXPECT_FALSE(GrabaDfg("CLAVE", "otro"));
    EXPECT_EQ(scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CLAVE'").toString(), "valor");
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ConfiguracionTest, LasFallasVanAlInformadorYSeLeeVacio) {
    // Naming a table that doesn't exist makes each call below fail. Every failure opens one box,
    // so an answer is queued before each call, and the title tells which function reported it.
    sesion.TablaConfiguracion = "TA_NO_EXISTE";
    answers.answer(Dialogs::Abort);
    EXPECT_EQ(Cfg("THEME"), "");
    EXPECT_TRUE(answers.last().title.contains(" - Cfg Aviso al operador")) << answers.last().title.toStdString();

    answers.answer(Dialogs::Abort);
    EXPECT_EQ(CfgAux("CLAVE"), "");
    EXPECT_TRUE(answers.last().title.contains(" - CfgAux ")) << answers.last().title.toStdString();

    // A failed write is reported, and the caller is told.
    answers.answer(Dialogs::Abort);
    EXPECT_FALSE(GrabaDfg("CLAVE", "valor"));
    EXPECT_TRUE(answers.last().title.contains(" - GrabaDfg ")) << answers.last().title.toStdString();
    EXPECT_EQ(answers.shown().size(), 3u);
}

TEST_F(ConfiguracionTest, LaBaseDeEstadisticasConservaSuPropiaConfiguracion) {
    DataAccess& metricas = sesion.ConexionMetricas();
    // The statistics connection is pointed at the test's own database, so seed, filas and grupoDe
    // see the same table that CfgKV and GrabaCfgKV use.
    metricas.Database = name;
    ASSERT_TRUE(metricas.Connect());
    // The row sits in METRICAS, and CfgKV finds it without being given a group.
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('TIMEOUT', 'METRICAS', '120', 'x');");
    QString aux;
    EXPECT_EQ(CfgKV("timeout", &aux), "120");
    EXPECT_EQ(aux, "x");
    EXPECT_EQ(CfgKV("THEME"), "1");
    EXPECT_EQ(CfgKV("grServer", &aux), " ");
    EXPECT_EQ(aux, "");

    // No group filter: the one row is updated and takes the group given.
    EXPECT_TRUE(GrabaCfgKV("TIMEOUT", "  60 ", "  y  "));
    EXPECT_EQ(filas("TIMEOUT"), 1);
    EXPECT_EQ(grupoDe("TIMEOUT").toString(), "DATOS");
    EXPECT_EQ(CfgKV("TIMEOUT", &aux), "60");
    EXPECT_EQ(aux, "y");
}

}  // namespace
