// The mailbox window as the start-up opens it: its load, its attachments root, the mail-station
// switch and its three layouts, offscreen.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "workstation/Workstation.h"

namespace {

const QString kClaveCarpeta = QStringLiteral("EMAIL_CARPETAADJUNTOS");

// The window is a single instance shared through FrmHistorico::instance(), so a test gets a fresh
// load by having abrir() delete the loaded one first. Whatever the load reads (rows, keys, queued
// answers) must therefore be in place before abrir() is called.
class FrmHistoricoTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        // The lambda captures this fixture and counts into its own member, so the hook is valid
        // just as long as the current test object lives.
        Costuras::instance().alDescargarBuzon = [this] { ++descargas; };
    }

    // Deletes a loaded window before asking for the instance, which forces the load to run again
    // with the present keys and rows. A pointer kept from an earlier call dangles afterwards.
    FrmHistorico* abrir() {
        cerrar();
        return FrmHistorico::instance();
    }
    void cerrar() {
        // cargada() is asked first because instance() builds a window when none is loaded, as
        // abrir() relies on; without the check this would create one just to delete it.
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
    }
    // Plain joining keeps a trailing slash in the argument, which matters because DirAdjuntos is
    // compared as text and is expected to end in one.
    QString datos(const QString& relativo) const { return dir.filePath(QStringLiteral("datos/") + relativo); }
    // The switch is stored under a key ending in the machine's name, so it belongs to one station.
    static QString claveEstacion() { return QStringLiteral("ACTUA_SERVIDORMAIL_") + Workstation::MachineName().trimmed(); }

    int descargas = 0;
};

