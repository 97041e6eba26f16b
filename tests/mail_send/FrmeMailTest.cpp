/*
 * Drives the mail-event window through its own widgets and then checks both the screen and the
 * rows left in V_MA_EMAIL. The fixture seeds voucher types and account defaults, and its helpers
 * turn widget lookups, key presses and queries into short calls that the tests chain. A reply to a
 * message box is queued before the key that raises it, because the box appears while the click is
 * still running. Enter in the name box loads or starts an event, whereas GRABAR pressed without
 * that Enter saves under whatever name is typed, and several tests rest on this difference. The
 * last test needs no window and checks the text form of the ticked codes directly.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "MailWindowTest.h"
#include "core/Registro.h"
#include "datasheet/DataSheetWindow.h"
#include "fixtures/BajoElCandado.h"
#include "lookup/LookupWindow.h"
#include "mail_send/MailEvents.h"
#include "mail_send/frmeMail.h"

namespace {

class FrmeMailTest : public MailWindowTest {
protected:
    // The base runs first because the seeding below needs its database. FC is seeded under two
    // TALONARIO values, so these five rows give four distinct codes; with the cash closing the
    // list ends up with five entries.
    void SetUp() override {
        MailWindowTest::SetUp();
        seed("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) VALUES ('FC', 1, 'Factura', 'Ventas');"
             "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) VALUES ('FC', 2, 'Factura', 'Ventas');"
             "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) VALUES ('FCE', 1, 'Factura Electrónica', 'Ventas');"
             "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) VALUES ('NC', 1, 'Nota de Crédito', 'Ventas');"
             "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA) VALUES ('OPG', 1, 'Orden de Pago', 'Tesoreria');");
        // The trailing blank matters: the tests expect the address without it, both in the box and
        // in the De column.
        guardar("email_de", "ventas@example.com ");
        guardar("email_Asunto", "Comprobante");
        // The lookup window is a shared instance, so it is pointed at this test's connection
        // before any window opens.
        LookupWindow::instance().setConnection(&sesion.ConexionPrincipal());
    }
    void TearDown() override {
        // Replaces the report printer with an empty handler. The one set by the report test
        // captures a local list by reference and must not remain registered for later tests; doing
        // it here covers a test that ends early on a failed ASSERT.
        Registro::registrar(Registro::ImpresorReportes{});
        MailWindowTest::TearDown();
    }

    frmeMail* abrir() {
        frmeMail* w = frmeMail::mostrar();
        activate(w);
        return w;
    }
    // Boxes are found by their index in the object name. In these tests 0 is the event name, 1 is
    // stored in De, 3 in Asunto and 4 in Mensaje.
    QWidget* campo(QWidget* w, int i) { return find<QWidget>(w, QStringLiteral("TxtFields_%1").arg(i)); }
    // Any box that is not a QLineEdit is cast to QPlainTextEdit without a check, so call this only
    // for indexes that hold one of those two types.
    QString texto(QWidget* w, int i) {
        QWidget* b = campo(w, i);
        if (auto* l = qobject_cast<QLineEdit*>(b)) return l->text();
        return static_cast<QPlainTextEdit*>(b)->toPlainText();
    }
    void tecla(frmeMail* w, const char* key) { click(find<QToolButton>(find<QWidget>(w, "Tesmira1"), key)); }
    // Typing replaces what the box held, and Enter makes the window act on the name: a stored
    // event is loaded, an unknown one is started as new, and a blank one is refused with a
    // message.
    void nombre(frmeMail* w, const QString& evento) {
        typeInto(campo(w, 0), evento);
        QTest::keyClick(campo(w, 0), Qt::Key_Return);
    }
    QListWidget* lista(frmeMail* w) { return find<QListWidget>(w, "LstCpte"); }
    // Sets every entry on or off, so the given codes replace the earlier ticks instead of adding
    // to them. The code is read from the last four characters: "Factura /    FC" gives "  FC",
    // trimmed to "FC".
    void tildar(frmeMail* w, const QStringList& codigos) {
        for (int i = 0; i < lista(w)->count(); ++i) {
            QListWidgetItem* item = lista(w)->item(i);
            const bool on = codigos.contains(item->text().right(4).trimmed());
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The result follows the list's order, not the order in which codes were ticked: after ticking
    // {"NC", "OPG"} the answer is {"OPG", "NC"}.
    QStringList tildados(frmeMail* w) {
        QStringList out;
        for (int i = 0; i < lista(w)->count(); ++i) {
            if (lista(w)->item(i)->checkState() == Qt::Checked) out << lista(w)->item(i)->text().right(4).trimmed();
        }
        return out;
    }
    // The event name is bound as a parameter, while the column name is placed in the text because
    // an identifier cannot be bound. The "(sin fila)" marker tells a missing row from a Null
    // column; converted with toInt() it gives 0, so a check for 0 needs the row proved to exist
    // first.
    QVariant columna(const QString& evento, const QString& col) {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT %1 FROM V_MA_EMAIL WHERE Evento = ?").arg(col), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {evento});
        return rs.Eof() ? QVariant(QStringLiteral("(sin fila)")) : rs.Fields(0).Value();
    }
    int eventos() { return scalar("SELECT COUNT(*) FROM V_MA_EMAIL").toInt(); }
    // A key of the toolbar pressed while another program holds the database's write lock: the
    // longest stall of the window's thread meanwhile; the wait's line stood on the window.
    qint64 pulsarBajoElCandado(frmeMail* w, const char* key, bool cancelar) {
        bool lineaVista = false;
        const auto pulsar = [&] { tecla(w, key); };
        // The key is passed as a callback so that it is pressed while the lock is held. Checking
        // the wait's line here makes every caller verify it, leaving only the returned stall to
        // compare with the limit.
        const qint64 pausa = bajoElCandado(name, w, cancelar, pulsar, lineaVista);
        EXPECT_TRUE(lineaVista);
        return pausa;
    }
};

TEST_F(FrmeMailTest, EventoNuevoLuegoEdicionLuegoBorradoTrasConfirmar) {
    frmeMail* w = abrir();
    EXPECT_EQ(w->windowTitle(), "Configuracion Eventos que ejecutan el envio de e-Mail en forma Automatica");
    // Waiting for a name: only the name box takes input; the account defaults are shown.
    EXPECT_TRUE(campo(w, 0)->isEnabled());
    EXPECT_FALSE(campo(w, 1)->isEnabled());
    EXPECT_EQ(texto(w, 1), "ventas@example.com");
    EXPECT_EQ(texto(w, 3), "Comprobante");
    EXPECT_EQ(lista(w)->item(0)->text(), "Orden de Pago /    OPG");  // by system, then code
    EXPECT_EQ(lista(w)->item(1)->text(), "Factura /    FC");
    EXPECT_EQ(lista(w)->count(), 5);  // one entry per type whatever its pads, and the cash closing
    EXPECT_EQ(lista(w)->item(4)->text(), "CIERRE DE CAJA /    @CJA");
    EXPECT_FALSE(find<QStatusBar>(w, "sbStatusBar")->isHidden());

    nombre(w, "Factura emitida");
    EXPECT_TRUE(campo(w, 3)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), campo(w, 1));  // Enter moved on
    typeInto(campo(w, 3), "Su factura");
    typeInto(campo(w, 4), "Adjuntamos su factura.");
    tildar(w, {"FC", "FCE", "@CJA"});
    click(find<QCheckBox>(w, "ChkFields_1"));
    tecla(w, "GRABAR");

    // An ASSERT, because the column checks that follow mean nothing without the row.
    ASSERT_EQ(eventos(), 1);
    EXPECT_EQ(columna("Factura emitida", "De").toString(), "ventas@example.com");
    EXPECT_EQ(columna("Factura emitida", "Asunto").toString(), "Su factura");
    EXPECT_EQ(columna("Factura emitida", "Para").isNull(), true);  // a blank box is stored as Null
    EXPECT_EQ(columna("Factura emitida", "SinConfirmacion").toInt(), 1);
    EXPECT_EQ(columna("Factura emitida", "Baja").toInt(), 0);
    // Short codes keep the blanks of the entry's last four characters.
    EXPECT_EQ(columna("Factura emitida", "CodigoActivador").toString(), "  FC, FCE,@CJA");
    EXPECT_EQ(texto(w, 0), "");  // back to waiting
    EXPECT_TRUE(tildados(w).isEmpty());

    // Shown again: the same entries are ticked.
    nombre(w, "FACTURA EMITIDA");
    EXPECT_EQ(texto(w, 3), "Su factura");
    EXPECT_EQ(tildados(w), (QStringList{"FC", "FCE", "@CJA"}));
    EXPECT_TRUE(find<QCheckBox>(w, "ChkFields_1")->isChecked());
    typeInto(campo(w, 3), "Su factura electrónica");
    tildar(w, {"NC", "OPG"});
    click(find<QCheckBox>(w, "ChkFields_0"));
    tecla(w, "GRABAR");
    // Still one row, so saving a loaded event updated it instead of adding another.
    ASSERT_EQ(eventos(), 1);
    EXPECT_EQ(columna("Factura emitida", "Asunto").toString(), "Su factura electrónica");
    // Codes are joined in list order, each with its four characters: " OPG" and "  NC" give " OPG,
    // NC", although NC was named first when ticking.
    EXPECT_EQ(columna("Factura emitida", "CodigoActivador").toString(), " OPG,  NC");
    EXPECT_EQ(columna("Factura emitida", "Baja").toInt(), 1);

    nombre(w, "Factura emitida");
    EXPECT_EQ(tildados(w), (QStringList{"OPG", "NC"}));
    // Answering No must leave the row in place; the same key is then pressed again with Yes.
    answers.answer(Dialogs::No);
    tecla(w, "BORRAR");
    EXPECT_EQ(eventos(), 1);
    answers.answer(Dialogs::Yes);
    tecla(w, "BORRAR");
    EXPECT_EQ(answers.last().text, "Confirma la baja de este registro?");
    EXPECT_EQ(answers.last().title, "Atención!");
    // DefaultButton2 puts the default on No, so a stray Enter does not delete the event.
    EXPECT_EQ(answers.last().style, Dialogs::YesNo | Dialogs::Exclamation | Dialogs::DefaultButton2);
    EXPECT_EQ(eventos(), 0);
    EXPECT_EQ(texto(w, 0), "");
}

TEST_F(FrmeMailTest, UnNombreEnBlancoOUsadoRecibeSuMensajeYNoSeEscribeNada) {
    frmeMail* w = abrir();
    answers.answer(Dialogs::OK);
    tecla(w, "GRABAR");
    EXPECT_EQ(answers.last().text, " Debe informar el Nombre del evento!");
    EXPECT_EQ(answers.last().title, "Aviso al operador...");
    EXPECT_EQ(answers.last().style, Dialogs::Critical | Dialogs::OKOnly);
    EXPECT_EQ(eventos(), 0);

    // Leaving a blank name box with Enter is refused the same way.
    answers.answer(Dialogs::OK);
    nombre(w, "   ");
    EXPECT_EQ(answers.last().text, " Debe informar el Nombre del evento!");
    EXPECT_EQ(QApplication::focusWidget(), campo(w, 0));

    seed("INSERT INTO V_MA_EMAIL (Evento, Asunto) VALUES ('Recibo', 'Original')");
    tecla(w, "NUEVO");
    // No Enter follows the name, so the existing event is not loaded and GRABAR tries to add a new
    // one. "RECIBO " must still collide with "Recibo" despite its capitals and trailing blank.
    typeInto(campo(w, 0), "RECIBO ");
    answers.answer(Dialogs::OK);
    tecla(w, "GRABAR");
    EXPECT_EQ(answers.last().title, "Aviso al Operador!");
    EXPECT_TRUE(answers.last().text.startsWith("2627 : ")) << answers.last().text.toStdString();
    EXPECT_EQ(eventos(), 1);
    // The refused save must not have changed the row that already owned the name.
    EXPECT_EQ(columna("Recibo", "Asunto").toString(), "Original");
}

TEST_F(FrmeMailTest, GrabarSinSalirDeLaCajaDelNombreGrabaUnEventoNuevoYNuncaOtro) {
    seed("INSERT INTO V_MA_EMAIL (Evento, Asunto, CodigoActivador) VALUES ('Remito', 'Su remito', '  RM')");
    frmeMail* w = abrir();
    // A name typed while waiting, saved at once: stored with the account defaults.
    typeInto(campo(w, 0), "Pedido");
    tecla(w, "GRABAR");
    // Two rows: the seeded Remito and the new Pedido.
    EXPECT_EQ(eventos(), 2);
    EXPECT_EQ(columna("Pedido", "De").toString(), "ventas@example.com");

    // A loaded event whose name is changed in place is saved as a copy under the new name;
    // the loaded event keeps its data.
    nombre(w, "Pedido");
    typeInto(campo(w, 3), "Su pedido");
    // Again no Enter, so the window still has Pedido loaded while the box shows another name.
    typeInto(campo(w, 0), "Pedido urgente");
    tecla(w, "GRABAR");
    EXPECT_EQ(eventos(), 3);
    EXPECT_EQ(columna("Pedido urgente", "Asunto").toString(), "Su pedido");
    // "Comprobante" is the default subject Pedido was first saved with; the edited subject went
    // only to the copy.
    EXPECT_EQ(columna("Pedido", "Asunto").toString(), "Comprobante");

    // Renamed to a name another event has: refused, the other event untouched.
    nombre(w, "Pedido");
    typeInto(campo(w, 3), "pisado");
    typeInto(campo(w, 0), "Remito");
    answers.answer(Dialogs::OK);
    tecla(w, "GRABAR");
    EXPECT_TRUE(answers.last().text.startsWith("2627 : "));
    // "pisado" must reach neither the event that owns the name nor the one that was loaded.
    EXPECT_EQ(columna("Remito", "Asunto").toString(), "Su remito");
    EXPECT_EQ(columna("Pedido", "Asunto").toString(), "Comprobante");
}

TEST_F(FrmeMailTest, NombresConApostrofesNuncaLleganAlTextoDeLaSentencia) {
    frmeMail* w = abrir();
    nombre(w, "Aviso a O'Brien");
    typeInto(campo(w, 3), "Hola O'Brien");
    tecla(w, "GRABAR");
    // The suite stores its texts without apostrophes.
    EXPECT_EQ(columna("Aviso a OBrien", "Asunto").toString(), "Hola OBrien");

    // The event is reopened under its stored name, which has lost the apostrophe.
    nombre(w, "Aviso a OBrien");
    typeInto(campo(w, 3), "Cambiado");
    tecla(w, "GRABAR");
    EXPECT_EQ(columna("Aviso a OBrien", "Asunto").toString(), "Cambiado");

    // Deleting by a name with an apostrophe and SQL after it removes nothing else.
    seed("INSERT INTO V_MA_EMAIL (Evento) VALUES ('Otro')");
    // Were this name placed in the statement's text, its condition would hold for every row and
    // the table would be emptied. The count of two below stands for "Aviso a OBrien" and "Otro".
    nombre(w, "x' OR '1'='1");
    answers.answer(Dialogs::Yes);
    tecla(w, "BORRAR");
    EXPECT_EQ(eventos(), 2);
}

TEST_F(FrmeMailTest, LaBusquedaCargaElEventoElegidoYCancelarPideUnNombre) {
    seed("INSERT INTO V_MA_EMAIL (Evento, Asunto, CodigoActivador) VALUES ('Recibo', 'Su recibo', '@CJA');"
         "INSERT INTO V_MA_EMAIL (Evento, Asunto, Baja) VALUES ('Anulado', 'x', NULL)");
    // The LIKE search belongs to the lookups: here it answers what a user would have chosen.
    QStringList pedidas;
    // Replies are used up in order, one per search. The first is padded to show that the chosen
    // name is trimmed, and the empty one plays a cancelled search; a third search would find the
    // list empty.
    QStringList respuestas{" Recibo ", ""};
    Registro::registrar(Registro::BusquedaLike{[&](const QString& tabla, QString& texto, const QString& condicion) {
        pedidas << tabla + "|" + texto + "|" + condicion;
        return respuestas.takeFirst();
    }});
    frmeMail* w = abrir();
    campo(w, 0)->setFocus();
    EXPECT_TRUE(find<QToolButton>(w, "CONSULTAR")->isEnabled());
    tecla(w, "CONSULTAR");
    // The request carries the table name, the box's text and a condition, the last two empty here.
    EXPECT_EQ(pedidas, QStringList{"v_ma_email||"});
    EXPECT_EQ(texto(w, 0), "Recibo");
    EXPECT_EQ(texto(w, 3), "Su recibo");
    EXPECT_EQ(tildados(w), QStringList{"@CJA"});  // one code: matched against the whole text

    campo(w, 1)->setFocus();
    EXPECT_FALSE(find<QToolButton>(w, "CONSULTAR")->isEnabled());  // that box has no lookup

    tecla(w, "CANCELAR");
    answers.answer(Dialogs::OK);
    campo(w, 0)->setFocus();
    // F5 in the name box starts the same search as the CONSULTAR key, and the empty reply ends in
    // the message for a missing name.
    QTest::keyClick(campo(w, 0), Qt::Key_F5);
    EXPECT_EQ(pedidas.size(), 2);
    EXPECT_EQ(answers.last().text, " Debe informar el Nombre del evento!");

    nombre(w, "Anulado");
    EXPECT_FALSE(find<QCheckBox>(w, "ChkFields_0")->isChecked());  // Baja Null: clear
    // The handler captures this test's local lists by reference, so it has to be unregistered
    // before they go out of scope.
    Registro::registrar(Registro::BusquedaLike{});
}

TEST_F(FrmeMailTest, TeclasDePlanillaYReporte) {
    seed("INSERT INTO V_MA_EMAIL (Evento) VALUES ('Uno');INSERT INTO V_MA_EMAIL (Evento) VALUES ('Dos')");
    frmeMail* w = abrir();
    tecla(w, "PLANILLA");
    DataSheetWindow* hoja = nullptr;
    // The key press returns nothing, so the sheet is looked for among the application's top-level
    // windows.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<DataSheetWindow*>(top)) hoja = d;
    }
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->windowTitle(), "Evento");
    EXPECT_EQ(hoja->grid()->model()->rowCount(), 2);

    // With no printer registered the key only shows a message; once one is registered, the same
    // key hands it the report's code.
    answers.answer(Dialogs::OK);
    tecla(w, "REPORTE");
    EXPECT_EQ(answers.last().text, "Los reportes todavía no están disponibles en esta versión del programa.");
    QStringList impresos;
    Registro::registrar(Registro::ImpresorReportes{[&](const QString& codigo) { impresos << codigo; }});
    tecla(w, "REPORTE");
    EXPECT_EQ(impresos, QStringList{"e_chof"});

    // A QPointer becomes null when its widget is destroyed, so the window can be checked after
    // CERRAR even if closing deletes it.
    QPointer<QWidget> ventana(w);
    tecla(w, "CERRAR");
    EXPECT_TRUE(closed(ventana));
}

TEST_F(FrmeMailTest, GrabarYBorrarMientrasOtroProgramaGrabaEsperanPintandoYEscribenUnaVezTodoElEvento) {
    frmeMail* w = abrir();
    nombre(w, "Factura emitida");
    typeInto(campo(w, 3), "Su factura");
    typeInto(campo(w, 4), "Adjuntamos su factura.");
    tildar(w, {"FC", "@CJA"});
    click(find<QCheckBox>(w, "ChkFields_1"));

    // "Cancelar" on the wait's line: nothing written, said once the lock is let go, and what was
    // typed stays on screen for another try.
    answers.answer(Dialogs::Abort);
    EXPECT_LT(pulsarBajoElCandado(w, "GRABAR", true), kPausaBajoElCandadoMs);
    EXPECT_EQ(eventos(), 0);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
    EXPECT_EQ(texto(w, 0), "Factura emitida");
    EXPECT_EQ(texto(w, 4), "Adjuntamos su factura.");
    EXPECT_EQ(tildados(w), (QStringList{"FC", "@CJA"}));

    // The other program ends its write: the event is written once, whole.
    EXPECT_LT(pulsarBajoElCandado(w, "GRABAR", false), kPausaBajoElCandadoMs);
    ASSERT_EQ(eventos(), 1);
    EXPECT_EQ(columna("Factura emitida", "Asunto").toString(), "Su factura");
    EXPECT_EQ(columna("Factura emitida", "Mensaje").toString(), "Adjuntamos su factura.");
    EXPECT_EQ(columna("Factura emitida", "CodigoActivador").toString(), "  FC,@CJA");
    EXPECT_EQ(columna("Factura emitida", "SinConfirmacion").toInt(), 1);
    EXPECT_EQ(texto(w, 0), "");

    // "Borrar" waits the same way, its question asked before.
    nombre(w, "Factura emitida");
    answers.answer(Dialogs::Yes);
    EXPECT_LT(pulsarBajoElCandado(w, "BORRAR", false), kPausaBajoElCandadoMs);
    EXPECT_EQ(eventos(), 0);
    // Two messages in the whole test: the cancelled save's notice and the delete question. The
    // save and the delete that waited to the end added none.
    EXPECT_EQ(answers.shown().size(), 2u);
}

// Checks the two directions together: ticked entries become the stored text, and that text must
// tick the same entries again.
TEST(MailEventsListaDeDisparadores, TextoDeLasEntradasMarcadasYMarcasDelTextoGuardado) {
    const QStringList entries = {MailEvents::entryText("Factura", "fc"), MailEvents::entryText("Factura Electrónica", "FCE"),
                                 MailEvents::entryText("Presupuesto", "PRES"), MailEvents::entryText("CIERRE DE CAJA", "@CJA")};
    // The code was given as "fc", so this also shows that the entry holds it in capitals.
    EXPECT_EQ(entries.at(0), "Factura /    FC");
    struct Caso {
        QStringList ticked;
        QString text;
    };
    // The cases cover no ticks, a single padded code, a single code filling all four characters,
    // and several codes with different padding.
    const std::vector<Caso> casos = {
        {{}, ""},
        {{entries.at(0)}, "  FC"},
        {{entries.at(3)}, "@CJA"},
        {{entries.at(0), entries.at(1), entries.at(2)}, "  FC, FCE,PRES"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(MailEvents::EActivador(c.ticked), c.text);
        // The expected marks are built from the ticked entries, one per entry and in the same
        // order, so a mark on the wrong entry fails as well as a missing one.
        QList<bool> expected;
        for (const QString& e : entries) expected << c.ticked.contains(e);
        EXPECT_EQ(MailEvents::entriesTicked(entries, c.text), expected) << c.text.toStdString();
    }
    // Several codes compare trimmed and ignoring case; a single code must match untrimmed, and a
    // code with no entry is dropped.
    EXPECT_EQ(MailEvents::entriesTicked(entries, "fc,XX"), (QList<bool>{true, false, false, false}));
    // The entry ends in "  FC", which differs from a lone "FC", so nothing is ticked; in the list
    // "fc,XX" above, the same code does match.
    EXPECT_EQ(MailEvents::entriesTicked(entries, "FC"), (QList<bool>{false, false, false, false}));
}

}  // namespace
