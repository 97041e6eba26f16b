// A message the server took whose record the database does not take (another workstation holds
// it and the person gives the wait up; a full disk): the composer tells it went, is never taken
// for a send that did not happen, keeps the record (and says so only when its file is kept) and
// writes it once the database takes it, with the sender and time of the send, and sends the
// message again only when the person says so.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <optional>

#include "ComposerTest.h"
#include "composer/RegistrarComposer.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/SmallDisk.h"
#include "mail_send/RegistrosPendientes.h"

namespace {

class EnviadoSinRegistroTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        configurarCuenta(servidor_->starttlsPort());
        KeptWrites::instance().firstPauseMs = 50;
        seed(
            "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, Asunto) VALUES ('U-1', 'R', "
            "'TXT', 'ventas@taller.com.ar', 'C-1', 'Pedido')");
    }
    // The data folder (the database, the credentials' key, the kept files) moved onto `disco`, a
    // small file system.
    void datosEn(SmallDisk& disco) {
        const QDir origen = QFileInfo(DataAccess::embeddedPath(name)).dir();
        sesion.ConexionPrincipal().Disconnect();
        db.Disconnect();
        for (const QString& archivo : origen.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(origen.filePath(archivo), QDir(disco.path()).filePath(archivo)))
                << archivo.toStdString();
        entorno.set("BUZON_DATOS", disco.path().toUtf8());
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(sesion.ConexionPrincipal().Connect());
    }
    // Fills `disco` to its last byte with a file of its own; removing it makes the room again.
    static QString llenar(SmallDisk& disco) {
        const QString relleno = QDir(disco.path()).filePath(QStringLiteral("relleno"));
        QFile f(relleno);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (const int bloque : {64 * 1024, 4096, 512, 1}) {
            const QByteArray bytes(bloque, 'x');
            while (f.write(bytes) == bytes.size()) {}
        }
        return relleno;
    }
    QString carpeta() { return KeptWrites::folderOf(sesion.ConexionPrincipal()); }
    QStringList archivos(const QString& filtro = QStringLiteral("*.json")) {
        return QDir(carpeta()).entryList({filtro}, QDir::Files);
    }
    static Registro::PedidoRedaccion respuesta() {
        Registro::PedidoRedaccion p;
        p.modo = Registro::PedidoRedaccion::Responder;
        p.cuerpo = Registro::PedidoRedaccion::Texto;
        // Longer than a page of the file: its row needs pages the full disk does not give.
        p.texto = QStringLiteral("Su pedido sale mañana. ").repeated(400);
        p.uidl = QStringLiteral("U-1");
        p.cuentaLista = QStringLiteral("Todas");
        p.para = QStringLiteral("cliente@example.com");
        p.asunto = QStringLiteral("Pedido");
        return p;
    }
    static void dejarDeEsperar(QWidget* w) {
        ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) != nullptr; }, 60000)) << "the record waits its turn";
        cancelarEspera(esperaDeEscritura(w));
    }
    // F2 while `otro` holds the database, and "Cancelar" on the record's wait: the message goes,
    // and the box says what is not written yet.
    void enviarYDejarDeEsperar(FrmEnviarAlternativo* w, OtroProgramaEnLaBase& otro) {
        ASSERT_TRUE(otro.tomar());
        answers.answer(Dialogs::OK);
        QTest::keyClick(control(w, "TxtFields_2"), Qt::Key_F2);
        dejarDeEsperar(w);
        esperarEnvioDeLaVentana();
        EXPECT_EQ(recibidos().size(), 1);
        comprobarAviso("Se dejó de esperar a la base de datos");
    }
    // Until nothing is kept, in memory or in a file (a file is read off the window's thread).
    void esperarLoPendiente() {
        EXPECT_TRUE(esperarQue([this] { return KeptWrites::instance().count() == 0 && archivos().isEmpty(); }, 60000));
    }
    void comprobarAviso(const char* por) {
        ASSERT_FALSE(answers.shown().empty());
        const QString aviso = answers.last().text;
        EXPECT_TRUE(aviso.startsWith("El mensaje se envió, pero no se pudo completar:")) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(por))) << aviso.toStdString();
        EXPECT_EQ(answers.last().style & 0x70, Dialogs::Exclamation);
    }

    std::optional<SmallDisk> disco;  // outlives the test's connections, which TearDown closes
};

