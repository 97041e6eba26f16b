/*
 * Checks the helpers that turn stored or typed text into truth values, dates, numbers, amounts and
 * hours, and those that look up records. The first tests call functions that need no session. From
 * ValueHelpersTest on, the fixture gives a fresh database with the session connected to it,
 * because the results depend on configuration values, the server's clock or table rows. Several
 * helpers write back into their arguments, so the tests check the variables after the call as well
 * as the value returned.
 */
#include <gtest/gtest.h>

#include "core/Booleanos.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Montos.h"
#include "core/Registros.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

TEST(EsVerdaderoTest, PalabrasNormalesYTolerantesEnMayusculasPeroSinRecortar) {
    struct Case {
        QString texto;
        bool normal;
        bool tolerante;
    };
    // Letter case does not matter, but blanks do: " SI" is not a yes in normal mode. The tolerant
    // mode accepts it, and "x" too, while "NO", "n", "Falso", "0" and the empty text stay false in
    // both.
    const std::vector<Case> cases = {
        {"SI", true, true},     {"si", true, true},     {" SI", false, true}, {"S", true, true},
        {"TRUE", true, true},   {"Verdadero", true, true}, {"-1", true, true}, {"1", true, true},
        {"x", false, true},     {"NO", false, false},   {"n", false, false},  {"Falso", false, false},
        {"0", false, false},    {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EsVerdadero(c.texto, false), c.normal) << "'" << c.texto.toStdString() << "'";
        EXPECT_EQ(EsVerdadero(c.texto, true), c.tolerante) << "'" << c.texto.toStdString() << "' tolerante";
    }
    // A named variable is needed because the function writes to it: an empty text comes back as
    // "0".
    QString vacio;
    EXPECT_FALSE(EsVerdadero(vacio, true));
    EXPECT_EQ(vacio, "0");
}

TEST(FormatoFechaTest, LosFormatosFijosDeLaSuite) {
    // Called without a date, these return the pattern itself; with a date, the text formatted by
    // it.
    EXPECT_EQ(FormatoFechaHora(), "dd/mm/yy hh:mm");
    EXPECT_EQ(FormatoFecha(), "dd/mm/yy");
    EXPECT_EQ(FormatoHora(), "hh:mm");
    struct Case {
        QDateTime fecha;
        QString fechaHora;
        QString soloFecha;
        QString hora;
    };
    // Seconds are cut off and not rounded: 7:04:59 gives 07:04.
    const std::vector<Case> cases = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 4, 59)), "05/03/24 07:04", "05/03/24", "07:04"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 0)), "31/12/99 23:59", "31/12/99", "23:59"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "01/01/00 00:00", "01/01/00", "00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatoFechaHora(c.fecha), c.fechaHora);
        EXPECT_EQ(FormatoFecha(c.fecha), c.soloFecha);
        EXPECT_EQ(FormatoHora(c.fecha), c.hora);
    }
}

