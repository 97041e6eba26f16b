// The quick work order in the running program: the real start-up opens the mailbox in its
// normal layout; the technician picks a customer in the panel beside the board, types the work
// and presses Enter; the order is stored for that customer and the board lists its task.
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "ProgramaTest.h"
#include "app/RegistrarSubsistemas.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/TableroTareas.h"
#include "numbering/TalonarioActual.h"
#include "workorders/FrmTimerTareas.h"

namespace {

// Drives the quick-order panel by keyboard alone, from the customer search to the saved order,
// then checks the tables, the emptied fields and the board. Settings and rows must be in place
// before the start-up opens the mailbox. Each key press relies on the focus or list left by the
// one before, so the steps cannot be reordered.
class OrdenRapidaProgramaTest : public ProgramaTest<SesionDatabaseTest> {
protected:
    void SetUp() override {
        ProgramaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TalonarioActual() = 0;
        // This name matches usuarioasociado in the technician row seeded by the test, which ties
        // the session to technician 7.
        sesion.UsuarioLogeado = QStringLiteral("ana");
    }

};

TEST_F(OrdenRapidaProgramaTest, ElPanelRapidoCreaLaOrdenDelClienteYElTableroLaLista) {
    GrabaDfg(QStringLiteral("EMAIL_USUARIO"), QStringLiteral("ventas@empresa.com.ar"));
    GrabaDfg(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral("0002"));
    seed(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE, usuarioasociado) VALUES ('   7', 'Ana', 'Ana Ruiz', "
        "'ana');"
        "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES ('   1', 'Pendiente', 'P', 255);"
        "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES ('   3', 'Instalación', 'N');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL'), ('0002', 'Consumidor Final');"
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) "
        "VALUES ('OT', 1, 'X', 1, 124, 1, 99999999);"));

    auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(Registro::primeraVentana().elegir()));
    ASSERT_NE(w, nullptr);
    // Qt grants keyboard focus only within the active window, so the focus check further down
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_FALSE(w->divisionHorizontal());
    ASSERT_TRUE(w->Frame9->isVisible());
    // The board starts empty, so the single item found at the end can only be the order made here.
    EXPECT_EQ(w->LstOT->topLevelItemCount(), 0);

    w->CLIENTE->setFocus();
    // Of the two seeded accounts only Acme SRL matches "ac", whatever the case, hence exactly one
    // entry in the list.
    QTest::keyClicks(w->CLIENTE, QStringLiteral("ac"));
    ASSERT_TRUE(w->List3->isVisible());
    ASSERT_EQ(w->List3->count(), 1);
    // Down goes to the text field and Return to the list, which fills in the code and description
    // and moves the focus to the work text.
    QTest::keyClick(w->CLIENTE, Qt::Key_Down);
    QTest::keyClick(w->List3, Qt::Key_Return);
    EXPECT_EQ(w->CLIENTE->text(), QStringLiteral("0001"));
    EXPECT_EQ(w->lbldesc->text(), QStringLiteral("Acme SRL"));
    ASSERT_TRUE(w->DESCADICIONAL->hasFocus());
    QTest::keyClicks(w->DESCADICIONAL, QStringLiteral("Cambiar toner"));
    QTest::keyClick(w->DESCADICIONAL, Qt::Key_Return);

    EXPECT_EQ(scalar(QStringLiteral("SELECT CUENTA || '|' || NOMBRE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000124X'"))
                  .toString(),
              QStringLiteral("0001|Acme SRL"));
    // Only containment is checked, so the stored text may hold more than what was typed.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = "
                                      "'000100000124X'"))
                    .toString()
                    .contains(QStringLiteral("Cambiar toner")));
    // Saving empties both fields, leaving the panel ready for another order.
    EXPECT_EQ(w->CLIENTE->text(), QString());
    EXPECT_EQ(w->DESCADICIONAL->text(), QString());
    // The board shows the task without the test pressing the load button.
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 1);
    EXPECT_EQ(w->LstOT->topLevelItem(0)->text(TableroTareas::ColOT), QStringLiteral("000100000124X"));
    EXPECT_EQ(w->LstOT->topLevelItem(0)->text(TableroTareas::ColCuenta), QStringLiteral("0001"));
    EXPECT_FALSE(FrmTimerTareas::cargada()) << "the task window was driven unseen and unloaded";
    // The whole path must run without showing a dialog, since no answer was queued for one.
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