// A reply: told as sent, its window gone as after any reply sent (no F2 left to send it twice),
// its record and the answered mark written once the other workstation lets go.
TEST_F(EnviadoSinRegistroTest, UnaRespuestaSinRegistroSeDaPorEnviadaYSuRegistroSeGrabaDespues) {
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    FrmEnviarAlternativo* w = abrir(respuesta());
    ASSERT_NE(w, nullptr);
    enviarYDejarDeEsperar(w, otro);
    if (HasFatalFailure()) return;
    ASSERT_EQ(answers.shown().size(), 1u) << "one box: the message went, and what is not written yet";
    EXPECT_TRUE(answers.last().text.contains("cliente@example.com («RE:Pedido»)")) << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().text.contains("se grabará cuando la base de datos lo permita"));
    EXPECT_TRUE(FrmEnviarAlternativoEstado::instance().Enviado);
    EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "a reply sent unloads its window";
    EXPECT_EQ(enviadas(), 0) << "nothing written yet";
    EXPECT_EQ(KeptWrites::instance().count(), 1);

    EXPECT_TRUE(otro.soltar());
    esperarLoPendiente();
    EXPECT_EQ(enviadas(), 1);
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), name);
    EXPECT_EQ(scalar("SELECT IdConversacion FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString(), "C-1");
    EXPECT_EQ(scalar("SELECT Usuario FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString(), "ana");
    EXPECT_TRUE(
        scalar("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString().contains("Su pedido sale mañana."));
    EXPECT_TRUE(recibidos().isEmpty());
}

// The data folder's disk is full when a reply goes: neither the row nor its kept file fit, and
// the box says so without promising anything (no empty file counted on). Room comes back while
// another workstation holds the database: the record gets its file, and the close names it as
// written at the next start. That start, with another user logged in and another day, writes the
// row once, with the sender and time of the send, and a further start writes nothing.
TEST_F(EnviadoSinRegistroTest, UnDiscoLlenoNoPrometeNadaYLaFilaSeGrabaUnaVezConSuRemitenteAlVolver) {
    disco.emplace(8 * 1024 * 1024);
    BUZON_REQUIRE_SERVER(disco->mounted(), *disco);
    datosEn(*disco);
    if (HasFatalFailure()) return;
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    FrmEnviarAlternativo* w = abrir(respuesta());
    ASSERT_NE(w, nullptr);
    const QString relleno = llenar(*disco);
    answers.answer(Dialogs::OK);
    QTest::keyClick(control(w, "TxtFields_2"), Qt::Key_F2);
    esperarEnvioDeLaVentana();

    EXPECT_EQ(recibidos().size(), 1);
    ASSERT_EQ(answers.shown().size(), 1u);
    comprobarAviso("ni se pudo guardar para grabarlo después");
    EXPECT_TRUE(answers.last().text.contains("cliente@example.com («RE:Pedido»)")) << answers.last().text.toStdString();
    EXPECT_FALSE(answers.last().text.contains("se grabará")) << "nothing promised";
    EXPECT_TRUE(archivos(QStringLiteral("*")).isEmpty()) << "no empty file counted on";
    EXPECT_EQ(KeptWrites::instance().count(), 1) << "tried again while the program runs";
    EXPECT_EQ(enviadas(), 0);

    // Room again, the database held elsewhere: at the close the record is in its file.
    ASSERT_TRUE(otro.tomar());
    ASSERT_TRUE(QFile::remove(relleno));
    const KeptWrites::Left quedan = KeptWrites::instance().tryAtExit();
    EXPECT_EQ(quedan.inFiles, QStringList{"el mensaje enviado a cliente@example.com («RE:Pedido»)"});
    EXPECT_TRUE(quedan.lost.isEmpty());
    EXPECT_EQ(archivos().size(), 1);
    EXPECT_EQ(enviadas(), 0);
    KeptWrites::instance().forget();  // the program ends
    ASSERT_TRUE(otro.soltar());

    // The next start: another user, another day.
    sesion.UsuarioLogeado = QStringLiteral("beto");
    Clock::setFixed(kAhora.addDays(1));
    RegistrosPendientes::recuperar();
    esperarLoPendiente();
    ASSERT_EQ(enviadas(), 1);
    EXPECT_EQ(scalar("SELECT Usuario FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString(), "ana");
    EXPECT_EQ(scalar("SELECT FechaHora FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toDateTime(), kAhora);
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), name);
    EXPECT_TRUE(
        scalar("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString().contains("Su pedido sale mañana."));

    KeptWrites::instance().forget();
    RegistrosPendientes::recuperar();
    esperarMs(200);
    EXPECT_EQ(enviadas(), 1) << "written once";
    EXPECT_TRUE(recibidos().isEmpty());
}

// A new message, whose window stays after the send: F2 again asks first; "No" sends nothing,
// "Sí" sends it once more. Each send's record is kept until the database takes it.
TEST_F(EnviadoSinRegistroTest, UnMensajeNuevoYaEnviadoPreguntaAntesDeEnviarseOtraVez) {
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
    escribir(w, "TxtFields_2", QStringLiteral("Presupuesto"));
    enviarYDejarDeEsperar(w, otro);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());

    const QString pregunta = QStringLiteral("Este mensaje ya se envió a cliente@example.com. ¿Enviarlo otra vez?");
    answers.reset();
    answers.answer(Dialogs::No);
    enviarConF2(w);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text, pregunta);
    EXPECT_EQ(answers.last().style & 7, Dialogs::YesNo);
    EXPECT_TRUE(recibidos().isEmpty()) << "No: nothing goes out";

    EXPECT_TRUE(otro.soltar());
    esperarLoPendiente();
    EXPECT_EQ(enviadas(), 1);

    answers.reset();
    answers.answer(Dialogs::Yes);
    answers.answer(Dialogs::OK);
    enviarConF2(w);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].text, pregunta);
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    EXPECT_EQ(recibidos().size(), 1) << "Sí: once more";
    EXPECT_EQ(enviadas(), 2);
}

// The program ends while the reply's record still waits for the other workstation: the close's
// last try finds the lock, and the next run writes the record and the answered mark from the file
// the send left, then removes it; the customer gets nothing again.
TEST_F(EnviadoSinRegistroTest, UnaRespuestaSinRegistroAlSalirLaGrabaLaCorridaSiguiente) {
    RegistrarComposer();  // as every start does: it knows how to write a reply's kept record
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    FrmEnviarAlternativo* w = abrir(respuesta());
    ASSERT_NE(w, nullptr);
    enviarYDejarDeEsperar(w, otro);
    if (HasFatalFailure()) return;
    EXPECT_EQ(archivos().size(), 1);

    EXPECT_EQ(KeptWrites::instance().tryAtExit().inFiles.size(), 1) << "one sent message left to record";
    KeptWrites::instance().forget();  // the program ends
    EXPECT_EQ(archivos().size(), 1);
    EXPECT_TRUE(otro.soltar());

    RegistrosPendientes::recuperar();
    esperarLoPendiente();
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(enviadas(), 1);
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), name);
    EXPECT_EQ(scalar("SELECT IdConversacion FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString(), "C-1");
    EXPECT_TRUE(
        scalar("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString().contains("Su pedido sale mañana."));
    EXPECT_TRUE(recibidos().isEmpty());
}

}  // namespace
