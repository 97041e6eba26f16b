// The program's jobs walked whole as a new user meets them, on a database made exactly as
// scripts/run makes it (buzon-admin crear-base, usuario, ejemplos), started through the real
// start-up and registrations, against the SMTP test server: the first start's settings window
// (a company whose SMTP login is no address), then answering a message of each stored format,
// turning a message into a work order through to the ticket-finished reply, and mail in and out
// of the company's account with the real program as the mail station on the IMAP test server.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "app/RegistrarSubsistemas.h"
#include "composer/FrmEnviarAlternativo.h"
#include "composer/FrmEnviarAlternativoEstado.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "core_ui/AbrirVentana.h"
#include "core_ui/IniciarAplicacion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorLog.h"
#include "fields/TextBoxArray.h"
#include "fixtures/DovecotServer.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedAnswerer.h"
#include "fixtures/SmtpServer.h"
#include "fixtures/VentanasDelPrograma.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/EsperaEnvio.h"
#include "mail_send/FrmConfig.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/TableroTareas.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailin/MimeParser.h"
#include "richtext/LazyTextView.h"
#include "richtext/RichTextBox.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/FrmTimerTareasEstado.h"

namespace {

const QString kClaveDemo = QStringLiteral("Clave-demo-7");
const QString kLogin = QStringLiteral("ventas");  // the company's SMTP login: no address
const QString kClaveSmtp = QStringLiteral("Clave-SMTP-3");
const QString kDe = QStringLiteral("ventas@taller.com.ar");
const QString kFirma = QStringLiteral("Saludos, Taller Demo.");
const QString kClaveImap = QStringLiteral("Clave-IMAP-5");

class CaminosDemoProgramaTest : public AnsweredTest {
protected:
    static void SetUpTestSuite() {
        servidor_ = new SmtpServer;
        iniciado_ = servidor_->start(kLogin, kClaveSmtp);
    }
    static void TearDownTestSuite() {
        delete servidor_;
        servidor_ = nullptr;
    }

    void SetUp() override {
        BUZON_REQUIRE_SERVER(iniciado_, *servidor_);
        servidor_->takeReceived();
        ASSERT_TRUE(dir.isValid());
        ReiniciarProceso(env, dir);
        env.set("BUZON_CA_FILE", servidor_->caFile().toUtf8());
        env.set("BUZON_CLAVE", kClaveDemo.toUtf8());
        // scripts/run's three commands.
        ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
        ASSERT_EQ(admin({"usuario", "demo", "demo"}, kClaveDemo.toUtf8() + "\n"), 0) << salida.constData();
        ASSERT_EQ(admin({"ejemplos", "demo"}), 0) << salida.constData();

        Costuras::instance().alDescargarBuzon = [] {};
        RegistrarSubsistemas();
        ASSERT_EQ(IniciarAplicacion(false, QStringLiteral("@Server=;@DbName=demo;@Usuario=demo;")),
                  ResultadoInicio::Listo);
        otra.Database = QStringLiteral("demo");
        ASSERT_TRUE(otra.Connect());
    }
    void TearDown() override {
        CerrarVentanasDelPrograma();
        ReiniciarProceso();
        AnsweredTest::TearDown();
    }

    int admin(const QStringList& args, const QByteArray& entrada = {}) {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(QStringLiteral(BUZON_BIN_DIR "/buzon-admin"), args);
        p.write(entrada);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        salida = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }
    QString valor(const QString& sql) {
        Recordset rs;
        otra.OpenRecordset(sql, rs);
        return rs.Eof() ? QStringLiteral("<ninguna>") : rs.Fields(0).Value().toString();
    }
    // A message the mail station collected: its row as the intake stores it.
    void recibido(const QString& uidl, const QString& status, const QString& asunto, const QString& cuerpo) {
        otra.Run(QStringLiteral(
                     "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, De, NombreDe, "
                     "Para, Asunto, Mensaje, FechaHora, Leido, Eliminado) VALUES (?, 'R', ?, ?, ?, ?, ?, ?, ?, ?, "
                     "'2026-12-14 09:00:00', 0, 0)"),
                 {uidl, status, kDe, QStringLiteral("C-") + uidl, QStringLiteral("Juan Pérez <juan@cliente.com.ar>"),
                  QStringLiteral("Juan Pérez"), kDe, asunto, cuerpo});
    }

