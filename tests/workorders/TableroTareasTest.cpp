// The technicians' task board of the mailbox window: what a load lists and how it paints it,
// the selector, a tick that finishes a task and opens the reply, the detail panel and its two
// buttons, and the double click that opens the task window on the task.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "TableroTest.h"
#include "core/Configuracion.h"
#include "dataaccess/DataAccess.h"
#include "fields/TextBoxArray.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/PausaDelHilo.h"
#include "richtext/RichTextBox.h"
#include "richtext/RtfReader.h"
#include "tasks/ObtenerEstadoTarea.h"

namespace {

using T = TableroTareas;

// What a tick sets off runs once the tick has landed.
void tildar(FrmHistorico& w) { QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall); }

// A point inside the row's task cell, where a person clicks (the tick box is in column 0).
QPoint centro(const FrmHistorico& w, QTreeWidgetItem* f) {
    return {w.LstOT->header()->sectionViewportPosition(T::ColTarea) + 10, w.LstOT->visualItemRect(f).center().y()};
}

TEST_F(TableroTest, LaCargaSegunTecnicoVentanaConfiguradaYEstado) {
    FrmHistorico* w = abrir();
    // The start-up lists the user's technician's open tasks of the last 30 days.
    EXPECT_EQ(w->estado().TecnicoActivo, QStringLiteral("   7"));
    EXPECT_EQ(ids(*w), (QStringList{"1", "2", "8"}));
    EXPECT_EQ(w->LblProceso->text(), QStringLiteral("Proceso Finalizado!..."));

    const QDateTime ahora = QDateTime(QDate(2024, 6, 10), QTime(15, 0));
    struct Caso {
        const char* titulo;
        QString tecnico;
        QString dias;  // OTULTIMOSDIAS_ana; null: no key
        int diasLlamada;
        int diasHasta;
        QStringList esperadas;
        QString tecnicoDespues;
    };
    const std::vector<Caso> casos = {
        {"un técnico sin clave: 30 días", QStringLiteral("7"), QString(), 45, 0, {"1", "2", "8"}, QStringLiteral("7")},
        {"como segundo técnico también", QStringLiteral("12"), QString(), 30, 5, {"4", "5"}, QStringLiteral("12")},
        {"Todos: sólo con técnico principal", QStringLiteral("Todos"), QString(), 14, 0, {"1", "2", "6", "8"},
         QStringLiteral("Todos")},
        {"vacío: el técnico 1, escrito de vuelta", QString(), QString(), 30, 0, {"6"}, QStringLiteral("1")},
        {"clave 0: 30 días", QStringLiteral("7"), QStringLiteral("0"), 45, 0, {"1", "2", "8"}, QStringLiteral("7")},
        {"clave 60: 60 días", QStringLiteral("7"), QStringLiteral("60"), 14, 0, {"1", "2", "3", "8"}, QStringLiteral("7")},
        {"clave 60 con Todos", QStringLiteral("Todos"), QStringLiteral("60"), 14, 0, {"1", "2", "3", "6", "8"},
         QStringLiteral("Todos")},
        {"clave -5: la ventana de quien llama", QStringLiteral("7"), QStringLiteral("-5"), 45, 0, {"1", "2", "3", "8"},
         QStringLiteral("7")},
        {"clave -5, ventana corta", QStringLiteral("Todos"), QStringLiteral("-5"), 4, 0, {"8"},
         QStringLiteral("Todos")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        GrabaDfg(QStringLiteral("OTULTIMOSDIAS_ana"), c.dias, QString(), false, kGrupoDatos, false, c.dias.isNull());
        QString tecnico = c.tecnico;
        T::CargaTareas(*w, tecnico, FormatoFechaHora(ahora.addDays(-c.diasLlamada)),
                       FormatoFechaHora(ahora.addDays(c.diasHasta)));
        EXPECT_EQ(ids(*w), c.esperadas);
        EXPECT_EQ(tecnico, c.tecnicoDespues);
        EXPECT_EQ(w->LblProceso->text(), QStringLiteral("Proceso Finalizado!..."));
    }

    // Columns, colours and states, each state as the task rules read it.
    GrabaDfg(QStringLiteral("OTULTIMOSDIAS_ana"), QString(), QString(), false, kGrupoDatos, false, true);
    QString todos = QStringLiteral("Todos");
    T::CargaTareas(*w, todos, QString(), FormatoFechaHora(ahora.addDays(5)));
    EXPECT_EQ(ids(*w), (QStringList{"1", "2", "4", "6", "8"}));
    for (int i = 0; i < w->LstOT->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* f = w->LstOT->topLevelItem(i);
        SCOPED_TRACE(f->text(T::ColID).toStdString());
        const QString ot = f->text(T::ColOT);
        const QString codigo = ObtenerEstadoTarea(QStringLiteral("OT"), ot, f->text(T::ColID) == "2" ? "   4" : "   3",
                                                  static_cast<float>(
                                                      valor("SELECT Secuencia FROM V_MV_CPTETAREAS WHERE ID = " +
                                                            f->text(T::ColID))
                                                          .toInt()));
        EXPECT_TRUE(f->text(T::ColEstado).trimmed().startsWith(codigo.trimmed())) << f->text(T::ColEstado).toStdString();
    }
    const QTreeWidgetItem* pendiente = fila(*w, "1");
    EXPECT_EQ(pendiente->text(T::ColTarea), QStringLiteral("Instalar router"));
    EXPECT_EQ(pendiente->text(T::ColCliente), QStringLiteral("Acme SRL"));
    EXPECT_EQ(pendiente->text(T::ColFecha), QStringLiteral("05/06/2024"));
    EXPECT_EQ(pendiente->text(T::ColAtraso), QStringLiteral("5"));
    EXPECT_EQ(pendiente->text(T::ColCuenta), QStringLiteral("0001"));
    EXPECT_EQ(pendiente->text(T::ColUsuario), QStringLiteral("ana"));
    EXPECT_EQ(pendiente->text(T::ColOT), QStringLiteral("000100000001A"));
    EXPECT_EQ(pendiente->text(T::ColHoras), QStringLiteral("90"));
    EXPECT_EQ(pendiente->text(T::ColEstado), QStringLiteral("1 - Pendiente"));
    EXPECT_EQ(pendiente->checkState(T::ColMarca), Qt::Unchecked);
    for (int c = T::ColTarea; c <= T::ColHoras; ++c) {
        EXPECT_TRUE(pendiente->font(c).bold()) << c;
        EXPECT_EQ(pendiente->foreground(c).color(), QColor(255, 0, 0)) << c;
    }
    // A state of the task's order, not of the task: the task rules fall back to it.
    EXPECT_EQ(fila(*w, "2")->text(T::ColEstado), QStringLiteral("1 - Pendiente"));
    EXPECT_EQ(fila(*w, "4")->text(T::ColAtraso), QStringLiteral("-2"));
    EXPECT_EQ(fila(*w, "4")->text(T::ColEstado), QStringLiteral("  77"));  // unknown: bare, default look
    EXPECT_FALSE(fila(*w, "4")->font(T::ColTarea).bold());
    EXPECT_EQ(fila(*w, "8")->text(T::ColEstado), QString());
    GrabaDfg(QStringLiteral("OTULTIMOSDIAS_ana"), QStringLiteral("60"));
    QString siete = QStringLiteral("7");
    T::CargaTareas(*w, siete, QString(), FormatoFechaHora(ahora));
    EXPECT_EQ(fila(*w, "3")->text(T::ColEstado), QStringLiteral("   5"));  // no colour: bare code
    EXPECT_FALSE(fila(*w, "3")->font(T::ColTarea).bold());
}

TEST_F(TableroTest, ElSelectorOfreceLosTecnicosConTareasYCargaElElegido) {
    FrmHistorico* w = abrir();
    QStringList entradas;
    for (int i = 0; i < w->CmbTecnicos->count(); ++i) entradas << w->CmbTecnicos->itemText(i);
    // Every technician with an open task, in code order; nothing chosen yet.
    EXPECT_EQ(entradas, (QStringList{"Todos", "1 - Técnico Uno", "7 - Ana Ruiz", "12 - Pedro Gómez", "20 - Luis Sosa"}));
    EXPECT_EQ(w->CmbTecnicos->currentIndex(), -1);

    w->CmbTecnicos->setCurrentIndex(entradas.indexOf("12 - Pedro Gómez"));
    Q_EMIT w->CmbTecnicos->activated(w->CmbTecnicos->currentIndex());
    EXPECT_EQ(w->estado().TecnicoActivo, QStringLiteral("12"));
    EXPECT_EQ(ids(*w), (QStringList{"5"}));
    w->CmbTecnicos->setCurrentIndex(0);
    Q_EMIT w->CmbTecnicos->activated(0);
    EXPECT_EQ(w->estado().TecnicoActivo, QStringLiteral("Todos"));
    EXPECT_EQ(ids(*w), (QStringList{"1", "2", "6", "8"}));

    // The hidden menu holds every technician with its position.
    QMenu* menu = w->findChild<QMenu*>("MnuAsgiTecnico");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("7 - Ana Ruiz Jefa"));
    menu->actions().at(2)->trigger();
    EXPECT_TRUE(T::instance().tecnicoElegido);
    EXPECT_EQ(T::instance().indiceTecnicoElegido, 2);
}

