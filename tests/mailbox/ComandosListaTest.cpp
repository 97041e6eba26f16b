// The mailbox's list commands as a user works them: ticking to finish, "Borrar Mensaje", the
// column headers, the search box with its keys, the right button and "Generar OT", and "Excel"
// with the workbook read back by openpyxl.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/PausaDelHilo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "fixtures/TiempoCpu.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/GeneradorOT.h"
#include "mailbox/lista/ComandosLista.h"
#include "spreadsheet/ExportarLista.h"

namespace {

// Works the mailbox window through its own widgets and compares three things: the rows of the list
// model, the rows of the database and the message boxes shown. A test seeds its messages, opens
// the window through a helper that loads the list, queues the answer to a box before the action
// that opens it, and then acts. Several tests let another program hold the database's write lock
// and follow the waiting write until the lock is released or the wait is cancelled. The tests
// without this fixture call the spreadsheet export and its cell classification directly.
class ComandosListaTest : public VentanaBuzonTest {
protected:
    // The mailbox opened, "Recibidos" (or "Todos") of every account loaded.
    FrmHistorico* buzon(bool todos = false) {
        // State and size are set on each opening, because the helpers click at positions computed
        // from the layout, which need the rows and headers to have room.
        FrmHistorico* w = FrmHistorico::instance();
        w->setWindowState(Qt::WindowNoState);
        w->resize(1400, 900);
        w->show();
        (todos ? w->OptTodos : w->OptRecibidos)->click();
        // Callers read the model straight after this click with no wait, so the messages must be
        // seeded before the window is opened through here.
        w->CmdCargar->click();
        return w;
    }
    // The same in the layout with the preview, where a chosen row is read.
    FrmHistorico* buzonConPrevia() {
        FrmHistorico* w = buzon();
        // The layout button is found by its object name; renaming it in the window makes the
        // lookup return null.
        w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
        return w;
    }
    // Conversation rows are passed over because they repeat the key of a message that has its own
    // row. When several plain rows share a key the first shown wins: for a key held by three
    // copies that is the top one. A key not in the list fails the test and gives -1, and the
    // caller goes on with that value.
    static int filaDe(FrmHistorico* w, const char* uidl) {
        for (int i = 0; i < w->modelo().filas(); ++i)
            if (w->modelo().fila(i).uidl() == uidl && !w->modelo().fila(i).conversacion) return i;
        ADD_FAILURE() << "sin fila " << uidl;
        return -1;
    }
    static void seleccionar(FrmHistorico* w, const char* uidl) {
        const QModelIndex i = w->modelo().index(filaDe(w, uidl), ModeloMensajes::ColAsunto);
        // Scrolled into view first, since the click goes to the centre of the row's rectangle in
        // the viewport and a row outside it could not receive it. A real click, and not a change
        // of the current index, makes the window react as it does to a user.
        w->LstTareas->scrollTo(i);
        QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, w->LstTareas->visualRect(i).center());
    }
    // The tick box of a row, as the view sets it when clicked.
    static void tildar(FrmHistorico* w, const char* uidl, bool tildada = true) {
        // The write to the database and its error box happen inside setData, so tests check both
        // right after it. Rows that leave the list may go later, and that is waited for.
        w->modelo().setData(w->modelo().index(filaDe(w, uidl), ModeloMensajes::ColID),
                            tildada ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Gives an empty string when no row is current, so a comparison with a key fails cleanly
    // instead of reading row -1.
    static QString seleccionada(FrmHistorico* w) {
        const QModelIndex i = w->LstTareas->currentIndex();
        return i.isValid() ? QString::fromUtf8(w->modelo().fila(i.row()).uidl()) : QString();
    }
    static QStringList columna(FrmHistorico* w, int c) {
        QStringList r;
        for (int i = 0; i < w->modelo().filas(); ++i) r << w->modelo().texto(i, c);
        return r;
    }
    // Which of the keys the list shows, and how many rows of each.
    static QList<int> enLista(FrmHistorico* w, const QStringList& claves) {
        // The result runs parallel to the keys: {1, 1, 2} for m1, m2, m3 means that m3 has two
        // rows. Unlike filaDe, this counts conversation rows too.
        QList<int> r;
        for (const QString& c : claves) {
            int n = 0;
            for (int i = 0; i < w->modelo().filas(); ++i) n += QString::fromUtf8(w->modelo().fila(i).uidl()) == c;
            r << n;
        }
        return r;
    }
    // Joins the copies of a message in the order of their ID as state/read, with "-" for a state
    // that is NULL. A message kept in two accounts and not touched yet gives "-/0|-/0"; once
    // finished it gives "FINALIZADO/1|FINALIZADO/1".
    QString estado(const char* uidl) {
        return scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(IFNULL(Estado, '-'), '/', IFNULL(Leido, 0)), '|') FROM "
                                     "(SELECT * FROM V_MA_EMAILMOV WHERE UIDL = '%1' ORDER BY ID)")
                          .arg(QString::fromUtf8(uidl)))
            .toString();
    }
    int finalizada(const char* ot) {
        return scalar(QStringLiteral("SELECT IFNULL(FINALIZADA, 0) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '%1'").arg(QString::fromUtf8(ot)))
            .toInt();
    }

    // Holds the workbooks a test exports; the directory is removed with its content when the
    // fixture object is destroyed.
    QTemporaryDir dir;
};

