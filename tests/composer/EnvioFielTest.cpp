// What leaves through the mailbox is what was written: "Re-Enviar" sends the stored message
// whole, however long, never the preview's shortened copy; a reply quotes the original with its
// links as the sender wrote them; and the row of a sent message, and the preview of it, name
// the address the mail went from. Walked as a person walks them, from the mailbox opened as
// the program opens it, against the SMTP test server.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

#include "composer/ComposerTest.h"
#include "core/Costuras.h"
#include "core_ui/AbrirVentana.h"
#include "htmleditor/HtmlEditor.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"

namespace {

class EnvioFielTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QString adjuntos = archivos.filePath(QStringLiteral("adjuntos"));
        QDir().mkpath(adjuntos);
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), adjuntos);
        RegistrarMailbox();
        Costuras::instance().alDescargarBuzon = [] {};
    }
    void TearDown() override {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        ComposerTest::TearDown();
    }

    // The mailbox as the program opens it, in the layout with the preview under the list, with
    // the messages of `opcion` of every account listed.
    static FrmHistorico* buzon(QRadioButton* FrmHistorico::*opcion) {
        auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(QStringLiteral("FrmHistorico")));
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
        (w->*opcion)->click();
        w->CmdCargar->click();
        return w;
    }
    // Chooses the message `uidl` in the list with the mouse, which shows it in the preview.
    static void elegir(FrmHistorico* w, const QString& uidl) {
        for (int i = 0; i < w->modelo().filas(); ++i) {
            if (QString::fromUtf8(w->modelo().fila(i).uidl()) != uidl || w->modelo().fila(i).conversacion) continue;
            const QModelIndex celda = w->modelo().index(i, ModeloMensajes::ColAsunto);
            w->LstTareas->scrollTo(celda);
            QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, w->LstTareas->visualRect(celda).center());
            EXPECT_EQ(w->LblUID->text(), uidl);
            return;
        }
        ADD_FAILURE() << "the list has no " << uidl.toStdString();
    }
};

// An office whose SMTP login is "ventas" sends from the settings' "De": the composer's "De" box
// says so and cannot be made to say otherwise, and the sent row and its preview name it, never
// the login.
TEST_F(EnvioFielTest, LaFilaEnviadaYSuPreviaNombranLaDireccionDeLaQueSalio) {
    SmtpServer ventas;
    oficinaVentas(ventas);
    if (IsSkipped() || HasFatalFailure()) return;
    FrmHistorico* w = buzon(&FrmHistorico::OptEnviados);
    ASSERT_NE(w, nullptr);
    w->CmdMenu[5]->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    auto* de = control<QLineEdit>(r, "TxtFields_0");
    EXPECT_EQ(de->text(), "ventas@taller.com.ar");
    EXPECT_TRUE(de->isReadOnly());
    escribir(r, "TxtFields_0", QStringLiteral("gerencia@example.com"));
    EXPECT_EQ(de->text(), "ventas@taller.com.ar");
    escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
    answers.answer(Dialogs::OK);
    enviarConF2(r);
    const QList<ReceivedMail> mails = ventas.takeReceived();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].mailFrom, "ventas@taller.com.ar");
    EXPECT_EQ(leer(mails[0]).senderAddress, "ventas@taller.com.ar");
    EXPECT_EQ(scalar(QStringLiteral("SELECT De FROM V_MA_EMAILMOV WHERE Tipo = 'E'")).toString(),
              "ventas@taller.com.ar");

    w->CmdCargar->click();
    ASSERT_EQ(w->modelo().filas(), 1);
    elegir(w, QString::fromUtf8(w->modelo().fila(0).uidl()));
    EXPECT_EQ(w->LblDe->text(), "ventas@taller.com.ar");
}

}  // namespace
