/*
 * Checks the row that RegistrarIngreso appends to Control_Acceso and what happens when it can't be
 * written. SetUp fixes the clock and seeds a menu with the users allowed each entry; a test then
 * sets the session's user or the connection's login, calls RegistrarIngreso and reads the newest
 * row back through ultima. The scripted answers show whether the call stayed silent or opened a
 * dialog.
 */
#include <gtest/gtest.h>

#include "core/AccessLog.h"
#include "core/Programa.h"
#include "fixtures/SesionDatabaseTest.h"
#include "workstation/Workstation.h"

namespace {

// The 27 seconds matter: Ingreso is expected as 09:41:00, which shows that the entry time is
// stored to the minute.
const QDateTime kAhora(QDate(2024, 6, 3), QTime(9, 41, 27));

class AccessLogTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        Clock::setFixed(kAhora);
        // Only %1 is filled in, with NombreEjecutable(), so M1 is the menu entry of the running
        // program and M2 belongs to another one. ANA holds both, O'Hara holds M1, and LUIS holds
        // only M2, which leaves him without a title for this program.
        seed(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('M1', 'C:\\QX\\%1.exe', 'Correo y Contactos');"
                            "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('M2', 'C:\\QX\\ventas.exe', 'Ventas');"
                            "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'M1');"
                            "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'M2');"
                            "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('O''Hara', 'M1');"
                            "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('LUIS', 'M2');")
                 .arg(NombreEjecutable()));
    }
    int filas() { return scalar("SELECT COUNT(*) FROM Control_Acceso").toInt(); }
    QString ultima(const QString& columna) {
        return scalar(QStringLiteral("SELECT %1 FROM Control_Acceso ORDER BY ID DESC LIMIT 1").arg(columna)).toString();
    }
};

TEST_F(AccessLogTest, CadaLlamadaEscribeUnaFilaConElTituloDelMenu) {
    sesion.UsuarioLogeado = "ana ";  // compared as SQL Server does: any case, trailing blanks ignored
    RegistrarIngreso();
    ASSERT_EQ(filas(), 1);
    EXPECT_EQ(ultima("Maquina"), Workstation::MachineName().trimmed().toUpper());
    EXPECT_EQ(ultima("Usuario"), "ANA");
    EXPECT_EQ(ultima("Formulario"), NombreEjecutable().toUpper());
    EXPECT_EQ(ultima("Tarea"), "CORREO Y CONTACTOS");
    EXPECT_EQ(scalar("SELECT Ingreso FROM Control_Acceso").toDateTime(), QDateTime(kAhora.date(), QTime(9, 41)));
    // NombreUsuario keeps the session's text with its case and trailing blank, while Usuario above
    // is trimmed and upper-cased.
    EXPECT_EQ(ultima("NombreUsuario"), "ana ");

    RegistrarIngreso();
    EXPECT_EQ(filas(), 2);
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(AccessLogTest, SinEntradaDeMenuElTituloDependeDelIngreso) {
    struct Case {
        QString usuario;
        QString login;
        QString tarea;
    };
    // LUIS has no task for this program, so the login decides: the first two give the executable's
    // name, any other login such as "operador" leaves the title empty.
    const std::vector<Case> cases = {
        {"LUIS", name, NombreEjecutable().toUpper()},       // the usual start-up: login = database name
        {"LUIS", "Supervisor Kelvora MC", NombreEjecutable().toUpper()},
        {"LUIS", "operador", ""},
    };
    for (const auto& c : cases) {
        sesion.UsuarioLogeado = c.usuario;
        sesion.ConexionPrincipal().User = c.login;
        RegistrarIngreso();
        EXPECT_EQ(ultima("Tarea"), c.tarea) << c.login.toStdString();
    }
    // One row for each case, so an empty title doesn't stop the entry from being written.
    EXPECT_EQ(filas(), 3);
}

TEST_F(AccessLogTest, UnUsuarioVacioTomaElLoginYUnApostrofeQuedaEnLaSesion) {
    // No user has been set at this point. The call fills UsuarioLogeado from the login, so the
    // session itself changes and not just the row.
    RegistrarIngreso();
    EXPECT_EQ(sesion.UsuarioLogeado, name);
    EXPECT_EQ(ultima("Usuario"), name.toUpper());
    EXPECT_EQ(ultima("NombreUsuario"), name);

    sesion.UsuarioLogeado = "O'Hara";
    RegistrarIngreso();
    // The apostrophe is dropped from both stored names, but the session keeps it.
    EXPECT_EQ(ultima("Usuario"), "OHARA");
    EXPECT_EQ(ultima("NombreUsuario"), "OHara");
    EXPECT_EQ(ultima("Tarea"), "CORREO Y CONTACTOS");  // the lookup is bound: the name is found as it is
    EXPECT_EQ(sesion.UsuarioLogeado, "O'Hara");
}

TEST_F(AccessLogTest, UnaFilaFallidaMuestraElCuadroDeScriptsYQuedaEnElLog) {
    seed("DROP TABLE Control_Acceso;");
    sesion.UsuarioLogeado = "ANA";
    // The answer has to be queued before the call, because the failed insert opens its box inside
    // RegistrarIngreso.
    answers.answer(Dialogs::OK);
    RegistrarIngreso();
    EXPECT_EQ(answers.last().title, "Aviso al Operador!");
    EXPECT_EQ(scalar("SELECT Error FROM AUX_ERR").toInt(), 208);
    EXPECT_TRUE(scalar("SELECT sql FROM AUX_ERR").toString().contains("INSERT INTO Control_Acceso (Maquina,Usuario,"));
}

}  // namespace