// One tick finishes whatever is ticked at that moment, in a single transaction that covers the
// messages and the headers of their orders. If one of those writes is refused, none of them stays.
TEST_F(ComandosListaTest, TildarFinalizaTodasLasFilasTildadasConSuOrdenEnUnaSolaTransaccion) {
    // m1 and m2 are linked to an order each, m3 to none but with a copy in two accounts. Order
    // 0001000000017 has a second header, complement 1, under account 9999, which finishing m1 must
    // not reach.
    seed(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, FINALIZADA) VALUES"
        " ('OT', '0001000000017', 0, '0001', 0), ('OT', '0001000000018', 0, '0002', 0),"
        " ('OT', '0001000000017', 1, '9999', 0);"
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, Cuenta, TC, IdComprobante, Leido)"
        " VALUES ('m1', 'a@x', 'uno', 'v@x', 'R', '2024-06-09 10:00:00', '0001', 'OT', '0001000000017', 0),"
        " ('m2', 'b@x', 'dos', 'v@x', 'R', '2024-06-08 10:00:00', '0002', 'OT', '0001000000018', 0),"
        " ('m3', 'c@x', 'tres', 'v@x', 'R', '2024-06-07 10:00:00', NULL, NULL, NULL, 0),"
        " ('m3', 'c@x', 'tres', 's@x', 'E', '2024-06-07 10:00:00', NULL, NULL, NULL, 0)"));
    FrmHistorico* w = buzon(true);
    ASSERT_EQ(w->modelo().filas(), 4);
    struct Paso {
        const char* titulo;
        const char* uidl;
        bool tildar;
        const char* falla;  // an order whose header refuses the write from this step on
        const char* cuadro;
        QStringList estados;     // m1, m2, m3
        QList<int> finalizadas;  // 0001000000017, 0001000000018
        QList<int> filas;        // the rows of m1, m2, m3 the list shows
    };
    // The steps build on each other. Step one leaves m2 ticked but unfinished, so ticking m3 in
    // step two tries both and the block on m2's order stops both. Step three unticks m2 with the
    // block gone, which leaves m3 alone to be finished, in its two copies. Step four finishes m1
    // and its order, while m2 stays as it was to the end.
    const std::vector<Paso> pasos = {
        {"tildar la segunda: el bloqueo de su orden no finaliza nada",
         "m2",
         true,
         "0001000000018",
         "bloqueada",
         {"-/0", "-/0", "-/0|-/0"},
         {0, 0},
         {1, 1, 2}},
        {"tildar otra con la anterior tildada y aún bloqueada: todas o ninguna",
         "m3",
         true,
         nullptr,
         "bloqueada",
         {"-/0", "-/0", "-/0|-/0"},
         {0, 0},
         {1, 1, 2}},
        {"desbloqueada, destildar la segunda finaliza la tildada en sus cuentas y la saca",
         "m2",
         false,
         "",
         nullptr,
         {"-/0", "-/0", "FINALIZADO/1|FINALIZADO/1"},
         {0, 0},
         {1, 1, 0}},
        {"tildar la primera: su mensaje y su orden, sólo el encabezado de su cuenta",
         "m1",
         true,
         nullptr,
         nullptr,
         {"FINALIZADO/1", "-/0", "FINALIZADO/1|FINALIZADO/1"},
         {1, 0},
         {0, 1, 0}},
    };
    const QStringList claves = {"m1", "m2", "m3"};
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.titulo);
        // The field has three meanings: an order number creates a trigger that aborts updates of
        // that header, an empty string drops the trigger, and nullptr leaves things as the step
        // before left them. That is why step two still runs blocked although it names no order.
        if (p.falla && *p.falla) {
            seed(QStringLiteral("CREATE TRIGGER bloqueo BEFORE UPDATE ON V_MV_CPTE WHEN NEW.IDCOMPROBANTE = '%1' "
                                "BEGIN SELECT RAISE(ABORT, 'orden bloqueada'); END;")
                     .arg(QString::fromLatin1(p.falla)));
        } else if (p.falla) {
            seed(QStringLiteral("DROP TRIGGER bloqueo"));
        }
        // Queued before the tick, because the box opens inside it. The boxes are not reset between
        // steps, so the count taken next is what tells a new box from the earlier ones.
        if (p.cuadro) answers.answer(Dialogs::OK);
        const size_t antes = answers.shown().size();
        tildar(w, p.uidl, p.tildar);
        ASSERT_EQ(answers.shown().size(), antes + (p.cuadro ? 1 : 0));
        if (p.cuadro) {
            EXPECT_TRUE(answers.shown().back().text.contains(QString::fromLatin1(p.cuadro)));
        }
        EXPECT_EQ(QStringList({estado("m1"), estado("m2"), estado("m3")}), p.estados);
        EXPECT_EQ(QList<int>({finalizada("0001000000017"), finalizada("0001000000018")}), p.finalizadas);
        EXPECT_TRUE(esperarQue([&] { return enLista(w, claves) == p.filas; }));
        // Repeats the condition of the wait so that a failure prints the two lists and not just a
        // false.
        EXPECT_EQ(enLista(w, claves), p.filas);
    }
    // This is the header that shares its number with m1's order but belongs to another account.
    EXPECT_EQ(scalar("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 1").toInt(), 0);
    // The list of finished messages keeps the rows ticked there; unticking undoes nothing.
    w->ChkFinalizados->click();
    w->CmdCargar->click();
    // Now the list of finished messages: m1 has one row, m3 its two copies, and m2, never
    // finished, is missing.
    ASSERT_EQ(enLista(w, claves), QList<int>({1, 0, 2}));
    tildar(w, "m1");
    tildar(w, "m1", false);
    // Gives a removal that was put off to the event loop the chance to run, so that the next check
    // would notice it.
    QCoreApplication::processEvents();
    EXPECT_EQ(enLista(w, claves), QList<int>({1, 0, 2}));
    EXPECT_EQ(estado("m1"), QStringLiteral("FINALIZADO/1"));
    EXPECT_EQ(finalizada("0001000000017"), 1);
}

TEST_F(ComandosListaTest, BorrarMensajeUsaLaCuentaDeLaFilaYDiceCuandoNoLoEncuentra) {
    // d1 has two copies in v@x and one in s@x, so a deletion has to keep the accounts apart and
    // choose between two rows of one account. The newest copy has blanks around its subject; the
    // question is expected to show it trimmed.
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, Eliminado) VALUES"
        " ('d1', 'a@x', '  Presupuesto  ', 'v@x', 'E', '2024-06-09 10:00:00', 0),"
        " ('d1', 'a@x', 'Presupuesto', 'v@x', 'E', '2024-06-08 10:00:00', 0),"
        " ('d1', 'a@x', 'Presupuesto', 's@x', 'E', '2024-06-07 10:00:00', 0),"
        " ('o''b', 'b@x', 'Con apóstrofo', 'v@x', 'R', '2024-06-06 10:00:00', 0),"
        " ('ido', 'c@x', 'Ya no está', 'v@x', 'R', '2024-06-05 10:00:00', 0)"));
    FrmHistorico* w = buzon(true);
    // With "Todas" chosen the box names no account, so the deletion has to take it from the
    // selected row.
    ASSERT_EQ(w->CmbCuentas->currentText(), QStringLiteral("Todas"));
    // What each row of "d1" holds: Eliminado/EliminadoPor, by date.
    const auto marcas = [&](const char* uidl) {
        // Lists the copies from the oldest to the newest as account:deleted/by whom. After d1 is
        // deleted this reads s@x:0/ for the other account, then v@x:1/ with the user for the older
        // copy and v@x:0/ with the user for the newer. The apostrophe is doubled because the key
        // goes into the SQL as text; a key with no rows gives an empty string.
        return scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(CuentaEmail, ':', IFNULL(Eliminado, 0), '/', "
                                     "IFNULL(EliminadoPor, '')), '|') FROM (SELECT * FROM V_MA_EMAILMOV WHERE UIDL = '%1' "
                                     "ORDER BY FechaHora)")
                          .arg(QString::fromUtf8(uidl).replace(QLatin1Char('\''), QStringLiteral("''"))))
            .toString();
    };
    seed("DELETE FROM V_MA_EMAILMOV WHERE UIDL = 'ido'");  // gone since the list was loaded
    struct Caso {
        const char* titulo;
        const char* uidl;
        int respuesta;
        QStringList cuadros;
        QString despues;
    };
    const QString usuario = name;
    // The order matters: d1 is first refused and must be unchanged, so that its later deletion
    // starts from the seeded rows. The row of "ido" is still in the loaded list though its record
    // is gone, and that is how the message about not finding it is reached.
    const std::vector<Caso> casos = {
        {"No: nada cambia", "d1", Dialogs::No, {"Eliminar mensaje : Presupuesto?"},
         "s@x:0/|v@x:0/|v@x:0/"},
        {"un mensaje que ya no está: se dice", "ido", Dialogs::Yes,
         {"Eliminar mensaje : Ya no está?", "No se encontró el mensaje \"Ya no está\": no se eliminó nada."}, ""},
        {"el primero por fecha de la cuenta de la fila; el usuario en todas las de esa cuenta", "d1", Dialogs::Yes,
         {"Eliminar mensaje : Presupuesto?", "Mensaje Eliminado!!"},
         QStringLiteral("s@x:0/|v@x:1/%1|v@x:0/%1").arg(usuario)},
        {"una clave con apóstrofo", "o'b", Dialogs::Yes, {"Eliminar mensaje : Con apóstrofo?", "Mensaje Eliminado!!"},
         QStringLiteral("v@x:1/%1").arg(usuario)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        seleccionar(w, c.uidl);
        ASSERT_TRUE(w->cmdDelete->isEnabled());
        answers.reset();
        answers.answer(c.respuesta);
        // The question is followed by a box with the outcome, which needs its own answer; after
        // "No" there is no second box.
        if (c.cuadros.size() > 1) answers.answer(Dialogs::OK);
        w->cmdDelete->click();
        QStringList textos;
        for (const auto& s : answers.shown()) textos << s.text;
        EXPECT_EQ(textos, c.cuadros);
        EXPECT_EQ(marcas(c.uidl), c.despues);
    }
    // Reloaded after each deletion: the rows deleted are gone from the list.
    QStringList asuntos = columna(w, ModeloMensajes::ColAsunto);
    // The list keeps the subject as stored. The copy deleted in v@x was the older one, so one of
    // the two rows left is the one with blanks around "Presupuesto".
    for (QString& a : asuntos) a = a.trimmed();
    EXPECT_EQ(asuntos, QStringList({"Presupuesto", "Presupuesto"}));
}