TEST(TextoAFechaTest, LeeFechasRegionalesEIsoYRechazaLasImposibles) {
    EXPECT_EQ(TextoAFecha("05/03/2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Outer blanks are ignored, and day and month may have one digit. A two-digit year falls in
    // the nearer century: 24 is 2024 and, in the next line, 99 is 1999.
    EXPECT_EQ(TextoAFecha(" 5/3/24 14:30 "), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(TextoAFecha("31/12/99 23:59:58"), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(TextoAFecha("2024-03-05 10:20:30"), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // A day that does not exist gives an invalid date; it is not moved on into March.
    EXPECT_FALSE(TextoAFecha("31/02/2024").isValid());
    EXPECT_FALSE(TextoAFecha("hoy").isValid());
    EXPECT_FALSE(TextoAFecha("").isValid());
}

TEST(ValorInicialTest, LeeElNumeroDelPrincipioConPuntoDecimal) {
    struct Case {
        QString texto;
        double valor;
    };
    // Reading stops at the first character that cannot continue a plain number, so "1e5" and "1,5"
    // both give 1. Text with no digit at the start gives 0, which cannot be told apart from a real
    // zero.
    const std::vector<Case> cases = {
        {" 12.5kg", 12.5},
        {"\t\n\v\f\r-3.25x", -3.25},  // the six blanks before the number
        {"+.5", 0.5},
        {"7.", 7},
        {"1e5", 1},
        {"1,5", 1},
        {"2.5.1", 2.5},
        {"x12", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {QString(QChar(0x1C)) + "5", 0},          // a separator control is no blank
        {QString(QChar(0xA0)) + "12", 0},         // nor are the blanks beyond ASCII
        {QString(QChar(0x2003)) + "-4.5", 0},
        {"12" + QString(QChar(0xA0)) + "kg", 12},
        {QString(QChar(0x0662)) + "3", 0},        // digits are ASCII digits
    };
    for (const auto& c : cases) EXPECT_EQ(ValorInicial(c.texto), c.valor) << c.texto.toStdString();
}

class ValueHelpersTest : public SesionDatabaseTest {};

TEST_F(ValueHelpersTest, FmtMonedaRedondeaLasMitadesAlParConLosDecimalesConfigurados) {
    struct Case {
        QString importe;
        int decimales;
        bool miles;
        QString esperado;
    };
    // The setting is kept as text and only the cases with -1 decimals use it.
    sesion.CfgCantidadDecimales = "3";
    // Besides a plain count, the number of decimals carries codes: 0 takes the currency's two
    // digits, -1 the configured number, -2 none, and -3 returns the text as it came. Halves go to
    // the even digit, so 0.125 gives 0,12 and 0.135 gives 0,14. A negative amount that rounds to
    // zero loses its sign.
    const std::vector<Case> cases = {
        {"1234.5", 2, true, "1.234,50"},
        {"1234,5", 2, false, "1234,50"},
        {"1234567.891", 2, true, "1.234.567,89"},
        {"0.125", 2, true, "0,12"},        // half to even: down
        {"0.135", 2, true, "0,14"},        // half to even: up
        {"2.5", -2, true, "2"},            // no decimals, no separator left
        {"3.5", -2, true, "4"},
        {"-1234.565", 2, true, "-1.234,56"},
        {"1.5", -1, true, "1,500"},        // the configured number
        {"7", 0, true, "7,00"},            // the currency's digits
        {"", 2, true, "0,00"},
        {"abc", 2, true, "0,00"},
        {"-0.001", 2, true, "0,00"},
        {"1234.5", -3, true, "1234.5"},    // untouched
        {"12.3456", 6, false, "12,345600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FmtMoneda(c.importe, c.decimales, c.miles), c.esperado) << c.importe.toStdString() << " / " << c.decimales;
    }
    sesion.CfgCantidadDecimales = " ";  // a missing key: the currency's digits
    EXPECT_EQ(FmtMoneda("1", -1, true), "1,00");

    // The width is an in-out argument with a ceiling: 40 is cut to 25 and written back, so the 8
    // characters of "1.234,50" get 17 blanks before them. A width of 10 is used as it is and
    // leaves 2.
    int ancho = 40;
    EXPECT_EQ(FmtMoneda("1234.5", 2, true, &ancho), QString(17, ' ') + "1.234,50");
    EXPECT_EQ(ancho, 25);
    ancho = 10;
    EXPECT_EQ(FmtMoneda("1234.5", 2, true, &ancho), "  1.234,50");
}

TEST_F(ValueHelpersTest, MinutosAHorasConElSeparadorConfigurado) {
    struct Case {
        std::optional<QString> separador;
        double minutos;
        bool forzar;
        QString texto;
        int horas;
        int resto;
    };
    // A point as separator means decimal hours: 135 / 60 = 2.25, and 30 minutes give .50 without a
    // leading zero. In that form the hour and minute outputs are not written. A missing or blank
    // setting gives a colon, and forzar gives one whatever is configured.
    const std::vector<Case> cases = {
        {std::nullopt, 135, false, "02:15", 2, 15},
        {std::nullopt, 75, false, "01:15", 1, 15},
        {std::nullopt, 6000, false, "100:00", 100, 0},
        {std::nullopt, 0, false, "00:00", 0, 0},
        {"h", 135, false, "02h15", 2, 15},
        {"h", 135, true, "02:15", 2, 15},
        {"  ", 135, false, "02:15", 2, 15},
        {".", 135, false, "2.25", -1, -1},
        {".", 90, false, "1.50", -1, -1},
        {".", 30, false, ".50", -1, -1},
    };
    for (const auto& c : cases) {
        // The setting of the previous case is deleted, so that a case without a separator really
        // finds no key.
        seed("DELETE FROM TA_CONFIGURACION");
        if (c.separador) GrabaDfg("SeparadorHora", *c.separador, "", false, kGrupoDatos, false);
        // No case produces -1, so finding it afterwards shows that the output was left alone.
        int horas = -1, resto = -1;
        EXPECT_EQ(MinutosAHoras(c.minutos, &horas, &resto, c.forzar), c.texto) << c.minutos;
        EXPECT_EQ(horas, c.horas) << c.minutos;
        EXPECT_EQ(resto, c.resto) << c.minutos;
    }
}

TEST_F(ValueHelpersTest, SeparadorDecimalEsLaComaDelPrograma) { EXPECT_EQ(SeparadorDecimal(), ","); }

TEST_F(ValueHelpersTest, FechaServidorSigueElRelojDelServidorYNuncaDaLaFechaCero) {
    // The 345 milliseconds are there to show that the result is cut to whole seconds.
    const QDateTime servidor(QDate(2024, 5, 17), QTime(16, 45, 12, 345));
    Clock::setFixed(servidor);
    EXPECT_EQ(FechaServidor(), QDateTime(QDate(2024, 5, 17), QTime(16, 45, 12)));

    // Server gone: the workstation's clock, never 30/12/1899, and no box.
    sesion.ConexionPrincipal().Disconnect();
    const QDateTime sinServidor = FechaServidor();
    EXPECT_EQ(sinServidor, QDateTime(QDate(2024, 5, 17), QTime(16, 45, 12)));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ValueHelpersTest, ExisteRegistroPorClaveTipoOCondicion) {
    // The unit's code is stored with three blanks before it, to check that a search for "1" still
    // finds it.
    seed("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) VALUES ('C001', 'ALT1', 'Cliente uno');"
         "INSERT INTO V_TA_UnidadNegocio (Codigo, Descripcion) VALUES ('   1', 'Central');"
         "INSERT INTO AUX_ERR (Proceso, Fecha, Error) VALUES ('p', '2024-05-17 10:00:00', 2627);");
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "c001", "Codigo"));
    EXPECT_TRUE(ExisteRegistro("V_TA_UnidadNegocio", "1", "Codigo"));   // the column is trimmed
    // The apostrophes stay part of the value searched for, so this is only a code that no row has.
    EXPECT_FALSE(ExisteRegistro("MA_CUENTAS", "C001' OR '1'='1", "Codigo"));
    // The type argument decides how the key is read: with 3 as a number, so "2627abc" counts as
    // 2627, and with 7 as a date in regional order.
    EXPECT_TRUE(ExisteRegistro("AUX_ERR", "2627abc", "Error", nullptr, 3));
    EXPECT_TRUE(ExisteRegistro("AUX_ERR", "17/05/2024 10:00", "Fecha", nullptr, 7));
    EXPECT_FALSE(ExisteRegistro("AUX_ERR", "18/05/2024", "Fecha", nullptr, 7));
    // With a condition the table's key and column may be empty, and the condition works with or
    // without its own WHERE.
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "", "", nullptr, 8, " WHERE CodigoOpcional = 'ALT1'"));
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "", "", nullptr, 8, "Descripcion LIKE 'Cliente%'"));

    Recordset rs;
    // A recordset passed in is left open on the row found, so the caller can read it without a
    // second query. It is read-only unless the last argument is false, as in the call further
    // down.
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "C001", "Codigo", &rs));
    ASSERT_TRUE(rs.isOpen());
    EXPECT_FALSE(rs.editable());
    EXPECT_EQ(rs.text("Descripcion"), "Cliente uno");
    EXPECT_TRUE(ExisteRegistro("MA_CUENTAS", "C001", "Codigo", &rs, 8, QString(), false));
    EXPECT_TRUE(rs.editable());
}

