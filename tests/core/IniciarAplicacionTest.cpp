#include <QFile>
#include <gtest/gtest.h>

#include "commontools/Credentials.h"
#include "core/AccesoDirecto.h"
#include "core/LineaParametros.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "core_ui/IniciarAplicacion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "fixtures/BajoElCandado.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TestDatabase.h"
#include "lookup/DefinicionesConsulta.h"
#include "progress/ProgressWindow.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// The start-up against a fresh database file, with the connection dialog answered by the test.
class IniciarAplicacionTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        sesion.reiniciar();
        QFile::remove(DefinicionesConsulta::archivo());
        seed("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES ('ana', 'qx000pr', " + db.SqlValue(CommonTools::EncodeText("Secreta1")) + ")");
        Registro::registrar(Registro::DialogoAcceso{[this](const DatosAcceso& entrada) -> std::optional<DatosAcceso> {
            shownToDialog.push_back(entrada);
            if (dialogAnswers.empty()) return std::nullopt;
            auto a = dialogAnswers.front();
            dialogAnswers.erase(dialogAnswers.begin());
            return a;
        }});
    }
    void TearDown() override {
        Registro::registrar(Registro::DialogoAcceso{});
        sesion.reiniciar();
        IniFile(DataFolder::file("QX000PR.INI")).removeKey("Seguridad", "TraspasoSesion");
        DatabaseTest::TearDown();
    }
    QString linea(const QString& clave) { return QStringLiteral("@Server=;@DbName=%1;@Usuario=ana;@Password=%2;").arg(name, clave); }
    int rows(const QString& table) { return scalar("SELECT COUNT(*) FROM " + table).toInt(); }

    Sesion& sesion = Sesion::instance();
    std::vector<std::optional<DatosAcceso>> dialogAnswers;
    std::vector<DatosAcceso> shownToDialog;
};

TEST_F(IniciarAplicacionTest, UnUsuarioValidoEntraConUnaFilaDeAccesoYLasBusquedasPorDefecto) {
    EXPECT_EQ(IniciarAplicacion(false, linea("secreta1")), ResultadoInicio::Listo);  // letter case of the password ignored
    EXPECT_EQ(sesion.UsuarioLogeado, "ana");
    EXPECT_EQ(sesion.CajaActual, "1");
    EXPECT_EQ(rows("Control_Acceso"), 1);
    EXPECT_TRUE(shownToDialog.empty());
    EXPECT_FALSE(sesion.CadenaDSN.contains("PWD"));
    QFile kvr(DefinicionesConsulta::archivo());
    ASSERT_TRUE(kvr.exists());
    EXPECT_EQ(kvr.size(), 13222);

    // An existing definitions file is left as it is.
    EXPECT_EQ(IniciarAplicacion(false, linea("secreta1")), ResultadoInicio::Listo);
    EXPECT_EQ(QFile(DefinicionesConsulta::archivo()).size(), 13222);
    EXPECT_EQ(rows("Control_Acceso"), 2);
}

TEST_F(IniciarAplicacionTest, UnaSegundaLlamadaConLaConexionAbiertaRepiteSoloLosPasosPosteriores) {
    ASSERT_EQ(IniciarAplicacion(false, linea("Secreta1")), ResultadoInicio::Listo);
    DataAccess& principal = sesion.ConexionPrincipal();
    // Marks this very connection: a temporary table lives only as long as it does.
    ASSERT_TRUE(principal.Execute("CREATE TEMP TABLE marca (x INT)"));
    seed("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TITULOCLIENTES', 'DATOS', 'Socios')");
    QFile::remove(DefinicionesConsulta::archivo());
    sesion.ColorLetraFoco = 0x123456;

    // Whatever the line says now, it is not read again.
    EXPECT_EQ(IniciarAplicacion(false, "@Server=;@DbName=otra;@Usuario=pedro;@Password=x;@Caja=7;"), ResultadoInicio::Listo);
    EXPECT_TRUE(principal.Execute("SELECT x FROM marca"));
    EXPECT_EQ(principal.Database, name);
    EXPECT_EQ(sesion.UsuarioLogeado, "ana");
    EXPECT_EQ(sesion.CajaActual, "1");
    // The later steps run: the configuration is loaded again (focus colours back to the stored
    // ones), the missing definitions are written, the user is checked and one more row logged.
    EXPECT_EQ(sesion.CfgTituloClientes, "Socios");
    EXPECT_EQ(sesion.ColorLetraFoco, 0);
    EXPECT_EQ(QFile(DefinicionesConsulta::archivo()).size(), 13222);
    EXPECT_EQ(rows("Control_Acceso"), 2);
    EXPECT_TRUE(shownToDialog.empty());
}