    // The first start: the settings window, filled as the company's administrator fills it;
    // with `entrante`, also the company's inbox on that server and this workstation as the
    // mail station.
    void configurarCorreo(const DovecotServer* entrante = nullptr) {
        ASSERT_EQ(Registro::primeraVentana().elegir(), QStringLiteral("FrmConfig"));
        auto* w = qobject_cast<FrmConfig*>(Registro::abrirVentana(QStringLiteral("FrmConfig")));
        ASSERT_NE(w, nullptr);
        const auto escribir = [w](const QString& nombre, const QString& texto) {
            auto* box = w->findChild<QLineEdit*>(nombre);
            ASSERT_NE(box, nullptr) << nombre.toStdString();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, texto);
        };
        escribir(QStringLiteral("TxtFields_0"), kLogin);
        escribir(QStringLiteral("TxtFields_1"), kClaveSmtp);
        escribir(QStringLiteral("TxtFields_2"), kDe);
        escribir(QStringLiteral("TxtFields_3"), QStringLiteral("Taller Demo"));
        w->findChild<QComboBox*>(QStringLiteral("CmbServidor"))->setCurrentText(QStringLiteral("Otro"));
        escribir(QStringLiteral("txtOtroServer"), QStringLiteral("127.0.0.1"));
        escribir(QStringLiteral("TxtPuerto"), QString::number(servidor_->starttlsPort()));
        // The user's signature, which heads an HTML reply.
        w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        w->findChild<QPushButton*>(QStringLiteral("CmdMostrar"))->click();
        auto* firma = w->findChild<QTextEdit*>(QStringLiteral("RTxtFirma"));
        ASSERT_NE(firma, nullptr);
        firma->setFocus();
        QTest::keyClicks(firma, kFirma);
        if (entrante) {
            w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
            escribir(QStringLiteral("TxtImapServidor"), QStringLiteral("127.0.0.1"));
            w->findChild<QComboBox*>(QStringLiteral("CboImapSeguridad"))
                ->setCurrentIndex(2);  // the fixture's plain port
            escribir(QStringLiteral("TxtImapPuerto"), QString::number(entrante->port()));
            escribir(QStringLiteral("TxtImapUsuario"), kLogin);
            escribir(QStringLiteral("TxtImapClave"), kClaveImap);
            w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
            QTest::mouseClick(w->findChild<QCheckBox*>(QStringLiteral("ChkServerMail")), Qt::LeftButton);
        }
        w->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The mailbox, as the next start opens it, with the messages of those days listed.
    FrmHistorico* buzon(const QString& desde = QStringLiteral("01/12/2026"),
                        const QString& hasta = QStringLiteral("31/12/2026")) {
        const QString primera = Registro::primeraVentana().elegir();
        EXPECT_EQ(primera, QStringLiteral("FrmHistorico"));
        auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(primera));
        if (!w) return nullptr;
        w->TxtFD->setText(desde);
        w->TxtFH->setText(hasta);
        w->OptTodos->setChecked(true);
        w->CmdCargar->click();
        return w;
    }
    static void seleccionar(FrmHistorico* w, const QString& uidl) {
        for (int i = 0; i < w->modelo().filas(); ++i) {
            if (QString::fromUtf8(w->modelo().fila(i).uidl()) != uidl) continue;
            const QModelIndex celda = w->modelo().index(i, 2);
            w->LstTareas->scrollTo(celda);
            QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, w->LstTareas->visualRect(celda).center());
        }
    }
    // The board's row of the task named `nombre`, nullptr when it is not listed.
    static QTreeWidgetItem* enElTablero(FrmHistorico* w, const QString& nombre) {
        for (int i = 0; i < w->LstOT->topLevelItemCount(); ++i)
            if (w->LstOT->topLevelItem(i)->text(TableroTareas::ColTarea) == nombre) return w->LstOT->topLevelItem(i);
        return nullptr;
    }
    // Sends with F2 from where the person typed; the success box is answered.
    void enviar(QWidget* donde) {
        answers.answer(Dialogs::OK);
        QTest::keyClick(donde, Qt::Key_F2);
        EXPECT_TRUE(esperarEnvios());
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    }

    static inline SmtpServer* servidor_ = nullptr;
    static inline bool iniciado_ = false;
    QTemporaryDir dir;
    ScopedEnvironment env;
    DataAccess otra;
    QByteArray salida;
};

