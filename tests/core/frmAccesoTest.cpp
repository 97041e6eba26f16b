/*
 * Drives the real access window with simulated keys and mouse clicks and checks what it shows,
 * saves and hands back. The window is a single instance per process and the saved connections live
 * in one file, so the fixture clears both around each test. Most tests prepare that file first,
 * bring the window up with known values and then act on it as an operator would. Results are read
 * from the window's Aceptar flag and boxes, from the session's user and password, and from the
 * file. Tests that connect or register also check that the session's main connection was left
 * alone.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "commontools/Credentials.h"
#include "core/BasesRegistradas.h"
#include "core_ui/DialogoAcceso.h"
#include "core_ui/frmAcceso.h"
#include "fixtures/Espera.h"
#include "fixtures/SesionDatabaseTest.h"
#include "workstation/DataFolder.h"

namespace {

// These prompts are the boxes' real text, not placeholders, so text() returns them and the tests
// compare them letter for letter.
const QString kPromptUsuario = "Ingrese el usuario";
const QString kPromptBase = "ingrese el nombre de la base de datos";
const QString kPromptServidor = "ingrese el nombre del servidor e instancia";

class frmAccesoTest : public SesionDatabaseTest {
protected:
    // The base fixture goes first because it prepares the session. Dropping the window and the
    // file makes the next instance() build a new window with no saved connections, so a test that
    // wants some must write them before its first instance().
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        frmAcceso::descargar();
        QFile::remove(RutaBasesRegistradas());
    }
    void TearDown() override {
        frmAcceso::descargar();
        // Deferred deletions normally wait for an event loop, and none runs between tests. Sending
        // them here finishes off the window before the base fixture takes the session down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(RutaBasesRegistradas());
        // Only the registration test writes this program, but one left behind would still be there
        // when a later test registers a connection.
        QFile::remove(DataFolder::file("ODBC.exe"));
        SesionDatabaseTest::TearDown();
    }

    // Two saved connections, as the suite's programs leave them.
    static void dosConexiones() {
        // Each line holds the listed name, database, user, encoded password and server, separated
        // by commas and ended by CRLF. The first server carries a port, srv01:1500, and the second
        // has none, which lets the tests cover both forms.
        QFile f(RutaBasesRegistradas());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("VENTAS / SRV01,Ventas,Ventas," + CommonTools::EncodeText("Ventas") + ",srv01:1500\r\n" +
                 "COMPRAS / SRV02,Compras,Compras," + CommonTools::EncodeText("Compras") + ",srv02\r\n")
                    .toUtf8());
    }
    static QByteArray archivo() {
        QFile f(RutaBasesRegistradas());
        // A missing file and an empty one both read as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The dialog on screen, as the start-up leaves it before the operator acts.
    frmAcceso& mostrar(const QString& usuario = "previo", const QString& clave = "") {
        // An existing window is reused, so calling this again in a test shows the same object with
        // fresh values. The texts are set after instance(), which replaces whatever the first
        // saved connection had put in the boxes. The empty server selects the embedded database,
        // the test's own.
        frmAcceso& f = *frmAcceso::instance();
        f.TxtDbName->setText(name);
        f.TxtServidor->setText("");
        f.TxtUserId->setText(usuario);
        f.TxtUserPassword->setText(clave);
        f.CboPlataformaDB->setCurrentIndex(0);
        f.show();
        // EXPECT is used because ASSERT needs a function returning void. Clicks and keys need the
        // window to be on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }
    // What a person does to put a text in a box: select what is there and type over it.
    static void escribir(QLineEdit* caja, const QString& texto) {
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, texto);
    }
    static void clic(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void clicEnLista(QListWidget* lista, int fila, bool doble = false) {
        // visualItemRect gives viewport coordinates, so the presses go to the viewport and not to
        // the list itself.
        const QPoint p = lista->visualItemRect(lista->item(fila)).center();
        // A double click is a click and then the second press.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
        if (doble) QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
    }
    // The session's main connection is where the start-up left it, and works.
    void conexionPrincipalIntacta() {
        // Checking the fields alone would miss a connection that was closed or swapped underneath,
        // so a query is run through it as well.
        DataAccess& principal = sesion.ConexionPrincipal();
        EXPECT_TRUE(principal.Connected());
        EXPECT_EQ(principal.Database, name);
        EXPECT_EQ(principal.Server, "");
        EXPECT_EQ(principal.User, name);
        Recordset rs;
        EXPECT_NO_THROW(principal.OpenRecordset("SELECT COUNT(*) FROM TA_USUARIOS", rs));
    }
};

TEST_F(frmAccesoTest, AbreConLosControlesYLasIndicacionesDeLaSuite) {
    frmAcceso& f = *frmAcceso::instance();
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    // A normal window: the operator can move it off whatever it covers.
    EXPECT_FALSE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowTitleHint);
    const std::vector<std::pair<const char*, QString>> botones = {
        {"bcAceptar", "Conectar"}, {"bcCancelar", "Cancelar"}, {"CmdRegistrar", "Registrar"},
        {"CmdLineaComando", "Crear Acceso Directo"}};
    for (const auto& [nombre, texto] : botones) {
        auto* b = f.findChild<QPushButton*>(nombre);
        ASSERT_NE(b, nullptr) << nombre;
        EXPECT_EQ(b->text(), texto);
    }
    // Without saved connections: an empty list and the prompts (the embedded database, so no port).
    EXPECT_EQ(f.findChild<QListWidget*>("lstBases")->count(), 0);
    EXPECT_EQ(f.findChild<QLineEdit*>("TxtPuerto")->text(), "");
    EXPECT_EQ(f.findChild<QLineEdit*>("TxtUserId")->text(), kPromptUsuario);
    EXPECT_EQ(f.findChild<QLineEdit*>("TxtDbName")->text(), kPromptBase);
    EXPECT_EQ(f.findChild<QLineEdit*>("TxtServidor")->text(), kPromptServidor);
    auto* clave = f.findChild<QLineEdit*>("TxtUserPassword");
    EXPECT_EQ(clave->text(), "");
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    auto* plataforma = f.findChild<QComboBox*>("CboPlataformaDB");
    ASSERT_EQ(plataforma->count(), 3);
    EXPECT_EQ(plataforma->itemText(0), "SQL Server");
    EXPECT_EQ(plataforma->itemText(1), "ORACLE");
    // Three entries, with the first two already named above, make this the third one, chosen while
    // no server is given.
    EXPECT_EQ(plataforma->currentText(), "Base embebida (SQLite)");
    EXPECT_TRUE(f.findChild<QLabel*>("Label8")->text().contains(frmAcceso::DireccionFabricante()));
    EXPECT_FALSE(f.Aceptar);
    EXPECT_EQ(frmAcceso::instance(), &f);  // one window per process
}

TEST_F(frmAccesoTest, SinServidorMuestraLaBaseEmbebidaSinPuertoYConServidorElPuertoDeSiempre) {
    frmAcceso& f = mostrar();
    // Platform and port are locked together: both are disabled for the embedded database and both
    // open once a server is written.
    auto verifica = [&](const QString& plataforma, const QString& puerto, bool habilitados) {
        EXPECT_EQ(f.CboPlataformaDB->currentText(), plataforma);
        EXPECT_EQ(f.TxtPuerto->text(), puerto);
        EXPECT_EQ(f.CboPlataformaDB->isEnabled(), habilitados);
        EXPECT_EQ(f.TxtPuerto->isEnabled(), habilitados);
    };
    verifica("Base embebida (SQLite)", "", false);
    escribir(f.TxtServidor, "SRV01");
    verifica("SQL Server", "1433", true);
    escribir(f.TxtPuerto, "1500");
    f.TxtServidor->clear();  // back to its prompt: the embedded database again
    verifica("Base embebida (SQLite)", "", false);
    escribir(f.TxtServidor, "SRV01");
    // The port typed earlier comes back instead of 1433, so passing through the embedded database
    // hides the port without losing it.
    verifica("SQL Server", "1500", true);

    // A saved connection on a server shows its platform and port.
    f.hide();
    // From here f must not be used: the window it refers to is discarded, and the next line
    // completes its deletion. The new instance is reached through g.
    frmAcceso::descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dosConexiones();
    frmAcceso& g = *frmAcceso::instance();
    // The stored srv01:1500 is split into host and port, and the host is shown in capitals.
    EXPECT_EQ(g.TxtServidor->text(), "SRV01");
    EXPECT_EQ(g.CboPlataformaDB->currentText(), "SQL Server");
    EXPECT_EQ(g.TxtPuerto->text(), "1500");
}

TEST_F(frmAccesoTest, ConectarSinConexionesGuardadasRegistraLaEscritaYDevuelveLosValores) {
    frmAcceso& f = mostrar();
    escribir(f.TxtUserId, " ana ");
    escribir(f.TxtUserPassword, "Clave1");
    clic(f.bcAceptar);

    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(sesion.UsuarioLogeado, " ana ");  // as typed
    EXPECT_EQ(sesion.ClaveUsuario, "Clave1");
    // The saved entry holds the credentials of the database connection, so its password is the
    // database name and not the Clave1 typed by the operator. The operator's login goes to the
    // session only.
    const auto e = BuscarBaseRegistrada(NombreBaseRegistrada(name, ""));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->baseDatos, name);
    EXPECT_EQ(e->usuario, name);
    EXPECT_EQ(e->clave, name);
    EXPECT_EQ(e->servidor, "");
    // The embedded database has no server: the prompt is not handed back as one.
    EXPECT_EQ(f.TxtDbName->text(), name);
    EXPECT_EQ(f.TxtServidor->text(), "");
    conexionPrincipalIntacta();
}

TEST_F(frmAccesoTest, CancelarEscYCerrarSiempreDevuelvenFalso) {
    dosConexiones();
    frmAcceso& f = mostrar();
    // Accepting first leaves Aceptar true, so the Escape below has something to reset.
    clic(f.bcAceptar);
    ASSERT_TRUE(f.Aceptar);
    EXPECT_EQ(archivo().count("\r\n"), 2);  // the file existed: nothing registered

    mostrar();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());

    // The previous cancel left the flag false. Raising it again keeps the next check from passing
    // without the button doing anything.
    f.Aceptar = true;
    mostrar();
    clic(f.bcCancelar);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());

    f.Aceptar = true;
    mostrar();
    f.close();
    EXPECT_FALSE(f.Aceptar);
}

TEST_F(frmAccesoTest, ElegirUnaConexionGuardadaLaMuestraYVaciaLosDatosDeIngreso) {
    dosConexiones();
    frmAcceso& f = *frmAcceso::instance();
    // Loading selects the first entry.
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->item(0)->text(), "VENTAS / SRV01");
    EXPECT_EQ(f.TxtServidor->text(), "SRV01");
    EXPECT_EQ(f.TxtPuerto->text(), "1500");
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");

    mostrar("ana", "x");
    clicEnLista(f.lstBases, 1);
    EXPECT_EQ(f.TxtServidor->text(), "srv02");  // without a port the server stays as stored
    EXPECT_EQ(f.TxtPuerto->text(), "1500");     // and the port as it was
    EXPECT_EQ(f.TxtDbName->text(), "Compras");
    EXPECT_EQ(f.TxtUserId->text(), "");
    EXPECT_EQ(f.TxtUserPassword->text(), "");
    // The file holds the password encoded, while the entry found for the selection gives it
    // decoded.
    ASSERT_TRUE(f.ConexionEncontrada());
    EXPECT_EQ(f.ConexionEncontrada()->clave, "Compras");

    QTest::keyClick(f.lstBases, Qt::Key_Up);
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");

    // A double click connects with the entry, and so with an empty login.
    escribir(f.TxtUserId, "ana");
    // The first click selects the row and so wipes the "ana" just typed; the second press then
    // accepts with both login boxes empty.
    clicEnLista(f.lstBases, 1, true);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(sesion.UsuarioLogeado, "");
    EXPECT_EQ(sesion.ClaveUsuario, "");
    EXPECT_EQ(f.TxtDbName->text(), "Compras");
    EXPECT_EQ(f.TxtServidor->text(), "srv02");
}

TEST_F(frmAccesoTest, RegistrarAgregaLaConexionEscritaYAbreElProgramaDeOrigenesDeDatos) {
    dosConexiones();
    // The suite's data-source program, when installed beside the data, gets the new connection.
    const QString odbc = DataFolder::file("ODBC.exe");
    const QString recibido = QDir(DataFolder::path()).filePath("odbc-recibido.txt");
    // The wait below looks only for this file's existence, so a leftover would end it too early.
    QFile::remove(recibido);
    {
        QFile script(odbc);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(recibido).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    frmAcceso& f = mostrar();
    // The blanks around the name are dropped when saving, but the capitals are kept.
    escribir(f.TxtDbName, "  " + name.toUpper() + " ");
    escribir(f.TxtPuerto, "");
    clic(f.CmdRegistrar);

    ASSERT_EQ(f.lstBases->count(), 3);
    EXPECT_EQ(f.lstBases->item(2)->text(), NombreBaseRegistrada(name, "").trimmed());
    const auto e = BuscarBaseRegistrada(NombreBaseRegistrada(name, ""));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->baseDatos, name.toUpper());
    // Refilling the list shows its first entry, with an empty login.
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");
    EXPECT_EQ(f.TxtUserId->text(), "");
    EXPECT_TRUE(f.isVisible());
    conexionPrincipalIntacta();

    // The program runs as a process of its own, so its output can arrive after the click has
    // returned.
    ASSERT_TRUE(esperarQue([&] { return QFile::exists(recibido); }, 10000));
    QFile r(recibido);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // A single argument arrives, holding the whole connection text with an empty server.
    EXPECT_EQ(QString::fromUtf8(r.readAll()), "1|Server=;DB=" + name.toUpper() + ";");
    QFile::remove(recibido);
}

TEST_F(frmAccesoTest, UnRegistroRechazadoDicePorQueYNoCambiaNada) {
    struct Case {
        QString base;
        QString servidor;
        QString texto;
        int estilo;
        QString titulo;
    };
    // The first case matches the saved VENTAS / SRV01 although letter case and port differ (1600
    // against 1500). The second names an embedded database that does not exist. The third contains
    // a comma, which separates the fields in the file.
    const std::vector<Case> cases = {
        {"ventas", "Srv01:1600", "La conexion que intenta registrar ya existe ", Dialogs::Information, "Atencion"},
        {"noexiste", "", "NO SE PUDO CONECTAR AL SERVIDOR  VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO",
         Dialogs::Information, "AVISO AL OPERADOR"},
        {"a,b", "srv", MensajeValorNoRegistrable(), Dialogs::Exclamation, "Atencion"},
    };
    dosConexiones();
    const QByteArray antes = archivo();
    frmAcceso& f = mostrar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        escribir(f.TxtDbName, c.base);
        // Set directly because one case needs an empty server, and typing an empty text would
        // leave the old one in place.
        f.TxtServidor->setText(c.servidor);
        // The reply is queued before the click, since the click itself brings up the message box.
        answers.answer(Dialogs::OK);
        clic(f.CmdRegistrar);
        ASSERT_FALSE(answers.shown().empty());
        EXPECT_EQ(answers.last().text, c.texto);
        EXPECT_EQ(answers.last().style, c.estilo);
        EXPECT_EQ(answers.last().title, c.titulo);
        EXPECT_EQ(archivo(), antes);
        conexionPrincipalIntacta();
    }
    // A probe never creates the database it looks for.
    EXPECT_TRUE(DataAccess::embeddedPath("noexiste").isEmpty() || !QFile::exists(DataAccess::embeddedPath("noexiste")));
    // One box per case, so no rejection shows a second message.
    EXPECT_EQ(answers.shown().size(), cases.size());
}

TEST_F(frmAccesoTest, UnaCajaVaciadaMuestraSuIndicacionSeleccionadaYEscribirLaReemplaza) {
    dosConexiones();
    frmAcceso& f = mostrar("ana", "secreta");
    f.TxtDbName->selectAll();
    QTest::keyClick(f.TxtDbName, Qt::Key_Backspace);
    EXPECT_EQ(f.TxtDbName->text(), kPromptBase);
    EXPECT_EQ(f.TxtDbName->selectedText(), kPromptBase);
    // Typed without selecting anything first, which proves that the restored prompt was left
    // selected.
    QTest::keyClicks(f.TxtDbName, "Ventas");
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");

    f.TxtUserPassword->selectAll();
    // The password box has no prompt, so it stays empty.
    QTest::keyClick(f.TxtUserPassword, Qt::Key_Delete);
    EXPECT_EQ(f.TxtUserPassword->text(), "");

    // Connecting with a prompt still in a box hands back an empty value.
    f.TxtServidor->selectAll();
    QTest::keyClick(f.TxtServidor, Qt::Key_Backspace);
    EXPECT_EQ(f.TxtServidor->text(), kPromptServidor);
    clic(f.bcAceptar);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.TxtServidor->text(), "");
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");
    EXPECT_EQ(sesion.ClaveUsuario, "");
}

TEST_F(frmAccesoTest, ElFocoEmpiezaEnLaCajaDeUsuarioYEnterBajaHastaConectar) {
    dosConexiones();
    frmAcceso& f = mostrar("  ", "secreta");
    // focusWidget() is null unless a window of the application is active.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The user box starts with the focus; a blank one shows its prompt, selected.
    ASSERT_EQ(QApplication::focusWidget(), f.TxtUserId);
    EXPECT_EQ(f.TxtUserId->text(), kPromptUsuario);
    QTest::keyClicks(f.TxtUserId, "ana");
    EXPECT_EQ(f.TxtUserId->text(), "ana");
    const std::vector<QWidget*> camino = {f.TxtUserId, f.TxtUserPassword, f.TxtDbName, f.TxtServidor, f.bcAceptar};
    // Four presses cover the five stops: focus is checked before each Enter, and the button is
    // checked after the loop.
    for (size_t i = 0; i + 1 < camino.size(); ++i) {
        ASSERT_EQ(QApplication::focusWidget(), camino[i]) << i;
        QTest::keyClick(camino[i], Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());  // Enter in a box presses nothing
    }
    ASSERT_EQ(QApplication::focusWidget(), f.bcAceptar);
    QTest::keyClick(f.bcAceptar, Qt::Key_Return);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(sesion.UsuarioLogeado, "ana");
}

TEST_F(frmAccesoTest, ElInicioLaMuestraModalYLeeLosValoresEscritos) {
    dosConexiones();
    frmAcceso& f = *frmAcceso::instance();
    // The call below blocks until the window closes, so the operator's actions are scheduled
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, &f, [&] {
        escribir(f.TxtUserPassword, "nueva");
        clic(f.bcAceptar);
    });
    // The values passed in replace the first saved connection in the boxes. Only the password is
    // retyped, so "vieja" comes back as "nueva" and the other three return unchanged.
    const auto datos = MostrarDialogoAcceso(DatosAcceso{"ana", "vieja", name, ""});
    ASSERT_TRUE(datos);
    EXPECT_EQ(datos->usuario, "ana");
    EXPECT_EQ(datos->clave, "nueva");
    EXPECT_EQ(datos->baseDatos, name);
    EXPECT_EQ(datos->servidor, "");
    // No server: the embedded database, shown as what it is.
    EXPECT_EQ(f.CboPlataformaDB->currentText(), "Base embebida (SQLite)");
    EXPECT_EQ(f.TxtPuerto->text(), "");

    QTimer::singleShot(0, &f, [&] { QTest::keyClick(&f, Qt::Key_Escape); });
    // Cancelling gives back no data at all, not the values passed in.
    EXPECT_FALSE(MostrarDialogoAcceso(DatosAcceso{"ana", "x", name, ""}));
}

}  // namespace