TEST_F(FrmHistoricoTest, ElInicioSegunLaCarpetaDeAdjuntosYLaClaveDeEstacion) {
    // The values are uneven on purpose: the user's address is padded but expected trimmed, and the
    // server 'Otro' makes the expected server come from email_ServerOtro. The customers go in with
    // Zapata first, so finding Acme on the first row later shows that insertion order is not kept.
    seed(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario, eMail_Server, email_ServerOtro) "
                        "VALUES ('%1', ' ventas@empresa.com.ar ', 'Otro', 'smtp.empresa.com.ar');"
                        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0002', 'Zapata SA'), ('0001', 'Acme SRL');"
                        "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, usuarioasociado) VALUES ('   7', 'Ana', 'ana');"
                        "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES ('a', 'ventas@empresa.com.ar', 'E'),"
                        " ('b', 'soporte@empresa.com.ar  ', 'E'), ('c', '  ', 'E'), ('d', NULL, 'R')")
             .arg(name));
    const QString existente = dir.filePath(QStringLiteral("compartida/adjuntos"));
    QDir().mkpath(existente);
    struct Caso {
        const char* titulo;
        QString carpeta;   // null: no key
        QString estacion;  // null: no key
        QString dirAdjuntos;
        QString claveDespues;
        const char* cuadro;  // the box the load shows, nullptr for none
        // Marks the cases where the load gives up at the folder. It also gives the expected
        // NoSincronizarOutlook and selects which set of checks runs at the end of the loop.
        bool sinCarpeta;
        bool timer;
    };
    const QString porDefecto = datos(QStringLiteral("EMAIL/ADJUNTOS/"));
    const QString reemplazo = datos(QStringLiteral("EMAIL_CARPETAADJUNTOS/"));
    // A missing key gets the default, an existing folder gains a final slash, a drive letter or a
    // relative path stops the load, and an unreachable share is replaced while the load goes on.
    // The station values vary as well: 'SI' and 'si' go with a running timer, ' SI' with its
    // leading space goes with a stopped one.
    const std::vector<Caso> casos = {
        {"sin clave: la carpeta por defecto, guardada y usada ya", QString(), QStringLiteral("SI"), porDefecto, porDefecto,
         nullptr, false, true},
        {"carpeta existente, con barras de Windows", QString(existente).replace('/', '\\'), QStringLiteral("si"),
         existente + '/', QString(existente).replace('/', '\\'), nullptr, false, true},
        {"letra de unidad: rechazada, sin estación", QStringLiteral("C:\\EMAIL\\ADJUNTOS\\"), QStringLiteral("SI"), QString(),
         QStringLiteral("C:\\EMAIL\\ADJUNTOS\\"), "no existe o es inaccesible", true, false},
        {"ruta relativa: rechazada", QStringLiteral("adjuntos"), QString(), QString(), QStringLiteral("adjuntos"),
         "no existe o es inaccesible", true, false},
        {"carpeta compartida caída: reemplazada sólo en esta sesión", QStringLiteral("\\\\servidor\\adjuntos"),
         QStringLiteral(" SI"), reemplazo, QStringLiteral("\\\\servidor\\adjuntos"), "servidor", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The state has its own instance(), separate from the window, so deleting the window is
        // not relied on to clear what the previous case left there.
        FrmHistoricoEstado::instance().reiniciar();
        // The last argument is true for a null text, which is how a case asks for the key to be
        // absent. Both keys are set or removed on each pass because the cases share one
        // configuration.
        GrabaDfg(kClaveCarpeta, c.carpeta, QString(), false, kGrupoDatos, true, c.carpeta.isNull());
        GrabaDfg(claveEstacion(), c.estacion, QString(), false, kGrupoDatos, false, c.estacion.isNull());
        // The box appears while the window loads, so its answer has to be queued before abrir().
        // The count taken next lets the check compare just the boxes of this case.
        if (c.cuadro) answers.answer(Dialogs::OK);
        const size_t cuadros = answers.shown().size();

        FrmHistorico* w = abrir();
        const FrmHistoricoEstado& e = w->estado();
        EXPECT_EQ(e.DirAdjuntos, c.dirAdjuntos);
        EXPECT_EQ(w->ingreso().dirAdjuntos(), c.sinCarpeta ? QString() : c.dirAdjuntos);
        // Nothing in this test creates the default or the replacement folder, so finding them on
        // disk shows that the load made them.
        if (!c.dirAdjuntos.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.dirAdjuntos).isDir());
        }
        // The default is written back to the key, but for the unreachable share the key keeps the
        // operator's path, so the replacement is not stored.
        EXPECT_EQ(Cfg(kClaveCarpeta).trimmed(), c.claveDespues);
        EXPECT_EQ(e.NoSincronizarOutlook, c.sinCarpeta);
        // An ASSERT, because answers.last() below needs a box to have been shown.
        ASSERT_EQ(answers.shown().size(), cuadros + (c.cuadro ? 1 : 0));
        if (c.cuadro) {
            EXPECT_TRUE(answers.last().text.contains(QString::fromUtf8(c.cuadro))) << answers.last().text.toStdString();
            EXPECT_EQ(answers.last().title, QStringLiteral("Aviso al operador"));
        }
        EXPECT_EQ(w->estacion().Timer2().isActive(), c.timer);
        if (c.timer) {
            // In milliseconds, about 65.5 seconds between ticks.
            EXPECT_EQ(w->estacion().Timer2().interval(), 65535);
        }
        // The account of the user's row, whatever happens to the folder.
        EXPECT_EQ(e.CfgUsuario, QStringLiteral("ventas@empresa.com.ar"));
        EXPECT_EQ(e.CfgServer, QStringLiteral("smtp.empresa.com.ar"));
        EXPECT_EQ(EstadoCorreo::instance().CuentaActual, QStringLiteral("ventas@empresa.com.ar"));
        QStringList cuentas;
        for (int i = 0; i < w->CmbCuentas->count(); ++i) cuentas << w->CmbCuentas->itemText(i);
        if (c.sinCarpeta) {
            // The load stopped at the folder: design texts, no accounts, no technician.
            EXPECT_EQ(w->TxtFD->text(), QString());
            EXPECT_TRUE(cuentas.isEmpty());
            EXPECT_EQ(e.TecnicoActivo, QString());
            EXPECT_TRUE(w->Label2->isHidden());
        } else {
            EXPECT_EQ(w->TxtFD->text(), QStringLiteral("03/06/2024"));
            EXPECT_EQ(w->TxtFH->text(), QStringLiteral("10/06/2024"));
            // "Todas" comes first, then the distinct accounts. The trailing spaces of soporte are
            // kept, while the blank account and the NULL one give no entry.
            EXPECT_EQ(cuentas, QStringList({"Todas", "soporte@empresa.com.ar  ", "ventas@empresa.com.ar"}));
            EXPECT_EQ(w->CmbCuentas->currentText(), QStringLiteral("Todas"));
            EXPECT_EQ(e.TecnicoActivo, QStringLiteral("   7"));
            EXPECT_EQ(w->LblCuentaActiva->text(), QStringLiteral("Cuenta Activa: ventas@empresa.com.ar"));
            EXPECT_TRUE(w->LblCuentaActiva->isHidden());
            // The customers, kept open for the quick work-order entry: name first, code ninth.
            ASSERT_FALSE(w->datos().clientes().Eof());
            EXPECT_EQ(w->datos().clientes().Fields(0).Text(), QStringLiteral("Acme SRL"));
            // Fields() counts from 0, so the ninth column is index 8.
            EXPECT_EQ(w->datos().clientes().Fields(8).Text(), QStringLiteral("0001"));
            // The digits after "eMail" agree with the end date above: 10/06/2024 written without
            // padding is 10, 6, 2024. Just the start is compared, which leaves room for whatever
            // follows in the name.
            EXPECT_TRUE(e.ArchTemp.startsWith(datos(QStringLiteral("eMail_Adjuntos/eMail1062024"))));
            EXPECT_TRUE(QFileInfo(datos(QStringLiteral("Mails"))).isDir());
        }
    }
}

