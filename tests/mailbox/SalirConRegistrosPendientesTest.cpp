// Closing the program while what a sent message records still waits for the database: one more
// try, and when another workstation still holds it, one box says it will be recorded at the next
// start; the mailbox's next opening writes it.
#include <gtest/gtest.h>
#include <QDir>

#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mail_send/MovimientoEnvio.h"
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
        RegistrosPendientes::instance().intervaloMs = 600000;
    }
    void TearDown() override {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        VentanaBuzonTest::TearDown();
    }
    // The answered mark of a reply sent while `otro` holds the database, kept.
    static void marcaQueEspera() {
        const QString usuario = QStringLiteral("ana");
        const QString uidl = QStringLiteral("U-1");
        RegistrosPendientes::instance().guardar(
            QStringLiteral("la marca de contestado del mensaje"),
            ErrorInfo{1222, QStringLiteral("ocupada"), QStringLiteral("buzon")},
            [usuario, uidl] { MovimientoEnvio::MarcarContestado(usuario, uidl); },
            RegistrosPendientes::marcaDeContestado(usuario, uidl), QStringLiteral("e1"));
    }
    static QStringList archivos() {
        return QDir(RegistrosPendientes::carpeta()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }
    QString contestadoPor() {
        return scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'")).toString();
    }
};

TEST_F(SalirConRegistrosPendientesTest, AlSalirSeIntentaOtraVezYLoQueQuedaSeDiceYSeGrabaAlVolver) {
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));

    // The other workstation lets go before the close: its try writes it, and nothing is said.
    FrmHistorico* w = FrmHistorico::instance();
    ASSERT_TRUE(otro.tomar());
    marcaQueEspera();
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
    marcaQueEspera();
    answers.answer(Dialogs::OK);
    w->close();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text,
              "Un mensaje enviado todavía no quedó grabado en la base de datos: se grabará cuando el programa "
              "vuelva a iniciarse.");
    EXPECT_EQ(archivos().size(), 1);
    EXPECT_TRUE(contestadoPor().isEmpty());
    delete w;
    RegistrosPendientes::instance().olvidar();  // the program ended

    // The next start, the database free: the mailbox's opening writes it.
    ASSERT_TRUE(otro.soltar());
    FrmHistorico::instance();
    EXPECT_TRUE(esperarQue([&] { return contestadoPor() == "ana"; }, 60000));
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
