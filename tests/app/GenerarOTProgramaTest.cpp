// The road from a message to a work order in the running program: the mailbox opened by the
// real start-up, a message selected and "Generar OT"; the order, its line and the link stored,
// the board listing the task, the ticket notice on the SMTP server only when the user's key asks
// for it; then the task window opened from the board saves a second order with "Nuevo".
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include "ProgramaTest.h"
#include "app/RegistrarSubsistemas.h"
#include "commontools/Credentials.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/SmtpSesionTest.h"
#include "mail_send/EsperaEnvio.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/GeneradorOT.h"
#include "mailbox/TableroTareas.h"
#include "numbering/TalonarioActual.h"
#include "workorders/FrmTimerTareas.h"

namespace {

// Drives the mailbox window in process over seeded tables and checks the outcome in those tables
// and in the mail the SMTP server receives. SetUp stores the settings and rows before any window
// exists, because the start-up reads them to choose what to open. The single test is a chain: two
// messages become orders, then the board's task window adds a third. All three draw on one
// numbering row, so the expected numbers 124, 125 and 126 hold only in that order.
class GenerarOTProgramaTest : public ProgramaTest<SmtpSesionTest> {
protected:
    void SetUp() override {
        ProgramaTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before servidor_ and the database are used.
        if (IsSkipped() || HasFatalFailure()) return;
        // This value lives outside the fixture, so it is reset lest another test in the same
        // process leave its own behind.
        TalonarioActual() = 0;
        // The final-consumer account is 0002 while the sender's contact belongs to 0001, so an
        // order that fell back to the default account would show up in the checks.
        for (auto [clave, valor] : {std::pair{"EMAIL_USUARIO", "ventas@taller.com.ar"}, std::pair{"eMail_Server", "Otro"},
                                    std::pair{"eMail_OtroServer", "127.0.0.1"}, std::pair{"eMail_Usuario", "ventas@taller.com.ar"},
                                    std::pair{"CuentaConsunmidorFinal", "0002"}})
            GrabaDfg(QString::fromLatin1(clave), QString::fromLatin1(valor));
        GrabaDfg(QStringLiteral("eMail_puerto"), QString::number(servidor_->starttlsPort()));
        GrabaDfg(QStringLiteral("eMail_Password"), CommonTools::EncodeText(kClaveSmtp));
        // Technician, status and task codes are padded with spaces to four characters.
        // X_ULTIMO_NRO is the number the next order takes: branch 1, number 124 and letter X give
        // 000100000124X.
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE, usuarioasociado) VALUES ('   7', 'Ana', 'Ana Ruiz', 'ana');"
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES ('   1', 'Pendiente', 'P', 255);"
            "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES ('   3', 'Instalación', 'N');"
            "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL'), ('0002', 'Consumidor Final');"
            "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, eMAIL, CuentaRel) VALUES ('Juan', 'juan@acme.com', '0001');"
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) "
            "VALUES ('OT', 1, 'X', 1, 124, 1, 99999999);"
            "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, Mensaje, Status, Tipo, CuentaEmail, FechaHora, Eliminado) VALUES "
            "('u1', 'juan@acme.com', 'Impresora trabada', 'No imprime', 'TXT', 'R', 'ventas@taller.com.ar', "
            "'2024-06-10 10:00:00', 0),"
            "('u2', 'juan@acme.com', 'Sin red', '<p>Se cayó la red</p>', 'HTML', 'R', 'ventas@taller.com.ar', "
            "'2024-06-10 11:00:00', 0);"));
    }
    static void seleccionar(FrmHistorico* w, const QString& uidl) {
        // An unknown uidl leaves the current selection as it was, without any failure.
        for (int i = 0; i < w->modelo().filas(); ++i)
            if (QString::fromUtf8(w->modelo().fila(i).uidl()) == uidl) w->LstTareas->setCurrentIndex(w->modelo().index(i, 0));
    }
    QString valor(const QString& sql) { return scalar(sql).toString(); }

};