TEST_F(FrmHistoricoTest, SinMensajesElCuadroDeCuentasQuedaVacioConTodasYCerrarTerminaElPrograma) {
    FrmHistorico* w = abrir();
    // With no messages the box has no items, yet its edit line reads "Todas": the text is there
    // without an entry behind it, so code that looks for the selected index finds none.
    EXPECT_EQ(w->CmbCuentas->count(), 0);
    EXPECT_EQ(w->CmbCuentas->currentText(), QStringLiteral("Todas"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Administración de Email"));
    EXPECT_FALSE(w->estacion().Timer2().isActive());
    w->show();
    EXPECT_TRUE(w->isMaximized());
    // While the window loads its list (or reads mail on the operator's command) a station tick
    // is skipped; the next one runs.
    w->setOcupado(true);
    // The timer is stopped here, so the handler is called by hand; its result tells whether the
    // tick ran or was skipped.
    EXPECT_FALSE(w->estacion().Timer2_Timer());
    w->setOcupado(false);
    EXPECT_TRUE(w->estacion().Timer2_Timer());
    // "Cancelar" while nothing runs: the next intake stops at once.
    w->CmdCancelar->click();
    EXPECT_TRUE(w->progreso().cancelacionPedida());
    w->close();
    // Closing reaches the alDescargarBuzon hook, which SetUp pointed at a counter, and one close
    // must count once.
    EXPECT_EQ(descargas, 1);
}

// Deleting the shown window with the focus in the account box, its text edited to another
// account: the box loses the focus while the window's controls go and emits `activated`, which
// must reach no slot of the half-destroyed window (the sanitizer build fails on it).
TEST_F(FrmHistoricoTest, BorrarLaVentanaConElFocoEnElCuadroDeCuentas) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo) VALUES ('a', 'ventas@x', 'E'), ('b', 'soporte@x', 'E')"));
    FrmHistorico* w = abrir();
    w->show();
    // A widget has the focus just while its window is active, so activation is awaited before the
    // focus is set and checked.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->CmbCuentas->setFocus();
    // Selecting the whole text makes the typing replace "Todas"; otherwise the keys would be added
    // to it and match no account.
    w->CmbCuentas->lineEdit()->selectAll();
    QTest::keyClicks(w->CmbCuentas, QStringLiteral("ventas@x"));
    ASSERT_TRUE(w->CmbCuentas->hasFocus());
    // Attached after the typing, so it records just what the box emits from here on. The spy keeps
    // its own list and can be read after the box is gone.
    QSignalSpy activada(w->CmbCuentas, &QComboBox::activated);
    delete w;
    // Proves that the deletion really went through the emission; with a count of 0 the test would
    // pass without exercising the case.
    EXPECT_EQ(activada.count(), 1) << "the box emitted while the window went";
    // The destructor must also clear the record of the loaded instance, or the next instance()
    // would hand out a deleted window.
    EXPECT_FALSE(FrmHistorico::cargada());
}

