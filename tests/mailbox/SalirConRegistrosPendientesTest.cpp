// Closing the program while what a sent message records still waits for the database: one more
// try, and when another workstation still holds it, one box names each message by its recipient
// and subject: recorded at the next start when its file was kept, never promised when it could
// not be; the mailbox's next opening writes what was kept.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "dataaccess/KeptWrites.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mail_send/RegistrosPendientes.h"
#include "mailbox/FrmHistorico.h"

namespace {

class SalirConRegistrosPendientesTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        if (HasFatalFailure()) return;
        seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status) VALUES ('U-1', 'R', 'TXT')"));
        // Only the tries this test makes: the close's, and the opening's.
        KeptWrites::instance().firstPauseMs = 600000;
    }
    void TearDown() override {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        VentanaBuzonTest::TearDown();
    }
    // The answered mark of a reply sent while `otro` holds the database, kept.
    static KeptWrites::Kept marcaQueEspera() {
        return RegistrosPendientes::guardar(
            RegistrosPendientes::marcaDeContestado(QStringLiteral("ana"), QStringLiteral("U-1"),
                                                   QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")),
            QStringLiteral("e1"));
    }
    QString carpeta() { return KeptWrites::folderOf(sesion.ConexionPrincipal()); }
    QStringList archivos() { return QDir(carpeta()).entryList({QStringLiteral("*.json")}, QDir::Files); }
    QString contestadoPor() {
        return scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'")).toString();
    }
};

TEST_F(SalirConRegistrosPendientesTest, AlSalirSeIntentaOtraVezYLoQueQuedaSeDiceYSeGrabaAlVolver) {
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));

    // The other workstation lets go before the close: its try writes it, and nothing is said.
    FrmHistorico* w = FrmHistorico::instance();
    ASSERT_TRUE(otro.tomar());
    EXPECT_TRUE(marcaQueEspera().inFile);
    ASSERT_TRUE(otro.soltar());
    w->close();
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_EQ(contestadoPor(), "ana");
    EXPECT_TRUE(archivos().isEmpty());
    delete w;
    seed(QStringLiteral("UPDATE V_MA_EMAILMOV SET ContestadoPor = NULL"));

    // It still holds the database: one box, and the file stays for the next start.
    w = FrmHistorico::instance();
    ASSERT_TRUE(otro.tomar());
    EXPECT_TRUE(marcaQueEspera().inFile);
    answers.answer(Dialogs::OK);
    w->close();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text,
              "Estos mensajes enviados todavía no quedaron grabados en la base de datos; se grabarán cuando el "
              "programa vuelva a iniciarse:\n- el mensaje enviado a cliente@example.com («Pedido»)");
    EXPECT_EQ(archivos().size(), 1);
    EXPECT_TRUE(contestadoPor().isEmpty());
    delete w;
    KeptWrites::instance().forget();  // the program ended

    // The next start, the database free: the mailbox's opening writes it, then deletes its file
    // (on the writing thread, just after the commit this test may see first).
    ASSERT_TRUE(otro.soltar());
    w = FrmHistorico::instance();
    EXPECT_TRUE(esperarQue([&] { return contestadoPor() == "ana" && archivos().isEmpty(); }, 60000))
        << contestadoPor().toStdString() << " " << archivos().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(answers.shown().size(), 1u);

    // One that could not be kept in a file (its folder cannot be made) is never promised: the
    // close names it as lost with the program.
    QDir(carpeta()).removeRecursively();
    QFile tapon(carpeta());
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    ASSERT_TRUE(otro.tomar());
    const KeptWrites::Kept sinArchivo = marcaQueEspera();
    EXPECT_FALSE(sinArchivo.inFile);
    EXPECT_FALSE(sinArchivo.failure.isEmpty());
    answers.answer(Dialogs::OK);
    w->close();
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.last().text,
              "Estos mensajes se enviaron, pero no quedaron grabados en la base de datos ni se pudieron guardar para "
              "grabarlos después: no quedarán en el historial:\n- el mensaje enviado a cliente@example.com («Pedido»)");
    ASSERT_TRUE(otro.soltar());
    QFile::remove(carpeta());
}

}  // namespace