TEST_F(IniciarAplicacionTest, OtraBaseEnElDialogoReconectaYUnRechazoAhiEmpiezaUnaSerieNueva) {
    const QString otra = uniqueName();
    const QString vacia = uniqueName();
    {
        DataAccess crear;
        crear.Database = otra;
        ASSERT_TRUE(crear.Connect());
        crear.Run("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES (?, 'qx000pr', ?)",
                  {"ana", CommonTools::EncodeText("Secreta1")});
        crear.Disconnect();
        crear.Database = vacia;
        ASSERT_TRUE(crear.Connect());
    }
    auto filas = [](const QString& base, const QString& tabla) {
        DataAccess d;
        d.Database = base;
        Recordset rs;
        if (d.Connect()) d.OpenRecordset("SELECT COUNT(*) FROM " + tabla, rs);
        return rs.isOpen() && !rs.Eof() ? rs.Fields(0).Value().toInt() : -1;
    };

    // Accepted with another database: the program moves to it and logs the entry there.
    answers.answer(Dialogs::OK);
    dialogAnswers.push_back(DatosAcceso{"ana", "Secreta1", otra, ""});
    EXPECT_EQ(IniciarAplicacion(false, linea("mala")), ResultadoInicio::Listo);
    EXPECT_EQ(sesion.ConexionPrincipal().Database, otra);
    EXPECT_EQ(filas(otra, "Control_Acceso"), 1);
    EXPECT_EQ(rows("Control_Acceso"), 0);

    // A database that does not know the user: the refusal there opens a full new series of
    // three tries, whose refusals are recorded in that database.
    sesion.reiniciar();
    shownToDialog.clear();
    answers.answer(Dialogs::OK);
    dialogAnswers.push_back(DatosAcceso{"ana", "Secreta1", vacia, ""});
    answers.answer(Dialogs::OK);  // the series starts again with its message
    for (int i = 0; i < 3; ++i) {
        dialogAnswers.push_back(DatosAcceso{"ana", "Secreta1", vacia, ""});
        answers.answer(Dialogs::OK);  // "Usuario o Clave incorrecta"
    }
    answers.answer(Dialogs::OK);  // "Demasiados intentos..."
    EXPECT_EQ(IniciarAplicacion(false, linea("mala")), ResultadoInicio::Terminar);
    ASSERT_EQ(shownToDialog.size(), 1u + 3u);
    EXPECT_EQ(shownToDialog[1].baseDatos, vacia);
    EXPECT_EQ(answers.shown().at(answers.shown().size() - 5).text, "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");
    EXPECT_EQ(filas(vacia, "V_MV_CPTEACCIONES"), 3);
    EXPECT_EQ(filas(vacia, "Control_Acceso"), 0);

    sesion.reiniciar();
    for (const QString& base : {otra, vacia}) {
        for (const char* fin : {"", "-wal", "-shm"}) QFile::remove(DataAccess::embeddedPath(base) + fin);
    }
}

