// "Generar OT" of the mailbox on the mailbox window itself: the message selected in the list
// becomes a work order through the unseen task window, and the message and its row are linked.
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "OrdenTrabajoTest.h"
#include "fixtures/BajoElCandado.h"
#include "mailbox/GeneradorOT.h"
#include "workorders/GenerarOT.h"

namespace {

// The converter writes the content of a STYLE tag as text, so these four rules would end up in the
// order's detail unless they are cut out. The html case uses them in capitals, which also covers
// matching that ignores case.
const QString kVml = QStringLiteral("v\\:* {behavior:url(#default#VML);}o\\:* {behavior:url(#default#VML);}"
                                    "w\\:* {behavior:url(#default#VML);}.shape {behavior:url(#default#VML);}");

// A fixed prefix of 37 characters plus 264 digits makes 301 characters without a blank, so a
// writer that wrapped or split long words would break the link and the search for it in the stored
// detail would fail.
const QString kEnlace = QStringLiteral("https://soporte.example.com/casos?id=") + QString(264, u'7');

// Each test stores its messages with mensaje, then opens the list with conMensaje, then calls
// Generar or clicks the button. The result is checked in three places: the tables, the row shown
// in the list, and the notices gathered in tickets.
class GenerarOTTest : public OrdenTrabajoTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the key written next is built from the user logged in
        // at that moment.
        OrdenTrabajoTest::SetUp();
        // The user asks for the ticket-opened notice: the recorder below stands for the composer.
        GrabaDfg(QStringLiteral("MAILAUTOMATICAOT_") + Sesion::instance().UsuarioLogeado.trimmed(), QStringLiteral("SI"));
        // The recorder captures this fixture and returns no window, so a notice leaves one text
        // "address|order|body" in tickets and nothing opens on screen.
        Registro::registrar(Registro::Redactor{[this](const Registro::PedidoRedaccion& p) -> QWidget* {
            tickets << p.para + "|" + p.ot + "|" + p.mensajeOT;
            return nullptr;
        }});
    }
    // The mailbox with its list loaded and the row of `uidl` selected.
    FrmHistorico* conMensaje(const QString& uidl) {
        // Messages must be in the table before this call, since the list is read once here. The
        // two dates span June 2024 and so take in the date that mensaje gives its rows, 10 June.
        FrmHistorico* w = abrir();
        w->TxtFD->setText(QStringLiteral("01/06/2024"));
        w->TxtFH->setText(QStringLiteral("30/06/2024"));
        w->OptTodos->setChecked(true);
        w->CmdCargar_Click();
        // The list keeps the identifier as UTF-8 bytes, hence the conversion before comparing. If
        // no row matches, the selection stays as the load left it.
        for (int i = 0; i < w->modelo().filas(); ++i)
            if (QString::fromUtf8(w->modelo().fila(i).uidl()) == uidl) w->LstTareas->setCurrentIndex(w->modelo().index(i, 0));
        return w;
    }
    // The subject has a blank at each end on purpose: the task's description is expected without
    // them. `status` names the format of the body, and the values are bound in the order of the
    // question marks, so the body comes before the status.
    void mensaje(const QString& uidl, const QString& status, const QString& cuerpo, const QString& de = "juan@acme.com") {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, Mensaje, Status, Tipo, CuentaEmail, FechaHora, "
                              "Eliminado) VALUES (?, ?, ' Impresora trabada ', ?, ?, 'R', 'ventas@empresa.com.ar', "
                              "'2024-06-10 10:00:00', 0)"),
               {uidl, de, cuerpo, status});
    }
    // Reads the selected row from the list's model, not from the database, so it shows whether a
    // generation refreshed the row without loading the list again.
    static QString celda(FrmHistorico* w, int columna) {
        return w->modelo().data(w->LstTareas->currentIndex().siblingAtColumn(columna)).toString();
    }
    // One entry for each notice asked for. It grows for the whole test, so the tests that loop
    // over cases and compare its content or size clear it before each attempt.
    QStringList tickets;
};