TEST_F(ComandosListaTest, LaBusquedaMarcaLasFilasYLasFlechasVanDeUnaAOtra) {
    // The word searched will be "ana". It is in the sender of s2 in capitals, inside "Mariana" in
    // the subject of s4 and inside "susana" in the sender of s5, so the search must look at both
    // columns, within words and without regard to case. s1 and s3 lack it.
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora) VALUES"
        " ('s1', 'pedro@x', 'hola', 'v@x', 'R', '2024-06-09 10:00:00'),"
        " ('s2', 'ANA@x', 'consulta', 'v@x', 'R', '2024-06-08 10:00:00'),"
        " ('s3', 'luis@x', 'pedido', 'v@x', 'R', '2024-06-07 10:00:00'),"
        " ('s4', 'juan@x', 'para Mariana', 'v@x', 'R', '2024-06-06 10:00:00'),"
        " ('s5', 'susana@x', 'otro', 'v@x', 'R', '2024-06-05 10:00:00')"));
    // With the preview shown, a row the user picks is read; the rows the search passes are not.
    FrmHistorico* w = buzonConPrevia();
    seleccionar(w, "s1");
    // The keys marked as read in the database. It shows whether a move of the selection counted as
    // the user reading the message.
    const auto leidas = [&] {
        return scalar(QStringLiteral("SELECT GROUP_CONCAT(UIDL, ',') FROM (SELECT UIDL FROM V_MA_EMAILMOV "
                                     "WHERE Leido = 1 ORDER BY UIDL)"))
            .toString();
    };
    EXPECT_EQ(leidas(), QStringLiteral("s1"));
    // A letter typed on the list goes on to the search box.
    QTest::keyClick(w->LstTareas, Qt::Key_A);
    EXPECT_EQ(w->TxtBuscar->text(), QStringLiteral("a"));
    QTest::keyClicks(w->TxtBuscar, QStringLiteral("na"));
    EXPECT_EQ(columna(w, ModeloMensajes::ColBusqueda), QStringList({"", "1", "", "4", "5"}));
    EXPECT_EQ(seleccionada(w), QStringLiteral("s2"));
    struct Tecla {
        Qt::Key tecla;
        const char* destino;
    };
    // The arrows go from match to match and pass over s3. They stop at the ends: a Down on s5
    // stays on s5, and an Up on s2 stays on s2, with no going round.
    const std::vector<Tecla> teclas = {{Qt::Key_Down, "s4"}, {Qt::Key_Down, "s5"}, {Qt::Key_Down, "s5"},
                                       {Qt::Key_Up, "s4"},   {Qt::Key_Up, "s2"},   {Qt::Key_Up, "s2"}};
    for (const Tecla& t : teclas) {
        QTest::keyClick(w->TxtBuscar, t.tecla);
        EXPECT_EQ(seleccionada(w), QString::fromLatin1(t.destino));
    }
    EXPECT_EQ(leidas(), QStringLiteral("s1"));
    // Up and Down on the list move the selection there, not the focus.
    QTest::keyClick(w->LstTareas, Qt::Key_Down);
    // Here the selection goes to the next row, match or not: from s2 to s3. As the user chose it,
    // it is marked as read, unlike the rows the search went through.
    EXPECT_EQ(seleccionada(w), QStringLiteral("s3"));
    EXPECT_EQ(leidas(), QStringLiteral("s1,s3"));
    EXPECT_EQ(w->TxtBuscar->text(), QStringLiteral("ana"));
    // A text nobody has: markers cleared, the selection stays.
    w->TxtBuscar->setText(QStringLiteral("zz"));
    EXPECT_EQ(columna(w, ModeloMensajes::ColBusqueda), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(seleccionada(w), QStringLiteral("s3"));
    // Enter opens the selected message.
    w->TxtBuscar->setText(QStringLiteral("PEDRO"));
    // Changing the text runs the search again and selects s1, the one sender with "pedro", so
    // Enter opens that message and not s3.
    QTest::keyClick(w->TxtBuscar, Qt::Key_Return);
    ASSERT_TRUE(FrmWbCorreo::cargada());
    EXPECT_EQ(FrmWbCorreo::instance()->LblUID->text(), QStringLiteral("s1"));
}

TEST_F(ComandosListaTest, CadaClicEnUnEncabezadoInvierteElOrden) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora) VALUES"
        " ('o1', 'a@x', 'beta', 'v@x', 'R', '2024-06-09 10:00:00'),"
        " ('o2', 'b@x', 'Alfa', 'v@x', 'R', '2024-06-08 10:00:00'),"
        " ('o3', 'c@x', 'gama', 'v@x', 'R', '2024-06-07 10:00:00')"));
    FrmHistorico* w = buzon();
    QHeaderView* h = w->LstTareas->header();
    // Clicks five pixels inside the left edge of the section, at half the height of the header.
    // Positions come from the header itself, so the helper keeps working if columns are moved or
    // resized.
    const auto clic = [&](int c) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    };
    // The list has one direction, shared by its columns. The first click gives rising subjects,
    // the second falling ones, and the third, on the date, rising again: 7, 8 and 9 June, which
    // are gama, Alfa and beta.
    clic(ModeloMensajes::ColAsunto);
    EXPECT_EQ(columna(w, ModeloMensajes::ColAsunto), QStringList({"Alfa", "beta", "gama"}));
    clic(ModeloMensajes::ColAsunto);
    EXPECT_EQ(columna(w, ModeloMensajes::ColAsunto), QStringList({"gama", "beta", "Alfa"}));
    clic(ModeloMensajes::ColFecha);  // another column: the order flips again, to rising dates
    EXPECT_EQ(columna(w, ModeloMensajes::ColAsunto), QStringList({"gama", "Alfa", "beta"}));
}