TEST_F(IniciarAplicacionTest, UnaClaveErroneaAbreElDialogoYSuRespuestaSeVerifica) {
    answers.answer(Dialogs::OK);  // "El usuario o clave ... incorrecto!"
    dialogAnswers.push_back(DatosAcceso{"ana", "Secreta1", name, ""});
    EXPECT_EQ(IniciarAplicacion(false, linea("mala")), ResultadoInicio::Listo);
    EXPECT_EQ(answers.shown().at(0).text, "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");
    EXPECT_EQ(answers.shown().at(0).title, "Atencion!");
    ASSERT_EQ(shownToDialog.size(), 1u);
    EXPECT_EQ(shownToDialog[0].usuario, "ana");
    EXPECT_EQ(shownToDialog[0].baseDatos, name);
    EXPECT_EQ(rows("Control_Acceso"), 1);
}

// A launcher on the desktop carries no password: the start asks for it in the connection
// dialog, with no box calling a password wrong first; the dialog closed ends the program quietly.
TEST_F(IniciarAplicacionTest, SinClaveElIngresoLaPideSinDecirQueEraIncorrecta) {
    const QString sinClave = ArgumentosAccesoDirecto(QString(), name, QStringLiteral("ana"));
    ScopedEnvironment entorno;
    entorno.unset("BUZON_CLAVE");
    dialogAnswers.push_back(DatosAcceso{"ana", "Secreta1", name, ""});
    EXPECT_EQ(IniciarAplicacion(false, sinClave), ResultadoInicio::Listo);
    ASSERT_EQ(shownToDialog.size(), 1u);
    EXPECT_EQ(shownToDialog[0].usuario, "ana");
    EXPECT_EQ(shownToDialog[0].clave, "");
    EXPECT_EQ(shownToDialog[0].baseDatos, name);
    EXPECT_EQ(rows("Control_Acceso"), 1);

    sesion.reiniciar();
    shownToDialog.clear();
    EXPECT_EQ(IniciarAplicacion(false, sinClave), ResultadoInicio::Terminar);
    EXPECT_EQ(shownToDialog.size(), 1u);
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(IniciarAplicacionTest, TresRechazosTerminanElProgramaConTresFilasDeAuditoria) {
    answers.answer(Dialogs::OK);
    for (int i = 0; i < 3; ++i) {
        dialogAnswers.push_back(DatosAcceso{"ana", "otra", name, ""});
        answers.answer(Dialogs::OK);  // "Usuario o Clave incorrecta"
    }
    answers.answer(Dialogs::OK);  // "Demasiados intentos..."
    EXPECT_EQ(IniciarAplicacion(false, linea("mala")), ResultadoInicio::Terminar);
    EXPECT_EQ(answers.shown().at(1).text, "Usuario o Clave incorrecta");
    EXPECT_EQ(answers.last().text, QString::fromUtf8("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"));
    EXPECT_EQ(rows("V_MV_CPTEACCIONES"), 3);
    EXPECT_EQ(rows("Control_Acceso"), 0);
}

TEST_F(IniciarAplicacionTest, CancelarElDialogoTerminaElPrograma) {
    answers.answer(Dialogs::OK);
    dialogAnswers.push_back(std::nullopt);
    EXPECT_EQ(IniciarAplicacion(false, linea("mala")), ResultadoInicio::Terminar);
    EXPECT_EQ(rows("Control_Acceso"), 0);
}

TEST_F(IniciarAplicacionTest, SinAccesoConSoloElNombreDeLaBaseOElTraspasoSalvoQueEstePermitido) {
    // The database name as user name is no key to the program (with no password, the dialog
    // asks for one without a box first).
    dialogAnswers.push_back(std::nullopt);
    EXPECT_EQ(IniciarAplicacion(false, QStringLiteral("@DbName=%1;@Usuario=%1;@Password=;").arg(name)), ResultadoInicio::Terminar);

    // The hand-over marker (password = database name) is a password like any other...
    sesion.reiniciar();
    answers.answer(Dialogs::OK);
    dialogAnswers.push_back(std::nullopt);
    EXPECT_EQ(IniciarAplicacion(false, linea(name)), ResultadoInicio::Terminar);

    // ...until this workstation allows the hand-over: then the stored password is used.
    sesion.reiniciar();
    ASSERT_TRUE(IniFile(DataFolder::file("QX000PR.INI")).write("Seguridad", "TraspasoSesion", "SI"));
    EXPECT_EQ(IniciarAplicacion(false, linea(name.toUpper())), ResultadoInicio::Listo);
    EXPECT_EQ(sesion.ClaveUsuario, "Secreta1");
}

TEST_F(IniciarAplicacionTest, BajoLaEscrituraDeOtroPuestoLaEsperaSeVeCancelarTerminaDiciendoloYSinElloInicia) {
    ProgressWindow* espera = ProgressWindow::instance();
    bool lineaVista = false;
    ResultadoInicio resultado = ResultadoInicio::Listo;
    auto iniciar = [&] { resultado = IniciarAplicacion(false, linea("Secreta1")); };

    // "Cancelar" on the wait window's line, then on the box that offers to try again, ends the
    // start-up, saying why once.
    answers.answer(Dialogs::Cancel);
    EXPECT_LT(bajoElCandado(name, espera, true, iniciar, lineaVista), kPausaBajoElCandadoMs);
    EXPECT_TRUE(lineaVista);
    EXPECT_EQ(resultado, ResultadoInicio::Terminar);
    EXPECT_EQ(rows("Control_Acceso"), 0);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().text.contains("Reintentar")) << answers.last().text.toStdString();
    EXPECT_FALSE(espera->isVisible());

    // The other workstation ends its write: the program starts, with its access row.
    sesion.reiniciar();
    EXPECT_LT(bajoElCandado(name, espera, false, iniciar, lineaVista), kPausaBajoElCandadoMs);
    EXPECT_TRUE(lineaVista);
    EXPECT_EQ(resultado, ResultadoInicio::Listo);
    EXPECT_EQ(rows("Control_Acceso"), 1);
    EXPECT_EQ(answers.shown().size(), 1u);
}

