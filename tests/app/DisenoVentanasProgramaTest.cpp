// Every window the program opens reads whole at the screen sizes offices use: opened by the
// registry's names and by the windows' own buttons, each is checked at 1024x768, 1366x768 and
// 1920x1080 (captions whole, no control over a sibling, nothing outside the window), and as it
// opened on the tests' 1024x768 screen: there, whole inside the screen with its frame.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "ProgramaTest.h"
#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "core_ui/IniciarAplicacion.h"
#include "core_ui/frmAcceso.h"
#include "dialogs/Dialogs.h"
#include "dialogs/QtDialogs.h"
#include "fixtures/DisenoVentana.h"
#include "fixtures/Espera.h"
#include "fixtures/RespuestaMotor.h"
#include "fixtures/ScriptedAnswerer.h"
#include "fixtures/SesionDatabaseTest.h"
#include "grid/FrmCampos.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/TableroTareas.h"
#include "progress/ProgressWindow.h"
#include "workorders/FrmTimerTareas.h"

namespace {

const QSize kPantallas[] = {{1024, 768}, {1366, 768}, {1920, 1080}};

class DisenoVentanasProgramaTest : public ProgramaTest<SesionDatabaseTest> {
protected:
    void SetUp() override {
        ProgramaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sesion.UsuarioLogeado = QStringLiteral("ana");
    }

    // Between roads: every window closed, the mailbox's unload hook left as the fixture has it.
    static void cerrarTodo() {
        CerrarVentanasDelPrograma();
        Costuras::instance().alDescargarBuzon = [] {};
    }

    QList<QPointer<QWidget>> abiertas_;  // the windows already checked as they opened

    // Whether a window whose object name starts so is open.
    static bool abierta(const QString& nombre) {
        for (QWidget* v : QApplication::topLevelWidgets())
            if (v->isVisible() && v->objectName().startsWith(nombre)) return true;
        return false;
    }

    // Runs `abrir`, which shows a modal window of type T and waits on it; once the window is up
    // (its load may yield to the event loop first) `mientras` runs on it and must close it.
    // Returns whether the window came up.
    template <class T>
    static bool conModal(const std::function<void()>& abrir, const std::function<void(T*)>& mientras) {
        bool visto = false;
        QTimer espera;
        espera.setInterval(0);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible()) return;
            espera.stop();
            visto = true;
            mientras(modal);
        });
        espera.start();
        abrir();
        return visto;
    }

    // Every window open at the moment, at every screen size.
    void revisarAbiertas(const QString& camino) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->inherits("QMenu")) continue;
            // First as it opened, the first time it is seen (a maximised window is checked at
            // the screens' sizes below).
            const bool nueva = !abiertas_.contains(w);
            if (nueva) abiertas_ << w;
            if (nueva && !(w->windowState() & Qt::WindowMaximized)) {
                const QStringList fallas = DisenoVentana::revisarVentana(w, kPantallas[0], false);
                EXPECT_TRUE(fallas.isEmpty()) << camino.toStdString() << " al abrir:\n  "
                                              << fallas.join(QStringLiteral("\n  ")).toStdString();
            }
            // Then at each screen's size; the window gets back its own size and state after,
            // as a window that exists once per process keeps them for its next opening.
            const QRect antes = w->geometry();
            const Qt::WindowStates estado = w->windowState();
            for (const QSize& pantalla : kPantallas) {
                const QStringList fallas = DisenoVentana::revisarVentana(w, pantalla);
                EXPECT_TRUE(fallas.isEmpty()) << camino.toStdString() << " a " << pantalla.width() << "x"
                                              << pantalla.height() << ":\n  "
                                              << fallas.join(QStringLiteral("\n  ")).toStdString();
            }
            w->setWindowState(estado);
            if (!(estado & Qt::WindowMaximized)) w->setGeometry(antes);
        }
    }
};

TEST_F(DisenoVentanasProgramaTest, CadaVentanaDelRegistroSeLeeEntera) {
    for (const QString& nombre : Registro::ventanas()) {
        QPointer<QWidget> w = Registro::abrirVentana(nombre);
        ASSERT_FALSE(w.isNull()) << nombre.toStdString();
        revisarAbiertas(nombre);
        cerrarTodo();
    }
}