TEST_F(TableroTest, UnTildeFinalizaLaTareaConSuEstadoYAbreLaRespuestaDeSuOrden) {
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, TC, IDCOMPROBANTE) VALUES "
                        "('uidl-1', 'ventas@empresa.com', 'R', 'OT', '000100000001A')"));
    FrmHistorico* w = abrir();
    fila(*w, "1")->setCheckState(T::ColMarca, Qt::Checked);
    tildar(*w);

    EXPECT_EQ(valor("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = 1"), QStringLiteral("10/06/2024 15:00:00"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STATUS"), QStringLiteral("5"));
    EXPECT_EQ(valor("SELECT IDESTADO || '|' || IDTAREA || '|' || IDCOMPROBANTE || '|' || CUENTA || '|' || SECUENCIA "
                    "|| '|' || OBSERVACIONES FROM V_MV_STATUS WHERE NROMOV = 5"),
              QStringLiteral("   9|   3|000100000001A|0001|2|Terminada"));
    EXPECT_EQ(ids(*w), (QStringList{"2", "8"}));
    EXPECT_EQ(w->LblProceso->text(), QStringLiteral("Proceso Finalizado!..."));
    ASSERT_EQ(respuestas.size(), 1U);
    EXPECT_EQ(respuestas[0].uidl, QStringLiteral("uidl-1"));
    EXPECT_TRUE(respuestas[0].finTicket);
    EXPECT_EQ(respuestas[0].ot, QStringLiteral("000100000001A"));

    // An order that came from no message: finished, no reply.
    fila(*w, "8")->setCheckState(T::ColMarca, Qt::Checked);
    tildar(*w);
    EXPECT_NE(valor("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = 8"), QString());
    EXPECT_EQ(respuestas.size(), 1U);
    EXPECT_EQ(ids(*w), (QStringList{"2"}));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(TableroTest, UnEstadoRechazadoDejaLaTareaAbiertaSinTildeYDestildarNoCambiaNada) {
    seed(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STATUS BEGIN "
                        "SELECT RAISE(ABORT, 'estado rechazado'); END;"));
    FrmHistorico* w = abrir();
    answers.answer(Dialogs::OK);
    fila(*w, "1")->setCheckState(T::ColMarca, Qt::Checked);
    tildar(*w);
    ASSERT_EQ(answers.shown().size(), 1U);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("estado rechazado"))) << answers.last().text.toStdString();
    EXPECT_EQ(valor("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = 1"), QString());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STATUS"), QStringLiteral("4"));
    EXPECT_EQ(w->LblProceso->text(), answers.last().text);
    // Still there, and drawn as it stands: not finished, so not ticked.
    EXPECT_EQ(fila(*w, "1")->checkState(T::ColMarca), Qt::Unchecked);
    EXPECT_TRUE(fila(*w, "1")->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(respuestas.empty());

    // Ticked and cleared again before the board reads it, with no other row ticked: each change
    // is refused, nothing written.
    answers.answer(Dialogs::OK);
    answers.answer(Dialogs::OK);
    fila(*w, "1")->setCheckState(T::ColMarca, Qt::Checked);
    fila(*w, "1")->setCheckState(T::ColMarca, Qt::Unchecked);
    tildar(*w);
    ASSERT_EQ(answers.shown().size(), 3U);
    EXPECT_EQ(answers.last().text, QStringLiteral("El comprobante no se puede finalizar"));
    EXPECT_EQ(answers.last().title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(w->LblProceso->text(), QStringLiteral("Abortado..."));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE FechaRealFin IS NOT NULL"), QStringLiteral("1"));
}

// A task ticked while another workstation holds the database: the finish waits its turn with the
// board answering, the tick half drawn and out of reach until it is written; once the lock is let
// go the task is finished and the reply opens, after the write. "Cancelar" finishes nothing, says
// so, and clears the tick.
TEST_F(TableroTest, UnTildeMientrasOtroProgramaGrabaEsperaSuTurnoYSeDibujaComoQueda) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, TC, IDCOMPROBANTE) VALUES "
                       "('uidl-1', 'ventas@empresa.com', 'R', 'OT', '000100000001A')"));
    FrmHistorico* w = abrir();
    w->show();
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    struct Caso {
        const char* titulo;
        const char* id;
        bool cancelar;
        bool finalizada;
        size_t respuestas;
    };
    const Caso casos[] = {
        {"Cancelar: nada se finaliza, y se dice", "8", true, false, 0},
        {"el otro programa termina: se finaliza y se responde", "1", false, true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const QString fin = QStringLiteral("SELECT IFNULL(FechaRealFin, '') FROM V_MV_CPTETAREAS WHERE ID = ") + c.id;
        answers.reset();
        ASSERT_TRUE(otro.tomar());
        PausaDelHilo pausa;
        fila(*w, c.id)->setCheckState(T::ColMarca, Qt::Checked);
        tildar(*w);
        ASSERT_NE(esperaDeEscritura(w), nullptr);
        EXPECT_EQ(fila(*w, c.id)->checkState(T::ColMarca), Qt::PartiallyChecked);
        EXPECT_FALSE(fila(*w, c.id)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_TRUE(elBucleAtiende());
        esperarMs(600);
        EXPECT_EQ(valor(fin), QString());
        EXPECT_TRUE(respuestas.empty());
        if (c.cancelar) {
            answers.answer(Dialogs::OK);
            cancelarEspera(esperaDeEscritura(w));
        }
        EXPECT_LT(pausa.mayorMs(), 500);
        EXPECT_TRUE(otro.soltar());
        ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) == nullptr && respuestas.size() == c.respuestas; }));
        EXPECT_EQ(!valor(fin).isEmpty(), c.finalizada);
        if (c.cancelar) {
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar")) << answers.last().text.toStdString();
            EXPECT_EQ(fila(*w, c.id)->checkState(T::ColMarca), Qt::Unchecked);
            EXPECT_TRUE(fila(*w, c.id)->flags() & Qt::ItemIsUserCheckable);
        } else {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_EQ(fila(*w, c.id), nullptr) << "finalizada, deja el tablero";
        }
    }
}