// Answering a plain-text, a rich-text and an HTML message from the message window: what the
// user types, and the original, reach the customer from the company's address.
TEST_F(CaminosDemoProgramaTest, ResponderUnMensajeDeCadaFormatoLlegaAlClienteConLoEscritoYElOriginal) {
    struct Caso {
        const char* status;
        QString cuerpo;
        const char* original;  // the original's text, as the customer reads it in the reply
    };
    const Caso casos[] = {
        {"TXT", QStringLiteral("La impresora no imprime\r\ndesde ayer"), "La impresora no imprime"},
        {"RTF", QStringLiteral("{\\rtf1\\ansi La red {\\b no anda} en el local}"), "no anda"},
        {"HTML", QStringLiteral("<html><body><p>El <b>sistema</b> no factura</p></body></html>"), "no factura"},
    };
    for (const Caso& c : casos)
        recibido(QStringLiteral("M-") + QLatin1String(c.status), QLatin1String(c.status),
                 QStringLiteral("Consulta ") + QLatin1String(c.status), c.cuerpo);
    configurarCorreo();
    FrmHistorico* w = buzon();
    ASSERT_NE(w, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const QString uidl = QStringLiteral("M-") + QLatin1String(c.status);
        seleccionar(w, uidl);
        w->cmdView->click();
        ASSERT_TRUE(FrmWbCorreo::cargada());
        bool visto = false;
        alMostrarseModal<FrmEnviarAlternativo>([&](FrmEnviarAlternativo* r) {
            visto = true;
            QWidget* donde = nullptr;
            if (QLatin1String(c.status) == QLatin1String("HTML")) {
                auto* editor = r->findChild<HtmlEditor*>(QStringLiteral("WebBrowser1"));
                EXPECT_TRUE(editor->isVisible());
                const QString texto = textoDelEditor(editor);
                EXPECT_TRUE(texto.startsWith(kFirma)) << "the signature heads the page";
                EXPECT_TRUE(texto.contains(QLatin1String(c.original)));
                EXPECT_TRUE(teclearEnEditor(editor, QStringLiteral("Ya lo revisamos. ")));
                donde = superficieDelEditor(editor);
            } else {
                auto* texto = r->findChild<RichTextBox*>(QStringLiteral("TxtMensaje"));
                EXPECT_TRUE(texto->isVisible());
                EXPECT_TRUE(texto->Text().contains(QLatin1String(c.original)));
                donde = texto;
                donde->setFocus();
                QTest::keyClick(donde, Qt::Key_Home, Qt::ControlModifier);
                QTest::keyClicks(donde, QStringLiteral("Ya lo revisamos. "));
            }
            enviar(donde);
        });
        FrmWbCorreo::instance()->CmdResponder->click();
        // An HTML message's reply opens once its page is made, off the window's thread.
        ASSERT_TRUE(esperarQue([&] { return visto; }, kEsperaMotorMs));
        const QList<ReceivedMail> mails = servidor_->takeReceived();
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0].login, kLogin);
        EXPECT_EQ(mails[0].mailFrom, kDe);
        EXPECT_EQ(mails[0].rcptTos, QStringList{"juan@cliente.com.ar"});
        const ParsedMessage m = MimeParser::parse(mails[0].content);
        EXPECT_EQ(m.senderAddress, kDe);
        EXPECT_EQ(m.senderName, "Taller Demo");
        EXPECT_EQ(m.to, "juan@cliente.com.ar");
        EXPECT_EQ(m.subject, QStringLiteral("RE:Consulta ") + QLatin1String(c.status));
        EXPECT_TRUE(m.htmlBody.contains(QLatin1String("Ya lo revisamos."))) << m.htmlBody.toStdString();
        EXPECT_TRUE(m.htmlBody.contains(QLatin1String(c.original))) << m.htmlBody.toStdString();
        EXPECT_EQ(m.htmlBody.contains(kFirma), QLatin1String(c.status) == QLatin1String("HTML"))
            << "no signature in a plain-text or rich-text reply";
        EXPECT_EQ(valor(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(uidl)), "demo");
        FrmWbCorreo::descargar();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND De = '%1'").arg(kDe)), "3");
}

