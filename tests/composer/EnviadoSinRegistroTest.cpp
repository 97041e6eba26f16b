// A message the server took whose record the database does not take (another workstation holds
// it and the person gives the wait up; a full disk): the composer tells it went, is never taken
// for a send that did not happen, keeps the record and writes it once the database takes it,
// and sends the message again only when the person says so.
#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>

#include "ComposerTest.h"
#include "composer/RegistrarComposer.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "mail_send/RegistrosPendientes.h"

namespace {

class EnviadoSinRegistroTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        configurarCuenta(servidor_->starttlsPort());
        RegistrosPendientes::instance().intervaloMs = 50;
        seed(
            "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, Asunto) VALUES ('U-1', 'R', "
            "'TXT', 'ventas@taller.com.ar', 'C-1', 'Pedido')");
    }
    // The session's connection may not grow the file past what it holds now: the disk is full
    // for it, whatever it writes that needs a page more.
    void llenarDisco() {
        const int paginas = scalar(QStringLiteral("PRAGMA page_count")).toInt();
        sesion.ConexionPrincipal().Run(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas));
    }
    void liberarDisco() { sesion.ConexionPrincipal().Run(QStringLiteral("PRAGMA max_page_count = 1073741823")); }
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
    void esperarLoPendiente() {
        EXPECT_TRUE(esperarQue([] { return RegistrosPendientes::instance().cuantos() == 0; }, 60000));
    }
    void comprobarAviso(const char* por) {
        ASSERT_FALSE(answers.shown().empty());
        const QString aviso = answers.last().text;
        EXPECT_TRUE(aviso.startsWith("El mensaje se envió, pero no se pudo completar:")) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(por))) << aviso.toStdString();
        EXPECT_EQ(answers.last().style & 0x70, Dialogs::Exclamation);
    }
};

// A reply: told as sent, its window gone as after any reply sent (no F2 left to send it twice),
// its record and the answered mark written once the other workstation lets go or the disk has
// room.
TEST_F(EnviadoSinRegistroTest, UnaRespuestaSinRegistroSeDaPorEnviadaYSuRegistroSeGrabaDespues) {
    struct Caso {
        const char* nombre;
        bool bloqueo;     // another program holds the lock, and the person gives the wait up
        const char* por;  // what the box says of why
    };
    const Caso casos[] = {
        {"Cancelar on the wait", true, "Se dejó de esperar a la base de datos"},
        {"a full disk", false, "full"},
    };
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    int enviadasAntes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        answers.reset();
        seed("UPDATE V_MA_EMAILMOV SET ContestadoPor = NULL WHERE UIDL = 'U-1'");
        FrmEnviarAlternativo* w = abrir(respuesta());
        ASSERT_NE(w, nullptr);
        if (c.bloqueo)
            ASSERT_TRUE(otro.tomar());
        else
            llenarDisco();
        answers.answer(Dialogs::OK);
        QTest::keyClick(control(w, "TxtFields_2"), Qt::Key_F2);
        if (c.bloqueo) dejarDeEsperar(w);
        esperarEnvioDeLaVentana();

        EXPECT_EQ(recibidos().size(), 1);
        ASSERT_EQ(answers.shown().size(), 1u) << "one box: the message went, and what is not written yet";
        comprobarAviso(c.por);
        EXPECT_TRUE(FrmEnviarAlternativoEstado::instance().Enviado);
        EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "a reply sent unloads its window";
        EXPECT_EQ(enviadas(), enviadasAntes) << "nothing written yet";
        EXPECT_EQ(RegistrosPendientes::instance().cuantos(), 1);

        if (c.bloqueo)
            EXPECT_TRUE(otro.soltar());
        else
            liberarDisco();
        esperarLoPendiente();
        EXPECT_EQ(enviadas(), ++enviadasAntes);
        EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), name);
        EXPECT_EQ(
            scalar("SELECT IdConversacion FROM V_MA_EMAILMOV WHERE Tipo = 'E' ORDER BY ID DESC LIMIT 1").toString(),
            "C-1");
        EXPECT_TRUE(scalar("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'E' ORDER BY ID DESC LIMIT 1")
                        .toString()
                        .contains("Su pedido sale mañana."));
    }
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
    const auto archivos = [] {
        return QDir(RegistrosPendientes::carpeta()).entryList({QStringLiteral("*.json")}, QDir::Files);
    };
    EXPECT_EQ(archivos().size(), 1);

    EXPECT_EQ(RegistrosPendientes::instance().intentarAlSalir(), 1) << "one sent message left to record";
    RegistrosPendientes::instance().olvidar();  // the program ends
    EXPECT_EQ(archivos().size(), 1);
    EXPECT_TRUE(otro.soltar());

    RegistrosPendientes::instance().intervaloMs = 50;
    RegistrosPendientes::instance().recuperar();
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
