// The work-order windows' writes while another workstation holds the database's write lock: the
// window waits its turn painting, with the line and its "Cancelar" at its foot; given up, nothing
// is written and the person is told; let go, the write goes through.
#include <QAction>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "BajoElCandado.h"
#include "OrdenTrabajoTest.h"
#include "toolbar/DataEntryToolbar.h"

namespace {

using F = FrmTimerTareas;
using T = TableroTareas;

class EsperaDeLaBaseTest : public OrdenTrabajoTest {
protected:
    qint64 bajoElCandado(QWidget* ventana, bool cancelar, const std::function<void()>& pulsar, bool& lineaVista) {
        return ::bajoElCandado(name, ventana, cancelar, pulsar, lineaVista);
    }
};

TEST_F(EsperaDeLaBaseTest, GuardarUnaTareaNuevaYTildarUnaDelTableroEsperanPintandoYCancelarNoGrabaNada) {
    struct Caso {
        const char* titulo;
        bool cancelar;
    };
    const Caso casos[] = {{"Cancelar: nada se graba, y se dice", true}, {"el otro programa termina: se graba", false}};

    // The task window's new line on a new order.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("ventana de tarea, ") + c.titulo);
        answers.reset();
        F* t = nuevaOrden(QStringLiteral("7"), QStringLiteral("juan@acme.com"));
        t->show();
        QApplication::setActiveWindow(t);
        ASSERT_TRUE(QTest::qWaitForWindowActive(t));
        t->setTexto(F::IdTarea, QStringLiteral("3"));
        t->TxtDescTarea->setText(QStringLiteral("Revisar router"));
        if (c.cancelar) answers.answer(Dialogs::OK);
        bool linea = false;
        const qint64 pausa = bajoElCandado(
            t, c.cancelar, [&] { t->Toolbar1->findChild<QAction*>("Guardar")->trigger(); }, linea);
        EXPECT_LT(pausa, 500);
        EXPECT_TRUE(linea);
        const int lineas = cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 'Revisar router'");
        if (c.cancelar) {
            ASSERT_EQ(answers.shown().size(), 1U);
            EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar a la base de datos"))
                << answers.last().text.toStdString();
            EXPECT_EQ(answers.last().title, QStringLiteral("Aviso al Operador!"));
            EXPECT_EQ(lineas, 0);
            EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000124X'"), 0);
            // The window stays with what was typed, nothing said to be saved.
            ASSERT_TRUE(F::cargada());
            EXPECT_TRUE(t->isVisible());
            EXPECT_EQ(t->TxtDescTarea->text(), QStringLiteral("Revisar router"));
            EXPECT_EQ(FrmHistoricoEstado::instance().eOT, QString());
            F::descargar();
        } else {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_EQ(lineas, 1);
            EXPECT_EQ(FrmHistoricoEstado::instance().eOT, QStringLiteral("000100000124X"));
            EXPECT_FALSE(F::cargada());
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The board's tick of task line 1, on the mailbox window (opened afresh: a tick given up
    // stays drawn, for the next tick event to try again).
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("tilde del tablero, ") + c.titulo);
        FrmHistorico* w = abrir();
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        answers.reset();
        if (c.cancelar) answers.answer(Dialogs::OK);
        bool linea = false;
        const qint64 pausa = bajoElCandado(
            w, c.cancelar,
            [&] {
                fila(*w, "1")->setCheckState(T::ColMarca, Qt::Checked);
                QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
            },
            linea);
        EXPECT_LT(pausa, 500);
        EXPECT_TRUE(linea);
        const QString fin = valor("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = 1");
        if (c.cancelar) {
            ASSERT_EQ(answers.shown().size(), 1U);
            EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
            EXPECT_EQ(fin, QString());
            EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDESTADO = '   9'"), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_EQ(fin, QStringLiteral("10/06/2024 15:00:00"));
            EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDESTADO = '   9'"), QStringLiteral("1"));
        }
    }
}

}  // namespace