TEST_F(ComandosListaTest, ElBotonDerechoPreguntaAntesDeGenerarYElBotonNoPregunta) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, TC, IdComprobante) VALUES"
        " ('g1', 'a@x', 'sin orden', 'v@x', 'R', '2024-06-09 10:00:00', NULL, NULL),"
        " ('g2', 'b@x', 'con orden', 'v@x', 'R', '2024-06-08 10:00:00', 'OT', '0001000000017')"));
    QStringList generados;
    // Puts a recorder in the place of the order generator: a request just adds the message's key
    // to the list. The recorder refers to a local variable, so it must not be called once this
    // test has ended.
    Registro::registrar(
        Registro::OrdenesTrabajo{{}, {}, [&](QWidget&, const QString& uidl) { generados << uidl; }, {}});
    FrmHistorico* w = buzon();
    // The row is selected first and the event is aimed at the centre of that row. It goes to the
    // viewport, whose coordinates visualRect uses; the global position is worked out from the same
    // point so that the two agree.
    const auto derecho = [&](const char* uidl) {
        seleccionar(w, uidl);
        const QPoint p = w->LstTareas->visualRect(w->LstTareas->currentIndex()).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->LstTareas->viewport()->mapToGlobal(p));
        QCoreApplication::sendEvent(w->LstTareas->viewport(), &e);
    };
    struct Caso {
        const char* titulo;
        const char* uidl;
        const char* clave;  // MAILAUTOMATICAOT_ana
        int respuesta;
        QString pregunta;
        QStringList generados;
    };
    // The question depends on two things: whether the message already has an order, and whether
    // the setting is "SI", which adds the line about the notice to the sender. With no value or
    // with "NO" that line is absent. In the last case the answer is "No", so nothing may be
    // generated.
    const std::vector<Caso> casos = {
        {"sin orden, No", "g1", nullptr, Dialogs::No, "¿Generar una Orden de Trabajo para el mensaje : sin orden?", {}},
        {"sin orden, Sí", "g1", "NO", Dialogs::Yes, "¿Generar una Orden de Trabajo para el mensaje : sin orden?", {"g1"}},
        {"con aviso al cliente", "g1", "SI", Dialogs::Yes,
         "¿Generar una Orden de Trabajo para el mensaje : sin orden?\nSe enviará el aviso del ticket a a@x.", {"g1"}},
        {"con orden: una segunda sólo si se pide", "g2", nullptr, Dialogs::No,
         "El mensaje ya tiene la Orden de Trabajo 0001000000017. ¿Generar otra?", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        generados.clear();
        // Written anew in each case so that the value of the one before does not carry over. A
        // case without a value passes a null text and true as the last argument.
        GrabaDfg(QStringLiteral("MAILAUTOMATICAOT_ana"), QString::fromLatin1(c.clave), QString(), false, kGrupoDatos,
                 true, c.clave == nullptr);
        answers.reset();
        answers.answer(c.respuesta);
        derecho(c.uidl);
        // Asserted before the box is read by index, which needs one to be there.
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].text, c.pregunta);
        EXPECT_EQ(generados, c.generados);
    }
    // The marker beside the row acts as the right button.
    answers.reset();
    answers.answer(Dialogs::Yes);
    generados.clear();
    seleccionar(w, "g1");
    QTest::mouseClick(w->Picture2, Qt::LeftButton);
    EXPECT_EQ(generados, QStringList({"g1"}));
    // The button asks nothing, and is off for a linked message.
    answers.reset();
    generados.clear();
    seleccionar(w, "g2");
    // g2 carries an order, so a second one for it can be asked for with the right button, where
    // the question is put, but not with this button.
    EXPECT_FALSE(w->CmdGenerarOT->isEnabled());
    seleccionar(w, "g1");
    w->CmdGenerarOT->click();
    EXPECT_EQ(generados, QStringList({"g1"}));
    EXPECT_TRUE(answers.shown().empty());
}

