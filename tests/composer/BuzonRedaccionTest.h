#pragma once
// The composer's fixture with the mailbox registered, its attachments in a folder of the test's
// own: the mailbox opened as the program opens it and its messages chosen with the mouse, as a
// person walks from a received message to its reply.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "composer/ComposerTest.h"
#include "core/Costuras.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"

class BuzonRedaccionTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        adjuntos = archivos.filePath(QStringLiteral("adjuntos"));
        QDir().mkpath(adjuntos);
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), adjuntos);
        RegistrarMailbox();
        Costuras::instance().alDescargarBuzon = [] {};
    }
    void TearDown() override {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        ComposerTest::TearDown();
    }

    // A message received the day before, from a customer.
    void recibido(const QString& uidl, const QString& cuerpo) {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, NombreDe, Asunto, "
                              "Mensaje, FechaHora, Leido) VALUES (?, 'R', 'HTML', ?, 'cliente@example.com', "
                              "'Cliente Uno', 'Pedido', ?, ?, 1)"),
               {uidl, kUsuarioSmtp, cuerpo, kAhora.addDays(-1)});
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
    // Chooses the message `uidl` in the list with the mouse, which shows it in the preview; with
    // `dobleClic`, the second click opens it in the message window. Where the user clicked.
    static QPoint elegir(FrmHistorico* w, const QString& uidl, bool dobleClic = false) {
        for (int i = 0; i < w->modelo().filas(); ++i) {
            if (QString::fromUtf8(w->modelo().fila(i).uidl()) != uidl || w->modelo().fila(i).conversacion) continue;
            const QModelIndex celda = w->modelo().index(i, ModeloMensajes::ColAsunto);
            w->LstTareas->scrollTo(celda);
            const QPoint punto = w->LstTareas->visualRect(celda).center();
            QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, punto);
            EXPECT_EQ(w->LblUID->text(), uidl);
            if (dobleClic) QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, punto);
            return punto;
        }
        ADD_FAILURE() << "the list has no " << uidl.toStdString();
        return {};
    }

    QString adjuntos;
};