TEST_F(IniciarAplicacionTest, UnaBaseInexistenteTerminaElProgramaDiciendoloEnUnCuadro) {
    // Each start-up that ends says why, in a box the person who started it sees.
    auto terminaConCuadro = [this](const QString& lineaParametros, const char* motivo) {
        sesion.reiniciar();
        const size_t antes = answers.shown().size();
        answers.answer(Dialogs::OK);
        EXPECT_EQ(IniciarAplicacion(false, lineaParametros), ResultadoInicio::Terminar) << motivo;
        ASSERT_EQ(answers.shown().size(), antes + 1) << motivo;
        EXPECT_EQ(answers.last().title, "Inicio del programa");
        EXPECT_TRUE(answers.last().text.startsWith("El programa no puede iniciarse:")) << answers.last().text.toStdString();
        EXPECT_GT(answers.last().text.size(), QString("El programa no puede iniciarse:\n\n").size()) << motivo;
        EXPECT_EQ(answers.last().style, Dialogs::Critical);
    };
    terminaConCuadro("@Server=;@DbName=../fuera;@Usuario=ana;@Password=x;", "un nombre fuera de la carpeta");

    // A mistyped name does not make an empty database: only buzon-admin creates one.
    terminaConCuadro("@Server=;@DbName=no_existe_" + name + ";@Usuario=ana;@Password=x;", "una base que no existe");
    EXPECT_FALSE(QFile::exists(DataAccess::embeddedPath("no_existe_" + name)));

    // A server marked "#" is Oracle; the connection keeps the name without its mark.
    terminaConCuadro("@Server=#ORCL;@DbName=demo;@Usuario=ana;@Password=x;", "un servidor que no responde");
    EXPECT_EQ(sesion.ConexionPrincipal().Server, "ORCL");
    EXPECT_EQ(sesion.ConexionPrincipal().DefaultProvider(), "ORACLE");
}

}  // namespace
