// Which account the composition window sends with: the user's row of TA_USUARIOS, then the
// company's keys, then the automatic account of the settings; and what each gives the SMTP
// connection.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <map>

#include "commontools/Credentials.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/CuentaEnvio.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mailin/ImapAccountSettings.h"

namespace {

class CuentaEnvioTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        sesion.UsuarioLogeado = QStringLiteral("ana");
    }
    void TearDown() override {
        ReiniciarProceso();
        SesionDatabaseTest::TearDown();
    }
};

// A user's row: null where the pointer is null.
struct Fila {
    const char* servidor;
    const char* usuario;
    const char* password;
    const char* nombre;
    const char* otro;
};

QVariant valor(const char* texto) { return texto ? QVariant(QString::fromUtf8(texto)) : QVariant(); }

TEST_F(CuentaEnvioTest, SeResuelveDeLaFilaDelUsuarioLuegoLasClavesDeLaEmpresaLuegoLaCuentaAutomatica) {
    const std::map<QString, QString> empresa = {
        {"email_server", "Gmail"},        {"email_usuario", "empresa@taller.com.ar"},
        {"email_password", "clave-empresa"}, {"email_nombre", "Taller"},
        {"eMail_OtroServer", "smtp.taller.com.ar"}, {"email_puerto", "587"},
    };
    const std::map<QString, QString> automatica = {
        {CuentaEnvio::kClaveUsuarioAutomatico, "avisos@zedanor.com.ar"},
        {CuentaEnvio::kClavePasswordAutomatico, "clave-avisos"},
        {CuentaEnvio::kClaveServidorAutomatico, "mail.zedanor.com.ar"},
    };
    struct Caso {
        const char* nombre;
        std::optional<Fila> fila;
        std::map<QString, QString> claves;
        CuentaEnvio esperada;
    };
    const Caso casos[] = {
        {"Gmail row, no port anywhere", Fila{"Gmail", "ana@gmail.com", "clave-ana", "Ana", nullptr}, {},
         {"Gmail", "ana@gmail.com", "clave-ana", "Ana", " ", "465"}},
        {"Hotmail row: 25 whatever email_puerto holds", Fila{" Hotmail ", "ana@hotmail.com", "c", "Ana", nullptr}, empresa,
         {" Hotmail ", "ana@hotmail.com", "c", "Ana", "smtp.taller.com.ar", "25"}},
        {"Otro row without its server takes eMail_OtroServer", Fila{"OTRO", "ana@taller.com.ar", "c", nullptr, nullptr},
         empresa, {"OTRO", "ana@taller.com.ar", "c", "Taller", "smtp.taller.com.ar", "25"}},
        {"row with every mail column null: the company's account", Fila{nullptr, nullptr, nullptr, nullptr, nullptr},
         empresa, {"Gmail", "empresa@taller.com.ar", "clave-empresa", "Taller", "smtp.taller.com.ar", "587"}},
        {"row of another preset keeps no port", Fila{"Yahoo", "ana@yahoo.com", "c", "Ana", "x"}, {},
         {"Yahoo", "ana@yahoo.com", "c", "Ana", "x", " "}},
        {"no row and no company user: the automatic account", std::nullopt, automatica,
         {"Otro", "avisos@zedanor.com.ar", "clave-avisos", "Envio Automatico", "mail.zedanor.com.ar", "25"}},
        {"the automatic account keeps a name already resolved", std::nullopt,
         {{"email_nombre", "Ventas"}, {"email_server", "Gmail"}, {CuentaEnvio::kClaveUsuarioAutomatico, "avisos@zedanor.com.ar"}},
         {"Otro", "avisos@zedanor.com.ar", " ", "Ventas", " ", "25"}},
        {"nothing configured: no user", std::nullopt, {}, {"Otro", " ", " ", "Envio Automatico", " ", "25"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("DELETE FROM TA_USUARIOS; DELETE FROM TA_CONFIGURACION;");
        if (c.fila) {
            // Passwords are stored encoded, as the settings write them.
            const QVariant clave = c.fila->password ? QVariant(CommonTools::EncodeText(QString::fromUtf8(c.fila->password))) : QVariant();
            db.Run(
                QStringLiteral(
                    "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, eMail_Server, email_usuario, "
                    "email_Password, Email_Nombre, email_ServerOtro) VALUES ('ana', 'qx000pr', ?, ?, ?, ?, ?)"),
                {valor(c.fila->servidor), valor(c.fila->usuario), clave, valor(c.fila->nombre), valor(c.fila->otro)});
        }
        for (const auto& [clave, texto] : c.claves)
            GrabaDfg(clave, clave.contains(QLatin1String("password"), Qt::CaseInsensitive) ? CommonTools::EncodeText(texto) : texto);

        const CuentaEnvio cuenta = CuentaEnvio::Cargar(QStringLiteral("ana"));
        EXPECT_EQ(cuenta.servidor, c.esperada.servidor);
        EXPECT_EQ(cuenta.usuario, c.esperada.usuario);
        EXPECT_EQ(cuenta.password, c.esperada.password);
        EXPECT_EQ(cuenta.nombre, c.esperada.nombre);
        EXPECT_EQ(cuenta.otroServidor, c.esperada.otroServidor);
        EXPECT_EQ(cuenta.puerto, c.esperada.puerto);
    }
}

TEST_F(CuentaEnvioTest, LaConexionSigueElPreajusteYLaOpcionDeIngresoSinCifrar) {
    CuentaEnvio cuenta{QStringLiteral("Otro"), QStringLiteral(" ana@taller.com.ar "), QStringLiteral("c"),
                       QStringLiteral("Ana"), QStringLiteral("smtp.taller.com.ar"), QStringLiteral(" ")};
    SmtpAccount smtp = cuenta.smtp();
    EXPECT_EQ(smtp.host, "smtp.taller.com.ar");
    EXPECT_EQ(smtp.port, 25);
    EXPECT_EQ(smtp.user, "ana@taller.com.ar");
    EXPECT_TRUE(smtp.authenticate);
    EXPECT_FALSE(smtp.allowPlainAuth);
    GrabaDfg(CuentaEnvio::kClaveSinCifrar, QStringLiteral("si"));
    EXPECT_TRUE(cuenta.smtp().allowPlainAuth);
    cuenta.servidor = QStringLiteral("Gmail");
    EXPECT_EQ(cuenta.smtp().port, 465);
    EXPECT_TRUE(cuenta.smtp().usesImplicitTls());
}

TEST_F(CuentaEnvioTest, CadaCargaDeLaVentanaResuelveLaCuentaDeNuevo) {
    GrabaDfg(QStringLiteral("email_usuario"), QStringLiteral("vieja@taller.com.ar"));
    FrmEnviar::instance();
    EXPECT_EQ(FrmEnviarEstado::instance().CuentaEnvio.usuario, "vieja@taller.com.ar");
    FrmEnviar::descargar();
    // The settings changed while the program runs: the next load sends with the new account.
    GrabaDfg(QStringLiteral("email_usuario"), QStringLiteral("nueva@taller.com.ar"));
    // A lookup's choice of an earlier window does not reach the new one.
    EstadoCorreo::instance().ListaDestinatarios = QStringList{QString(), QStringLiteral("alfa@example.com")};
    FrmEnviar::instance();
    EXPECT_EQ(FrmEnviarEstado::instance().CuentaEnvio.usuario, "nueva@taller.com.ar");
    EXPECT_EQ(EstadoCorreo::instance().ListaDestinatarios, QStringList{QString()});
    FrmEnviar::descargar();
}

// Where a send is recorded, and what the rows an earlier version recorded under an SMTP login
// that is no address belong to: the account the mailbox and the incoming mail know.
TEST_F(CuentaEnvioTest, UnLoginQueNoEsDireccionSeRegistraYSeLeeComoLaDireccionDelRemitente) {
    QTemporaryDir carpeta;
    ScopedEnvironment env;
    env.set("BUZON_DATOS", carpeta.path().toUtf8());  // the incoming-mail settings of this test alone
    const auto registro = [](const char* login, const char* de) {
        CuentaEnvio c;
        c.usuario = QString::fromUtf8(login);
        c.de = QString::fromUtf8(de);
        return c.cuentaDelRegistro();
    };
    EXPECT_EQ(registro("ventas", "ventas@empresa.test"), "ventas@empresa.test");
    EXPECT_EQ(registro(" ana@empresa.test ", "ventas@empresa.test"), "ana@empresa.test")
        << "a login that is an address";
    EXPECT_EQ(registro("ventas", " "), "ventas") << "no \"De\": nothing else to go by";

    GrabaDfg(QStringLiteral("email_usuario"), QStringLiteral("ventas"));
    GrabaDfg(QStringLiteral("eMail_De"), QStringLiteral("ventas@empresa.test"));
    GrabaDfg(CuentaEnvio::kClaveUsuarioAutomatico, QStringLiteral("avisos"));
    db.Run(QStringLiteral(
        "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, email_usuario) VALUES ('ana', 'qx000pr', 'soporte')"));
    // A login whose inbox is set up under its own name is an account of its own.
    ImapAccountSettings propia;
    propia.account = QStringLiteral("avisos");
    propia.server = QStringLiteral("imap.empresa.test");
    propia.user = QStringLiteral("avisos");
    ASSERT_EQ(propia.save().number, 0);
    struct Caso {
        const char* guardada;
        const char* cuenta;
    };
    const Caso casos[] = {
        {"ventas", "ventas@empresa.test"},     // the company's login
        {" ventas  ", "ventas@empresa.test"},  // as a fixed-width column keeps it
        {"soporte", "ventas@empresa.test"},    // a user's login
        {"avisos", "avisos"},                  // the automatic login, with incoming mail of its own
        {"Ventas", "Ventas"},                  // no login of ours: the row keeps its account
        {"desconocida", "desconocida"},
        {"ventas@empresa.test ", "ventas@empresa.test"},
        {"otra@empresa.test", "otra@empresa.test"},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CuentaEnvio::CuentaDeLaFila(QString::fromUtf8(c.guardada)), QString::fromUtf8(c.cuenta))
            << c.guardada;
    GrabaDfg(QStringLiteral("eMail_De"), QString());
    EXPECT_EQ(CuentaEnvio::CuentaDeLaFila(QStringLiteral("ventas")), "ventas") << "no \"De\" to stand for";
}

// The one rule for the sender of every send: the account's address wherever it has a login
// (the box cannot name another), the box's text only where there is no account to send with.
TEST_F(CuentaEnvioTest, ElRemitenteDeCadaEnvioLoDecideLaCuentaCuandoTieneUsuario) {
    struct Caso {
        const char* usuario;
        const char* de;
        const char* caja;
        const char* remitente;
    };
    const Caso casos[] = {
        {"ana@empresa.test", "ventas@empresa.test", "otra@empresa.test", "ana@empresa.test"},
        {"ventas", "ventas@empresa.test", "ventas", "ventas@empresa.test"},
        {" ventas ", " ventas@empresa.test ", "", "ventas@empresa.test"},
        {"ventas", "", "ventas@empresa.test", "ventas"},  // refused by the sender, by that name
        {"", "ventas@empresa.test", " caja@empresa.test ", "caja@empresa.test"},
        {" ", "", "", ""},
    };
    for (const Caso& c : casos) {
        CuentaEnvio cuenta;
        cuenta.usuario = QString::fromUtf8(c.usuario);
        cuenta.de = QString::fromUtf8(c.de);
        EXPECT_EQ(cuenta.remitenteDelEnvio(QString::fromUtf8(c.caja)), QString::fromUtf8(c.remitente))
            << c.usuario << " / " << c.caja;
        EXPECT_EQ(cuenta.decideRemitente(), !cuenta.usuario.trimmed().isEmpty());
    }
}

}  // namespace
