/*
 * Drives the FTP window from the outside, with typed text and mouse clicks, against a server
 * started on this machine for the test. A test first calls arrancar(), which starts the server,
 * isolates the settings and opens the window, and then queues the answers to the dialogs it
 * expects before the action that raises them. The outcome is read from three places: the window's
 * own widgets, the list of dialogs shown, and the files in the server's folder and the local one.
 * The last test needs no server and checks the progress bar alone.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "DatosFtp.h"
#include "fixtures/ArchivosDePrueba.h"
#include "fixtures/FtpServer.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedAnswerer.h"
#include "ftp/BarraProgreso.h"
#include "ftp/FrmMsg.h"
#include "ftp/FrmNotificacionRecepcioon.h"
#include "ftp/cFTP.h"
#include "ftp/frmMainFTP.h"
#include "util/FrmMsgBox.h"
#include "util/RegistrarUtil.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// Shared ground of the window tests. w_ is null until arrancar() has run, and the helpers below
// use it unchecked, so a test calls arrancar() first.
class FrmMainFtpTest : public AnsweredTest {
protected:
    void arrancar(bool tls) {
        const bool started = server_.start(kUsuario, kClave, tls);
        BUZON_REQUIRE_SERVER(started, server_);
        // Only a TLS server needs this: the client is told which CA file vouches for the
        // certificate of the test server.
        if (tls) env_.set("BUZON_CA_FILE", server_.caFile().toUtf8());
        // Each test its own settings: what an earlier test saved (a password, a server allowed
        // without TLS) must never be what this one sees.
        ReiniciarProceso(env_, tmp_);
        // Set before the window opens, because opening it reads the saved settings and decrypts
        // the password.
        env_.set("BUZON_CLAVE_ARCHIVO", QDir(tmp_.path()).filePath("buzon.key").toUtf8());
        RegistrarUtil();
        w_ = frmMainFTP::mostrar();
        // escribirLogin() fills in server, user and password only, so the port goes straight into
        // the window.
        w_->Puerto = server_.port();
    }
    // Also runs for a test that stopped before the window was opened, hence the check of w_. The
    // base class is torn down last, after the windows are closed and the process state is reset.
    void TearDown() override {
        if (FrmMsgBox::cargada()) FrmMsgBox::instance()->close();
        FrmMsgBox::descargar();
        if (w_) w_->close();
        ReiniciarProceso();
        AnsweredTest::TearDown();
    }
    // Clears each field before typing, since keyClicks() adds to the text already there: a second
    // login after "mala" would otherwise send "mala" followed by the right password. The parameter
    // lets a test type a wrong one.
    void escribirLogin(const QString& clave = kClave) {
        w_->txtServer->clear();
        QTest::keyClicks(w_->txtServer, QStringLiteral("127.0.0.1"));
        w_->txtUser->clear();
        QTest::keyClicks(w_->txtUser, kUsuario);
        w_->txtPassword->clear();
        QTest::keyClicks(w_->txtPassword, clave);
    }
    // Text of one column for each top-level row, from top to bottom; column 0 holds the names.
    QStringList filas(int columna = 0) const {
        QStringList r;
        for (int i = 0; i < w_->lv->topLevelItemCount(); ++i) r << w_->lv->topLevelItem(i)->text(columna);
        return r;
    }
    // The names after "..", as a set: the server's order is its own.
    QSet<QString> despuesDeArriba() const {
        // Kept in a local so that both iterators below come from the same list. The offset is 0
        // for an empty list and 1 otherwise, so [.., sub, leeme.txt] gives {sub, leeme.txt}. The
        // first row is dropped without looking at it, which is why the tests check
        // filas().value(0) on their own.
        const QStringList f = filas();
        return QSet<QString>(f.begin() + std::min<qsizetype>(1, f.size()), f.end());
    }
    // Null when no row has exactly this name. The tests look a row up again after an action
    // instead of keeping the pointer across a new listing.
    QTreeWidgetItem* fila(const QString& nombre) const {
        const auto items = w_->lv->findItems(nombre, Qt::MatchExactly, 0);
        return items.isEmpty() ? nullptr : items.first();
    }
    // Makes the row current without a mouse event. A failed ASSERT leaves only this helper, not
    // the test that called it, and the recorded failure names the missing row.
    void seleccionar(const QString& nombre) {
        QTreeWidgetItem* f = fila(nombre);
        ASSERT_NE(f, nullptr) << nombre.toStdString();
        w_->lv->setCurrentItem(f);
    }
    void dobleClic(const QString& nombre) {
        QTreeWidgetItem* f = fila(nombre);
        ASSERT_NE(f, nullptr) << nombre.toStdString();
        // An item view gets its mouse events through its viewport, and visualItemRect() is in
        // viewport coordinates, so the click goes there and not to the tree widget itself.
        QTest::mouseDClick(w_->lv->viewport(), Qt::LeftButton, {}, w_->lv->visualItemRect(f).center());
    }
    // The notice of a finished transfer: shown without waiting; accepted here.
    QString aceptarAviso() {
        // The marker text makes a missing notice fail the caller's comparison with a readable
        // message. cargada() is asked first, so that instance() is used only for a box that is
        // already loaded.
        if (!FrmMsgBox::cargada() || !FrmMsgBox::instance()->isVisible()) return QStringLiteral("<sin aviso>");
        FrmMsgBox* aviso = FrmMsgBox::instance();
        const QString texto = aviso->LblMensaje->text();
        EXPECT_EQ(aviso->Espera, 0);
        EXPECT_EQ(aviso->CmdAceptar->text(), QStringLiteral("&Aceptar"));
        QTest::mouseClick(aviso->CmdAceptar, Qt::LeftButton);
        return texto;
    }
    // Opened anew for each check, so that no check relies on an object made before the window
    // wrote its settings.
    IniFile ajustes() const { return IniFile(DataFolder::file(QStringLiteral("QX000PR.INI"))); }
    // Path on the server's side of a transfer; local() gives the client's side. Comparing the two
    // files shows what was really sent, whatever the window says.
    QString enServidor(const QString& ruta) const { return QDir(server_.root()).filePath(ruta); }
    QString local(const QString& nombre) const { return QDir(tmp_.path()).filePath(nombre); }

    // Members are destroyed in reverse order: the environment first, then the folder that its
    // variables point into, and the server last.
    FtpServer server_;
    QTemporaryDir tmp_;
    ScopedEnvironment env_;
    // Comes from frmMainFTP::mostrar(); the fixture closes it and never deletes it.
    frmMainFTP* w_ = nullptr;
};

// One long session, where each step starts from the state the last one left: a refused login, a
// good one, a walk through the folders, the saved settings, and a second opening that reads them.
TEST_F(FrmMainFtpTest, ConectaPorTlsListaLasFilasYRecorreCarpetas) {
    arrancar(true);
    // Made before the login, so the first listing already holds them.
    ASSERT_TRUE(QDir(server_.root()).mkpath("sub/interna"));
    escribirArchivo(enServidor("leeme.txt"), "hola");
    escribirArchivo(enServidor("sub/dentro.bin"), binario(300));
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("No Conectado."));
    EXPECT_TRUE(w_->optPassive->isChecked());  // what the session does
    EXPECT_TRUE(w_->optBin->isChecked());

    escribirLogin(QStringLiteral("mala"));
    // Queued before the click because the message box is raised and answered while mouseClick() is
    // still running.
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("No se pudo conectar"));
    EXPECT_EQ(answers.last().title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(answers.last().style, Dialogs::Critical);
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("No Conectado."));

    escribirLogin();
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    EXPECT_TRUE(w_->windowTitle().startsWith(QStringLiteral("Conectado a 127.0.0.1 como caja a la hora: "))) << w_->windowTitle().toStdString();
    EXPECT_EQ(w_->TxtDir->text(), QStringLiteral("/"));
    // value(0) gives an empty string for an empty list, so a failed listing stops the test here
    // instead of reading out of range.
    ASSERT_EQ(filas().value(0), QStringLiteral(".."));
    EXPECT_EQ(despuesDeArriba(), (QSet<QString>{"sub", "leeme.txt"}));
    QTreeWidgetItem* sub = fila("sub");
    ASSERT_NE(sub, nullptr);
    // A folder shows this marker in the size column and leaves the other two columns blank.
    EXPECT_EQ(sub->text(1), QStringLiteral("< DIRECTORIO >"));
    EXPECT_EQ(sub->text(2), QString());
    EXPECT_EQ(sub->text(3), QString());
    QTreeWidgetItem* leeme = fila("leeme.txt");
    ASSERT_NE(leeme, nullptr);
    // The size in bytes: "hola" is 4.
    EXPECT_EQ(leeme->text(1), QStringLiteral("4"));
    EXPECT_EQ(leeme->text(3), QStringLiteral(" -  -  -  -  N  -  -  -  - "));
    // The server runs on this machine, so the time of its file on disk is the one the row must
    // show, to the second.
    EXPECT_EQ(leeme->text(2), QFileInfo(enServidor("leeme.txt")).lastModified().toString("dd/MM/yyyy HH:mm:ss"));

    dobleClic("sub");
    EXPECT_EQ(w_->TxtDir->text(), QStringLiteral("/sub"));
    EXPECT_EQ(filas().value(0), QStringLiteral(".."));
    EXPECT_EQ(despuesDeArriba(), (QSet<QString>{"interna", "dentro.bin"}));
    // From "/sub" the ".." row leads back to "/".
    dobleClic("..");
    EXPECT_EQ(w_->TxtDir->text(), QStringLiteral("/"));
    // Empty space: only a refresh.
    QTest::mouseDClick(w_->lv->viewport(), Qt::LeftButton, {}, QPoint(5, w_->lv->viewport()->height() - 3));
    EXPECT_EQ(w_->TxtDir->text(), QStringLiteral("/"));
    // Enter on a folder that does not exist leaves everything as it was.
    w_->TxtDir->setText(QStringLiteral("/no-existe"));
    QTest::keyClick(w_->TxtDir, Qt::Key_Return);
    // Still the listing of the root: "..", "sub" and "leeme.txt".
    EXPECT_EQ(filas().size(), 3);

    // The settings remember server and user; the password only encrypted.
    const QString seccion = frmMainFTP::SeccionAjustes();
    EXPECT_EQ(ajustes().read(seccion, "Server"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ajustes().read(seccion, "User"), kUsuario);
    const QString guardada = ajustes().read(seccion, "Password");
    EXPECT_TRUE(guardada.startsWith(QStringLiteral("enc1:"))) << guardada.toStdString();
    // Searches the raw bytes of the whole file, so a clear copy of the password under another key
    // would be found too.
    EXPECT_FALSE(leerArchivo(DataFolder::file(QStringLiteral("QX000PR.INI"))).contains(kClave.toUtf8()));

    QTest::mouseClick(w_->cmdDisconnect, Qt::LeftButton);
    // After a disconnection the title has no full stop, unlike the "No Conectado." of a window
    // that has not connected yet.
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("No Conectado"));
    EXPECT_EQ(w_->lv->topLevelItemCount(), 0);

    // A new opening reads the settings back, the password decrypted.
    w_->close();
    // No event loop runs here, so pending deferred deletions are delivered by hand; the closed
    // window has to be gone before mostrar() is asked for a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w_ = frmMainFTP::mostrar();
    EXPECT_EQ(w_->txtServer->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w_->txtPassword->text(), kClave);
}

// Connects three times to a server without TLS: refused by the operator, allowed, and then allowed
// from memory.
TEST_F(FrmMainFtpTest, UnServidorSinTlsSeRechazaHastaQueSeLoPermite) {
    arrancar(false);
    escribirLogin();
    // Answers are used in order: No to the question about the unencrypted connection, then OK to
    // the failure notice that follows.
    answers.answer(Dialogs::No);
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    // An ASSERT, since the next lines index both entries.
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("sin cifrar"))) << answers.shown()[0].text.toStdString();
    // The mask keeps the low three bits, which hold the set of buttons, so an icon added to the
    // style does not matter.
    EXPECT_EQ(answers.shown()[0].style & 7, Dialogs::YesNo);
    EXPECT_EQ(answers.shown()[1].text, QStringLiteral("No se pudo conectar"));
    EXPECT_FALSE(w_->sesion().conectado());
    // A refused connection must not leave the password in the settings.
    EXPECT_FALSE(ajustes().contains(frmMainFTP::SeccionAjustes(), "Password"));

    // One answer is enough this time: a connection that succeeds shows no notice.
    answers.answer(Dialogs::Yes);
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    EXPECT_TRUE(w_->sesion().conectado());
    EXPECT_TRUE(w_->windowTitle().startsWith(QStringLiteral("Conectado a ")));
    EXPECT_TRUE(ajustes().contains(frmMainFTP::SeccionAjustes(), "Password")) << "saved once the connection is made";

    // Remembered: the next connection asks nothing.
    QTest::mouseClick(w_->cmdDisconnect, Qt::LeftButton);
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    EXPECT_TRUE(w_->sesion().conectado());
    // shown() counts from the start of the test: two dialogs in the first attempt, one in the
    // second and none in the third.
    EXPECT_EQ(answers.shown().size(), 3u);
}

TEST_F(FrmMainFtpTest, RenombraBorraConConfirmacionYCreaCarpetas) {
    arrancar(true);
    escribirArchivo(enServidor("viejo.txt"), "x");
    ASSERT_TRUE(QDir(server_.root()).mkdir("vacia"));
    escribirLogin();
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(w_->sesion().conectado());

    // Rename, delete and download ignore ".." and (rename, download) folders.
    seleccionar("..");
    // Called directly, because a click on a disabled button does nothing and would not show that
    // the handler itself turns these rows away.
    w_->cmdRename_Click();
    w_->cmdDelete_Click();
    seleccionar("vacia");
    w_->cmdRename_Click();
    // Not even a question came up, neither for a name nor for a confirmation.
    EXPECT_TRUE(answers.shown().empty());

    seleccionar("viejo.txt");
    // The blanks around the name must be trimmed before it reaches the server, as the check for
    // "nuevo.txt" on disk shows.
    answers.answerInput(QStringLiteral("  nuevo.txt "));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdRename, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("Se ha renombrado al archivo correctamente"));
    EXPECT_TRUE(QFile::exists(enServidor("nuevo.txt")));
    EXPECT_NE(fila("nuevo.txt"), nullptr);

    seleccionar("nuevo.txt");
    // A No is the end of it: the file stays and no result is reported, so only this one answer is
    // queued.
    answers.answer(Dialogs::No);
    QTest::mouseClick(w_->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("Esta usted seguro que desea eliminarnuevo.txt?"));
    EXPECT_EQ(answers.last().title, QStringLiteral("Delete?"));
    EXPECT_TRUE(QFile::exists(enServidor("nuevo.txt")));
    // Yes to the question, then OK to the notice with the result.
    answers.answer(Dialogs::Yes);
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("El Archivo nuevo.txt fue eliminado correctamente."));
    EXPECT_FALSE(QFile::exists(enServidor("nuevo.txt")));

    // The same button removes a folder; the question comes first here too, and the result has its
    // own wording.
    seleccionar("vacia");
    answers.answer(Dialogs::Yes);
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("El directorio vacia fue eliminado correctamente"));
    EXPECT_FALSE(QFileInfo::exists(enServidor("vacia")));

    answers.answerInput(QStringLiteral("nueva"));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdCreateDir, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("El Directorio nueva fue creado correctamente"));
    EXPECT_EQ(answers.last().style, Dialogs::Information);
    EXPECT_TRUE(QFileInfo(enServidor("nueva")).isDir());
    EXPECT_EQ(fila("nueva")->text(1), QStringLiteral("< DIRECTORIO >"));

    // The server refuses a folder that exists: its own answer is shown.
    answers.answerInput(QStringLiteral("nueva"));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdCreateDir, Qt::LeftButton);
    // FTP replies that begin with 5 are permanent refusals; only that digit is checked, since the
    // rest of the wording belongs to the server.
    EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("5"))) << answers.last().text.toStdString();
    // An empty or cancelled name does nothing.
    answers.answerInput(QStringLiteral("   "));
    answers.answerInput(std::nullopt);
    QTest::mouseClick(w_->cmdCreateDir, Qt::LeftButton);
    QTest::mouseClick(w_->cmdCreateDir, Qt::LeftButton);
    // Two dialogs for the rename, one for the refused deletion, two for each of the two deletions
    // carried out, two for each of the two folder creations, and one for each of the last two name
    // prompts: 2 + 1 + 4 + 4 + 2 = 13.
    EXPECT_EQ(answers.shown().size(), 13u);
}

// Moves the same bytes up and down and looks at the windows in the middle of each transfer, not
// only at its end.
TEST_F(FrmMainFtpTest, SubeYBajaArchivosIgualesMostrandoElProgreso) {
    arrancar(true);
    escribirLogin();
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(w_->sesion().conectado());
    // 307217 bytes, which is not a multiple of 255, so the transfer ends in a short step.
    const QByteArray datos = binario(300 * 1024 + 17);
    escribirArchivo(local("origen.bin"), datos);

    // During the transfer: the progress shows and every command waits.
    int eventos = 0;
    bool comandosActivos = false;
    bool msgVisible = false;
    bool recepcionVisible = false;
    // Runs while the click that started the transfer has not returned yet, the only time when the
    // progress windows can be seen. The connection lasts beyond the first upload, so later
    // transfers add to the same variables.
    QObject::connect(&w_->sesion(), &cFTP::FileTransferProgress, w_, [&](qint64, qint64) {
        ++eventos;
        // The flags gather with "or": a single event with a command enabled is enough to fail the
        // test, and a single sight of a window is enough to count it as shown.
        comandosActivos = comandosActivos || w_->cmdDownload->isEnabled() || w_->cmdConnect->isEnabled() || w_->lv->isEnabled();
        msgVisible = msgVisible || FrmMsg::instance()->isVisible();
        recepcionVisible = recepcionVisible || FrmNotificacionRecepcioon::instance()->isVisible();
        EXPECT_TRUE(w_->pb->isVisible());
    });
    answers.answerFile(local("origen.bin"));
    QTest::mouseClick(w_->cmdUpload, Qt::LeftButton);
    EXPECT_TRUE(aceptarAviso().startsWith(QStringLiteral("Subida de archivos completa en ")));
    EXPECT_EQ(leerArchivo(enServidor("origen.bin")), datos);
    // 307217 / 255 gives 1204 whole steps with 197 bytes over, so 1205 events.
    EXPECT_EQ(eventos, datos.size() / 255 + 1);
    EXPECT_FALSE(comandosActivos);
    EXPECT_TRUE(msgVisible);
    EXPECT_FALSE(recepcionVisible);
    EXPECT_FALSE(FrmMsg::instance()->isVisible());
    EXPECT_FALSE(w_->pb->isVisible());
    EXPECT_TRUE(w_->cmdDownload->isEnabled());
    // The bar never reaches its end: the last event carries the size twice and is skipped.
    EXPECT_EQ(w_->pb->maximo(), datos.size());
    // valorPedido() is the value as it was asked for, while value() may be scaled or lag behind.
    EXPECT_LT(w_->pb->valorPedido(), datos.size());
    EXPECT_EQ(FrmMsg::instance()->pb->maximo(), datos.size());

    // Download with the server's messages hidden: the reception window shows the progress.
    w_->chkOcultarMsg->click();
    EXPECT_TRUE(w_->sesion().OcultarMsg());
    // Needed because the flags only ever turn true. comandosActivos is left alone: it was false
    // after the upload, so its next check covers the download.
    msgVisible = recepcionVisible = false;
    eventos = 0;
    seleccionar("origen.bin");
    answers.answerFile(local("bajado.bin"));
    QTest::mouseClick(w_->cmdDownload, Qt::LeftButton);
    EXPECT_TRUE(aceptarAviso().startsWith(QStringLiteral("Bajada completada en ")));
    EXPECT_EQ(leerArchivo(local("bajado.bin")), datos);
    EXPECT_TRUE(recepcionVisible);
    EXPECT_FALSE(msgVisible);
    EXPECT_FALSE(comandosActivos);

    // An upload with hidden messages writes the megabytes into the reception window.
    answers.answerFile(local("origen.bin"));
    w_->cmdUpload_Click();
    aceptarAviso();
    // 307217 / 1048576 is 0.293; the text has two decimals, a decimal comma and no zero before it.
    EXPECT_EQ(FrmNotificacionRecepcioon::instance()->LblProgreso->text(), QStringLiteral(",29 de ,29 MB"));

    // A double click on a file downloads it.
    answers.answerFile(local("doble.bin"));
    dobleClic("origen.bin");
    EXPECT_TRUE(aceptarAviso().startsWith(QStringLiteral("Bajada completada en ")));
    EXPECT_EQ(leerArchivo(local("doble.bin")), datos);
}

// Two rules about leftovers: a cancelled dialog must not reuse the file chosen before, and a
// failure must not repeat the text of an earlier one.
TEST_F(FrmMainFtpTest, UnDialogoCanceladoNoTransfiereNadaYCadaFalloDiceElSuyo) {
    arrancar(true);
    escribirArchivo(enServidor("a.bin"), binario(1000));
    escribirLogin();
    QTest::mouseClick(w_->cmdConnect, Qt::LeftButton);
    ASSERT_TRUE(w_->sesion().conectado());

    // A first upload chooses a file; the next dialogs are cancelled: nothing moves.
    escribirArchivo(local("primero.bin"), binario(10));
    answers.answerFile(local("primero.bin"));
    QTest::mouseClick(w_->cmdUpload, Qt::LeftButton);
    aceptarAviso();
    // Taken off the server so that its return would betray a cancelled dialog that sent the
    // remembered file again.
    ASSERT_TRUE(QFile::remove(enServidor("primero.bin")));
    answers.answerFile(std::nullopt);
    QTest::mouseClick(w_->cmdUpload, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(enServidor("primero.bin")));
    seleccionar("a.bin");
    answers.answerFile(std::nullopt);
    QTest::mouseClick(w_->cmdDownload, Qt::LeftButton);
    EXPECT_FALSE(FrmMsgBox::cargada() && FrmMsgBox::instance()->isVisible());
    // The notice of the first upload is a FrmMsgBox window and does not count among the scripted
    // dialogs.
    EXPECT_EQ(answers.shown().size(), 3u);  // the three file dialogs, and nothing more

    // An earlier failure leaves its text; a download of a file gone from the server says its own.
    ASSERT_TRUE(QDir(server_.root()).mkdir("a-dir"));
    answers.answerInput(QStringLiteral("a-dir"));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdCreateDir, Qt::LeftButton);  // exists: the server refuses
    const QString anterior = answers.last().text;
    EXPECT_FALSE(anterior.isEmpty());
    // Removed after the listing was read: the row is still there to be selected, but the file
    // behind it is gone.
    ASSERT_TRUE(QFile::remove(enServidor("a.bin")));
    seleccionar("a.bin");
    answers.answerFile(local("b.bin"));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(w_->cmdDownload, Qt::LeftButton);
    EXPECT_NE(answers.last().text, anterior);
    EXPECT_EQ(answers.last().text, QStringLiteral("No se pudo bajar el archivo a.bin: no está en el servidor o está vacío."));
    // A failed download must not leave a local file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(local("b.bin")));
}

}  // namespace

namespace {

TEST(BarraProgreso, DibujaPocasVecesYSiempreSusExtremos) {
    BarraProgreso barra;
    int dibujos = 0;
    // valueChanged is emitted only when the value really changes, so it counts the redraws and not
    // the calls to setValor().
    QObject::connect(&barra, &QProgressBar::valueChanged, [&dibujos] { ++dibujos; });
    const qint64 total = 20LL * 1024 * 1024;
    barra.setRango(0, total);
    barra.setValor(0);
    // 82241 calls, the last one with 20971455, which is 65 short of the total of 20971520.
    for (qint64 v = 255; v < total; v += 255) barra.setValor(v);
    EXPECT_LE(dibujos, 1001);  // at most one per thousandth, and fewer while they come fast
    EXPECT_EQ(barra.valorPedido(), total - total % 255);
    // The end must be drawn even when it comes right after values that were skipped.
    barra.setValor(total);
    EXPECT_EQ(barra.value(), barra.maximum());
    // Past 2 GB the bar's range is scaled, and the ends still meet.
    barra.setRango(0, 5LL * 1024 * 1024 * 1024);
    barra.setValor(5LL * 1024 * 1024 * 1024);
    EXPECT_EQ(barra.value(), barra.maximum());
    // Without this, a bar stuck at 0 of 0 would pass the comparison above.
    EXPECT_GT(barra.maximum(), 0);
}

}  // namespace