TEST_F(FrmHistoricoTest, ElAvisoDeNoLeidosMuestraHastaTresCuentasYLosTimersQuedanApagados) {
    // Unread messages: two for a@x and one each for b@x, c@x and d@x. The first three get a line
    // and d@x turns into the "...". The message of e@x is already read and the last one has no
    // account, so neither is listed.
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, Leido) VALUES ('1', 'a@x', 'R', 0), ('2', 'a@x', 'R', 0),"
                        " ('3', 'b@x', 'R', 0), ('4', 'c@x', 'R', 0), ('5', 'd@x', 'R', 0), ('6', 'e@x', 'R', 1), ('7', '', 'R', 0)"));
    FrmHistorico* w = abrir();
    EXPECT_FALSE(w->Timer1.isActive());
    EXPECT_FALSE(w->Timer3.isActive());
    EXPECT_EQ(w->Timer3.interval(), 40000);
    // Called directly because the timer is off after opening; its 40-second interval is set but
    // not running.
    w->Timer3_Timer();
    EXPECT_EQ(w->LblSinLeer->text(), QStringLiteral("Tiene 2 Mails sin leer de a@x\r\nTiene 1 Mails sin leer de b@x\r\n"
                                                    "Tiene 1 Mails sin leer de c@x\r\n..."));
    // The window is not shown in this test, so isVisible() would be false for all three controls;
    // isHidden() tells which were hidden explicitly.
    EXPECT_TRUE(w->LblSinLeer->isHidden());
    EXPECT_FALSE(w->Label7->isHidden());
    EXPECT_FALSE(w->Image4->isHidden());
}

// The registration has to precede abrirVentana(), which finds the window by its name. Unlike
// abrir(), this path also shows it.
TEST_F(FrmHistoricoTest, ElRegistroAbreElBuzonEnLugarDeLaSustituta) {
    RegistrarMailbox();
    QWidget* w = Registro::abrirVentana(QStringLiteral("FrmHistorico"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, FrmHistorico::instance());
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("lblNoDisponible")), nullptr);
    EXPECT_TRUE(w->isVisible());
}

// The message list's eleven columns: header and width (twips, 0: holds data but is not seen) as
// the other commands and the export read them; building them again gives the same eleven.
TEST_F(FrmHistoricoTest, LasColumnasDeLaListaConSusTitulosYAnchos) {
    // The position in this table is the column's index in the model, so the order is checked along
    // with the texts.
    const struct {
        const char* titulo;
        int ancho;
    } columnas[] = {{"ID", 550},    {"Mail De", 0}, {"De", 3500}, {"Asunto", 4000},         {"UIDL", 0},     {"Fecha", 2000},
                    {"Orden de Trabajo", 0},        {"Estado", 0}, {"Contestado Por", 1900}, {"Busqueda", 0}, {"Borrar", 0}};
    FrmHistorico* w = abrir();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        QAbstractItemModel* modelo = w->LstTareas->model();
        // An ASSERT, because the loop below indexes the table with the model's count; a longer
        // model would read past its end.
        ASSERT_EQ(modelo->columnCount(), static_cast<int>(std::size(columnas)));
        for (int i = 0; i < modelo->columnCount(); ++i) {
            SCOPED_TRACE(columnas[i].titulo);
            EXPECT_EQ(modelo->headerData(i, Qt::Horizontal).toString(), QString::fromLatin1(columnas[i].titulo));
            EXPECT_EQ(w->LstTareas->isColumnHidden(i), columnas[i].ancho == 0);
            if (columnas[i].ancho > 0) {
                // Integer division: at 15 twips a pixel, 550 gives 36 and 3500 gives 233.
                EXPECT_EQ(w->LstTareas->columnWidth(i), columnas[i].ancho / FrmHistorico::TwipsPorPixel);
            }
        }
        // Rebuilds what the opening built, for the second pass to check. Columns added without
        // clearing the old ones would show up there as 22.
        w->InicializaGridKvdb(true);
    }
}