// A received message becomes a work order; its task is on the user's board, opens in the task
// window and is saved there, and ticked as done on the board it answers the customer with the
// ticket-finished page.
TEST_F(CaminosDemoProgramaTest, UnMensajeSeVuelveOrdenYSuTareaTerminadaRespondeAlClienteConLaPaginaDeTicket) {
    recibido(QStringLiteral("OT-1"), QStringLiteral("HTML"), QStringLiteral("Sin conexión"),
             QStringLiteral("<p>No tenemos <b>internet</b> en la caja 2</p>"));
    configurarCorreo();
    FrmHistorico* w = buzon();
    ASSERT_NE(w, nullptr);
    seleccionar(w, QStringLiteral("OT-1"));
    ASSERT_TRUE(w->CmdGenerarOT->isEnabled());
    w->CmdGenerarOT->click();
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Proceso Finalizado..."));
    // The sample order is number 1 of the pad; this one comes next, on the final-consumer account.
    const QString orden = QStringLiteral("000100000002X");
    EXPECT_EQ(valor("SELECT TC || IDCOMPROBANTE FROM V_MA_EMAILMOV WHERE UIDL = 'OT-1'"), "OT" + orden);
    EXPECT_EQ(
        valor("SELECT CUENTA || '|' || NOMBRE FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = '" + orden + "'"),
        "C9999|Consumidor Final");
    EXPECT_EQ(valor("SELECT DESCRIPCION || '|' || TRIM(IDTECNICO) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" +
                    orden + "'"),
              "Sin conexión|1");

    // The user's own technician's board lists the task once the technicians are reloaded; a
    // double click opens it in the task window, where the estimated time is typed and saved.
    w->CmdCargar->click();
    const int tecnico = w->CmbTecnicos->findText(QStringLiteral("1 - Técnico de demostración"));
    ASSERT_GE(tecnico, 0);
    w->CmbTecnicos->setCurrentIndex(tecnico);
    Q_EMIT w->CmbTecnicos->activated(tecnico);
    QTreeWidgetItem* tarea = enElTablero(w, QStringLiteral("Sin conexión"));
    ASSERT_NE(tarea, nullptr);
    bool vista = false;
    alMostrarseLaTarea([&](FrmTimerTareas* t) {
        vista = true;
        EXPECT_EQ(t->texto(FrmTimerTareas::NUMERO), QStringLiteral("00000002"));
        QWidget* tiempo = t->TxtFields->box(FrmTimerTareas::TiempoEstimado);
        tiempo->setFocus();
        QTest::keyClick(tiempo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tiempo, QStringLiteral("1:30"));
        t->Toolbar1->findChild<QAction*>(QStringLiteral("Guardar"))->trigger();
    });
    QTest::mouseClick(w->LstOT->viewport(), Qt::LeftButton, {},
                      QPoint(w->LstOT->header()->sectionViewportPosition(TableroTareas::ColTarea) + 10,
                             w->LstOT->visualItemRect(tarea).center().y()));
    // The second click of a double click, as the view signals it.
    Q_EMIT w->LstOT->itemDoubleClicked(tarea, TableroTareas::ColTarea);
    ASSERT_TRUE(vista);
    EXPECT_FALSE(FrmTimerTareas::cargada());
    EXPECT_EQ(valor("SELECT HORAS FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'"), "90");

    // Ticked as done on the board: the reply to the customer opens with the ticket-finished page.
    tarea = enElTablero(w, QStringLiteral("Sin conexión"));
    ASSERT_NE(tarea, nullptr);
    bool respondida = false;
    alMostrarseModal<FrmEnviarAlternativo>([&](FrmEnviarAlternativo* r) {
        respondida = true;
        auto* editor = r->findChild<HtmlEditor*>(QStringLiteral("WebBrowser1"));
        EXPECT_TRUE(textoDelEditor(editor).contains(QStringLiteral("Su Ticket de Consulta a sido Finalizado.")));
        enviar(editor);
    });
    tarea->setCheckState(TableroTareas::ColMarca, Qt::Checked);
    // The tick is acted on once it has landed, from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(respondida, 20000);
    EXPECT_FALSE(valor("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'").isEmpty());

    const QList<ReceivedMail> mails = servidor_->takeReceived();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"juan@cliente.com.ar"});
    const ParsedMessage m = MimeParser::parse(mails[0].content);
    EXPECT_EQ(m.senderAddress, kDe);
    EXPECT_EQ(m.subject, QStringLiteral("RE:Sin conexión"));
    for (const char* texto : {"Su Ticket de Consulta a sido Finalizado.", "Soluciones Informáticas",
                              "su consulta a sido finalizada.", "Mensaje original:", "No tenemos "})
        EXPECT_TRUE(m.htmlBody.contains(QString::fromUtf8(texto))) << texto << "\n" << m.htmlBody.toStdString();
    EXPECT_EQ(valor("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'OT-1'"), "demo");
}

