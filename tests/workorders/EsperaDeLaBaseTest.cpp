// The work-order windows' writes while another workstation holds the database's write lock: the
// window waits its turn painting, with the line and its "Cancelar" at its foot; given up, nothing
// is written and the person is told; let go, the write goes through.
#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

#include "OrdenTrabajoTest.h"
#include "fixtures/BajoElCandado.h"

namespace {

using F = FrmTimerTareas;

class EsperaDeLaBaseTest : public OrdenTrabajoTest {
protected:
    // The task window shown with what its caller fills in.
    static F* tareaMostrada(const std::function<void(F*)>& llenar) {
        F* t = F::instance();
        llenar(t);
        return t;
    }
    static void guardar(QWidget* t) { static_cast<F*>(t)->Toolbar1->findChild<QAction*>("Guardar")->trigger(); }
};

// Each press that writes, as a person makes it on its window: the window is made ready, the
// press made with the lock taken by another program, and the database then holds the write
// only when the wait was not given up. (The board's tick waits in the mailbox's own queue of
// writes, walked by the mailbox's tests.)
TEST_F(EsperaDeLaBaseTest, GuardarUnaTareaNuevaOEditadaEsperaPintandoYCancelarNoGrabaNada) {
    struct Pulsacion {
        const char* titulo;
        std::function<QWidget*()> abrir;
        std::function<void(QWidget*)> pulsar;
        QString grabado;                           // counts the rows of the write
        std::function<bool()> conservaLoTecleado;  // given up: the window still holds it (null: no typing)
    };
    const std::vector<Pulsacion> pulsaciones = {
        {"una tarea nueva en la ventana de tarea",
         [&] {
             F* t = nuevaOrden(QStringLiteral("7"), QStringLiteral("juan@acme.com"));
             t->setTexto(F::IdTarea, QStringLiteral("3"));
             t->TxtDescTarea->setText(QStringLiteral("Revisar router"));
             return t;
         },
         guardar, "SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 'Revisar router'",
         [] { return F::cargada() && F::instance()->TxtDescTarea->text() == QStringLiteral("Revisar router"); }},
        // As the board's double click opens it on task line 2 of order 1.
        {"una tarea editada en la ventana de tarea",
         [] {
             return tareaMostrada([](F* t) {
                 FrmTimerTareasEstado::instance().EsAlta = false;
                 FrmTimerTareasEstado::instance().idLinea = QStringLiteral("2");
                 for (const auto& [campo, texto] : {std::pair{F::SUCURSAL, "0001"},
                                                    {F::NUMERO, "00000001"},
                                                    {F::LETRA, "A"},
                                                    {F::Cuenta, "0001"},
                                                    {F::IdTecnico, "   7"},
                                                    {F::IdTarea, "3"},
                                                    {F::CodigoEstado, "5"}})
                     t->setTexto(campo, QString::fromUtf8(texto));
                 t->TxtDescTarea->setText(QStringLiteral("Cableado revisado"));
             });
         },
         guardar, "SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ID = 2 AND DESCRIPCION = 'Cableado revisado'",
         [] { return F::cargada() && F::instance()->TxtDescTarea->text() == QStringLiteral("Cableado revisado"); }},
    };
    for (const Pulsacion& p : pulsaciones) {
        for (const bool cancelar : {true, false}) {
            SCOPED_TRACE(std::string(p.titulo) + (cancelar ? ", Cancelar" : ", el otro programa termina"));
            answers.reset();
            QWidget* ventana = p.abrir();
            ventana->show();
            QApplication::setActiveWindow(ventana);
            ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
            if (cancelar) answers.answer(Dialogs::OK);
            bool linea = false;
            const qint64 pausa = bajoElCandado(
                name, ventana, cancelar, [&] { p.pulsar(ventana); }, linea);
            EXPECT_LT(pausa, kPausaBajoElCandadoMs);
            EXPECT_TRUE(linea);
            EXPECT_EQ(cuenta(p.grabado), cancelar ? 0 : 1);
            if (cancelar) {
                ASSERT_EQ(answers.shown().size(), 1U);
                EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar a la base de datos"));
                EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
                if (p.conservaLoTecleado) {
                    EXPECT_TRUE(p.conservaLoTecleado());
                }
            } else {
                EXPECT_TRUE(answers.shown().empty());
            }
            F::descargar();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A new order given up took no number: the one let go took the first.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000124X'"), 1);
}

}  // namespace