// Relations between controls, in pixels of the offscreen window (twips / 15, so a relation may be
// off by the rounding of a few divisions).
class DisenosTest : public FrmHistoricoTest {
protected:
    static void cerca(int a, int b, const char* que) { EXPECT_NEAR(a, b, 3) << que; }
    // The list's height in the normal layout: the rows above it take what their captions need,
    // and whatever they push the list down (from its designed 1500 twips) comes off its height.
    int altoNormal(int alto) const { return alto - (735 + 630 + 1300) / 15 - (w->LstTareas->y() - 1500 / 15); }
    // Triggers the toolbar action by object name: 1 is the normal layout, 2 the horizontal split,
    // 3 the vertical one. The ASSERT leaves just this helper, so a missing button also shows up as
    // failures in the caller.
    void pulsar(int boton) {
        QAction* a = w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_%1").arg(boton));
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    // Relations that hold while the board is shown, that is, in the normal and vertical layouts;
    // the horizontal one hides Frame9. QRect's right() and bottom() give the last pixel inside,
    // hence the + 1 to reach the first one outside.
    void comun() {
        const QRect lista = w->LstTareas->geometry();
        EXPECT_TRUE(w->KvDbGrid1->isHidden());
        cerca(w->Picture2->x(), lista.x() + 20, "la marca sobre la lista");
        cerca(w->Frame9->x(), lista.right() + 1 + 100 / 15, "el tablero a la derecha de la lista");
        cerca(w->Frame9->y(), w->CmbTecnicos->geometry().bottom() + 1 + 100 / 15, "el tablero bajo el combo de técnicos");
        EXPECT_GE(w->CmbTecnicos->y(), w->Toolbar2->geometry().bottom() + 1) << "el combo bajo la barra";
        // At 1200 wide the list takes 733, so the board gets 1200 - 733 - 33 = 434.
        cerca(w->Frame9->width(), w->width() - lista.width() - 500 / 15, "el tablero hasta el borde");
        cerca(w->Frame10->width(), w->Frame9->width() - 12, "la carga rápida dentro del tablero");
        cerca(w->DESCADICIONAL->x(), w->CLIENTE->geometry().right() + 1 + 3, "el detalle a la derecha del cliente");
        cerca(w->LstOT->y(), w->LblProceso->geometry().bottom() + 1 + 3, "las tareas bajo el proceso");
        cerca(w->LstOT->width(), w->CLIENTE->width() + w->DESCADICIONAL->width() + 10, "las tareas a lo ancho");
        // The two views occupy one rectangle, so a change to the geometry of either has to be made
        // to both.
        EXPECT_EQ(w->WbTareas->geometry(), w->RTxtMensaje->geometry());
        EXPECT_TRUE(w->WbTareas->isHidden());
        EXPECT_EQ(w->CmdGuardarOT->y(), w->CmbTecnicos->y());
        cerca(w->CmdGuardarOT->x(), w->CmbTecnicos->geometry().right() + 1 + 100 / 15, "Guardar junto al combo");
        cerca(w->CmdBorrarOT->x(), w->CmdconsultarOT->geometry().right() + 1 + 100 / 15, "Borrar tras Consultar");
    }
    // Shared by both splits. It measures against the list's present geometry instead of fixed
    // sizes, so it also holds after a resize.
    void previaBajoLaLista() {
        const QRect lista = w->LstTareas->geometry();
        EXPECT_TRUE(w->Frame3->isVisible());
        cerca(w->Frame3->y(), lista.bottom() + 1, "la vista previa bajo la lista");
        EXPECT_EQ(w->Frame3->x(), lista.x());
        EXPECT_EQ(w->Frame3->width(), lista.width());
        EXPECT_EQ(w->Wb1->geometry(), w->RTxtMsj->geometry());
        cerca(w->RTxtMsj->width(), w->Frame3->width() - 7, "el cuerpo a lo ancho de la vista previa");
    }

    void SetUp() override {
        FrmHistoricoTest::SetUp();
        w = abrir();
        // The window opens maximized, so that state is dropped before showing it; the sizes
        // expected below depend on the 1200 x 800 being applied.
        w->setWindowState(Qt::WindowNoState);
        w->show();
        w->resize(1200, 800);
    }
    FrmHistorico* w = nullptr;
};

TEST_F(DisenosTest, NormalDivididoHorizontalYVerticalGuardanSusRelaciones) {
    // Opens in the normal layout: no preview, the board beside the list.
    EXPECT_FALSE(w->divisionHorizontal());
    EXPECT_FALSE(w->divisionVertical());
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->Frame9->isVisible());
    // Half the window plus 2000 twips: 600 + 133 = 733.
    cerca(w->LstTareas->width(), 600 + 2000 / 15, "la lista en el normal");
    cerca(w->LstTareas->height(), altoNormal(800), "la lista a lo alto");
    // Kept to show that the horizontal split changes the list's size and leaves its corner in
    // place.
    const QPoint origen = w->LstTareas->pos();
    comun();

