// The technician's road through the task window's lists in the running program: the mailbox
// opened by the real start-up, a double click on the board's task, the task window with its
// stopwatch, quick-load lists and states; minimised it waits in the tray while the board waits
// for it; restored, a client, a task and a state picked from the lists are saved on the line.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "ProgramaTest.h"
#include "app/RegistrarSubsistemas.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "dataaccess/Recordset.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/TableroTareas.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/IconoBandeja.h"

namespace {

class BandejaDePrueba : public IconoBandeja {
public:
    void poner(const QIcon&, const QString&) override { puesta = true; }
    void quitar() override { puesta = false; }
    bool puesto() const override { return puesta; }
    bool puesta = false;
};

class CargaRapidaProgramaTest : public ProgramaTest<SesionDatabaseTest> {
protected:
    void SetUp() override {
        ProgramaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sesion.UsuarioLogeado = QStringLiteral("ana");
        IconoBandeja::fabrica() = [this] {
            auto b = std::make_unique<BandejaDePrueba>();
            bandeja = b.get();
            return b;
        };
    }
    void TearDown() override {
        ProgramaTest::TearDown();
        IconoBandeja::fabrica() = original;
    }
    QString valor(const QString& sql) {
        Recordset rs;
        db.OpenRecordset(sql, rs);
        return rs.Eof() ? QStringLiteral("<ninguna>") : CommonTools::NullToText(rs.Fields(0).Value());
    }
    static void clic(QListWidget* l, const QString& texto) {
        const QList<QListWidgetItem*> items = l->findItems(texto, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << texto.toStdString();
        l->scrollToItem(items.last());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(items.last()).center());
    }

    IconoBandeja::Fabrica original = IconoBandeja::fabrica();
    BandejaDePrueba* bandeja = nullptr;
};

TEST_F(CargaRapidaProgramaTest, DesdeElTableroLaTareaSeCompletaConLasListasYPasaPorLaBandeja) {
    GrabaDfg(QStringLiteral("EMAIL_USUARIO"), QStringLiteral("ventas@empresa.com.ar"));
    seed(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE, usuarioasociado) VALUES ('   7', 'Ana', 'Ana Ruiz', "
        "'ana');"
        "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES ('   1', 'Pendiente', 'P', 255), "
        "('   5', 'En curso', 'P', 65280);"
        "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES ('   3', 'Instalación', 'N'), "
        "('   6', 'Cableado', 'N');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL'), ('0002', 'Zapata SA');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) VALUES "
        "('OT', '000200000045B', 0, '2024-06-03 00:00:00', '0001', 'Acme SRL');"
        "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, HORAS, "
        "IDTECNICO) VALUES (31, 'OT', '000200000045B', 0, 1, '   3', 'Configurar impresora', 45, '   7');"));

    auto* w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(Registro::primeraVentana().elegir()));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 1);

    bool volvio = false;
    QStringList clientes, tareas, estados, horas;
    QString reloj, enBandeja, restaurada, orden;
    QTimer espera;
    espera.setInterval(0);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* t = qobject_cast<FrmTimerTareas*>(QApplication::activeModalWidget());
        if (!t || !t->isVisible()) return;
        espera.stop();
        const auto textos = [](QListWidget* l) {
            QStringList r;
            for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
            return r;
        };
        clientes = textos(t->LstCli[4]);
        tareas = textos(t->LstCli[1]);
        horas = textos(t->LstCli[3]);
        estados = textos(t->MSFlexGrid1);
        reloj = t->lblTimer->text() + (t->Timer1.isActive() ? "|en marcha" : "|parado");

        // Minimised: out of sight, in the tray, still loaded; the board goes on waiting.
        t->setWindowState(Qt::WindowMinimized);
        enBandeja = QStringLiteral("%1|%2|%3")
                        .arg(int(bandeja && bandeja->puesta))
                        .arg(int(t->isVisible()))
                        .arg(int(FrmTimerTareas::cargada()));
        QTimer::singleShot(0, [&, t] {
            bandeja->alRestaurar();
            restaurada = QStringLiteral("%1|%2|%3").arg(int(t->isVisible())).arg(int(bandeja->puesta)).arg(int(volvio));
            clic(t->LstCli[4], QStringLiteral("Zapata SA"));
            clic(t->LstCli[1], QStringLiteral("Cableado"));
            clic(t->MSFlexGrid1, QStringLiteral("   5 - En curso"));
            orden = t->texto(FrmTimerTareas::SUCURSAL) + "|" + t->texto(FrmTimerTareas::NUMERO) + "|" +
                    t->texto(FrmTimerTareas::LETRA) + "|" + t->texto(FrmTimerTareas::IDCOMPLEMENTO);
            t->Toolbar1->findChild<QAction*>(QStringLiteral("Guardar"))->trigger();
            // A rejected save leaves the window open: closed here, a failure cannot hang the run.
            if (FrmTimerTareas::cargada()) FrmTimerTareas::descargar();
        });
    });
    espera.start();
    QTreeWidgetItem* tarea = w->LstOT->topLevelItem(0);
    // The row is selected by the first click; the view's double-click signal stands for the
    // second (the offscreen platform does not turn test clicks into a double click).
    QTest::mouseClick(w->LstOT->viewport(), Qt::LeftButton, {},
                      QPoint(w->LstOT->header()->sectionViewportPosition(TableroTareas::ColTarea) + 10,
                             w->LstOT->visualItemRect(tarea).center().y()));
    Q_EMIT w->LstOT->itemDoubleClicked(tarea, TableroTareas::ColTarea);
    volvio = true;

    EXPECT_EQ(reloj, QStringLiteral("00:00:00|en marcha"));
    // The recent order's client first, then the catalogue by name.
    EXPECT_EQ(clientes, QStringList({"Acme SRL", "Acme SRL", "Zapata SA"}));
    EXPECT_EQ(tareas, QStringList({"Instalación", "Cableado"}));
    EXPECT_EQ(horas, QStringList({"0", "10", "20", "30", "40", "50"}));
    EXPECT_EQ(estados, QStringList({"   5 - En curso", "   1 - Pendiente"}));
    EXPECT_EQ(enBandeja, QStringLiteral("1|0|1"));
    EXPECT_EQ(orden, QStringLiteral("0002|00000045|B|"));  // the board leaves the complement empty
    EXPECT_EQ(restaurada, QStringLiteral("1|0|0"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmTimerTareas::cargada());
    EXPECT_EQ(valor("SELECT IDTAREA || '|' || IDTECNICO FROM V_MV_CPTETAREAS WHERE ID = 31"),
              QStringLiteral("   6|   7"));
    EXPECT_EQ(valor("SELECT CUENTA FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000200000045B'"), QStringLiteral("0002"));
    EXPECT_EQ(valor("SELECT IDESTADO FROM V_MV_STATUS WHERE IDCOMPROBANTE = '000200000045B' ORDER BY NROMOV DESC"),
              QStringLiteral("   5"));
}

}  // namespace
