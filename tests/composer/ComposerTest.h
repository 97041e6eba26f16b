#pragma once
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "commontools/Credentials.h"
#include "composer/FrmEnviarAlternativo.h"
#include "composer/FrmEnviarAlternativoEstado.h"
#include "composer/RegistroComposer.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/SmtpServer.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailin/MimeParser.h"

// A fresh database with the session open on it (login user = the database name, application
// user "ana"), the composer's state as in a new process, the composer registered, the server's
// clock fixed, and one SMTP server for the suite (its test CA trusted).
class ComposerTest : public SesionDatabaseTest {
protected:
    static inline const QString kUsuarioSmtp = QStringLiteral("ventas@taller.com.ar");
    static inline const QString kClaveSmtp = QStringLiteral("Clave-SMTP-9");
    static inline const QDateTime kAhora{QDate(2024, 3, 5), QTime(10, 20, 30)};

    static void SetUpTestSuite() {
        servidor_ = new SmtpServer;
        iniciado_ = servidor_->start(kUsuarioSmtp, kClaveSmtp);
    }
    static void TearDownTestSuite() {
        delete servidor_;
        servidor_ = nullptr;
    }

    void SetUp() override {
        SesionDatabaseTest::SetUp();
        BUZON_REQUIRE_SERVER(iniciado_, *servidor_);
        servidor_->takeReceived();
        entorno.set("BUZON_CA_FILE", servidor_->caFile().toUtf8());
        sesion.UsuarioLogeado = QStringLiteral("ana");
        FrmEnviarAlternativoEstado::instance().reiniciar();
        EstadoCorreo::instance().reiniciar();
        FrmHistoricoEstado::instance().reiniciar();
        Clock::setFixed(kAhora);
        Registro::reiniciar();
        RegistrarComposer();
    }
    void TearDown() override {
        descargar();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmEnviarAlternativoEstado::instance().reiniciar();
        EstadoCorreo::instance().reiniciar();
        FrmHistoricoEstado::instance().reiniciar();
        Registro::reiniciar();
        SesionDatabaseTest::TearDown();
    }

    // The company's account as the settings window writes it: the preset, 127.0.0.1 as the
    // host of "Otro", the port, the password encoded.
    void configurarCuenta(quint16 puerto, const QString& clave = kClaveSmtp, const QString& preset = QStringLiteral("Otro")) {
        guardar(QStringLiteral("eMail_Server"), preset);
        guardar(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
        guardar(QStringLiteral("eMail_puerto"), puerto ? QString::number(puerto) : QString());
        guardar(QStringLiteral("eMail_Usuario"), kUsuarioSmtp);
        guardar(QStringLiteral("eMail_Password"), CommonTools::EncodeText(clave));
        guardar(QStringLiteral("eMail_Nombre"), QStringLiteral("Taller Pérez"));
    }
    void guardar(const QString& clave, const QString& valor, const QString& aux = QString()) {
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), {clave.toUpper()});
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES (?, 'DATOS', ?, ?)"),
               {clave.toUpper(), valor, aux.isEmpty() ? QVariant() : QVariant(aux)});
    }

    // The composer as a caller opens it, through the registry.
    static FrmEnviarAlternativo* abrir(const Registro::PedidoRedaccion& pedido) {
        EXPECT_TRUE(Registro::redactor().abrir);
        QWidget* w = Registro::redactor().abrir(pedido);
        EXPECT_NE(w, nullptr);
        return qobject_cast<FrmEnviarAlternativo*>(w);
    }
    static Registro::PedidoRedaccion nuevo() {
        Registro::PedidoRedaccion p;
        p.modo = Registro::PedidoRedaccion::Nuevo;
        p.cuentaLista = QStringLiteral("Todas");
        return p;
    }
    static void descargar() {
        FrmEnviarAlternativo::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget>
    static T* control(QWidget* w, const char* nombre) {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // Replaces a field's text as a person does: select all, type over it.
    static void escribir(QWidget* w, const char* nombre, const QString& texto) {
        QWidget* box = control(w, nombre);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, texto);
    }
    // F2 pressed where the person is typing.
    static void enviarConF2(QWidget* w, const char* campo = "TxtFields_2") { QTest::keyClick(control(w, campo), Qt::Key_F2); }

    QList<ReceivedMail> recibidos() { return servidor_->takeReceived(); }
    static ParsedMessage leer(const ReceivedMail& mail) { return MimeParser::parse(mail.content); }
    int enviadas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E'")).toInt(); }

    static SmtpServer* servidor_;
    static bool iniciado_;
    ScopedEnvironment entorno;
    QTemporaryDir archivos;
};

inline SmtpServer* ComposerTest::servidor_ = nullptr;
inline bool ComposerTest::iniciado_ = false;