// The workbook read back by openpyxl: per cell its value (dates as ISO), type and format, and
// the header's style.
QJsonObject leerLibro(const QString& ruta) {
    // Cells without a value are left out of the result, so a missing key such as A2 means an empty
    // cell. Dates become ISO text because JSON has no date type; the flag "fecha" keeps the fact
    // that the cell was one.
    const char* script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
celdas = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None: continue
        v = c.value.isoformat() if hasattr(c.value, 'isoformat') else c.value
        celdas[c.coordinate] = {'v': v, 't': c.data_type, 'f': c.number_format, 'fecha': c.is_date}
h = ws['A1']
estilo = {'negrita': bool(h.font.b), 'letra': str(h.font.color.rgb) if h.font.color else '',
          'relleno': str(h.fill.fgColor.rgb), 'borde': h.border.left.style or ''}
anchos = {k: d.width for k, d in ws.column_dimensions.items()}
print(json.dumps({'hojas': len(wb.worksheets), 'nombres': wb.sheetnames, 'celdas': celdas, 'estilo': estilo, 'anchos': anchos,
                  'apaisado': ws.page_setup.orientation}))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), ruta});
    // A program that cannot start, one that takes over a minute and one that ends with an error
    // are handled alike: the failure is noted with its error output and an empty object is
    // returned. Lookups in that object give empty values, so the caller's checks fail without a
    // crash.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST_F(ComandosListaTest, ExcelExportaLaListaConSusColumnasVisiblesFechasYNumeros) {
    // The three subjects cover what a text cell can turn into: one with angle brackets, which have
    // a meaning in the workbook's XML and must come back unchanged, one that reads as an amount
    // and one that looks like a date but has a one-digit day.
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, Asunto, CuentaEmail, Tipo, FechaHora, ContestadoPor) VALUES"
        " ('x1', 'ana@c', 'ventas@x', 'Presupuesto <urgente>', 'v@x', 'R', '2024-06-09 10:30:00', 'luis'),"
        " ('x2', 'b@x', 'ventas@x', '1.500,25', 'v@x', 'R', '2024-06-08 00:00:00', NULL),"
        " ('x3', 'c@x', 'ventas@x', '5/03/2024', 'v@x', 'R', '2024-06-07 08:00:00', NULL)"));
    const QString destino = dir.filePath(QStringLiteral("lista.xlsx"));
    QStringList abiertos;
    // Replaces the choice of the target file and the opening of the finished workbook, so the
    // export runs without a file dialog or a spreadsheet program. Both functions refer to
    // variables of this test.
    Costuras::instance().destinoExcel = [&] { return destino; };
    Costuras::instance().abrirExcel = [&](const QString& a) {
        abiertos << a;
        return true;
    };
    FrmHistorico* w = buzon();
    // Ticked and left unfinished (its finishing refused): ticked or not, every row goes.
    seed("CREATE TRIGGER sin_finalizar BEFORE UPDATE ON V_MA_EMAILMOV BEGIN SELECT RAISE(ABORT, 'no'); END;");
    answers.answer(Dialogs::OK);
    tildar(w, "x2");
    w->cmdExportar->click();
    // Put back before the local variables they refer to are gone; left in place, a later export
    // would call into a test that has ended.
    Costuras::instance().destinoExcel = nullptr;
    Costuras::instance().abrirExcel = nullptr;
    ASSERT_EQ(abiertos, QStringList({destino}));
    const QJsonObject libro = leerLibro(destino);
    const QJsonObject celdas = libro[QStringLiteral("celdas")].toObject();
    const auto celda = [&](const char* ref) { return celdas[QString::fromLatin1(ref)].toObject(); };
    // The header at the columns' display positions: ID, De, Asunto, Fecha, Contestado Por.
    QStringList encabezado;
    // Columns B, E, G and H come back without a heading but keep their letter. This is why the
    // checks below find "De" in C, the subject in D and the date in F.
    for (const char* ref : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1"})
        encabezado << celda(ref)[QStringLiteral("v")].toString();
    EXPECT_EQ(encabezado, QStringList({"ID", "", "De", "Asunto", "", "Fecha", "", "", "Contestado Por"}));
    const QJsonObject estilo = libro[QStringLiteral("estilo")].toObject();
    EXPECT_TRUE(estilo[QStringLiteral("negrita")].toBool());
    // Colours are read as alpha, red, green and blue: FFFFFFFF is opaque white for the letters and
    // FF0000FF opaque blue for the fill.
    EXPECT_EQ(estilo[QStringLiteral("letra")].toString(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(estilo[QStringLiteral("relleno")].toString(), QStringLiteral("FF0000FF"));
    EXPECT_EQ(estilo[QStringLiteral("borde")].toString(), QStringLiteral("thin"));
    // Column D is the subject. 4000 / 90 is about 44.4, and one unit of difference either way is
    // accepted.
    EXPECT_NEAR(libro[QStringLiteral("anchos")].toObject()[QStringLiteral("D")].toDouble(), 4000 / 90.0, 1.0);
    // Row 2 stays empty; the items from row 3, every one, ticked or not.
    EXPECT_FALSE(celdas.contains(QStringLiteral("A2")));
    // The row's number is a number, as the spreadsheet program reads the text "1".
    EXPECT_EQ(celda("A3")[QStringLiteral("v")].toInt(), 1);
    EXPECT_EQ(celda("A3")[QStringLiteral("t")].toString(), QStringLiteral("n"));
    // Makes sure that the next comparison is between real texts, since two empty ones would be
    // equal as well.
    ASSERT_FALSE(w->modelo().texto(0, ModeloMensajes::ColDe).isEmpty());
    EXPECT_EQ(celda("C3")[QStringLiteral("v")].toString(), w->modelo().texto(0, ModeloMensajes::ColDe));
    EXPECT_EQ(celda("D3")[QStringLiteral("v")].toString(), QStringLiteral("Presupuesto <urgente>"));
    EXPECT_EQ(celda("I3")[QStringLiteral("v")].toString(), QStringLiteral("luis"));
    // Dates as dates (the day), numbers as numbers; "5/03/2024" stays text.
    EXPECT_TRUE(celda("F3")[QStringLiteral("fecha")].toBool());
    // The message is from 10:30, and the cell holds midnight of that day: the time is dropped from
    // the value and not merely hidden by the format.
    EXPECT_EQ(celda("F3")[QStringLiteral("v")].toString(), QStringLiteral("2024-06-09T00:00:00"));
    EXPECT_EQ(celda("F3")[QStringLiteral("f")].toString(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(celda("D4")[QStringLiteral("t")].toString(), QStringLiteral("n"));
    // The point separates thousands and the comma decimals, so "1.500,25" must arrive as 1500.25.
    EXPECT_DOUBLE_EQ(celda("D4")[QStringLiteral("v")].toDouble(), 1500.25);
    EXPECT_EQ(celda("D4")[QStringLiteral("f")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(celda("D5")[QStringLiteral("v")].toString(), QStringLiteral("5/03/2024"));
    EXPECT_EQ(celda("A5")[QStringLiteral("v")].toInt(), 3);
    // Three messages fill rows 3 to 5, so nothing may be found in row 6.
    EXPECT_FALSE(celdas.contains(QStringLiteral("A6")));
    EXPECT_EQ(libro[QStringLiteral("apaisado")].toString(), QStringLiteral("landscape"));
    // Two sheets, the second empty, named as the Spanish spreadsheet program names them.
    EXPECT_EQ(libro[QStringLiteral("nombres")].toArray(), QJsonArray({"Hoja1", "Hoja2"}));
}

TEST_F(ComandosListaTest, DeMuestraQuienEscribioLoRecibidoYAQuienFueLoEnviadoEnLaListaYEnExcel) {
    // r1 and e1 share the conversation "hilo", which adds a row under each of them: five messages
    // give seven rows. r2 has no sender's name and r3 a blank one, so both fall back on the
    // address, trimmed. n1 has no type. The contact belongs to ventas@x, the address e1 was sent
    // from.
    seed(QStringLiteral(
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (1, 'Mostrador', 'ventas@x');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, NombreDe, Para, Asunto, CuentaEmail, Tipo, FechaHora, IdConversacion)"
        " VALUES ('r1', 'ana@cliente.com', ' Ana Pérez ', 'ventas@x', 'nombre', 'v@x', 'R', '2024-06-09 10:00:00', 'hilo'),"
        " ('r2', 'b@cliente.com', NULL, 'ventas@x', 'sin nombre', 'v@x', 'R', '2024-06-09 09:00:00', 'b'),"
        " ('r3', ' c@cliente.com ', '   ', 'ventas@x', 'nombre en blanco', 'v@x', 'R', '2024-06-09 08:00:00', 'c'),"
        " ('e1', 'ventas@x', 'Ventas', ' ana@cliente.com ', 'enviado', 'v@x', 'E', '2024-06-08 10:00:00', 'hilo'),"
        " ('n1', 'ventas@x', 'Ventas', 'otro@z', 'sin tipo', 'v@x', NULL, '2024-06-08 09:00:00', 'n')"));
    struct Caso {
        const char* uidl;
        bool conversacion;
        QString de;
    };
    // Newest first; conversation rows keep the contact and account text.
    const std::vector<Caso> casos = {
        {"r1", false, "Ana Pérez"},       {"e1", true, "---^---Mostrador | "}, {"r2", false, "b@cliente.com"},
        {"r3", false, "c@cliente.com"},   {"e1", false, "ana@cliente.com"},    {"r1", true, "---^--- | "},
        {"n1", false, "otro@z"},
    };
    const QString destino = dir.filePath(QStringLiteral("de.xlsx"));
    Costuras::instance().destinoExcel = [&] { return destino; };
    Costuras::instance().abrirExcel = [](const QString&) { return true; };
    FrmHistorico* w = buzon(true);
    w->cmdExportar->click();
    Costuras::instance().destinoExcel = nullptr;
    Costuras::instance().abrirExcel = nullptr;
    const QJsonObject celdas = leerLibro(destino)[QStringLiteral("celdas")].toObject();
    // Asserted because the loop reads the model by the index of the case; with fewer rows it would
    // go past the end.
    ASSERT_EQ(w->modelo().filas(), int(casos.size()));
    for (int i = 0; i < int(casos.size()); ++i) {
        const Caso& c = casos[size_t(i)];
        SCOPED_TRACE(c.uidl);
        EXPECT_EQ(w->modelo().fila(i).uidl(), QByteArrayView(c.uidl));
        EXPECT_EQ(w->modelo().fila(i).conversacion, c.conversacion);
        EXPECT_EQ(w->modelo().texto(i, ModeloMensajes::ColDe), c.de);
        // The export follows the column (trimmed): "De" is the sheet's column C, the items from row 3.
        EXPECT_EQ(celdas[QStringLiteral("C%1").arg(i + 3)].toObject()[QStringLiteral("v")].toString(), c.de.trimmed());
    }
    // The hand-over variables keep the recipients of the last message listed.
    EXPECT_EQ(FrmHistoricoEstado::instance().ePara, QStringLiteral("otro@z"));
    // The search finds a received message by its sender's name.
    QTest::keyClicks(w->TxtBuscar, QStringLiteral("ana p"));
    EXPECT_EQ(seleccionada(w), QStringLiteral("r1"));
}

TEST_F(ComandosListaTest, TieneConversacionDaLaConversacionSoloSiOtroMensajeLaComparte) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, IdConversacion) VALUES ('a', 'hilo'), ('A', 'hilo'), ('b', 'hilo'),"
        " ('solo', 'suyo'), ('sin', NULL), ('blanco', '  ')"));
    struct Caso {
        const char* uidl;
        bool responde;
        QString id;
    };
    // The function returns true whenever it was given a key, even an unknown one, and leaves the
    // conversation in the id. "hilo" is given for "a" because other messages have it; "suyo" is
    // not, as "solo" is alone in it. NULL, a blank conversation and an unknown key give an empty
    // id too.
    const std::vector<Caso> casos = {
        {"a", true, "hilo"}, {"solo", true, ""}, {"sin", true, ""}, {"blanco", true, ""}, {"nadie", true, ""},
        {"", false, "sin tocar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uidl);
        // A value the function would not write by itself, to tell an id that was emptied from one
        // that was left alone. With an empty key it must still be there.
        QString id = QStringLiteral("sin tocar");
        EXPECT_EQ(ComandosLista::TieneConversacion(sesion.ConexionPrincipal(), QString::fromLatin1(c.uidl), id), c.responde);
        EXPECT_EQ(id, c.id);
    }
}

TEST(ExportarListViewExcel, CancelarNoEscribeNadaYConservaElLibroAnterior) {
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("lista.xlsx"));
    {
        // An earlier workbook with known content at the target. Its bytes are compared at the end,
        // so an export that wrote straight to the target would be noticed even if it was cancelled
        // later.
        QFile viejo(destino);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
    }
    ListaExportable lista;
    lista.columnas = {{QStringLiteral("ID"), 550, 1}, {QStringLiteral("Asunto"), 4000, 2}};
    lista.items = 1000;
    lista.texto = [](int item, int columna) { return QStringLiteral("%1-%2").arg(item).arg(columna); };
    OpcionesListaExcel o;
    o.destino = destino;
    int llamadas = 0;
    // Returning true asks the export to stop. It is called with 0 first and then after each item,
    // so stopping at 500 of 1000 makes 501 calls.
    o.progreso = [&](int hechos, int total) {
        ++llamadas;
        EXPECT_EQ(total, 1000);
        return hechos == 500;
    };
    EXPECT_EQ(ExportarListViewExcel(lista, o), FinExportacionLista::Cancelada);
    EXPECT_EQ(llamadas, 501);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // Hidden files are counted as well, so a temporary one whose name begins with a point would be
    // found too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left behind";
}

TEST(ExportarListViewExcel, LosEnterosSimplesSonNumerosYLoQueLosPerderiaQuedaTexto) {
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("enteros.xlsx"));
    // "007" would lose its zeros as a number, and the sixteen digits of 1234567890123456 are more
    // than the fifteen a spreadsheet keeps. Those two and "12 cajas" stay text, while 12, 0 and -3
    // become numbers.
    const QStringList textos = {"12", "0", "-3", "007", "1234567890123456", "12 cajas"};
    ListaExportable lista;
    lista.columnas = {{QStringLiteral("ID"), 550, 1}, {QStringLiteral("Asunto"), 4000, 2}};
    lista.items = int(textos.size());
    lista.texto = [&](int item, int columna) { return columna == 0 ? textos[item] : QStringLiteral("0"); };
    OpcionesListaExcel o;
    o.destino = destino;
    ASSERT_EQ(ExportarListViewExcel(lista, o), FinExportacionLista::Completa);
    const QJsonObject celdas = leerLibro(destino)[QStringLiteral("celdas")].toObject();
    const QStringList tipos = {"n", "n", "n", "s", "s", "s"};
    for (int i = 0; i < int(textos.size()); ++i) {
        const QJsonObject c = celdas[QStringLiteral("A%1").arg(i + 3)].toObject();
        EXPECT_EQ(c[QStringLiteral("t")].toString(), tipos[i]) << textos[i].toStdString();
        // The value is compared in the type expected for the cell: as text it must keep each
        // character, zeros included, and as a number it must equal the integer that was written.
        if (tipos[i] == QLatin1String("s"))
            EXPECT_EQ(c[QStringLiteral("v")].toString(), textos[i]);
        else
            EXPECT_EQ(c[QStringLiteral("v")].toInteger(), textos[i].toLongLong());
        // "0" is no amount, yet a number in any column.
        EXPECT_EQ(celdas[QStringLiteral("B%1").arg(i + 3)].toObject()[QStringLiteral("t")].toString(),
                  QStringLiteral("n"));
    }
}

