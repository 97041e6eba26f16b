/*
 * Drives the mail account settings window through its widgets, as a person would, and checks what
 * reaches the configuration table, the INI file and the disk, and what the next opening shows of
 * it. A test opens the window, fills boxes found by object name, presses a button and reads the
 * stored values back. The reply to a message box is set through answers before the step that
 * raises the box. Incoming mail is tried against a local IMAP server or a mute socket, and the
 * outcome arrives by the signal pruebaImapTerminada. An accepted window closes, so its pointer
 * must be fetched again with abrir() before more is typed.
 */
#include <gtest/gtest.h>
#include <memory>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include "MailWindowTest.h"
#include "commontools/Credentials.h"
#include "fixtures/BajoElCandado.h"
#include "fixtures/DovecotServer.h"
#include "fixtures/Portapapeles.h"
#include "fixtures/ScopedEnvironment.h"
#include "mail_send/FrmConfig.h"
#include "mailin/ImapConnection.h"
#include "richtext/RichTextBox.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// Each test gets its own instance, and so its own temporary folder and a window opened from
// scratch.
class FrmConfigTest : public MailWindowTest {
protected:
    // The window is activated because typed keys and the focus checks depend on it being the
    // active one.
    FrmConfig* abrir() {
        FrmConfig* w = FrmConfig::mostrar();
        activate(w);
        return w;
    }
    // Fits indexes 0 to 5 only: TxtFields_6 is a QPlainTextEdit and has to be found by that type.
    QLineEdit* campo(QWidget* w, int i) { return find<QLineEdit>(w, QStringLiteral("TxtFields_%1").arg(i)); }
    void aceptar(FrmConfig* w) { click(find<QPushButton>(w, "CmdAceptar")); }
    // "Probar", then the login's end, which comes from the event loop while the window answers.
    void probar(FrmConfig* w) {
        // The spy is set up before the click, so an end signalled at once is not missed.
        QSignalSpy fin(w, &FrmConfig::pruebaImapTerminada);
        click(find<QPushButton>(w, "CmdProbarImap"));
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void.
        ASSERT_TRUE(fin.wait(60000));
    }
    // Picks an entry from the open list, as a person does (the entry already shown too).
    static void elegir(QComboBox* lista, int indice) {
        // Setting the current index to the value it already has changes nothing and signals no
        // change. Going through the open list and pressing Return makes a real choice even then.
        lista->showPopup();
        QAbstractItemView* vista = lista->view();
        vista->setCurrentIndex(lista->model()->index(indice, 0));
        QTest::keyClick(vista, Qt::Key_Return);
    }
    // Holds the folders, key files and server data of a test; it is removed with its contents when
    // the fixture goes.
    QTemporaryDir carpetas;
};

