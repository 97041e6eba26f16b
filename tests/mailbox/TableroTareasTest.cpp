// The task board in the mailbox window, as the user drives it: the technician chosen in the
// technicians' list loads the board, and chosen again reloads it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "fixtures/Espera.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/FrmHistorico.h"

namespace {

class TableroTareasTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        if (HasFatalFailure()) return;
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Ana Ruiz');"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) VALUES "
            "('OT', '000100000001A', 0, '2024-06-05 00:00:00', '0001', 'Acme SRL');"
            "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, "
            "IDTECNICO) VALUES (1, 'OT', '000100000001A', 0, 1, '   3', 'Instalar router', '   7');"));
    }

    // The entry chosen from the list's popup, as a click does.
    static void elegir(QComboBox* lista, const QString& entrada) {
        const int i = lista->findText(entrada);
        ASSERT_GE(i, 0) << entrada.toStdString();
        lista->showPopup();
        QAbstractItemView* vista = lista->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vista->window()));
        const QRect r = vista->visualRect(vista->model()->index(i, 0));
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_TRUE(esperarQue([&] { return !vista->isVisible(); }, 2000));
    }
};

TEST_F(TableroTareasTest, ElegirOtraVezElMismoTecnicoRecargaElTablero) {
    FrmHistorico* w = FrmHistorico::instance();
    w->setWindowState(Qt::WindowNoState);
    w->resize(1400, 900);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->CmdCargar->click();
    const QString ana = QStringLiteral("7 - Ana Ruiz");
    elegir(w->CmbTecnicos, ana);
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 1);
    // A task given to her meanwhile shows when she is chosen again, as does one closed.
    seed(QStringLiteral(
        "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, "
        "IDTECNICO) VALUES (2, 'OT', '000100000001A', 0, 2, '   4', 'Revisar cableado', '   7')"));
    elegir(w->CmbTecnicos, ana);
    EXPECT_EQ(w->CmbTecnicos->currentText(), ana);
    EXPECT_EQ(w->LstOT->topLevelItemCount(), 2);
    seed(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = '2024-06-10 10:00:00' WHERE ID = 1"));
    elegir(w->CmbTecnicos, ana);
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 1);
    EXPECT_EQ(w->LstOT->topLevelItem(0)->text(1).trimmed(), QStringLiteral("Revisar cableado"));
}

}  // namespace
