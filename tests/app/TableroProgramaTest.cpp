// The technician's road to a task: the program's first window is the mailbox in its normal
// layout, its board lists the technician's open tasks, and a double click on one opens the
// task window on it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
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
#include "workorders/FrmTimerTareas.h"

namespace {

class TableroProgramaTest : public ProgramaTest<SesionDatabaseTest> {
protected:
    void SetUp() override {
        ProgramaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sesion.UsuarioLogeado = QStringLiteral("ana");
    }

};

TEST_F(TableroProgramaTest, ElBuzonListaLasTareasDelTecnicoYElDobleClicAbreLaTarea) {
    GrabaDfg(QStringLiteral("EMAIL_USUARIO"), QStringLiteral("ventas@empresa.com.ar"));
    seed(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE, usuarioasociado) VALUES ('   7', 'Ana', 'Ana Ruiz', "
        "'ana');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) VALUES "
        "('OT', '000200000045B', 0, '2024-06-03 00:00:00', '0001', 'Acme SRL');"
        "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, HORAS, "
        "IDTECNICO) VALUES (31, 'OT', '000200000045B', 0, 1, '   3', 'Configurar impresora', 45, '   7');"));

    const QString primera = Registro::primeraVentana().elegir();
    ASSERT_EQ(primera, QStringLiteral("FrmHistorico"));
    auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(primera));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_FALSE(w->divisionHorizontal());
    EXPECT_FALSE(w->divisionVertical());
    EXPECT_TRUE(w->Frame9->isVisible());
    EXPECT_FALSE(w->Frame3->isVisible());
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 1);
    QTreeWidgetItem* tarea = w->LstOT->topLevelItem(0);
    EXPECT_EQ(tarea->text(TableroTareas::ColTarea), QStringLiteral("Configurar impresora"));

    QString numero, horas;
    bool vista = false;
    const QPoint celda(w->LstOT->header()->sectionViewportPosition(TableroTareas::ColTarea) + 10,
                       w->LstOT->visualItemRect(tarea).center().y());
    QTest::mouseClick(w->LstOT->viewport(), Qt::LeftButton, {}, celda);
    // The task window's load yields to the event loop before it shows: act once it is up.
    QTimer espera;
    espera.setInterval(0);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* t = qobject_cast<FrmTimerTareas*>(QApplication::activeModalWidget());
        if (!t || !t->isVisible()) return;
        espera.stop();
        vista = t == FrmTimerTareas::instance();
        numero = t->texto(FrmTimerTareas::SUCURSAL) + "-" + t->texto(FrmTimerTareas::NUMERO) + "-" +
                 t->texto(FrmTimerTareas::LETRA);
        horas = t->texto(FrmTimerTareas::TiempoEstimado);
        t->Toolbar1->findChild<QAction*>(QStringLiteral("Salir"))->trigger();
    });
    espera.start();
    // The view's double-click signal, as the second click of a double click gives it (the
    // offscreen platform does not turn test clicks into a double click here).
    Q_EMIT w->LstOT->itemDoubleClicked(tarea, TableroTareas::ColTarea);
    EXPECT_TRUE(vista);
    EXPECT_EQ(numero, QStringLiteral("0002-00000045-B"));
    EXPECT_EQ(horas, QStringLiteral("00:45"));
    EXPECT_FALSE(FrmTimerTareas::cargada());
}

}  // namespace