TEST(ClasificarCelda, NumerosFechasYTextos) {
    struct Caso {
        const char* texto;
        ClaseCelda clase;
    };
    // An amount or a plain "3" is a number, but "0" and a negative amount are not at this level. A
    // date needs two digits for day and month and two or four for the year, and it must exist, so
    // 31/02/2024 is text. The time is optional and its hour may have one digit, but 25:00 makes
    // the whole cell text.
    const std::vector<Caso> casos = {
        {"1.500,25", ClaseCelda::Numero}, {"3", ClaseCelda::Numero},        {"0", ClaseCelda::Texto},
        {"-12,50", ClaseCelda::Texto},    {"15/03/2024", ClaseCelda::Fecha}, {"15/03/2024 10:30:00", ClaseCelda::Fecha},
        {"5/03/2024", ClaseCelda::Texto}, {"2024-03-15", ClaseCelda::Texto}, {"31/02/2024", ClaseCelda::Texto},
        {"a@x", ClaseCelda::Texto},       {"", ClaseCelda::Texto},            {"12 cajas", ClaseCelda::Texto},
        {"15/03/24", ClaseCelda::Fecha},  {"15/03/2024 9:05", ClaseCelda::Fecha}, {"15/03/2024 25:00", ClaseCelda::Texto},
        {"15/03/2024x", ClaseCelda::Texto}, {"15/03/202", ClaseCelda::Texto},  {"15/03", ClaseCelda::Texto},
    };
    for (const Caso& c : casos) {
        // Both are outputs the call may fill in; this test checks the class alone.
        double n = 0;
        QDate f;
        EXPECT_EQ(ClasificarCelda(QString::fromUtf8(c.texto), &n, &f), c.clase) << c.texto;
    }
}

// Another workstation holds the database's write lock: "Borrar Mensaje" waits for its turn
// with the window answering, a line that says so and "Cancelar" to give up; once the lock is
// let go the message is deleted.
TEST_F(ComandosListaTest, BorrarMientrasOtroProgramaGrabaEsperaSuTurnoSinRetenerLaVentana) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, Eliminado) VALUES"
                       " ('b1', 'a@x', 'Uno', 'v@x', 'R', '2024-06-09 10:00:00', 0),"
                       " ('b2', 'a@x', 'Dos', 'v@x', 'R', '2024-06-08 10:00:00', 0),"
                       " ('b3', 'a@x', 'Tres', 'v@x', 'R', '2024-06-07 10:00:00', 0)"));
    FrmHistorico* w = buzon();
    // Opens the same database file as the session under test, so that the lock it takes really
    // stands in the way of the window's writes.
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    const auto espera = [w] { return esperaDeEscritura(w); };
    struct Caso {
        const char* titulo;
        const char* uidl;
        bool cancelar;
        int respuesta;  // to the box that says the wait was given up
        const char* cuadro;
        int eliminado;
    };
    // b3 is cancelled like b1 but answers Retry with the database free by then, so its deletion
    // does go through. Each case takes another message, because a deleted one is no longer in the
    // list to be chosen.
    const Caso casos[] = {
        {"Cancelar: nada se borra, y se dice", "b1", true, Dialogs::Cancel, "Se dejó de esperar a la base de datos", 0},
        {"Cancelar y Reintentar con la base ya libre: se borra", "b3", true, Dialogs::Retry, "Mensaje Eliminado!!", 1},
        {"el otro programa termina: se borra", "b2", false, 0, "Mensaje Eliminado!!", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        seleccionar(w, c.uidl);
        ASSERT_TRUE(otro.tomar());
        answers.reset();
        answers.answer(Dialogs::Yes);
        if (c.respuesta) answers.answer(c.respuesta);
        const bool reintenta = c.respuesta == Dialogs::Retry;
        // Answers are used in the order they are queued. Cancelling takes Yes and Cancel, retrying
        // Yes, Retry and OK, and a normal end Yes and OK; the last OK closes "Mensaje
        // Eliminado!!".
        if (!c.cancelar || reintenta) answers.answer(Dialogs::OK);
        w->cmdDelete->click();
        // The click is over while the write waits, its line on the window.
        ASSERT_NE(espera(), nullptr);
        EXPECT_TRUE(textoDeEspera(espera()).startsWith("Esperando para grabar"));
        EXPECT_TRUE(elBucleAtiende());
        EXPECT_EQ(answers.shown().size(), 1u);
        if (c.cancelar) {
            // Retried, it finds the database free.
            if (reintenta) {
                EXPECT_TRUE(otro.soltar());
            }
            cancelarEspera(espera());
            if (!reintenta) {
                EXPECT_TRUE(otro.soltar());
            }
            EXPECT_TRUE(answers.shown()[1].text.contains("Se dejó de esperar a la base de datos"));
            // Compares just the low four bits of the style, which hold the set of buttons, and
            // leaves its other flags aside.
            EXPECT_EQ(answers.shown()[1].style & 0xF, Dialogs::RetryCancel);
        } else {
            EXPECT_TRUE(otro.soltar());
        }
        // The question and the closing box make two; a retry adds the box about the wait between
        // them, which makes three.
        const size_t cuadros = 2 + (reintenta ? 1 : 0);
        ASSERT_TRUE(esperarQue([&] { return answers.shown().size() == cuadros; }));
        EXPECT_TRUE(answers.last().text.contains(QString::fromUtf8(c.cuadro))) << answers.last().text.toStdString();
        EXPECT_EQ(espera(), nullptr);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Eliminado FROM V_MA_EMAILMOV WHERE UIDL = '%1'")
                             .arg(QString::fromLatin1(c.uidl)))
                      .toInt(),
                  c.eliminado);
    }
}