TEST_F(ValueHelpersTest, ExisteRegistroMuestraSuPropioCuadroYNoRegistraNada) {
    // The answer has to be queued before the call, because the box appears inside it. Both Abort
    // and Ignore end the search with false.
    answers.answer(Dialogs::Abort);
    EXPECT_FALSE(ExisteRegistro("NO_EXISTE", "x", "Codigo"));
    EXPECT_EQ(answers.last().title, "Aviso al Operador");
    EXPECT_EQ(answers.last().style, Dialogs::Critical | Dialogs::AbortRetryIgnore);

    answers.answer(Dialogs::Ignore);
    EXPECT_FALSE(ExisteRegistro("MA_CUENTAS; DROP TABLE MA_CUENTAS", "x", "Codigo"));
    // The count also proves that the table is still there; it is 0 because this test adds no
    // accounts.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CUENTAS").toInt(), 0);
}

TEST_F(ValueHelpersTest, ExisteCuentaEncuentraUnaCuentaPorCualquieraDeSusCodigos) {
    seed("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) VALUES ('C001', 'ALT1', 'Cliente uno');");
    struct Case {
        QString codigo;
        bool porOpcional;
        bool existe;
        QString codigoDespues;
        bool porOpcionalDespues;
    };
    // The code and the flag are in-out arguments. The search starts with the column that the flag
    // names and then tries the other. "ALT1" with false is not a Codigo, is found as
    // CodigoOpcional, and comes back as "C001" with the flag set to true. When nothing is found
    // both stay as given.
    const std::vector<Case> cases = {
        {"c001", false, true, "C001", false},
        {"ALT1", false, true, "C001", true},   // found by its optional code
        {"ALT1", true, true, "C001", true},
        {"C001", true, true, "C001", true},    // second search by Codigo: the code stays as given
        {"X", false, false, "X", false},
        {"X'Y", true, false, "X'Y", true},
    };
    for (const auto& c : cases) {
        QString codigo = c.codigo;
        bool porOpcional = c.porOpcional;
        // A new recordset per case, so that a row from an earlier search cannot satisfy the check
        // on Descripcion.
        Recordset rs;
        EXPECT_EQ(ExisteCuenta(codigo, &rs, true, porOpcional), c.existe) << c.codigo.toStdString();
        EXPECT_EQ(codigo, c.codigoDespues) << c.codigo.toStdString();
        EXPECT_EQ(porOpcional, c.porOpcionalDespues) << c.codigo.toStdString();
        if (c.existe) {
            EXPECT_EQ(rs.text("Descripcion"), "Cliente uno");
        }
    }
}

TEST_F(ValueHelpersTest, CodigoEstadoFEsElPrimerEstadoFinal) {
    // Without any final state the result is an empty text, not an error.
    EXPECT_EQ(CodigoEstadoF(), "");
    // The open state goes in first, so returning "FI" shows that the choice is made by TIPO and
    // not by row order.
    seed("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES ('AB', 'Abierta', 'A');"
         "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES ('FI', 'Finalizada', 'F');");
    EXPECT_EQ(CodigoEstadoF(), "FI");
}

}  // namespace
