// What the program registers at start-up: every window the core opens by name is there with its
// caption, the first window follows the mail account, and the start-up's other slots are filled.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include "app/RegistrarSubsistemas.h"
#include "core/Costuras.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/FrmHistorico.h"

namespace {

class RegistroProgramaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        sesion.UsuarioLogeado = QStringLiteral("ana");
        // Closing the mailbox ends every event loop of the program, and with no loop running
        // Qt keeps that for the next one: a later test's modal window would end at once.
        Costuras::instance().alDescargarBuzon = [] {};
        RegistrarSubsistemas();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        ReiniciarProceso();
        SesionDatabaseTest::TearDown();
    }
};

TEST_F(RegistroProgramaTest, CadaVentanaDelProgramaAbrePorSuNombreConSuCaption) {
    struct Caso {
        const char* nombre;
        QString caption;
        bool disponible;
    };
    const Caso casos[] = {
        {"FrmConfig", "Configuracion envio eMail - Datos de la Cuenta", true},
        {"frmeMail", "Configuracion Eventos que ejecutan el envio de e-Mail en forma Automatica", true},
        {"FrmHistorico", "Administración de Email", true},
        {"FrmWbCorreo", "Mensaje", true},
        {"FrmEnviarAlternativo", "Formulario Envio de Mail", true},
        {"frmMA_CONTACTOS", "Contactos", true},
    };
    QStringList nombres;
    for (const Caso& c : casos) {
        nombres << c.nombre;
        ASSERT_NE(Registro::ventana(c.nombre), nullptr) << c.nombre;
        EXPECT_EQ(Registro::ventana(c.nombre)->caption, c.caption);
        QPointer<QWidget> w = Registro::abrirVentana(c.nombre);
        ASSERT_FALSE(w.isNull()) << c.nombre;
        EXPECT_TRUE(w->isVisible()) << c.nombre;
        EXPECT_EQ(w->objectName(), c.nombre);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->findChild<QLabel*>("lblNoDisponible") == nullptr, c.disponible) << c.nombre;
        // The subsystems' windows exist once per process: opening again brings the same one.
        if (c.disponible) {
            EXPECT_EQ(Registro::abrirVentana(c.nombre), w.data()) << c.nombre;
        }
    }
    EXPECT_EQ(Registro::ventanas(), nombres);

    EXPECT_TRUE(Registro::dialogoAcceso().mostrar);
    EXPECT_TRUE(Registro::modoEvento().enviar);
    EXPECT_TRUE(Registro::agregarContacto().abrir);
    EXPECT_TRUE(Registro::redactor().abrir);
}

TEST_F(RegistroProgramaTest, LaConfiguracionAbrePrimeroSoloMientrasNoHayCuentaDeEnvio) {
    ASSERT_TRUE(Registro::primeraVentana().elegir);
    struct Caso {
        const char* usuario;  // EMAIL_USUARIO, nullptr: no row
        const char* de;       // email_de
        const char* ventana;
    };
    const Caso casos[] = {
        {nullptr, nullptr, "FrmConfig"},
        {"  ", "", "FrmConfig"},
        {"", "ventas@empresa.com", "FrmHistorico"},
        {"cuenta@empresa.com", nullptr, "FrmHistorico"},
    };
    for (const auto& c : casos) {
        seed("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('EMAIL_USUARIO', 'EMAIL_DE')");
        if (c.usuario) seed(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('EMAIL_USUARIO', 'DATOS', '%1')").arg(c.usuario));
        if (c.de) seed(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('EMAIL_DE', 'DATOS', '%1')").arg(c.de));
        EXPECT_EQ(Registro::primeraVentana().elegir(), c.ventana) << (c.usuario ? c.usuario : "-") << " / " << (c.de ? c.de : "-");
    }
}

}  // namespace
