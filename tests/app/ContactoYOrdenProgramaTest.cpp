// The roads from the mailbox and its message window to the other subsystems' windows, as the
// program registers them: "Agregar Contacto" into the contacts window (the contact saved is in
// MA_CONTACTOS), and the message window's work-order link into the document's detail page.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/RegistrarSubsistemas.h"
#include "commontools/Credentials.h"
#include "contacts/frmMA_CONTACTOS.h"
#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "docpages/FrmConsCpteVtasDetalle.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OdbcSqlite.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ServerProcess.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"

namespace {

class ContactoYOrdenProgramaTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        // The user of the session, whom every load of a document window checks again.
        sesion.ClaveUsuario = QStringLiteral("Secreta1");
        db.Run(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES ('ana', 'qx000pr', ?)"),
               {CommonTools::EncodeText(QStringLiteral("Secreta1"))});
        RegistrarSubsistemas();
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE) VALUES ('   7', 'Ana', 'Ana Ruiz');"
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL');"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IDTECNICO) VALUES "
            "('OT', '000200000045B', 0, '2024-06-03 00:00:00', '0001', 'Acme SRL', '   7');"
            "INSERT INTO V_MA_EMAILMOV (UIDL, De, NombreDe, Asunto, CuentaEmail, Tipo, FechaHora, Leido, TC, "
            "IdComprobante, Cuenta) VALUES"
            " ('u1', ' pedro@cliente.com ', '', 'Consulta', 'v@x', 'R', '2024-06-09 10:00:00', 1, NULL, NULL, NULL),"
            " ('u2', 'luis@cliente.com', 'Luis Díaz', 'Con orden', 'v@x', 'R', '2024-06-08 10:00:00', 1, 'OT', "
            "'000200000045B', '0001')"));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        VentanaBuzonTest::TearDown();
    }

    FrmHistorico* buzon() {
        auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(QStringLiteral("FrmHistorico")));
        EXPECT_NE(w, nullptr);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1400, 900);
        w->OptRecibidos->click();
        w->CmdCargar->click();
        return w;
    }
    static void seleccionar(FrmHistorico* w, const char* uidl, bool doble = false) {
        for (int i = 0; i < w->modelo().filas(); ++i) {
            if (w->modelo().fila(i).uidl() != uidl) continue;
            const QModelIndex m = w->modelo().index(i, ModeloMensajes::ColAsunto);
            const QPoint p = w->LstTareas->visualRect(m).center();
            QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
            if (doble) QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
            return;
        }
        ADD_FAILURE() << "sin fila " << uidl;
    }
    static QLineEdit* campo(QWidget* w, int i) {
        auto* c = w->findChild<QLineEdit*>(QStringLiteral("TxtFields_%1").arg(i));
        EXPECT_NE(c, nullptr);
        return c;
    }
    static void tecla(QWidget* w, const char* key) {
        auto* barra = w->findChild<QWidget*>(QStringLiteral("Tesmira1"));
        ASSERT_NE(barra, nullptr);
        auto* b = barra->findChild<QToolButton*>(QString::fromLatin1(key));
        ASSERT_NE(b, nullptr);
        b->click();
    }

    QTemporaryDir dir;
};

TEST_F(ContactoYOrdenProgramaTest, AgregarContactoDesdeLaListaGuardaElRemitenteEnMaContactos) {
    sesion.ParametroAdicional = QStringLiteral("99");
    FrmHistorico* w = buzon();
    // The preview pane (where the button is) shows in the split layouts.
    w->Toolbar2_ButtonClick(2);
    ASSERT_TRUE(w->Frame3->isVisible());
    // Nothing previewed yet: nothing opens.
    w->CmdAgregarContacto->click();
    EXPECT_FALSE(frmMA_CONTACTOS::cargada());

    seleccionar(w, "u1");
    ASSERT_EQ(w->LblUID->text(), QStringLiteral("u1"));
    w->CmdAgregarContacto->click();
    ASSERT_TRUE(frmMA_CONTACTOS::cargada());
    frmMA_CONTACTOS* c = frmMA_CONTACTOS::instance();
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(EstadoCorreo::instance().UIDLActual, QStringLiteral("u1"));
    EXPECT_EQ(sesion.ParametroAdicional, QString()) << "the list's button opens the window on no contact";
    // No display name: the address stands for it.
    EXPECT_EQ(campo(c, 1)->text(), QStringLiteral("pedro@cliente.com"));
    EXPECT_EQ(campo(c, 10)->text(), QStringLiteral("pedro@cliente.com"));
    tecla(c, "NUEVO");
    QTest::keyClick(campo(c, 0), Qt::Key_Return);
    tecla(c, "GRABAR");
    EXPECT_EQ(scalar("SELECT CONCAT(IdContacto, '|', Nombre_y_Apellido, '|', email) FROM MA_CONTACTOS").toString(),
              QStringLiteral("1|pedro@cliente.com|pedro@cliente.com"));
}