    pulsar(2);
    EXPECT_TRUE(w->divisionHorizontal());
    EXPECT_TRUE(w->Frame9->isHidden());
    cerca(w->LstTareas->width(), 1200 - 400 / 15, "la lista a todo lo ancho");
    cerca(w->LstTareas->height(), altoNormal(800) / 2, "la lista a media altura");
    EXPECT_EQ(w->LstTareas->pos(), origen);
    previaBajoLaLista();

    // Goes straight from one split to the other, so choosing the vertical one must also clear the
    // horizontal flag.
    pulsar(3);
    EXPECT_TRUE(w->divisionVertical());
    EXPECT_FALSE(w->divisionHorizontal());
    EXPECT_TRUE(w->Frame9->isVisible());
    cerca(w->LstTareas->width(), 600 + 2000 / 15, "la lista a la izquierda");
    previaBajoLaLista();
    comun();
    // Resizing keeps the layout.
    w->resize(1000, 700);
    EXPECT_TRUE(w->divisionVertical());
    cerca(w->LstTareas->width(), 500 + 2000 / 15, "la lista sigue al ancho");
    previaBajoLaLista();
    // A narrower window may need more rows above the list; the layouts keep its top.
    const QPoint origenAngosta = w->LstTareas->pos();

    pulsar(1);
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->Frame9->isVisible());
    comun();
    EXPECT_EQ(w->LstTareas->pos(), origenAngosta);
}

TEST_F(DisenosTest, UnaVentanaAngostaOMinimizadaSaltaLoQueNoCabeYLoDemasSeAcomoda) {
    const int anchoTablero = w->Frame9->width();
    // Narrower than 5000 twips: the board would get a negative width; it keeps the one it had.
    w->resize(300, 600);
    // At 300 wide the list takes 150 + 133 = 283, and the board would get 300 - 283 - 33 = -16.
    EXPECT_EQ(w->Frame9->width(), anchoTablero);
    cerca(w->LstTareas->width(), 150 + 2000 / 15, "la lista se acomoda igual");
    cerca(w->Frame9->x(), w->LstTareas->geometry().right() + 1 + 100 / 15, "el tablero se corre igual");
    // Very low: negative heights are skipped too, and restoring applies the layout again.
    const int altoLista = w->LstTareas->height();
    w->resize(1200, 60);
    EXPECT_EQ(w->LstTareas->height(), altoLista);
    w->resize(1200, 800);
    cerca(w->LstTareas->height(), altoNormal(800), "la lista vuelve a su alto");
    comun();
}

}  // namespace