TEST_F(TableroTest, ElPanelMuestraLaTareaGuardaSusTextosYBorrarLaAtenua) {
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, TC, IDCOMPROBANTE) VALUES "
                        "('uidl-1', 'ventas@empresa.com', 'R', 'OT', '000100000001A');"
                        // A line of another voucher type under the same number: never touched.
                        "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, DESCRIPCION) VALUES "
                        "(20, 'PR', '000100000001A', 'otro tipo');"));
    FrmHistorico* w = abrir();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Without a selected row the buttons write nothing.
    w->CmdGuardarOT->click();
    w->CmdBorrarOT->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE FechaRealFin IS NOT NULL"), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = 1"), QStringLiteral("Instalar router"));

    QLabel* temp = w->findChild<QLabel*>("LblTempMail");
    ASSERT_NE(temp, nullptr);
    QTest::mouseClick(w->LstOT->viewport(), Qt::LeftButton, {}, centro(*w, fila(*w, "8")));
    EXPECT_EQ(w->CLIENTE->text(), QStringLiteral("0002"));
    EXPECT_FALSE(w->picMailOrg->isVisible());
    QTest::mouseClick(w->LstOT->viewport(), Qt::LeftButton, {}, centro(*w, fila(*w, "1")));
    EXPECT_EQ(w->CLIENTE->text(), QStringLiteral("0001"));
    EXPECT_EQ(w->lbldesc->text(), QStringLiteral("Acme SRL"));
    EXPECT_EQ(w->DESCADICIONAL->text(), QStringLiteral("Instalar router"));
    EXPECT_EQ(w->RTxtMensaje->toPlainText(), QStringLiteral("Piso 2"));
    EXPECT_TRUE(w->picMailOrg->isVisible());
    EXPECT_EQ(temp->text(), QStringLiteral("uidl-1"));
    // The label "Ver Mail Original" reads: the board keeps the message there, not in a copy.
    EXPECT_EQ(temp, w->LblTempMail);

    w->DESCADICIONAL->setText(QStringLiteral("Instalar router 'nuevo'"));
    w->RTxtMensaje->setHtml(QStringLiteral("Piso <b>3</b>"));
    w->CmdGuardarOT->click();
    // Every line of the order gets both texts, the detail as rich text; only this row shows it.
    for (const char* id : {"1", "2", "5", "6", "7"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(valor(QStringLiteral("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = ") + id),
                  QStringLiteral("Instalar router 'nuevo'"));
        const QString rtf = valor(QStringLiteral("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE ID = ") + id);
        EXPECT_TRUE(RtfReader::isRtf(rtf));
        EXPECT_EQ(RtfReader::plainText(rtf), QStringLiteral("Piso 3"));
    }
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = 20"), QStringLiteral("otro tipo"));
    EXPECT_EQ(fila(*w, "1")->text(T::ColTarea), QStringLiteral("Instalar router 'nuevo'"));
    EXPECT_EQ(fila(*w, "2")->text(T::ColTarea), QStringLiteral("Revisar cableado"));

    // "Borrar": finished quietly, dimmed, no status row, no reply; the next load drops it.
    w->CmdBorrarOT->click();
    EXPECT_EQ(valor("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = 1"), QStringLiteral("10/06/2024 15:00:00"));
    EXPECT_TRUE(fila(*w, "1")->data(T::ColMarca, T::kRolAtenuada).toBool());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STATUS"), QStringLiteral("4"));
    EXPECT_TRUE(respuestas.empty());
    QString siete = QStringLiteral("7");
    T::CargaTareas(*w, siete, QString(), FormatoFechaHora(Clock::now()));
    EXPECT_EQ(ids(*w), (QStringList{"2", "8"}));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(TableroTest, ElDobleClicAbreLaVentanaDeTareaLlenaYGuardaSoloEsaLinea) {
    FrmHistorico* w = abrir();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    bool vista = false;
    QTest::mouseClick(w->LstOT->viewport(), Qt::LeftButton, {}, centro(*w, fila(*w, "1")));
    alMostrarseLaTarea([&](FrmTimerTareas* t) {
        vista = t == FrmTimerTareas::instance() && t->isModal();
        using F = FrmTimerTareas;
        EXPECT_EQ(t->texto(F::SUCURSAL), QStringLiteral("0001"));
        EXPECT_EQ(t->texto(F::NUMERO), QStringLiteral("00000001"));
        EXPECT_EQ(t->texto(F::LETRA), QStringLiteral("A"));
        EXPECT_EQ(t->texto(F::Fecha), QStringLiteral("05/06/2024"));
        EXPECT_EQ(t->texto(F::Cuenta), QStringLiteral("0001"));
        EXPECT_EQ(t->LblCuenta->text(), QStringLiteral("Acme SRL"));
        EXPECT_EQ(t->texto(F::IdTecnico), QStringLiteral("   7"));
        EXPECT_EQ(t->lbltecnico->text(), QStringLiteral("Ana Ruiz"));
        EXPECT_EQ(t->texto(F::IdTarea), QStringLiteral("   3"));
        EXPECT_EQ(t->TxtDescTarea->text(), QStringLiteral("Instalar router"));
        EXPECT_EQ(t->texto(F::TiempoEstimado), QStringLiteral("01:30"));
        EXPECT_EQ(t->texto(F::CodigoEstado), QStringLiteral("   1"));
        EXPECT_EQ(t->rtxtFields->toPlainText(), QStringLiteral("Piso 2"));
        EXPECT_TRUE(t->rtxtFields->isVisible());
        EXPECT_FALSE(t->WbTimer->isVisible());

        // A rejected field keeps the shown window open on it, with what was typed.
        t->setTexto(F::TiempoEstimado, QStringLiteral("2:15"));
        t->setTexto(F::Cuenta, QStringLiteral("9999"));
        answers.answer(Dialogs::OK);
        t->Toolbar1->findChild<QAction*>("Guardar")->trigger();
        EXPECT_EQ(answers.last().text, QStringLiteral("La cuenta ingresada es inexistente."));
        EXPECT_EQ(answers.last().title, QStringLiteral("Atención"));
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->texto(F::Cuenta), QStringLiteral("9999"));
        EXPECT_EQ(t->texto(F::TiempoEstimado), QStringLiteral("2:15"));

        t->setTexto(F::Cuenta, QStringLiteral("acme"));
        t->TxtDescTarea->setText(QStringLiteral("Router instalado"));
        t->Toolbar1->findChild<QAction*>("Guardar")->trigger();
    });
    // The view's double-click signal, as the second click of a double click gives it (the
    // offscreen platform does not turn test clicks into a double click here).
    Q_EMIT w->LstOT->itemDoubleClicked(fila(*w, "1"), T::ColTarea);
    EXPECT_TRUE(vista);
    EXPECT_FALSE(FrmTimerTareas::cargada());
    // That line only: its sibling of the same order keeps its values.
    EXPECT_EQ(valor("SELECT HORAS || '|' || DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = 1"),
              QStringLiteral("135.0|Router instalado"));
    EXPECT_EQ(valor("SELECT HORAS || '|' || DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = 2"),
              QStringLiteral("30.0|Revisar cableado"));
    EXPECT_EQ(ids(*w), (QStringList{"1", "2", "8"}));  // reloaded after the window closed
    EXPECT_EQ(w->LblProceso->text(), QStringLiteral("Proceso Finalizado!..."));
    EXPECT_EQ(answers.shown().size(), 1U);
}

}  // namespace