TEST_F(ContactoYOrdenProgramaTest, LaTiraDeLaVentanaDelMensajeLlevaAlDetalleDeLaOrdenYAgregaElContacto) {
    FrmHistorico* w = buzon();
    seleccionar(w, "u1", true);
    ASSERT_TRUE(FrmWbCorreo::cargada());
    FrmWbCorreo* v = FrmWbCorreo::instance();
    // A message without an order: the strip is hidden, "Generar OT" enabled (though hidden).
    EXPECT_TRUE(v->CmdGenOT->isEnabled());
    EXPECT_FALSE(v->LblOTFecha->isVisible());

    // "Generar OT" (hidden, but built): the work orders' hook gets the message shown, even with
    // another row selected in the list meanwhile. Left unsaved, the progress says so.
    QStringList pedidos;
    QString guardar;
    Registro::OrdenesTrabajo ordenes = Registro::ordenesTrabajo();
    ordenes.generarOT = [&](QWidget&, const QString& uidl) {
        pedidos << uidl;
        if (!guardar.isEmpty())
            sesion.ConexionPrincipal().Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET TC = 'OT', IdComprobante = ? WHERE UIDL = ?"), {guardar, uidl});
    };
    Registro::registrar(ordenes);
    seleccionar(w, "u2");
    v->CmdGenOT_Click();
    EXPECT_EQ(v->LblPbOT->text(), QStringLiteral("Proceso Cancelado..."));
    EXPECT_EQ(v->PbOT->value(), 100);
    EXPECT_TRUE(v->CmdGenOT->isEnabled());
    guardar = QStringLiteral("000100000099A");
    v->CmdGenOT_Click();
    EXPECT_EQ(pedidos, QStringList({"u1", "u1"}));
    EXPECT_EQ(v->LblPbOT->text(), QStringLiteral("Orden de Trabajo 000100000099A generada correctamente!"));
    EXPECT_FALSE(v->CmdGenOT->isEnabled());
    EXPECT_EQ(scalar("SELECT IdComprobante FROM V_MA_EMAILMOV WHERE UIDL = 'u2'").toString(), QStringLiteral("000200000045B"));
    ordenes.generarOT = nullptr;
    Registro::registrar(ordenes);

    // The linked message shown after it: the order, its technician and the date.
    w->cmdView->setEnabled(true);
    seleccionar(w, "u2", true);
    EXPECT_EQ(v->LblUID->text(), QStringLiteral("u2"));
    EXPECT_EQ(v->LblOTNro->text(), QStringLiteral("000200000045B"));
    EXPECT_FALSE(v->CmdGenOT->isEnabled());
    EXPECT_EQ(v->LblOTUsuario->text(), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(v->LblOTFecha->text(), QStringLiteral("03/06/2024"));
    // The link opens the order's detail page.
    v->LblOTNro->show();
    QTest::mouseClick(v->LblOTNro, Qt::LeftButton);
    ASSERT_TRUE(FrmConsCpteVtasDetalle::cargada());
    EXPECT_EQ(FrmConsCpteVtasDetalle::instance()->windowTitle(),
              QStringLiteral("Detalle del Comprobante OT 000200000045B"));
    EXPECT_TRUE(FrmConsCpteVtasDetalle::instance()->isVisible());

    // "Agregar Contacto" of the message window keeps the start-up's contact code.
    sesion.ParametroAdicional = QStringLiteral("  ");
    v->CmdAgregarContacto->click();
    ASSERT_TRUE(frmMA_CONTACTOS::cargada());
    frmMA_CONTACTOS* c = frmMA_CONTACTOS::instance();
    EXPECT_EQ(campo(c, 1)->text(), QStringLiteral("Luis Díaz"));
    EXPECT_EQ(campo(c, 10)->text(), QStringLiteral("luis@cliente.com"));
    EXPECT_EQ(sesion.ParametroAdicional, QStringLiteral("  "));
    EXPECT_EQ(EstadoCorreo::instance().UIDLActual, QStringLiteral("u2"));
}

TEST_F(ContactoYOrdenProgramaTest, SalirDelBuzonMientrasUnContactoEsperaParaGrabarPreguntaYElContactoDiceQueNoSeGrabo) {
    // The company-group database the contact is copied into once it is saved.
    OdbcSqlite odbc;
    if (!odbc.problema().isEmpty()) {
        if (ServerProcess::runningUnderCi()) FAIL() << odbc.problema().toStdString();
        GTEST_SKIP() << odbc.problema().toStdString();
    }
    const QString grupo = odbc.crearBase(
        "grupo",
        "CREATE TABLE MA_CONTACTOS (IdContacto INT NOT NULL UNIQUE, Nombre_y_Apellido NVARCHAR(100), "
        "email NVARCHAR(100), CuentaRel NVARCHAR(15), mailPGCB SMALLINT, mailOC SMALLINT, mailOT SMALLINT);\n");
    for (const auto& [clave, valor] :
         {std::pair{"GRP_Deshabilitado", QStringLiteral("0")}, std::pair{"GRP_Tipos", QStringLiteral("111")},
          std::pair{"GRP_Server", QStringLiteral("SRVGRUPO")}, std::pair{"GRP_Base", grupo},
          std::pair{"GRP_User", QStringLiteral("replica")}})
        ASSERT_TRUE(GrabaDfg(QString::fromLatin1(clave), valor));
    ASSERT_TRUE(GrabaDfg(QStringLiteral("GRP_Tablas"), QStringLiteral("X"), QStringLiteral("MA_CONTACTOS|")));
    int descargas = 0;
    Costuras::instance().alDescargarBuzon = [&] { ++descargas; };

    struct Caso {
        const char* titulo;
        int respuesta;  // to the contacts window's box once the quit gave its save up
        int grabados;   // rows of the contact, here and in the group's copy
    };
    const Caso casos[] = {
        {"Cancelar: nada grabado ni copiado, lo tecleado sigue en la ventana", Dialogs::Cancel, 0},
        {"Reintentar una vez soltada la base: se graba y se copia una vez", Dialogs::Retry, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        answers.reset();
        descargas = 0;
        FrmHistorico* w = buzon();
        auto* contactos = qobject_cast<frmMA_CONTACTOS*>(Registro::abrirVentana(QStringLiteral("frmMA_CONTACTOS")));
        ASSERT_NE(contactos, nullptr);
        tecla(contactos, "NUEVO");
        QTest::keyClick(campo(contactos, 0), Qt::Key_Return);
        campo(contactos, 1)->setText(QStringLiteral("Ana Pérez"));
        OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
        ASSERT_TRUE(otro.tomar());
        answers.answer(Dialogs::Yes);
        answers.answer(c.respuesta);
        bool esperaba = false;
        // "Salir" of the mailbox while the contact waits; the other workstation is done right after.
        QTimer::singleShot(1500, w, [&] {
            esperaba = esperaDeEscritura(contactos) != nullptr;
            w->close();
            EXPECT_TRUE(otro.soltar());
        });
        tecla(contactos, "GRABAR");
        EXPECT_TRUE(esperaba);
        ASSERT_EQ(answers.shown().size(), 2u);
        const QString pregunta = answers.shown()[0].text;
        EXPECT_TRUE(pregunta.contains(QStringLiteral("grabar en «%1»").arg(contactos->windowTitle())))
            << pregunta.toStdString();
        EXPECT_TRUE(pregunta.contains("¿Sale del programa?"));
        EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
        EXPECT_EQ(answers.last().style & 0xF, Dialogs::RetryCancel);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS WHERE Nombre_y_Apellido = 'Ana Pérez'").toInt(),
                  c.grabados);
        EXPECT_EQ(odbc.valor(grupo, "SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), c.grabados);
        if (c.grabados == 0) {
            // Not gone on as after a save: the new contact is still on screen, to be saved later.
            EXPECT_EQ(campo(contactos, 1)->text(), QStringLiteral("Ana Pérez"));
            EXPECT_TRUE(contactos->esAlta());
        }
        // The program ends once the window has said it, never inside its box.
        EXPECT_TRUE(esperarQue([&] { return descargas == 1; }));
        EXPECT_EQ(answers.shown().size(), 2u);
        contactos->close();
        EXPECT_TRUE(esperarQue([&] { return !frmMA_CONTACTOS::cargada() && !FrmHistorico::cargada(); }));
    }
}

}  // namespace