// The full round trip: fill both tabs, accept, compare each stored key, then open a new window and
// find the same values in the boxes.
TEST_F(FrmConfigTest, AceptarEscribeCadaClaveDondeCorrespondeYLaProximaAperturaLaMuestra) {
    FrmConfig* w = abrir();
    EXPECT_EQ(w->windowTitle(), "Configuracion envio eMail - Datos de la Cuenta");
    // Keys never stored fill no box (the password box shows no dot).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(campo(w, i)->text(), "") << i;
    EXPECT_EQ(find<QPlainTextEdit>(w, "TxtFields_6")->toPlainText(), "");
    for (const char* nombre : {"txtOtroServer", "TxtPuerto", "TxtCarpetaAdjuntos", "TxtDias"})
        EXPECT_EQ(find<QLineEdit>(w, nombre)->text(), "") << nombre;
    EXPECT_EQ(find<QComboBox>(w, "CmbActualizaOutlook")->currentText(), "");

    // The order is that of TxtFields_0 to TxtFields_5. The password has a blank and a letter
    // beyond ASCII, so that its encoding is tested with more than plain letters.
    const QStringList cuenta = {"ana@example.com", "s3cr3ta ñ", "ventas@example.com", "Ventas Ejemplo", "copia@example.com", "Su pedido"};
    for (int i = 0; i < cuenta.size(); ++i) typeInto(campo(w, i), cuenta.at(i));
    EXPECT_EQ(campo(w, 1)->echoMode(), QLineEdit::Password);
    auto* mensaje = find<QPlainTextEdit>(w, "TxtFields_6");
    typeInto(mensaje, "Adjuntamos el comprobante.");
    // Return puts a line break in the message; it must be stored as a single "\n".
    QTest::keyClick(mensaje, Qt::Key_Return);
    typeText(mensaje, "Saludos");
    // The preset comes before the port because choosing it writes its own port, 25 here. Typed the
    // other way round, 587 would be lost.
    find<QComboBox>(w, "CmbServidor")->setCurrentIndex(2);  // "Otro"
    EXPECT_EQ(find<QLineEdit>(w, "TxtPuerto")->text(), "25");
    typeInto(find<QLineEdit>(w, "txtOtroServer"), "smtp.example.com");
    typeInto(find<QLineEdit>(w, "TxtPuerto"), "587");
    click(find<QRadioButton>(w, "OptAdjunto_3"));
    click(find<QCheckBox>(w, "ChkSSL"));

    find<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
    // None of these nested folders exists yet, so accepting has to create the whole chain.
    const QString carpeta = carpetas.path() + "/mail/adjuntos/recibidos";
    typeInto(find<QLineEdit>(w, "TxtCarpetaAdjuntos"), carpeta);
    // The days box is left empty on purpose: 30 is what gets stored and shown later.
    typeInto(find<QLineEdit>(w, "TxtDias"), "");
    click(find<QCheckBox>(w, "ChkServerMail"));
    find<QComboBox>(w, "CmbActualizaOutlook")->setCurrentIndex(3);
    click(find<QCheckBox>(w, "ChkEmail"));
    auto* automatico = find<QTextEdit>(w, "RtextMsj");
    automatico->setFocus();
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    // The bold format is set before typing, so that the letters typed next carry it.
    automatico->setCurrentCharFormat(negrita);
    typeText(automatico, "Recibimos su pedido");
    // The signature's frame starts hidden and must be shown before its box can take the focus.
    click(find<QPushButton>(w, "CmdMostrar"));
    EXPECT_TRUE(find<QGroupBox>(w, "Frame4")->isVisible());
    EXPECT_EQ(find<QPushButton>(w, "CmdMostrar")->text(), "Ocultar Firma");
    auto* firma = find<RichTextBox>(w, "RTxtFirma");
    firma->setFocus();
    typeText(firma, "Ana Pérez - Ventas");
    // A long paste is held apart as in every box, and saved whole with what is typed under it.
    const QString pegado = QStringLiteral("Av. Siempreviva 742 ").repeated(2 * 1024 * 1024 / 20);
    // The line has 20 characters and is repeated 104857 times, which makes 2097140 characters,
    // long enough for the box to hold the paste apart.
    pegar(firma, pegado);
    EXPECT_TRUE(firma->isPasteHeld());
    typeText(firma, "Rosario");
    // No Return was pressed, but text typed under a held paste starts on its own line, hence the
    // "\n" before "Rosario".
    const QString conPegado = QStringLiteral("Ana Pérez - Ventas") + pegado + QStringLiteral("\nRosario");

    // The QPointer turns null when the window is destroyed, so it can be asked about after the
    // accept; the raw pointer cannot.
    QPointer<QWidget> ventana(w);
    aceptar(w);
    EXPECT_TRUE(closed(ventana));

    // Switches are stored as SI or NO. A key ending in _ANA belongs to the user and one ending in
    // estacion() to the workstation; the rest have no such suffix.
    struct Esperado {
        QString clave;
        QString valor;
    };
    const std::vector<Esperado> esperados = {
        {"EMAIL_USUARIO", "ana@example.com"}, {"EMAIL_DE", "ventas@example.com"}, {"EMAIL_NOMBRE", "Ventas Ejemplo"},
        {"EMAIL_PARA", "copia@example.com"}, {"EMAIL_ASUNTO", "Su pedido"}, {"EMAIL_MENSAJE", "Adjuntamos el comprobante.\nSaludos"},
        {"EMAIL_SERVER", "Otro"}, {"EMAIL_OTROSERVER", "smtp.example.com"}, {"EMAIL_PUERTO", "587"},
        {"EMAIL_FORMATOADJUNTO", "PDF"}, {"EMAIL_SSL", "SI"}, {"EMAIL_OUTLOOK", "NO"}, {"EMAIL_FIRMA_ANA", "SI"},
        {"ACTUA_SERVIDORMAIL_" + estacion(), "SI"}, {"ACTUALIZA_OUTLOOK_" + estacion(), "Ultima Semana"},
        {"MAILAUTOMATICAOT_ANA", "SI"}, {"OTULTIMOSDIAS_ANA", "30"}, {"EMAIL_CARPETAADJUNTOS", carpeta},
    };
    for (const auto& e : esperados) EXPECT_EQ(valor(e.clave).toString(), e.valor) << e.clave.toStdString();
    // The password is never stored in plain.
    const QString guardada = valor("EMAIL_PASSWORD").toString();
    EXPECT_TRUE(guardada.startsWith("enc1:")) << guardada.toStdString();
    // Decoding gives back the exact text, blank and ñ included.
    EXPECT_EQ(CommonTools::DecodeText(guardada), "s3cr3ta ñ");
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, over two million
    // characters each, on a mismatch. The signature sits in ValorAux, next to the SI of the same
    // key.
    EXPECT_TRUE(valor("EMAIL_FIRMA_ANA", "ValorAux").toString() == conPegado);
    // The automatic text is stored as RTF, which is what lets its bold survive the reopening.
    EXPECT_TRUE(valor("MAILAUTOMATICAOT_ANA", "ValorAux").toString().startsWith("{\\rtf1"));
    EXPECT_TRUE(QDir(carpeta).exists());

    // The next opening is a new window that shows all of it again.
    w = abrir();
    // From here on w is the new window; the widget pointers taken before the accept are no longer
    // usable.
    for (int i = 0; i < cuenta.size(); ++i) EXPECT_EQ(campo(w, i)->text(), cuenta.at(i)) << i;
    EXPECT_EQ(find<QPlainTextEdit>(w, "TxtFields_6")->toPlainText(), "Adjuntamos el comprobante.\nSaludos");
    EXPECT_EQ(find<QComboBox>(w, "CmbServidor")->currentText(), "Otro");
    EXPECT_EQ(find<QLineEdit>(w, "txtOtroServer")->text(), "smtp.example.com");
    EXPECT_EQ(find<QLineEdit>(w, "TxtPuerto")->text(), "587");
    EXPECT_TRUE(find<QRadioButton>(w, "OptAdjunto_3")->isChecked());
    for (const char* chk : {"ChkSSL", "ChkServerMail", "ChkEmail"}) EXPECT_TRUE(find<QCheckBox>(w, chk)->isChecked()) << chk;
    EXPECT_EQ(find<QComboBox>(w, "CmbActualizaOutlook")->currentText(), "Ultima Semana");
    EXPECT_EQ(find<QLineEdit>(w, "TxtDias")->text(), "30");
    EXPECT_EQ(find<QLineEdit>(w, "TxtCarpetaAdjuntos")->text(), carpeta);
    EXPECT_TRUE(find<RichTextBox>(w, "RTxtFirma")->Text() == conPegado);
    EXPECT_FALSE(find<QGroupBox>(w, "Frame4")->isVisible());  // hidden again in a new window
    // The automatic-mail text comes back with its formatting.
    auto* texto = find<QTextEdit>(w, "RtextMsj");
    EXPECT_EQ(texto->toPlainText(), "Recibimos su pedido");
    // Looks at the first run of characters in the first block. Any weight from Bold upwards will
    // do.
    EXPECT_GE(texto->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

// Takes the incoming mail settings from a refused login to an accepted one, then through saving, a
// login with what was saved, and reopening.
TEST_F(FrmConfigTest, ElCorreoEntranteSePruebaSeGuardaDondeLoLeeElLectorYVuelveAlAbrir) {
    DovecotServer server(carpetas.path() + "/imap");
    server.addUser("ventas", "clave-ventas");
    BUZON_REQUIRE_SERVER(server.start(), server);
    const QString cuenta = "ventas-" + name + "@example.com";

    FrmConfig* w = abrir();
    // The local mail client's option is gone: its place holds the incoming mail.
    EXPECT_EQ(w->findChild<QCheckBox*>("ChkOutlook"), nullptr);
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapServidor")->text(), "");
    // The sender's address is the account: the refusal quotes it, and the incoming settings are
    // saved and loaded under it.
    typeInto(campo(w, 2), cuenta);
    typeInto(find<QLineEdit>(w, "TxtImapServidor"), "127.0.0.1");
    // Choosing the security puts its usual port in the box, 143 here, so the server's real port is
    // typed only afterwards.
    find<QComboBox>(w, "CboImapSeguridad")->setCurrentIndex(2);  // none: the fixture's plain port
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapPuerto")->text(), "143");
    typeInto(find<QLineEdit>(w, "TxtImapPuerto"), QString::number(server.port()));
    typeInto(find<QLineEdit>(w, "TxtImapUsuario"), "ventas");
    auto* clave = find<QLineEdit>(w, "TxtImapClave");
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);

    // Probar: the server's refusal in Spanish, then its acceptance.
    typeInto(clave, "equivocada");
    // The box comes up inside probar(), so its reply has to be ready before the call.
    answers.answer(Dialogs::OK);
    probar(w);
    EXPECT_EQ(answers.last().text, QString("El servidor de correo 127.0.0.1:%1 rechazó el usuario o la clave de la cuenta %2.")
                                       .arg(server.port())
                                       .arg(cuenta));
    EXPECT_EQ(answers.last().style, Dialogs::Critical);
    EXPECT_EQ(answers.last().title, "Correo entrante");
    typeInto(clave, "clave-ventas");
    answers.answer(Dialogs::OK);
    probar(w);
    EXPECT_EQ(answers.last().text, "El servidor de correo entrante 127.0.0.1 aceptó el usuario y la contraseña.");
    EXPECT_EQ(answers.last().style, Dialogs::Information);

    // A port that is no port is refused before anything is written.
    typeInto(find<QLineEdit>(w, "TxtImapPuerto"), "99999");
    // 99999 is above 65535. The count of zero rows further down shows that the check runs ahead of
    // the outgoing settings too, not just the incoming ones.
    QPointer<QWidget> ventana(w);
    answers.answer(Dialogs::OK);
    aceptar(w);
    EXPECT_EQ(answers.last().text, "El puerto del correo entrante debe ser un número entre 1 y 65535.");
    // The window is used again below, so the test must stop if it closed.
    ASSERT_FALSE(closed(ventana));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
    typeInto(find<QLineEdit>(w, "TxtImapPuerto"), QString::number(server.port()));
    aceptar(w);
    EXPECT_TRUE(closed(ventana));

    // Stored where the inbox reader reads it, the password encoded, and it logs in.
    const ImapAccountSettings leida = ImapAccountSettings::load(cuenta);
    // load() gives the password decoded, so the INI file is also read directly to see that the
    // stored text is encoded.
    EXPECT_EQ(leida.server, "127.0.0.1");
    EXPECT_EQ(leida.port, server.port());
    EXPECT_EQ(leida.security, ImapAccountSettings::Security::None);
    EXPECT_EQ(leida.user, "ventas");
    EXPECT_EQ(leida.password, "clave-ventas");
    IniFile ini(DataFolder::file("QX000PR.INI"));
    EXPECT_TRUE(ini.read(ImapAccountSettings::sectionName(cuenta), "Clave").startsWith("enc1:"));
    // Logging in with the loaded settings proves that they are complete, beyond matching field by
    // field.
    ImapConnection conexion;
    const ErrorInfo abierta = conexion.open(leida);
    EXPECT_EQ(abierta.number, 0) << abierta.description.toStdString();

    // The next opening shows it again.
    w = abrir();
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapServidor")->text(), "127.0.0.1");
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapPuerto")->text(), QString::number(server.port()));
    EXPECT_EQ(find<QComboBox>(w, "CboImapSeguridad")->currentIndex(), 2);
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapUsuario")->text(), "ventas");
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapClave")->text(), "clave-ventas");
    // The INI file is found through DataFolder, not in the temporary folder, so the account's keys
    // are taken out by hand.
    for (const char* k : {"Servidor", "Puerto", "Seguridad", "Usuario", "Clave"}) ini.removeKey(ImapAccountSettings::sectionName(cuenta), k);
}

// One open window is tried three times: with no certificate file named, with a missing one and
// with the right one. The variable has to take effect at each try, without reopening.
TEST_F(FrmConfigTest, ProbarConUnCertificadoPropioDiceEnCastellanoQueFallaYQueHacer) {
    ScopedEnvironment env;
    // A value left in the environment of whoever runs the tests could change the first outcome.
    env.unset("BUZON_CA_FILE");
    DovecotServer server(carpetas.path() + "/imap");
    server.addUser("ventas", "clave-ventas");
    BUZON_REQUIRE_SERVER(server.start(true), server);
    FrmConfig* w = abrir();
    typeInto(campo(w, 2), "ventas-" + name + "@example.com");
    typeInto(find<QLineEdit>(w, "TxtImapServidor"), "127.0.0.1");
    // The security is chosen before the port is typed, since the choice writes a port of its own.
    find<QComboBox>(w, "CboImapSeguridad")->setCurrentIndex(0);  // SSL/TLS
    typeInto(find<QLineEdit>(w, "TxtImapPuerto"), QString::number(server.tlsPort()));
    typeInto(find<QLineEdit>(w, "TxtImapUsuario"), "ventas");
    typeInto(find<QLineEdit>(w, "TxtImapClave"), "clave-ventas");

    // The server's own certificate, which this machine does not trust: what failed and what to do.
    answers.answer(Dialogs::OK);
    probar(w);
    EXPECT_EQ(answers.last().text,
              QString("No se pudo conectar de forma segura: el servidor de correo 127.0.0.1:%1 presenta un certificado "
                      "emitido por él mismo (autofirmado), que este equipo no reconoce. Si el servidor usa un "
                      "certificado de la propia empresa, guarde el certificado de la autoridad certificante de la "
                      "empresa (archivo PEM) en este equipo e indique su ruta en la variable de entorno BUZON_CA_FILE "
                      "antes de abrir el programa (vea el README, \"Certificados de la empresa\").")
                  .arg(server.tlsPort()));
    EXPECT_EQ(answers.last().style, Dialogs::Critical);
    // A file that cannot be read is named; with the company's certificate the login goes through.
    env.set("BUZON_CA_FILE", (carpetas.path() + "/no-existe.pem").toUtf8());
    answers.answer(Dialogs::OK);
    probar(w);
    // Only the start of the message is compared: the part that names the file and the variable.
    EXPECT_TRUE(answers.last().text.startsWith("No se pudo leer el archivo de certificados \"" + carpetas.path() +
                                               "/no-existe.pem\" indicado en la variable BUZON_CA_FILE."))
        << answers.last().text.toStdString();
    // The certificate file that goes with the test server makes the same login succeed.
    env.set("BUZON_CA_FILE", server.caFile().toUtf8());
    answers.answer(Dialogs::OK);
    probar(w);
    EXPECT_EQ(answers.last().text, "El servidor de correo entrante 127.0.0.1 aceptó el usuario y la contraseña.");
}

// Pointing the variable at two key files in turn plays two workstations: the password is encoded
// with the first key, and the window opens with the second.
TEST_F(FrmConfigTest, UnaClaveDeCorreoEntranteDeOtroPuestoNoSeBorraAlAceptar) {
    ScopedEnvironment env;
    env.set("BUZON_CLAVE_ARCHIVO", (carpetas.path() + "/otra_estacion.key").toUtf8());
    const QString cuenta = "entrante-" + name + "@example.com";
    ImapAccountSettings guardada;
    guardada.account = cuenta;
    guardada.server = "imap.example.com";
    guardada.user = "ventas";
    guardada.password = "clave de la empresa";
    ASSERT_EQ(guardada.save().number, 0);
    IniFile ini(DataFolder::file("QX000PR.INI"));
    const QString seccion = ImapAccountSettings::sectionName(cuenta);
    // The encoded text is kept as it stands, because with the second key it can only be compared,
    // not decoded.
    const QString ajena = ini.read(seccion, "Clave");
    env.set("BUZON_CLAVE_ARCHIVO", (carpetas.path() + "/esta_estacion.key").toUtf8());
    CommonTools::EncodeText("x");  // this workstation has a key of its own
    // The window finds the incoming settings by the sender's address, so that address must be
    // stored before it opens.
    guardar("EMAIL_DE", cuenta);

    FrmConfig* w = abrir();
    auto* clave = find<QLineEdit>(w, "TxtImapClave");
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapServidor")->text(), "imap.example.com");
    EXPECT_EQ(clave->text(), "");
    // An empty box alone would look like no password; the placeholder tells the person that there
    // is something behind it.
    EXPECT_FALSE(clave->placeholderText().isEmpty());
    typeInto(find<QLineEdit>(w, "TxtImapUsuario"), "ventas2");
    aceptar(w);
    // Saving another user must leave the password's stored text as it was, character by character.
    // An untouched empty box means "keep", not "erase".
    EXPECT_EQ(ini.read(seccion, "Usuario"), "ventas2");
    EXPECT_EQ(ini.read(seccion, "Clave"), ajena);

    // A password typed here replaces it.
    w = abrir();
    typeInto(find<QLineEdit>(w, "TxtImapClave"), "nueva");
    aceptar(w);
    // This one is encoded with the current key, so load() can read it back.
    EXPECT_EQ(ImapAccountSettings::load(cuenta).password, "nueva");
    for (const char* k : {"Servidor", "Puerto", "Seguridad", "Usuario", "Clave"}) ini.removeKey(seccion, k);
}

// A stored port wins only while the window opens; after that, each choice of a preset writes its
// port again.
TEST_F(FrmConfigTest, ElPreajusteFijaElPuertoYUnPuertoGuardadoGanaAlAbrir) {
    // The lower-case name still finds the entry "Gmail", and accepting stores it in the list's
    // spelling.
    guardar("EMAIL_SERVER", "gmail");
    guardar("EMAIL_PUERTO", "2525");
    guardar("EMAIL_OTROSERVER", "viejo.example.com");
    FrmConfig* w = abrir();
    auto* servidor = find<QComboBox>(w, "CmbServidor");
    auto* puerto = find<QLineEdit>(w, "TxtPuerto");
    EXPECT_EQ(servidor->currentText(), "Gmail");
    EXPECT_EQ(puerto->text(), "2525");
    EXPECT_EQ(find<QLineEdit>(w, "txtOtroServer")->text(), "");  // read only for "Otro"
    struct Caso {
        int indice;
        QString puerto;
    };
    // Gmail, index 1, is showing at the start, so each step really changes the entry. The last
    // step returns to Gmail, which the pick from the open list below relies on.
    for (const Caso& c : {Caso{0, "25"}, Caso{1, "465"}, Caso{2, "25"}, Caso{1, "465"}}) {
        typeInto(puerto, "999");
        servidor->setCurrentIndex(c.indice);
        EXPECT_EQ(puerto->text(), c.puerto) << servidor->currentText().toStdString();
    }
    // Choosing the entry already shown puts its port back over what was typed.
    typeInto(puerto, "999");
    // The entry does not change here, so the port comes back only if the window listens to the
    // choice itself and not just to a change.
    elegir(servidor, 1);
    EXPECT_FALSE(servidor->view()->isVisible());
    EXPECT_EQ(servidor->currentText(), "Gmail");
    EXPECT_EQ(puerto->text(), "465");
    aceptar(w);
    EXPECT_EQ(valor("EMAIL_SERVER").toString(), "Gmail");
    EXPECT_EQ(valor("EMAIL_PUERTO").toString(), "465");
    EXPECT_EQ(valor("EMAIL_OTROSERVER").toString(), "viejo.example.com");  // untouched unless "Otro"
    EXPECT_EQ(valor("EMAIL_FORMATOADJUNTO").toString(), "");                // "Ninguno"
}

// Values that fit no option open as no choice, and accepting then replaces them.
TEST_F(FrmConfigTest, PreajusteYFormatoDesconocidosAbrenConNingunoYUnaClavePlanaSeLeeYSeGuardaCifrada) {
    guardar("EMAIL_SERVER", "Yahoo");
    guardar("EMAIL_FORMATOADJUNTO", "doc");
    guardar("EMAIL_PASSWORD", "clave-vieja");
    // The switch holds a blank, not SI, so the box opens unticked and the text beside it is left
    // out.
    guardar("MAILAUTOMATICAOT_ANA", " ", "texto que no se muestra");
    FrmConfig* w = abrir();
    // An index of -1 means that no entry is selected. Accepting like this stores an empty server
    // in place of "Yahoo".
    EXPECT_EQ(find<QComboBox>(w, "CmbServidor")->currentIndex(), -1);
    EXPECT_TRUE(find<QRadioButton>(w, "OptAdjunto_4")->isChecked());
    EXPECT_EQ(campo(w, 1)->text(), "clave-vieja");
    EXPECT_FALSE(find<QCheckBox>(w, "ChkEmail")->isChecked());
    EXPECT_EQ(find<QTextEdit>(w, "RtextMsj")->toPlainText(), "");
    aceptar(w);
    EXPECT_EQ(valor("EMAIL_SERVER").toString(), "");
    // The old plain password is shown as it is and gains the enc1: form on the first accept.
    EXPECT_EQ(CommonTools::DecodeText(valor("EMAIL_PASSWORD").toString()), "clave-vieja");
    EXPECT_TRUE(valor("EMAIL_PASSWORD").toString().startsWith("enc1:"));

    // An emptied password is stored empty, not as an encoded blank.
    w = abrir();
    // Here the box did hold a password, so clearing it is a real erasure, unlike a box that opens
    // empty because the password could not be decoded.
    typeInto(campo(w, 1), "");
    aceptar(w);
    EXPECT_EQ(valor("EMAIL_PASSWORD").toString(), "");
}

// The same rule as for incoming mail, now for the outgoing password, which is kept in the
// configuration table.
TEST_F(FrmConfigTest, UnaClaveCifradaConLaLlaveDeOtroPuestoNoSeBorraAlAceptar) {
    ScopedEnvironment env;
    env.set("BUZON_CLAVE_ARCHIVO", (carpetas.path() + "/otra_estacion.key").toUtf8());
    // Encoded with the first key file and stored below as is, the way a colleague's workstation
    // would have left it.
    const QString ajena = CommonTools::EncodeText("clave de la empresa");
    env.set("BUZON_CLAVE_ARCHIVO", (carpetas.path() + "/esta_estacion.key").toUtf8());
    CommonTools::EncodeText("x");  // this workstation has a key of its own
    guardar("EMAIL_PASSWORD", ajena);

    FrmConfig* w = abrir();
    EXPECT_EQ(campo(w, 1)->text(), "");
    EXPECT_FALSE(campo(w, 1)->placeholderText().isEmpty());
    typeInto(campo(w, 0), "ana@example.com");
    // The user's name is saved in the same accept, so the accept did write and only the password
    // was spared.
    aceptar(w);
    EXPECT_EQ(valor("EMAIL_USUARIO").toString(), "ana@example.com");
    EXPECT_EQ(valor("EMAIL_PASSWORD").toString(), ajena);

    // A password typed here replaces it.
    w = abrir();
    typeInto(campo(w, 1), "nueva");
    aceptar(w);
    // Decoding works again because the new text was made with this workstation's key.
    EXPECT_EQ(CommonTools::DecodeText(valor("EMAIL_PASSWORD").toString()), "nueva");
}

TEST_F(FrmConfigTest, UnaClaveQueNoSePuedeProtegerNoSeGuardaYLaVentanaQueda) {
    // A plain file stands where the key's folder should be, so the key cannot be created. Unlike
    // taking permissions away, this also fails for an administrator.
    QFile archivo(carpetas.path() + "/no_es_carpeta");
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    ScopedEnvironment env;
    env.set("BUZON_CLAVE_ARCHIVO", (carpetas.path() + "/no_es_carpeta/buzon.key").toUtf8());
    FrmConfig* w = abrir();
    typeInto(campo(w, 0), "ana@example.com");
    typeInto(campo(w, 1), "secreta");
    QPointer<QWidget> ventana(w);
    answers.answer(Dialogs::OK);
    aceptar(w);
    // The mask leaves the other bits of the style out, so the test does not depend on which
    // buttons the box has.
    EXPECT_EQ(answers.last().style & 0x70, Dialogs::Critical);
    // The message must not give the password away.
    EXPECT_FALSE(answers.last().text.contains("secreta"));
    EXPECT_FALSE(closed(ventana));
    // The user's name was typed too, so zero rows shows that a password that cannot be protected
    // holds back all the settings.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
}

TEST_F(FrmConfigTest, UnaCarpetaQueNoPuedeSerRutaPideFijarlaDeNuevo) {
    guardar("EMAIL_CARPETAADJUNTOS", "/srv/anterior");
    FrmConfig* w = abrir();
    // A path with a drive letter and backslashes is refused as a route here; the window asks
    // instead of trying to create it.
    typeInto(find<QLineEdit>(w, "TxtCarpetaAdjuntos"), "C:\\Kvr\\Adjuntos");
    QPointer<QWidget> ventana(w);
    answers.answer(Dialogs::Yes);
    aceptar(w);
    EXPECT_EQ(answers.last().text,
              "La ruta configurada como carpeta de adjuntos no existe o es inaccesible. No podra recibir mail hasta que configure una "
              "ruta correcta.\n¿Volver a configurar?");
    EXPECT_EQ(answers.last().title, "Aviso al operador");
    EXPECT_EQ(answers.last().style, Dialogs::YesNo | Dialogs::Information);
    EXPECT_FALSE(closed(ventana));  // Yes: the window stays for another try
    // Answering Yes changes nothing in the stored folder.
    EXPECT_EQ(valor("EMAIL_CARPETAADJUNTOS").toString(), "/srv/anterior");

    // No gives up the new folder but not the accept: the window closes and the earlier folder
    // stays stored.
    answers.answer(Dialogs::No);
    aceptar(w);
    EXPECT_TRUE(closed(ventana));
    EXPECT_EQ(valor("EMAIL_CARPETAADJUNTOS").toString(), "/srv/anterior");
    // The other settings were written all the same.
    EXPECT_EQ(valor("OTULTIMOSDIAS_ANA").toString(), "30");
}

TEST_F(FrmConfigTest, UnaCarpetaQueNoSePuedeCrearNoSeGuardaYLaVentanaQuedaEnElla) {
    guardar("EMAIL_CARPETAADJUNTOS", "/srv/anterior");
    // The parent of the wanted folder is a plain file, so creating the folder has to fail.
    QFile archivo(carpetas.path() + "/un_archivo");
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    const QString carpeta = carpetas.path() + "/un_archivo/adjuntos";
    FrmConfig* w = abrir();
    // Starts from the first tab, so that finding the second one in front later is the window's own
    // doing.
    find<QTabWidget>(w, "SSTab1")->setCurrentIndex(0);
    auto* caja = find<QLineEdit>(w, "TxtCarpetaAdjuntos");
    typeInto(caja, carpeta);
    QPointer<QWidget> ventana(w);
    answers.answer(Dialogs::OK);
    aceptar(w);
    // The message names the step of the path that failed, "un_archivo/", not the whole folder
    // asked for.
    EXPECT_EQ(answers.last().text, "Ruta inválida: " + carpetas.path() + "/un_archivo/");
    EXPECT_EQ(answers.last().style, Dialogs::Critical | Dialogs::OKOnly);
    EXPECT_EQ(valor("EMAIL_CARPETAADJUNTOS").toString(), "/srv/anterior");
    // The box in caja is used again below, which needs the window to be still there.
    ASSERT_FALSE(closed(ventana));
    // The person is taken back to the mistake: right tab, focus in the box and the typed text
    // untouched.
    EXPECT_EQ(find<QTabWidget>(w, "SSTab1")->currentIndex(), 1);
    EXPECT_TRUE(caja->hasFocus());
    EXPECT_EQ(caja->text(), carpeta);
    // The other settings were written all the same.
    EXPECT_EQ(valor("OTULTIMOSDIAS_ANA").toString(), "30");

    // A folder that can be made is made, stored, and the window closes.
    const QString buena = carpetas.path() + "/adjuntos/nuevos";
    typeInto(caja, buena);
    aceptar(w);
    EXPECT_TRUE(closed(ventana));
    EXPECT_TRUE(QFileInfo(buena).isDir());
    EXPECT_EQ(valor("EMAIL_CARPETAADJUNTOS").toString(), buena);

    // An emptied folder box leaves the stored folder as it was.
    w = abrir();
    // Empty means "no change" for this key, so the folder cannot be cleared from this window.
    typeInto(find<QLineEdit>(w, "TxtCarpetaAdjuntos"), "");
    aceptar(w);
    EXPECT_EQ(valor("EMAIL_CARPETAADJUNTOS").toString(), buena);
}

TEST_F(FrmConfigTest, CancelarNoEscribeNada) {
    FrmConfig* w = abrir();
    typeInto(campo(w, 0), "nadie@example.com");
    QPointer<QWidget> ventana(w);
    // Cancelling drops what was typed without asking; no reply is prepared for a box.
    click(find<QPushButton>(w, "CmdCancelar"));
    EXPECT_TRUE(closed(ventana));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);

    // The mail intake opens it modally on its second tab.
    int pestana = -1;
    FrmConfig::instance();  // loaded first, then shown
    // mostrarModal() does not return until the window closes, so the timer is set first and fires
    // inside its event loop. Without the click on Cancelar in it, the test would hang.
    QTimer::singleShot(0, [&] {
        FrmConfig* modal = FrmConfig::instance();
        pestana = find<QTabWidget>(modal, "SSTab1")->currentIndex();
        click(find<QPushButton>(modal, "CmdCancelar"));
    });
    FrmConfig::mostrarModal(1);
    // The starting value of -1 would still be here had the timer never run.
    EXPECT_EQ(pestana, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
}

// The accept is pressed twice while another program holds the write lock: first the wait is
// cancelled, then the lock is let go.
TEST_F(FrmConfigTest, AceptarMientrasOtroProgramaGrabaEsperaPintandoYGrabaTodasLasClavesJuntas) {
    FrmConfig* w = abrir();
    typeInto(campo(w, 0), "ana@example.com");
    typeInto(campo(w, 2), "ventas@example.com");
    find<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
    typeInto(find<QLineEdit>(w, "TxtDias"), "15");
    click(find<QCheckBox>(w, "ChkServerMail"));
    bool lineaVista = false;
    // Wrapped as a function because bajoElCandado() has to press the button itself while the lock
    // is held.
    const auto aceptarVentana = [&] { aceptar(w); };

    // "Cancelar" on the wait's line: not one key written, said once the lock is let go, and the
    // window stays with what was typed.
    answers.answer(Dialogs::Abort);
    // With true the wait is cancelled, with false it lasts until the lock ends. The result is held
    // under kPausaBajoElCandadoMs in both cases.
    EXPECT_LT(bajoElCandado(name, w, true, aceptarVentana, lineaVista), kPausaBajoElCandadoMs);
    EXPECT_TRUE(lineaVista);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
    // Exactly one box, checked with ASSERT because its text is read next.
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(campo(w, 0)->text(), "ana@example.com");
    EXPECT_EQ(find<QLineEdit>(w, "TxtDias")->text(), "15");

    // The other program ends its write: every setting is written once, in one turn.
    QPointer<QWidget> ventana(w);
    // Nothing is typed again: this accept writes what the window kept after the cancelled one.
    EXPECT_LT(bajoElCandado(name, w, false, aceptarVentana, lineaVista), kPausaBajoElCandadoMs);
    EXPECT_TRUE(lineaVista);
    EXPECT_TRUE(closed(ventana));
    EXPECT_EQ(valor("EMAIL_USUARIO").toString(), "ana@example.com");
    EXPECT_EQ(valor("EMAIL_DE").toString(), "ventas@example.com");
    EXPECT_EQ(valor("OTULTIMOSDIAS_ANA").toString(), "15");
    EXPECT_EQ(valor("ACTUA_SERVIDORMAIL_" + estacion()).toString(), "SI");
    // The seven account boxes, server, port, format, the two switches and the five settings of
    // the user and the workstation; each once.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 17);
    // Both counts being equal means no key was written twice. The typed server and the attachments
    // folder are not among the 17, since "Otro" was not chosen and the folder box is empty.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT CLAVE) FROM TA_CONFIGURACION").toInt(), 17);
    // Still the single box of the cancelled try, so the successful accept raised none.
    EXPECT_EQ(answers.shown().size(), 1u);
}

// A server that takes the connection and never greets: the login waits, and the window goes
// on answering the person meanwhile; the end comes when the server hangs up.
TEST_F(FrmConfigTest, ProbarDejaLaVentanaAtenderMientrasElServidorNoContesta) {
    // Listening without a port lets the system pick a free one, read back below with serverPort().
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    FrmConfig* w = abrir();
    typeInto(find<QLineEdit>(w, "TxtImapServidor"), "127.0.0.1");
    find<QComboBox>(w, "CboImapSeguridad")->setCurrentIndex(2);  // none
    typeInto(find<QLineEdit>(w, "TxtImapPuerto"), QString::number(mudo.serverPort()));
    typeInto(find<QLineEdit>(w, "TxtImapUsuario"), "ventas");
    typeInto(find<QLineEdit>(w, "TxtImapClave"), "clave");
    // The helper probar() is no use here because it waits for the end, and this test has to act
    // before it.
    QSignalSpy fin(w, &FrmConfig::pruebaImapTerminada);
    click(find<QPushButton>(w, "CmdProbarImap"));

    ASSERT_TRUE(mudo.waitForNewConnection(10000));
    // The socket is also a child of the server. Declared later, it is destroyed first and takes
    // itself off the server's list, so it is not deleted twice.
    std::unique_ptr<QTcpSocket> conexion(mudo.nextPendingConnection());
    // The button stays disabled during the login, so a second one cannot be started on top of it.
    EXPECT_FALSE(find<QPushButton>(w, "CmdProbarImap")->isEnabled());
    typeInto(find<QLineEdit>(w, "TxtImapUsuario"), "ventas2");
    EXPECT_EQ(find<QLineEdit>(w, "TxtImapUsuario")->text(), "ventas2") << "the person types while the login waits";
    // No end yet, so the typing above did happen while the login was waiting.
    EXPECT_TRUE(fin.isEmpty());

    // The reply is set before the hang-up, since closing the connection is what brings the error
    // box.
    answers.answer(Dialogs::OK);
    conexion->close();
    ASSERT_TRUE(fin.wait(60000));
    EXPECT_EQ(answers.last().style, Dialogs::Critical);
    EXPECT_EQ(answers.last().title, "Correo entrante");
    // A failed login must give the button back, or the person could not try again.
    EXPECT_TRUE(find<QPushButton>(w, "CmdProbarImap")->isEnabled());
}

}  // namespace