// Another workstation holds the write lock while the user goes down the list: each row shows at
// once, its read mark waits its turn with the window answering, and the rows chosen meanwhile
// are marked together when the lock is let go; "Cancelar" leaves them unread, and says so.
TEST_F(ComandosListaTest, ElegirFilasMientrasOtroProgramaGrabaLasMarcaLeidasCuandoLesToca) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, Eliminado, Leido) VALUES"
        " ('l1', 'a@x', 'Uno', 'v@x', 'R', '2024-06-09 10:00:00', 0, 0),"
        " ('l2', 'a@x', 'Dos', 'v@x', 'R', '2024-06-08 10:00:00', 0, 0),"
        " ('l3', 'a@x', 'Tres', 'v@x', 'R', '2024-06-07 10:00:00', 0, 0)"));
    // Opened with the preview because there a chosen row counts as read and gets its mark; the
    // tests of the deletion above use the layout without it.
    FrmHistorico* w = buzonConPrevia();
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    const auto leida = [&](const char* uidl) {
        return scalar(QStringLiteral("SELECT Leido || '/' || IFNULL(LeidoPor, '') FROM V_MA_EMAILMOV WHERE UIDL = '%1'")
                          .arg(QString::fromLatin1(uidl)))
            .toString();
    };
    // Whether the list still holds the row as unread. It is looked up by key each time, so it
    // follows the row wherever it is.
    const auto negrita = [&](const char* uidl) { return w->modelo().fila(filaDe(w, uidl)).noLeido; };

    ASSERT_TRUE(otro.tomar());
    answers.reset();
    seleccionar(w, "l1");
    EXPECT_EQ(w->LblAsunto->text(), QStringLiteral("Uno"));
    ASSERT_NE(esperaDeEscritura(w), nullptr);
    EXPECT_TRUE(elBucleAtiende());
    seleccionar(w, "l2");
    EXPECT_EQ(w->LblAsunto->text(), QStringLiteral("Dos"));
    // The text of the message is already on view, but neither the database nor the list may say it
    // was read until the mark has been written.
    EXPECT_EQ(leida("l1"), "0/");
    EXPECT_TRUE(negrita("l1"));
    EXPECT_TRUE(otro.soltar());
    // One release serves both rows: l2 was chosen while the mark of l1 was waiting, and no further
    // action is needed for it.
    ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) == nullptr; }));
    EXPECT_EQ(leida("l1"), "1/ana");
    EXPECT_EQ(leida("l2"), "1/ana");
    EXPECT_FALSE(negrita("l1"));
    EXPECT_FALSE(negrita("l2"));
    EXPECT_TRUE(answers.shown().empty());

    ASSERT_TRUE(otro.tomar());
    answers.answer(Dialogs::OK);
    seleccionar(w, "l3");
    ASSERT_NE(esperaDeEscritura(w), nullptr);
    cancelarEspera(esperaDeEscritura(w));
    // Released after the cancel; the other way round the mark could be written before there was
    // anything to cancel. The checks below then show that the free lock does not bring it back.
    EXPECT_TRUE(otro.soltar());
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar a la base de datos"))
        << answers.last().text.toStdString();
    EXPECT_EQ(leida("l3"), "0/");
    EXPECT_TRUE(negrita("l3"));
}

// "Borrar Mensaje" pressed while the read mark of the row just chosen waits for another
// workstation: the deletion goes behind the mark, the window answering all along, and is done
// once the lock is let go; "Cancelar" on the mark's wait gives the deletion up too, and the box
// names it.
TEST_F(ComandosListaTest, BorrarMientrasLaMarcaDeLeidoEsperaSeHaceDespuesDeElla) {
    // d0 is seeded as read, so choosing it to start the preview leaves no mark to be written. The
    // others are unread and leave one waiting when they are chosen under the lock.
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, Eliminado, Leido) VALUES"
        " ('d0', 'a@x', 'Leído', 'v@x', 'R', '2024-06-09 11:00:00', 0, 1),"
        " ('d1', 'a@x', 'Uno', 'v@x', 'R', '2024-06-09 10:00:00', 0, 0),"
        " ('d2', 'a@x', 'Dos', 'v@x', 'R', '2024-06-08 10:00:00', 0, 0),"
        " ('d3', 'a@x', 'Tres', 'v@x', 'R', '2024-06-07 10:00:00', 0, 0)"));
    FrmHistorico* w = buzonConPrevia();
    // The preview's first page starts the browser engine, a cost of its own before the watch.
    seleccionar(w, "d0");
    esperarPagina(w->Wb1);
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    const auto fila = [&](const char* uidl) {
        return scalar(QStringLiteral("SELECT Leido || '/' || Eliminado FROM V_MA_EMAILMOV WHERE UIDL = '%1'")
                          .arg(QString::fromLatin1(uidl)))
            .toString();
    };
    struct Caso {
        const char* titulo;
        const char* uidl;
        bool cancelar;
        const char* cuadro;
        const char* despues;  // Leido/Eliminado
    };
    const Caso casos[] = {
        {"el otro programa termina: se marca y se borra", "d1", false, "Mensaje Eliminado!!", "1/1"},
        {"Cancelar: ni se marca ni se borra, y se dice", "d3", true, "Tampoco se hizo: eliminar el mensaje \"Tres\"",
         "0/0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        ASSERT_TRUE(otro.tomar());
        answers.reset();
        answers.answer(Dialogs::Yes);
        // The lock is already taken at this point, so the click leaves a read mark waiting, and
        // the deletion asked for below finds the queue occupied.
        seleccionar(w, c.uidl);
        ASSERT_NE(esperaDeEscritura(w), nullptr) << "la marca de leído espera su turno";
        // Watched once the row's page is shown: the engine's browser side draws it on this thread.
        esperarPagina(w->Wb1);
        PausaDelHilo pausa;
        w->cmdDelete->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_TRUE(answers.shown()[0].text.startsWith("Eliminar mensaje")) << answers.shown()[0].text.toStdString();
        EXPECT_TRUE(w->LblStatus->text().contains("se hará cuando la base de datos lo permita"))
            << w->LblStatus->text().toStdString();
        EXPECT_TRUE(elBucleAtiende());
        // Longer than the 500 ms allowed below, so a thread held by the lock all this time would
        // go over the bound. After it the row must still be unread and not deleted.
        esperarMs(600);
        EXPECT_EQ(fila(c.uidl), "0/0");
        if (!c.cancelar) {
            // Leaving now would drop the deletion: asked first, naming it; "No" keeps it waiting.
            answers.answer(Dialogs::No);
            w->close();
            ASSERT_EQ(answers.shown().size(), 2u);
            EXPECT_TRUE(answers.shown()[1].text.contains("eliminar el mensaje \"Uno\""))
                << answers.shown()[1].text.toStdString();
            EXPECT_TRUE(w->isVisible());
            // Clears the question and the refusal to leave, so that the wait below ends with the
            // box of the finished deletion and not with one of these.
            answers.reset();
            answers.answer(Dialogs::OK);
        }
        if (c.cancelar) {
            // One OK is enough: giving up the mark gives up the deletion behind it, and one box
            // reports both.
            answers.answer(Dialogs::OK);
            cancelarEspera(esperaDeEscritura(w));
        }
        EXPECT_LT(pausa.mayorMs(), 500) << "mientras el otro programa tiene la base";
        EXPECT_TRUE(otro.soltar());
        // A second watch, started after the release, so that a stall while the mark and the
        // deletion are written is told apart from one while the lock was held.
        PausaDelHilo despues;
        ASSERT_TRUE(esperarQue([&] { return !answers.shown().empty() && esperaDeEscritura(w) == nullptr; }));
        EXPECT_LT(despues.mayorMs(), 500) << "cuando la deja";
        EXPECT_TRUE(answers.last().text.contains(QString::fromUtf8(c.cuadro))) << answers.last().text.toStdString();
        EXPECT_EQ(fila(c.uidl), c.despues);
        // A cancelled deletion leaves its row in the list, and a finished one takes it away.
        EXPECT_EQ(enLista(w, {QString::fromLatin1(c.uidl)}), QList<int>{c.cancelar ? 1 : 0});
    }
}