// The windows and layouts the program's own buttons open, with a message and a task to show:
// the mailbox's three layouts (the preview with a long subject), "Ver Mensaje", "Agregar
// Contacto" of the message window, the task window from the board, and the data sheet of the
// contacts window's "Planilla".
TEST_F(DisenoVentanasProgramaTest, LasVentanasQueAbrenLosBotonesSeLeenEnteras) {
    GrabaDfg(QStringLiteral("EMAIL_USUARIO"), QStringLiteral("ventas@empresa.com.ar"));
    seed(QStringLiteral(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE, usuarioasociado) VALUES ('   7', 'Ana', 'Ana "
        "Ruiz', 'ana');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) VALUES "
        "('OT', '000200000045B', 0, '2024-06-03 00:00:00', '0001', 'Acme SRL');"
        "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, HORAS, "
        "IDTECNICO) VALUES (31, 'OT', '000200000045B', 0, 1, '   3', 'Configurar impresora', 45, '   7');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, CC, Asunto, Mensaje, Status, Tipo, CuentaEmail, FechaHora, "
        "Eliminado, "
        "Leido) VALUES ('u1', 'Juan Pérez <juan@acme.com>', 'ventas@empresa.com.ar', 'compras@acme.com', "
        "'La impresora del mostrador no toma el papel', 'No imprime', 'TXT', 'R', 'ventas@empresa.com.ar', "
        "'2024-06-10 10:00:00', 0, 0);"));

    // The mailbox as the start-up opens it, the month's messages loaded and the first selected.
    const auto buzon = [] {
        auto* b = qobject_cast<FrmHistorico*>(Registro::abrirVentana(Registro::primeraVentana().elegir()));
        if (!b) return b;
        b->TxtFD->setText(QStringLiteral("01/06/2024"));
        b->TxtFH->setText(QStringLiteral("30/06/2024"));
        b->OptTodos->setChecked(true);
        b->CmdCargar->click();
        if (b->modelo().filas() > 0) b->LstTareas->setCurrentIndex(b->modelo().index(0, 0));
        return b;
    };
    auto* w = buzon();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->modelo().filas(), 0);
    // The notice of unread mail (the message seeded is unread) among the rows above the list.
    w->Timer3_Timer();
    EXPECT_TRUE(w->Label7->isVisible());
    for (const char* diseno : {"Toolbar2_2", "Toolbar2_3", "Toolbar2_1"}) {
        QAction* boton = w->Toolbar2->findChild<QAction*>(QString::fromLatin1(diseno));
        ASSERT_NE(boton, nullptr) << diseno;
        boton->trigger();
        // Selected again, so that the preview of the split layouts shows it.
        w->LstTareas->setCurrentIndex(QModelIndex());
        w->LstTareas->setCurrentIndex(w->modelo().index(0, 0));
        revisarAbiertas(QStringLiteral("FrmHistorico ") + QString::fromLatin1(diseno));
    }

    w->cmdView->click();
    QWidget* mensaje = QApplication::activeWindow();
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->objectName() == QLatin1String("FrmWbCorreo") && v->isVisible()) mensaje = v;
    ASSERT_NE(mensaje, nullptr);
    ASSERT_EQ(mensaje->objectName(), QStringLiteral("FrmWbCorreo"));
    revisarAbiertas(QStringLiteral("Ver Mensaje"));
    auto* agregar = mensaje->findChild<QPushButton*>(QStringLiteral("CmdAgregarContacto"));
    ASSERT_NE(agregar, nullptr);
    agregar->click();
    EXPECT_TRUE(abierta(QStringLiteral("frmMA_CONTACTOS")));
    revisarAbiertas(QStringLiteral("Agregar Contacto"));
    cerrarTodo();

    // The composer, for a new message ("Manual") and for the answer of the preview's "Responder".
    w = buzon();
    ASSERT_NE(w, nullptr);
    auto* manual = w->findChild<QPushButton*>(QStringLiteral("CmdMenu_5"));
    ASSERT_NE(manual, nullptr);
    manual->click();
    EXPECT_TRUE(abierta(QStringLiteral("FrmEnviar")));
    revisarAbiertas(QStringLiteral("Manual"));
    cerrarTodo();
    w = buzon();
    ASSERT_NE(w, nullptr);
    w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
    w->LstTareas->setCurrentIndex(QModelIndex());
    w->LstTareas->setCurrentIndex(w->modelo().index(0, 0));
    ASSERT_EQ(w->LblAsunto->text(), QStringLiteral("La impresora del mostrador no toma el papel"));
    w->CmdResponder->click();
    // An HTML message's reply opens once its page is made, off the window's thread.
    EXPECT_TRUE(esperarQue([] { return abierta(QStringLiteral("FrmEnviar")); }, kEsperaMotorMs));
    revisarAbiertas(QStringLiteral("Responder"));
    cerrarTodo();

    // The task window is modal: checked while it is up, then left with "Salir".
    w = qobject_cast<FrmHistorico*>(Registro::abrirVentana(QStringLiteral("FrmHistorico")));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_EQ(w->LstOT->topLevelItemCount(), 1);
    w->LstOT->setCurrentItem(w->LstOT->topLevelItem(0));
    EXPECT_TRUE(conModal<FrmTimerTareas>(
        [&] { Q_EMIT w->LstOT->itemDoubleClicked(w->LstOT->topLevelItem(0), TableroTareas::ColTarea); },
        [&](FrmTimerTareas* t) {
            revisarAbiertas(QStringLiteral("la tarea del tablero"));
            t->Toolbar1->findChild<QAction*>(QStringLiteral("Salir"))->trigger();
        }));
    cerrarTodo();

    QWidget* contactos = Registro::abrirVentana(QStringLiteral("frmMA_CONTACTOS"));
    ASSERT_NE(contactos, nullptr);
    auto* planilla = contactos->findChild<QToolButton*>(QStringLiteral("PLANILLA"));
    ASSERT_NE(planilla, nullptr);
    planilla->click();
    EXPECT_TRUE(abierta(QStringLiteral("frmPlanillaDatos")));
    revisarAbiertas(QStringLiteral("Planilla"));

    // The sheet's "Columnas" chooser, modal.
    QPushButton* columnas = nullptr;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->isVisible() && v->objectName() == QLatin1String("frmPlanillaDatos"))
            columnas = v->findChild<QPushButton*>(QStringLiteral("cmdColumnas"));
    ASSERT_NE(columnas, nullptr);
    EXPECT_TRUE(conModal<FrmCampos>([&] { columnas->click(); },
                                    [&](FrmCampos* campos) {
                                        revisarAbiertas(QStringLiteral("Columnas"));
                                        campos->ImgCancelar->click();
                                    }));
}