TEST_F(GenerarOTTest, CadaFormatoDeCuerpoLlegaALaTareaYElMensajeQuedaVinculado) {
    struct Caso {
        const char* status;
        QString cuerpo;
        QString esperado;  // in the task's long description; empty: no body at all
    };
    // The status is given in lower and upper case, and the last one is a format nobody knows: its
    // order is still made, but without the body text.
    const std::vector<Caso> casos = {
        {"html",
         QStringLiteral("<html><head><style>") + kVml.toUpper() +
             QStringLiteral("</style></head><body><b>Papel "
                            "atascado</b></body></html>"),
         QStringLiteral("Papel atascado")},
        {"RTF", QStringLiteral("{\\rtf1\\ansi Bandeja {\\b dos}}"), QStringLiteral("Bandeja")},
        // A long link is stored as the sender wrote it, with nothing inserted.
        {"RTF", QStringLiteral("{\\rtf1\\ansi Ver %1\\par}").arg(kEnlace), kEnlace},
        {"TXT", QStringLiteral("linea uno\nlinea dos"), QStringLiteral("linea dos")},
        {"NO_CONOCIDO", QStringLiteral("<b>no se muestra</b>"), QString()},
    };
    // 124 is the number the pad offers first. The five cases take 124 to 128, one each, so a
    // number skipped or used twice would make every later comparison fail.
    int n = 124;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const QString uidl = QStringLiteral("u-%1").arg(n);
        mensaje(uidl, c.status, c.cuerpo);
        FrmHistorico* w = conMensaje(uidl);
        tickets.clear();
        ASSERT_TRUE(GeneradorOT::Generar(*w, uidl));
        // The number is padded to eight digits between branch and letter: 124 gives 000100000124X.
        // The increment is here, after the message identifier has used the same value.
        const QString orden = QStringLiteral("0001%1X").arg(n++, 8, 10, QLatin1Char('0'));
        // The message carries the type, the number and the account. 0001 is the account of the
        // contact whose address is the sender's.
        EXPECT_EQ(valor("SELECT TC || '|' || IDCOMPROBANTE || '|' || CUENTA FROM V_MA_EMAILMOV WHERE UIDL = '" + uidl + "'"),
                  "OT|" + orden + "|0001");
        const QString detalle =
            valor("SELECT IFNULL(DESCRIPCIONADICIONAL, '') FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'");
        // Any string contains the empty string, so the other check would prove nothing for the
        // unknown format. That case asks instead that the body's text be absent.
        if (c.esperado.isEmpty())
            EXPECT_FALSE(detalle.contains(QStringLiteral("no se muestra")));
        else
            EXPECT_TRUE(detalle.contains(c.esperado)) << detalle.toStdString();
        EXPECT_FALSE(detalle.contains(QStringLiteral("VML"), Qt::CaseInsensitive));
        // The subject arrives trimmed, and the technician is stored right-aligned in four
        // characters, so 7 is three blanks and a 7.
        EXPECT_EQ(valor("SELECT DESCRIPCION || '|' || IDTECNICO FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'"),
                  QStringLiteral("Impresora trabada|   7"));
        // The list is not loaded again after Generar, so the number and the state seen here were
        // put into the row by the generation itself.
        EXPECT_EQ(celda(w, ModeloMensajes::ColOrden), orden);
        EXPECT_EQ(celda(w, ModeloMensajes::ColEstado), QStringLiteral("Pendiente"));
        EXPECT_FALSE(w->CmdGenerarOT->isEnabled());
        EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Proceso Finalizado..."));
        // The notice carries the body as it was received, before any conversion or cutting of
        // styles, even for the format that puts nothing in the task.
        EXPECT_EQ(tickets, QStringList{"juan@acme.com|" + orden + "|" + c.cuerpo});
        // The task window hands over the number of a saved order through this shared field. It
        // must be empty again afterwards, or the next generation could find an old number in it.
        EXPECT_TRUE(FrmHistoricoEstado::instance().eOT.isEmpty());
    }
    EXPECT_TRUE(answers.shown().empty());
}

// The save is refused inside the task window, and the mailbox must then behave as if the button
// had not been pressed: no link, no order, no number in the row, no notice.
TEST_F(GenerarOTTest, UnaGrabacionRechazadaNoCambiaNingunaFilaNiAvisa) {
    mensaje(QStringLiteral("u1"), QStringLiteral("TXT"), QStringLiteral("hola"));
    FrmHistorico* w = conMensaje(QStringLiteral("u1"));
    FrmHistoricoEstado::instance().TecnicoActivo = QStringLiteral("99");  // no such technician
    // Answers are queued before the call because the box opens and is answered while Generar is
    // still running.
    answers.answer(Dialogs::OK);
    GeneradorOT::Generar(*w, QStringLiteral("u1"));
    EXPECT_EQ(answers.last().text, QStringLiteral("El técnico informado es inexistente!!!"));
    // In SQL, joining text with NULL gives NULL, so each column gets its own IFNULL. An empty
    // result means both are unset.
    EXPECT_EQ(valor("SELECT IFNULL(TC, '') || IFNULL(IDCOMPROBANTE, '') FROM V_MA_EMAILMOV WHERE UIDL = 'u1'"), QString());
    // New orders end in X while the order already in the test data ends in A, so this pattern
    // counts only what the attempt wrote.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE LIKE '0001%X'"), 0);
    EXPECT_EQ(celda(w, ModeloMensajes::ColOrden), QString());
    EXPECT_TRUE(w->CmdGenerarOT->isEnabled());
    EXPECT_TRUE(tickets.isEmpty());
}