// "Cargar" of one account while another workstation holds the database: the list only reads, so
// it shows whole with the answer carried from another account's copy, and that answer is stored
// once the lock is let go, with no word to the user.
TEST_F(ComandosListaTest, CargarMientrasOtroProgramaGrabaMuestraLaListaYGuardaLoLlevadoDespues) {
    // c1 and c2 are the same message in two accounts, and just the copy in ventas@x says that
    // pedro answered it. Loading soporte@x has to carry that answer over to c2. c3 belongs to
    // another conversation.
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, CC, De, Para, Asunto, IdConversacion, ContestadoPor, Tipo, "
        "FechaHora) VALUES"
        " ('c1', 'ventas@x', '', 'a@x', 'ventas@x; soporte@x', 'Consulta', 'h', 'pedro', 'R', '2024-06-08 10:00:00'),"
        " ('c2', 'soporte@x', '', 'a@x', 'ventas@x; soporte@x', 'Consulta', 'h', NULL, 'R', '2024-06-08 10:00:00'),"
        " ('c3', 'soporte@x', '', 'b@x', 'soporte@x', 'Otra', 'k', NULL, 'R', '2024-06-07 10:00:00')"));
    // Opened by hand and not with buzon(), which loads the list of every account at once: the
    // answer could then be carried over before the lock is taken.
    FrmHistorico* w = FrmHistorico::instance();
    w->show();
    w->OptRecibidos->click();
    w->CmbCuentas->setEditText(QStringLiteral("soporte@x"));
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());
    PausaDelHilo pausa;
    w->CmdCargar->click();
    EXPECT_EQ(enLista(w, {"c1", "c2", "c3"}), QList<int>({0, 1, 1}));
    // Row 0 is c2, the newest of the account. value(0) gives an empty text for an empty list, so
    // the check fails without reading past the end.
    EXPECT_EQ(columna(w, ModeloMensajes::ColContestado).value(0), QStringLiteral("pedro"));
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Finalizado."));
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_TRUE(elBucleAtiende());
    // The list already shows pedro while the record does not: what is on view was worked out on
    // loading and does not wait for the write.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'c2'")).isNull());
    EXPECT_TRUE(otro.soltar());
    // The write is done without a box or a word in the window, so the record itself is asked until
    // the answer appears.
    ASSERT_TRUE(esperarQue([&] {
        return scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'c2'")).toString() ==
               "pedro";
    }));
    // The list is loaded in the click itself: the sanitizers, and a machine running the suite at
    // once, stretch that load as they do the suite's other bounds; a wait for the lock would
    // last the whole hold.
    EXPECT_LT(pausa.mayorMs(), 500 * kLentitud);
    EXPECT_TRUE(answers.shown().empty());
}

// "Generar OT" links the message to the order it just saved while another workstation holds the
// database: the link waits its turn with the window answering; once the lock is let go the row
// shows the order and the sender's ticket notice goes, after the write. "Cancelar" links nothing,
// and the box and the status line say the order stayed without its message.
TEST_F(ComandosListaTest, ElVinculoDeGenerarOTEsperaSuTurnoYAvisaDespues) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora) VALUES"
                       " ('v1', 'a@x', 'Uno', 'v@x', 'R', '2024-06-09 10:00:00'),"
                       " ('v2', 'b@x', 'Dos', 'v@x', 'R', '2024-06-08 10:00:00')"));
    // With "SI" the sender gets a notice once the order is linked, and that notice is what must
    // come after the write.
    GrabaDfg(QStringLiteral("MAILAUTOMATICAOT_ana"), QStringLiteral("SI"));
    QStringList avisos;
    // Stands in for the window that writes messages: it notes the recipient and the order and
    // returns no window.
    Registro::registrar(Registro::Redactor{[&](const Registro::PedidoRedaccion& p) -> QWidget* {
        avisos << p.para + "|" + p.ot;
        return nullptr;
    }});
    FrmHistorico* w = buzon();
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    // Both columns are NULL until the link is written, so "/" means not linked, and a linked
    // message gives "OT/" followed by the order.
    const auto vinculo = [&](const char* uidl) {
        return scalar(QStringLiteral("SELECT IFNULL(TC, '') || '/' || IFNULL(IdComprobante, '') FROM V_MA_EMAILMOV "
                                     "WHERE UIDL = '%1'")
                          .arg(QString::fromLatin1(uidl)))
            .toString();
    };
    struct Caso {
        const char* titulo;
        const char* uidl;
        const char* ot;
        bool cancelar;
        const char* vinculo;
        QStringList avisos;
        QString estado;
    };
    const std::vector<Caso> casos = {
        {"el otro programa termina: se vincula y se avisa",
         "v1",
         "000100000009A",
         false,
         "OT/000100000009A",
         {"a@x|000100000009A"},
         QStringLiteral("Proceso Finalizado...")},
        {"Cancelar: no se vincula ni se avisa, y se dice",
         "v2",
         "000100000010A",
         true,
         "/",
         {},
         QStringLiteral("La Orden de Trabajo 000100000010A quedó grabada sin vincular al mensaje.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        avisos.clear();
        answers.reset();
        seleccionar(w, c.uidl);
        ASSERT_TRUE(otro.tomar());
        PausaDelHilo pausa;
        // Called directly with the number of an order, as if it had just been saved, so the test
        // needs no order form and covers the link alone.
        GeneradorOT::Vincular(*w, QString::fromLatin1(c.uidl), QString::fromLatin1(c.ot), QStringLiteral("0001"),
                              QStringLiteral("a@x"), QStringLiteral("cuerpo"));
        ASSERT_NE(esperaDeEscritura(w), nullptr);
        EXPECT_FALSE(w->CmdGenerarOT->isEnabled()) << "no se genera otra mientras el vínculo espera";
        EXPECT_TRUE(elBucleAtiende());
        // Past the 500 ms allowed for a stall, so that a window held by the lock would show in the
        // watch read below.
        esperarMs(600);
        EXPECT_EQ(vinculo(c.uidl), "/");
        EXPECT_TRUE(avisos.isEmpty()) << "nada se dice mientras la escritura espera";
        if (c.cancelar) {
            answers.answer(Dialogs::OK);
            cancelarEspera(esperaDeEscritura(w));
        }
        EXPECT_LT(pausa.mayorMs(), 500);
        EXPECT_TRUE(otro.soltar());
        // Waits for the closing text as well as for the end of the wait, because the status line
        // is what tells the two endings apart.
        ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) == nullptr && w->LblStatus->text() == c.estado; }))
            << w->LblStatus->text().toStdString();
        EXPECT_EQ(vinculo(c.uidl), c.vinculo);
        EXPECT_EQ(avisos, c.avisos);
        // The row in the list must agree with the record: it takes the order when linked and stays
        // without one when cancelled.
        EXPECT_EQ(QString::fromUtf8(w->modelo().fila(filaDe(w, c.uidl)).ot()),
                  c.cancelar ? QString() : QString::fromLatin1(c.ot));
        // After a link the button stays off, since the message now has its order. After a cancel
        // it is on again, so that the user is not left without a way to generate one.
        EXPECT_EQ(w->CmdGenerarOT->isEnabled(), c.cancelar);
        ASSERT_EQ(answers.shown().size(), c.cancelar ? 1u : 0u);
        if (c.cancelar) {
            EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar")) << answers.last().text.toStdString();
        }
    }
}

}  // namespace