TEST_F(GenerarOTProgramaTest, UnMensajeSeVuelveOrdenYElTableroAbreLaTareaParaOtraOrden) {
    // The cast gives null if the start-up chose a different window, which the assertion below
    // turns into a clear stop.
    auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(Registro::primeraVentana().elegir()));
    ASSERT_NE(w, nullptr);
    // Both seeded messages date from 10 June 2024, so the range must be set before loading or the
    // list would not hold them.
    w->TxtFD->setText(QStringLiteral("01/06/2024"));
    w->TxtFH->setText(QStringLiteral("30/06/2024"));
    w->OptTodos->setChecked(true);
    w->CmdCargar->click();

    // Without the user's key: the order, but no notice.
    seleccionar(w, QStringLiteral("u1"));
    ASSERT_TRUE(GeneradorOT::Generar(*w, QStringLiteral("u1")));
    // Sending must have finished before the inbox is checked; otherwise an empty one could mean a
    // notice still on its way.
    ASSERT_TRUE(esperarEnvios());
    // The three columns joined read OT, 000100000124X and 0001: the message now points to its
    // order and to the sender's account.
    EXPECT_EQ(valor("SELECT TC || IDCOMPROBANTE || CUENTA FROM V_MA_EMAILMOV WHERE UIDL = 'u1'"),
              QStringLiteral("OT000100000124X0001"));
    EXPECT_EQ(valor("SELECT NOMBRE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000124X'"), QStringLiteral("Acme SRL"));
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'"),
              QStringLiteral("Impresora trabada"));
    EXPECT_TRUE(recibidos().isEmpty());

    // With it: the notice reaches the sender.
    GrabaDfg(QStringLiteral("MAILAUTOMATICAOT_ana"), QStringLiteral("SI"), QStringLiteral("Gracias por su consulta"));
    seleccionar(w, QStringLiteral("u2"));
    // The answer is queued beforehand because Generar does not return until it is done.
    answers.answer(Dialogs::OK);
    ASSERT_TRUE(GeneradorOT::Generar(*w, QStringLiteral("u2")));
    ASSERT_TRUE(esperarEnvios());
    EXPECT_EQ(valor("SELECT IDCOMPROBANTE FROM V_MA_EMAILMOV WHERE UIDL = 'u2'"), QStringLiteral("000100000125X"));
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(leer(mails[0]).subject, QStringLiteral("Ticket 000100000125X iniciado."));

    // The board lists the technician's new tasks once the technicians are reloaded.
    w->CmdCargar->click();
    const int ana = w->CmbTecnicos->findText(QStringLiteral("7 - Ana Ruiz"));
    ASSERT_GE(ana, 0);
    w->CmbTecnicos->setCurrentIndex(ana);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is raised by hand.
    Q_EMIT w->CmbTecnicos->activated(ana);
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 2);
    QTreeWidgetItem* tarea = w->LstOT->topLevelItem(0);

    // Opened from the board, "Nuevo" enters a new order and Guardar saves it.
    bool vista = false;
    // The double click below blocks in a modal loop, so the window has to be driven from inside
    // it. This timer fires on each pass of the loop until the task window is visible, and stops
    // before acting so that it cannot run twice.
    QTimer espera;
    espera.setInterval(0);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* t = qobject_cast<FrmTimerTareas*>(QApplication::activeModalWidget());
        if (!t || !t->isVisible()) return;
        espera.stop();
        vista = true;
        // "Nuevo" asks for the technician first: the user picks it.
        t->setTexto(FrmTimerTareas::IdTecnico, QStringLiteral("7"));
        t->Toolbar1->findChild<QAction*>(QStringLiteral("Nuevo"))->trigger();
        t->setTexto(FrmTimerTareas::IdTarea, QStringLiteral("3"));
        t->TxtDescTarea->setText(QStringLiteral("Revisar toner"));
        // Nothing here closes the window: the double click returns only if saving ends the modal
        // loop.
        t->Toolbar1->findChild<QAction*>(QStringLiteral("Guardar"))->trigger();
    });
    espera.start();
    Q_EMIT w->LstOT->itemDoubleClicked(tarea, TableroTareas::ColTarea);
    EXPECT_TRUE(vista);
    EXPECT_FALSE(FrmTimerTareas::cargada());
    // The technician typed as 7 is stored padded to four characters, like the seeded code.
    EXPECT_EQ(valor("SELECT DESCRIPCION || '|' || IDTECNICO FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000126X'"),
              QStringLiteral("Revisar toner|   7"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), QStringLiteral("3")) << "the opened line is left as it was";
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'"),
              QStringLiteral("Impresora trabada"));
}

}  // namespace