// A company whose SMTP login is no address ("ventas"), with its inbox set up for its address:
// a message sent from the composer and one the customer sent, collected by the real program as
// the mail station, are both listed under the company's account; the rows an earlier version
// recorded under the login are too, and the station does not look for an inbox of the login.
TEST_F(CaminosDemoProgramaTest, LoEnviadoYLoRecibidoSeListanBajoLaCuentaDeLaEmpresa) {
    DovecotServer imap(dir.filePath(QStringLiteral("imap")));
    imap.addUser(kLogin, kClaveImap);
    BUZON_REQUIRE_SERVER(imap.start(), imap);
    const QDate hoy = QDate::currentDate();
    // A send an earlier version recorded under the login.
    otra.Run(QStringLiteral(
                 "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, Para, Asunto, FechaHora, Leido, "
                 "Eliminado) VALUES ('E-viejo', 'E', 'OK', ?, ?, 'otro@cliente.com.ar', 'Enviado antes', ?, 1, 0)"),
             {kLogin, kDe, QDateTime(hoy, QTime(8, 0))});
    configurarCorreo(&imap);

    // A new message from the mailbox's "Manual".
    FrmHistorico* w = buzon();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CmbCuentas->findText(kLogin), -1) << "the login is no account of its own";
    w->findChild<QPushButton*>(QStringLiteral("CmdMenu_5"))->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    for (const auto& [nombre, texto] :
         {std::pair{"TxtFields_1", "juan@cliente.com.ar"}, std::pair{"TxtFields_2", "Presupuesto pedido"}}) {
        auto* box = r->findChild<QLineEdit*>(QLatin1String(nombre));
        ASSERT_NE(box, nullptr) << nombre;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(texto));
    }
    auto* editor = r->findChild<HtmlEditor*>(QStringLiteral("WebBrowser1"));
    ASSERT_TRUE(teclearEnEditor(editor, QStringLiteral("Le enviamos el presupuesto.")));
    enviar(superficieDelEditor(editor));
    const QList<ReceivedMail> mails = servidor_->takeReceived();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].login, kLogin);
    EXPECT_EQ(mails[0].mailFrom, kDe);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"juan@cliente.com.ar"});
    const ParsedMessage m = MimeParser::parse(mails[0].content);
    EXPECT_EQ(m.senderAddress, kDe);
    EXPECT_EQ(m.subject, QStringLiteral("Presupuesto pedido"));
    EXPECT_TRUE(m.htmlBody.contains(QLatin1String("Le enviamos el presupuesto."))) << m.htmlBody.toStdString();
    EXPECT_EQ(valor("SELECT CuentaEmail FROM V_MA_EMAILMOV WHERE Asunto = 'Presupuesto pedido'"), kDe);
    // Closed, so that its own station timer has no part in what follows; closing the mailbox
    // must still not end the program.
    CerrarVentanasDelPrograma();
    Costuras::instance().alDescargarBuzon = [] {};

    // The customer's answer reaches the company's inbox; the real program, on this workstation
    // (the mail station), collects it.
    imap.deliver(kLogin,
                 QByteArrayLiteral("From: Juan <juan@cliente.com.ar>\r\nTo: ventas@taller.com.ar\r\nSubject: Acepto el "
                                   "presupuesto\r\nMessage-ID: <acepto@cliente.com.ar>\r\n\r\nAdelante.\r\n"),
                 QDateTime::currentDateTime());
    QFile log(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
    const qint64 logAntes = log.exists() ? log.size() : 0;
    QProcess estacion;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The start-up takes the password out of its own environment: the station is given it.
    entorno.insert(QStringLiteral("BUZON_CLAVE"), kClaveDemo);
    entorno.insert(QStringLiteral("BUZON_ESTACION_INTERVALO_MS"), QStringLiteral("200"));
    estacion.setProcessEnvironment(entorno);
    estacion.setProcessChannelMode(QProcess::MergedChannels);
    estacion.start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {QStringLiteral("@Server=;@DbName=demo;@Usuario=demo;")});
    ASSERT_TRUE(estacion.waitForStarted());
    const QString recibidos =
        QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'R' AND CuentaEmail = '%1'").arg(kDe);
    QDeadlineTimer plazo(60000);
    while (valor(recibidos) != QLatin1String("1") && !plazo.hasExpired() && estacion.state() == QProcess::Running)
        esperarMs(100);
    // A few more ticks: nothing twice, and nothing looked for under the login.
    esperarMs(1000);
    EXPECT_EQ(estacion.state(), QProcess::Running) << estacion.readAll().constData();
    estacion.kill();
    estacion.waitForFinished(5000);
    EXPECT_EQ(valor(recibidos), "1") << imap.log().toStdString();
    EXPECT_EQ(imap.maildirFlags(kLogin).size(), 1) << "the mail stays on the server";
    QByteArray escrito;
    if (log.open(QIODevice::ReadOnly)) escrito = log.readAll().mid(logAntes);
    EXPECT_FALSE(escrito.contains("(440)")) << escrito.constData();

    // The company's account in "Cuenta" lists what went out, what came in and what an earlier
    // version recorded under the login.
    const QString dia = hoy.toString(QStringLiteral("dd/MM/yyyy"));
    w = buzon(dia, dia);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CmbCuentas->findText(kLogin), -1);
    const int cuenta = w->CmbCuentas->findText(kDe);
    ASSERT_GE(cuenta, 0);
    w->CmbCuentas->setCurrentIndex(cuenta);
    w->OptTodos->setChecked(true);
    w->CmdCargar->click();
    QStringList asuntos;
    for (int i = 0; i < w->modelo().filas(); ++i) asuntos << QString::fromUtf8(w->modelo().fila(i).asunto()).trimmed();
    for (const char* esperado : {"Presupuesto pedido", "Acepto el presupuesto", "Enviado antes"})
        EXPECT_TRUE(asuntos.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                   << asuntos.join(u'\n').toStdString();
}