// While another workstation writes, "Generar OT" waits its turn on the mailbox window, which
// paints and offers "Cancelar": given up, nothing of the order is written and the person is
// told; let go, the order is made and linked.
TEST_F(GenerarOTTest, BajoElCandadoDeOtroPuestoEsperaPintandoYCancelarNoDejaNada) {
    struct Caso {
        const char* titulo;
        bool cancelar;
        const char* uidl;
    };
    // The order of the cases matters: the cancelled one goes first and the second still expects
    // 124, which shows that giving up uses no number of the pad.
    const Caso casos[] = {{"Cancelar", true, "u-cancelada"}, {"el otro puesto termina", false, "u-hecha"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const QString uidl = QString::fromLatin1(c.uidl);
        mensaje(uidl, QStringLiteral("TXT"), QStringLiteral("hola"));
        FrmHistorico* w = conMensaje(uidl);
        // The person must be able to see the wait and cancel it, so the window has to be shown and
        // active before the button is pressed.
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        answers.reset();
        tickets.clear();
        // Only the cancelled case opens a box. In the other one no answer is queued and the list
        // of boxes must stay empty.
        if (c.cancelar) answers.answer(Dialogs::OK);
        bool linea = false;
        // The real button is clicked, not Generar called, so the wait runs inside the window's own
        // handler. The pause returned has to stay under the fixture's limit.
        const qint64 pausa = bajoElCandado(
            name, w, c.cancelar, [&] { w->CmdGenerarOT->click(); }, linea);
        EXPECT_LT(pausa, kPausaBajoElCandadoMs);
        EXPECT_TRUE(linea);
        const QString vinculo = valor(
            QStringLiteral("SELECT IFNULL(TC, '') || IFNULL(IDCOMPROBANTE, '') FROM V_MA_EMAILMOV WHERE UIDL = '%1'")
                .arg(uidl));
        if (c.cancelar) {
            ASSERT_EQ(answers.shown().size(), 1U);
            EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar a la base de datos"))
                << answers.last().text.toStdString();
            EXPECT_EQ(vinculo, QString());
            EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE LIKE '0001%X'"), 0);
            EXPECT_TRUE(tickets.isEmpty());
            // The message is still unlinked, so the button has to stay available for another try.
            EXPECT_TRUE(w->CmdGenerarOT->isEnabled());
        } else {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_EQ(vinculo, QStringLiteral("OT000100000124X"));
            EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'"), 1);
            EXPECT_EQ(tickets.size(), 1);
        }
    }
}

// A generation refused at any step writes nothing of the order, links nothing, and leaves no
// transaction open: another connection writes at once, and the next try works.
TEST_F(GenerarOTTest, UnaGeneracionRechazadaNoDejaNadaNiLaBaseTrabada) {
    struct Caso {
        const char* titulo;
        std::function<void()> preparar;
        QString aviso;  // the reason, among the boxes
        // Most refusals show one box. The two pad cases show two, first the reason and then the
        // statement that nothing was saved, so their count is written out.
        int cajas = 1;  // the last one says nothing was saved
    };
    // Shared by a pad without an upper limit and by one whose limit equals the next number. With
    // 124 offered and a limit of 124 the pad already counts as used up.
    const QString sinTalonario = QStringLiteral(
        "Todos los talonarios del comprobante OT se encuentran utilizados, debe dar "
        "de alta un nuevo talonario para el comprobante OT");
    const Caso casos[] = {
        {"sin cuenta de consumidor final",
         [&] { db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CuentaConsunmidorFinal'")); },
         QStringLiteral(
             "Debe informar la Cuenta de Consumidor Final en la Configuración del Sistema Solapa Ventas!!!\r\n"
             "Revise la configuración y vuelva a intentarlo")},
        {"talonario sin número hasta", [&] { db.Run(QStringLiteral("UPDATE V_TA_CPTE SET X_NRO_HASTA = NULL")); },
         sinTalonario, 2},
        {"talonario agotado", [&] { db.Run(QStringLiteral("UPDATE V_TA_CPTE SET X_NRO_HASTA = 124")); }, sinTalonario,
         2},
        {"técnico inexistente", [] { FrmHistoricoEstado::instance().TecnicoActivo = QStringLiteral("99"); },
         QStringLiteral("El técnico informado es inexistente!!!")},
    };
    mensaje(QStringLiteral("u1"), QStringLiteral("TXT"), QStringLiteral("hola"));
    // The mailbox stays open, as in the program: its writes must see what another workstation
    // wrote meanwhile (each case's set-up is such a write).
    FrmHistorico* w = conMensaje(QStringLiteral("u1"));
    // A second connection to the same database stands for another workstation. The timeout of 1 is
    // set before connecting, so a lock left behind shows up quickly as a failed write.
    DataAccess otra;
    otra.Database = name;
    otra.Connection().CommandTimeout = 1;
    ASSERT_TRUE(otra.Connect());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The provisional order is created once and then reused, so it is removed here to make its
        // creation part of every attempt.
        db.Run(QStringLiteral("DELETE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X'"));
        // The last case sets technician 99, so the valid one is put back before each case changes
        // what it needs.
        FrmHistoricoEstado::instance().TecnicoActivo = QStringLiteral("   7");
        c.preparar();
        answers.reset();
        // One answer is queued for each box expected, and the count checked after the call shows
        // that no more and no fewer opened.
        for (int i = 0; i < c.cajas; ++i) answers.answer(Dialogs::OK);
        GeneradorOT::Generar(*w, QStringLiteral("u1"));
        ASSERT_EQ(answers.shown().size(), static_cast<size_t>(c.cajas)) << answers.last().text.toStdString();
        EXPECT_EQ(answers.shown().front().text, c.aviso) << answers.shown().front().text.toStdString();
        EXPECT_EQ(valor("SELECT IFNULL(TC, '') || IFNULL(IDCOMPROBANTE, '') FROM V_MA_EMAILMOV WHERE UIDL = 'u1'"),
                  QString());
        // The seeded orders and the provisional one are left out of the count, because a refused
        // attempt may leave the provisional header behind.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE NOT LIKE '0001%A' AND "
                         "IDCOMPROBANTE <> '999000000000X'"),
                  0);
        // The refused order has no number to look for, so its line is searched by the subject as
        // it would be stored, without the outer blanks.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 'Impresora trabada'"), 0);
        EXPECT_EQ(celda(w, ModeloMensajes::ColOrden), QString());
        EXPECT_TRUE(tickets.isEmpty());
        // Nothing holds the database: another connection writes at once.
        EXPECT_NO_THROW(otra.Run(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = X_ULTIMO_NRO")));
        // Undoes what the cases change in the pad and the configuration, whichever case ran.
        // 99999999 is the highest number that fits the eight digits.
        db.Run(QStringLiteral("UPDATE V_TA_CPTE SET X_NRO_HASTA = 99999999"));
        GrabaDfg(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral("0002"));
    }
    // Mended, the same message becomes the order the pad gives.
    FrmHistoricoEstado::instance().TecnicoActivo = QStringLiteral("   7");
    answers.reset();
    GeneradorOT::Generar(*w, QStringLiteral("u1"));
    // Four refusals came before and the order still gets 124, so none of them moved the pad.
    EXPECT_EQ(valor("SELECT IDCOMPROBANTE FROM V_MA_EMAILMOV WHERE UIDL = 'u1'"), QStringLiteral("000100000124X"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 'Impresora trabada'"), 1);
}

TEST_F(GenerarOTTest, TodosEsElTecnicoDelUsuarioYUnMensajeVinculadoPreguntaAntes) {
    // The sender comes with blanks and a line break around the address. The notice below must
    // still go to the bare address.
    mensaje(QStringLiteral("u1"), QStringLiteral("TXT"), QStringLiteral("hola"), QStringLiteral(" juan@acme.com\r\n "));
    FrmHistorico* w = conMensaje(QStringLiteral("u1"));
    FrmHistoricoEstado::instance().TecnicoActivo = QStringLiteral("Todos");
    GeneradorOT::Generar(*w, QStringLiteral("u1"));
    EXPECT_EQ(valor("SELECT IDTECNICO FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'"), QStringLiteral("   7"));
    EXPECT_EQ(tickets, QStringList{"juan@acme.com|000100000124X|hola"});

    // Asked again: "No" keeps the first order; "Yes" makes a second one.
    answers.answer(Dialogs::No);
    GeneradorOT::Generar(*w, QStringLiteral("u1"));
    EXPECT_EQ(answers.last().text,
              QStringLiteral("El mensaje ya generó la Orden de Trabajo 000100000124X.\r\n¿Desea generar otra Orden de Trabajo?"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE LIKE '0001%X'"), 1);
    answers.answer(Dialogs::Yes);
    GeneradorOT::Generar(*w, QStringLiteral("u1"));
    // The message keeps one link only: the second order, 125, takes the place of 124 on the
    // message.
    EXPECT_EQ(valor("SELECT IDCOMPROBANTE FROM V_MA_EMAILMOV WHERE UIDL = 'u1'"), QStringLiteral("000100000125X"));

    // A user without a technician of their own is asked to choose one on the board.
    sesion.UsuarioLogeado = QStringLiteral("nadie");
    mensaje(QStringLiteral("u2"), QStringLiteral("TXT"), QStringLiteral("otro"));
    // The list has to be loaded again because u2 was stored after the first load.
    w = conMensaje(QStringLiteral("u2"));
    FrmHistoricoEstado::instance().TecnicoActivo = QStringLiteral("Todos");
    answers.answer(Dialogs::OK);
    GeneradorOT::Generar(*w, QStringLiteral("u2"));
    EXPECT_EQ(answers.last().text,
              QStringLiteral("Seleccione un técnico en el tablero de tareas para generar la Orden de Trabajo."));
    EXPECT_EQ(valor("SELECT IFNULL(IDCOMPROBANTE, '') FROM V_MA_EMAILMOV WHERE UIDL = 'u2'"), QString());
}

// u1 is selected while another identifier is asked for. Generar must look for the row of the
// identifier it receives and not take the selected one; without that row even the status text
// stays as it was.
TEST_F(GenerarOTTest, SinLaFilaDelMensajeNoHaceNada) {
    mensaje(QStringLiteral("u1"), QStringLiteral("TXT"), QStringLiteral("hola"));
    FrmHistorico* w = conMensaje(QStringLiteral("u1"));
    const QString antes = w->LblStatus->text();
    GeneradorOT::Generar(*w, QStringLiteral("no-esta"));
    EXPECT_EQ(w->LblStatus->text(), antes);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE LIKE '0001%X'"), 0);
}

// The address ends at the first line break, semicolon or comma, and the blanks around it are
// dropped, so the notice has a single recipient and no second header line.
TEST(DireccionTicketTest, UnaSolaDireccionLimpia) {
    const std::pair<const char*, const char*> casos[] = {
        {" juan@acme.com ", "juan@acme.com"},
        {"juan@acme.com\r\nBcc: otro@x.com", "juan@acme.com"},
        {"a@x.com; b@x.com", "a@x.com"},
        {"a@x.com, b@x.com", "a@x.com"},
    };
    for (const auto& [entrada, salida] : casos) EXPECT_EQ(DireccionTicket(QString::fromUtf8(entrada)), QString::fromUtf8(salida));
}

}  // namespace

namespace {

// Here the block is in its RTF form, as it stands after conversion: each backslash doubled and
// each brace escaped.
TEST(QuitarEstilosVmlTest, ElBloqueVmlSaleEnCualquierMayusculaYLoDemasQueda) {
    const QString bloque = QStringLiteral("v\\\\:* \\{behavior:url(#default#VML);\\}o\\\\:* \\{behavior:url(#default#VML);\\}"
                                          "w\\\\:* \\{behavior:url(#default#VML);\\}.shape \\{behavior:url(#default#VML);\\}");
    // Guards the literal itself: three rules of 37 characters and one of 38 make 149. A slip in
    // the escapes would otherwise look like a fault of the function.
    ASSERT_EQ(bloque.size(), 149);
    // The block appears twice, once in capitals, and both must go without taking the text beside
    // them.
    EXPECT_EQ(QuitarEstilosVml("{\\rtf1 " + bloque + "Hola " + bloque.toUpper() + "chau}"), QStringLiteral("{\\rtf1 Hola chau}"));
    // Only the whole block is removed. A text that merely begins like it comes back unchanged.
    EXPECT_EQ(QuitarEstilosVml(QStringLiteral("{\\rtf1 v:* {behavior}}")), QStringLiteral("{\\rtf1 v:* {behavior}}"));
}

}  // namespace