// The dialog layer's own windows as the program shows them: the box (the send's "Estado de
// envío") and the lookup of a code, each checked while it is up, then answered.
TEST_F(DisenoVentanasProgramaTest, ElCuadroDeLaCapaDeDialogosSeLeeEntero) {
    Dialogs::installQtDialogs();
    const bool visto = conModal<QMessageBox>(
        [] {
            Dialogs::MsgBox(QStringLiteral("Mensaje enviado correctamente"), Dialogs::Information,
                            QStringLiteral("Estado de envío"));
        },
        [&](QMessageBox* cuadro) {
            revisarAbiertas(QStringLiteral("Estado de envío"));
            cuadro->buttons().value(0)->click();
        });
    // The lookup of a code (the task window's "..." and the F-key lookups), with its rows.
    Dialogs::LookupRequest pedido;
    pedido.title = QStringLiteral("Búsqueda de Técnicos");
    pedido.columns = QStringList{QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Nombre")};
    pedido.rows = {{QStringLiteral("   7"), QStringLiteral("Ana"), QStringLiteral("Ana Ruiz")},
                   {QStringLiteral("   8"), QStringLiteral("Luis"), QStringLiteral("Luis Díaz")}};
    const bool buscado = conModal<QDialog>([&] { Dialogs::Lookup(pedido); },
                                           [&](QDialog* busqueda) {
                                               revisarAbiertas(QStringLiteral("búsqueda"));
                                               busqueda->reject();
                                           });
    Dialogs::setBackend(&ScriptedAnswerer::instance());
    Dialogs::setSpellBackend(&ScriptedAnswerer::instance());
    EXPECT_TRUE(visto);
    EXPECT_TRUE(buscado);
}

// The connection dialog of the login (what a launcher without a password opens first).
TEST_F(DisenoVentanasProgramaTest, ElDialogoDeAccesoSeLeeEntero) {
    const auto& mostrar = Registro::dialogoAcceso().mostrar;
    ASSERT_TRUE(mostrar);
    EXPECT_TRUE(conModal<frmAcceso>([&] { mostrar(DatosAcceso{QStringLiteral("ana"), QString(), QStringLiteral("demo"), QString()}); },
                                    [&](frmAcceso* acceso) {
                                        revisarAbiertas(QStringLiteral("frmAcceso"));
                                        acceso->bcCancelar->click();
                                    }));
}

// The wait window of the start-up, with its texts.
TEST_F(DisenoVentanasProgramaTest, LaVentanaDeEsperaDelInicioSeLeeEntera) {
    ProgressWindow& espera = *ProgressWindow::instance();
    espera.SetText(QStringLiteral("Conectando Base de Datos"), false);
    espera.Show(false, QStringLiteral("Iniciando Aplicacion"), QCoreApplication::applicationName(),
                QStringLiteral("Espere por favor"));
    EXPECT_TRUE(espera.isVisible());
    revisarAbiertas(QStringLiteral("espera del inicio"));
    espera.Close();
}

// The windows other subsystems open through the registry's services: the utilities' notice
// (the FTP's) and the print preview of rich text (the composers').
TEST_F(DisenoVentanasProgramaTest, LasVentanasDeLosServiciosDelRegistroSeLeenEnteras) {
    ASSERT_TRUE(Registro::aviso().mostrar);
    Registro::aviso().mostrar(QStringLiteral("Transferencia"), QStringLiteral("Se enviaron 3 archivos al servidor"), 0);
    EXPECT_TRUE(abierta(QStringLiteral("FrmMsgBox")));
    revisarAbiertas(QStringLiteral("aviso"));
    cerrarTodo();

    ASSERT_TRUE(Registro::vistaPrevia().mostrar);
    QTextDocument documento;
    documento.setPlainText(QStringLiteral("Estimado cliente:\nAdjuntamos el presupuesto pedido.\nSaludos."));
    EXPECT_TRUE(conModal<QDialog>([&] { Registro::vistaPrevia().mostrar(documento, 1, 1, 1, 1, 1); },
                                  [&](QDialog* vista) {
                                      revisarAbiertas(QStringLiteral("vista previa"));
                                      vista->reject();
                                  }));
}

}  // namespace