// As root, as the README's commands run on a fresh machine, without the switch the tests use to
// turn the engine's sandbox off: the program, in a process of its own, shows a chosen message's
// text under a line that says why pages are not shown, and "Manual" writes in a plain box what
// goes out as text and as HTML that keeps it as typed; it never ends. (As any other user the engine runs, and there is
// nothing to see.)
TEST_F(CaminosDemoProgramaTest, ComoRootSinElInterruptorDelSandboxElProgramaMuestraElTextoYNoTermina) {
    if (!qEnvironmentVariableIsSet("BUZON_PRUEBA_CON_SANDBOX")) {
        if (geteuid() != 0) GTEST_SKIP() << "only a root user meets it";
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        entorno.insert(QStringLiteral("BUZON_PRUEBA_CON_SANDBOX"), QStringLiteral("1"));
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        const QString nombre = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=CaminosDemoProgramaTest.") + nombre});
        ASSERT_TRUE(hijo.waitForFinished(300000));
        const QByteArray salida = hijo.readAll();
        EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit) << salida.constData();
        EXPECT_EQ(hijo.exitCode(), 0) << salida.constData();
        EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.constData();
        return;
    }
    // The program's own process, its sandbox on.
    ASSERT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    configurarCorreo();
    recibido(QStringLiteral("M-1"), QStringLiteral("HTML"), QStringLiteral("No factura"),
             QStringLiteral("<html><body><p>El <b>sistema</b> no factura</p></body></html>"));
    FrmHistorico* w = buzon();
    ASSERT_NE(w, nullptr);
    // The preview beside the list, as the toolbar's button shows it.
    w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
    seleccionar(w, QStringLiteral("M-1"));
    ASSERT_TRUE(esperarQue([&] { return w->Wb1->mostrada(); }, kEsperaMotorMs));
    auto* texto = w->Wb1->findChild<LazyTextView*>(QStringLiteral("textoPagina"));
    ASSERT_NE(texto, nullptr);
    EXPECT_TRUE(texto->isVisible());
    EXPECT_EQ(texto->text(), QStringLiteral("El sistema no factura"));
    auto* linea = w->Wb1->findChild<QLabel*>(QStringLiteral("fallaMotorWeb"));
    ASSERT_NE(linea, nullptr);
    EXPECT_TRUE(linea->isVisible());
    EXPECT_EQ(linea->text(), QStringLiteral("Los mensajes se muestran como texto: el visor de páginas no puede "
                                            "funcionar como root (administrador). Inicie buzon como un usuario "
                                            "común."));

    // "Manual": the editor is a plain box, and what is written there goes out as text.
    w->findChild<QPushButton*>(QStringLiteral("CmdMenu_5"))->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    for (const auto& [nombre, valor] :
         {std::pair{"TxtFields_1", "juan@cliente.com.ar"}, std::pair{"TxtFields_2", "Sin paginas"}}) {
        auto* box = r->findChild<QLineEdit*>(QLatin1String(nombre));
        ASSERT_NE(box, nullptr) << nombre;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(valor));
    }
    auto* editor = r->findChild<HtmlEditor*>(QStringLiteral("WebBrowser1"));
    ASSERT_TRUE(esperarQue([&] { return editor->sinMotor(); }, kEsperaMotorMs));
    auto* caja = editor->findChild<RichTextBox*>(QStringLiteral("textoPagina"));
    ASSERT_NE(caja, nullptr);
    EXPECT_FALSE(caja->isReadOnly());
    caja->setFocus();
    QTest::keyClicks(caja, QStringLiteral("Le escribo como texto."));
    enviar(caja);
    const QList<ReceivedMail> mails = servidor_->takeReceived();
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage m = MimeParser::parse(mails[0].content);
    EXPECT_TRUE(m.textBody.contains(QStringLiteral("Le escribo como texto."))) << m.textBody.toStdString();
    EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("<div style=\"white-space:pre-wrap\">Le escribo como texto.</div>")))
        << m.htmlBody.toStdString();
}

}  // namespace
