// The quick work-order row of the mailbox window's task panel, typed as a person types: the
// customer pick list, the pick, Enter in the detail box; and the field checks behind Enter.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include "OrdenTrabajoTest.h"
#include "mailbox/OrdenRapida.h"

namespace {

// A name of 399 characters: the longest whose code still reads back from its entry.
const QString kLargo = QStringLiteral("Ys") + QString(397, QLatin1Char('x'));

// Adds customers whose names tell the filter's rules apart, and helpers that drive the window with
// key events, so that the handlers behind typing, Down and Enter run as they do for a user.
class OrdenRapidaTest : public OrdenTrabajoTest {
protected:
    void SetUp() override {
        OrdenTrabajoTest::SetUp();
        // The lower-case 'acme bis' shows whether case matters in matching and sorting. 'Aspen'
        // and the long name share an s as second letter. The base set-up has to run first, as
        // these rows go into the database it prepares.
        db.Run(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('0003', 'Acero Norte', 'CL'),"
                              " ('0004', 'acme bis', 'CL'), ('0005', 'Aspen', 'CL'), ('0006', ?, 'CL')"),
               {kLargo});
    }
    // Waits until the window is active, because Qt reports hasFocus() as true only inside the
    // active window and the tests check the focus after most keys.
    FrmHistorico* panel() {
        FrmHistorico* w = abrir();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Keys are sent one by one, so the box's change handler runs after each letter and the list is
    // filtered again each time, not once for the final text.
    static void tipear(FrmHistorico* w, QLineEdit* caja, const QString& texto) {
        caja->clear();
        caja->setFocus();
        QTest::keyClicks(caja, texto);
    }
    static QStringList codigos(FrmHistorico* w) {
        QStringList r;
        for (int i = 0; i < w->List3->count(); ++i) r << OrdenRapida::codigoDeEntrada(w->List3->item(i)->text());
        return r;
    }
    // What a save may write, row counts and the pad, in one text.
    QString tablas() {
        // The pad's number is part of the text, so a refused save that used up an order number
        // would show even if it left no row behind.
        return valor("SELECT (SELECT COUNT(*) FROM V_MV_CPTE) || '|' || (SELECT COUNT(*) FROM V_MV_CPTETAREAS) || '|' || "
                     "(SELECT COUNT(*) FROM V_MV_STATUS) || '|' || (SELECT COUNT(*) FROM CalendarEvents) || '|' || "
                     "(SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT')");
    }
};

TEST_F(OrdenRapidaTest, LaListaDeClientesFiltraComoLikeYLaEleccionLlenaCodigoYNombre) {
    FrmHistorico* w = panel();
    struct Caso {
        const char* tecleado;
        QStringList codigos;  // in the list's order (by name)
        const char* color;    // of the customer box
    };
    // Upper and lower case give the same customers, and the order ignores case too: Acero Norte,
    // acme bis, Acme SRL. The asterisk stands for exactly one character, so "*S" finds Aspen but
    // not acme bis, which has its s further on. The box turns red when nothing matches.
    const std::vector<Caso> casos = {
        {"AC", {"0003", "0004", "0001"}, "palette(light)"},
        {"ac", {"0003", "0004", "0001"}, "palette(light)"},
        {"*S", {"0005", "0006"}, "palette(light)"},
        {"[", {}, "#ff0000"},  // an open list matches nobody, and nothing is said
        {"QQ", {}, "#ff0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        tipear(w, w->CLIENTE, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(codigos(w), c.codigos);
        EXPECT_EQ(w->List3->isHidden(), c.codigos.isEmpty());
        EXPECT_TRUE(w->CLIENTE->styleSheet().contains(QLatin1String(c.color))) << w->CLIENTE->styleSheet().toStdString();
        EXPECT_EQ(w->CLIENTE->text(), QString::fromLatin1(c.tecleado)) << "the typed text stays as typed";
        // Down with nothing listed leaves the focus where it was.
        QTest::keyClick(w->CLIENTE, Qt::Key_Down);
        EXPECT_EQ(w->List3->hasFocus(), !c.codigos.isEmpty());
        // Enter in the customer box checks nothing.
        w->CLIENTE->setFocus();
        QTest::keyClick(w->CLIENTE, Qt::Key_Return);
    }

    // The 399-character name: its code reads back from the entry, its name up to 300 characters.
    tipear(w, w->CLIENTE, QStringLiteral("ys"));
    // A single entry must be listed here, because the next keys pick the first row without looking
    // at it.
    ASSERT_EQ(codigos(w), QStringList{"0006"});
    QTest::keyClick(w->CLIENTE, Qt::Key_Down);
    ASSERT_TRUE(w->List3->hasFocus());
    EXPECT_EQ(w->List3->currentRow(), 0);
    // Enter on the entry does the whole pick: it writes the code into the customer box and the
    // name into the label, turns the box white, hides the list and moves on to the detail box.
    QTest::keyClick(w->List3, Qt::Key_Return);
    EXPECT_EQ(w->CLIENTE->text(), QStringLiteral("0006"));
    EXPECT_EQ(w->lbldesc->text(), kLargo.left(300));
    EXPECT_TRUE(w->CLIENTE->styleSheet().contains(QLatin1String("white")));
    EXPECT_TRUE(w->List3->isHidden());
    EXPECT_TRUE(w->DESCADICIONAL->hasFocus());
    // Another box's change empties the list.
    tipear(w, w->CLIENTE, QStringLiteral("As"));
    ASSERT_FALSE(w->List3->isHidden());
    // setText emits the change signal just as typing does, so the list is closed by the change
    // itself and not by a key or a move of the focus.
    w->DESCADICIONAL->setText(QStringLiteral("x"));
    EXPECT_TRUE(w->List3->isHidden());
    EXPECT_EQ(w->List3->count(), 0);
    // Covers the whole test: neither the unmatched texts nor the Enter presses in the customer box
    // may have raised a message.
    EXPECT_TRUE(answers.shown().empty());
}

// With no accounts at all, the panel must behave as it does for an unmatched text: red box, hidden
// list, and Down leaving the focus in the customer box.
TEST_F(OrdenRapidaTest, SinClientesLaListaQuedaVaciaYLaCajaRoja) {
    seed(QStringLiteral("DELETE FROM MA_CUENTAS;"));
    FrmHistorico* w = panel();
    tipear(w, w->CLIENTE, QStringLiteral("A"));
    EXPECT_TRUE(w->List3->isHidden());
    EXPECT_EQ(w->List3->count(), 0);
    EXPECT_TRUE(w->CLIENTE->styleSheet().contains(QLatin1String("#ff0000")));
    QTest::keyClick(w->CLIENTE, Qt::Key_Down);
    EXPECT_TRUE(w->CLIENTE->hasFocus());
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(OrdenRapidaTest, EnterEnElDetalleCreaLaOrdenDelClienteElegidoYUnRechazoConservaLaFila) {
    FrmHistorico* w = panel();
    // The row has no technician box of its own in this test; the new task is expected to carry the
    // board's active technician, so that value is pinned down before anything is typed.
    ASSERT_EQ(w->estado().TecnicoActivo, QStringLiteral("   7"));
    // The final S matters: "Acme " alone would also match acme bis, which sorts first and would be
    // the one picked.
    tipear(w, w->CLIENTE, QStringLiteral("Acme S"));
    QTest::keyClick(w->CLIENTE, Qt::Key_Down);
    QTest::keyClick(w->List3, Qt::Key_Return);
    ASSERT_EQ(w->CLIENTE->text(), QStringLiteral("0001"));
    tipear(w, w->DESCADICIONAL, QStringLiteral("Cambiar toner"));
    QTest::keyClick(w->DESCADICIONAL, Qt::Key_Return);

    // Branch 1 in four digits, the pad's next number 124 in eight, and the letter X: 0001,
    // 00000124, X.
    const QString orden = QStringLiteral("000100000124X");
    EXPECT_EQ(valor("SELECT CUENTA || '|' || NOMBRE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + orden + "'"),
              QStringLiteral("0001|Acme SRL"));
    EXPECT_EQ(valor("SELECT IDTECNICO FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'"), QStringLiteral("   7"));
    EXPECT_TRUE(valor("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'")
                    .contains(QStringLiteral("Cambiar toner")));
    // After a save the row is ready for the next order: boxes and label empty, no current order in
    // the window's state, and the focus back on the customer.
    EXPECT_EQ(w->CLIENTE->text(), QString());
    EXPECT_EQ(w->lbldesc->text(), QString());
    EXPECT_EQ(w->DESCADICIONAL->text(), QString());
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Proceso Finalizado..."));
    EXPECT_EQ(w->PbMail->value(), 100);
    EXPECT_TRUE(w->CLIENTE->hasFocus());
    EXPECT_EQ(w->estado().eOT, QString());
    // The board lists the new task.
    const QString id = valor("SELECT ID FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '" + orden + "'");
    EXPECT_TRUE(ids(*w).contains(id)) << ids(*w).join(',').toStdString();

    // A customer the task window refuses: said, nothing written, the row kept for correction.
    const QString antes = tablas();
    // This code is typed and never picked from the list, so nothing checks it until Enter in the
    // detail box. The reply to the message is queued beforehand because the key press returns only
    // after the message has been answered.
    tipear(w, w->CLIENTE, QStringLiteral("9999"));
    tipear(w, w->DESCADICIONAL, QStringLiteral("Otra tarea"));
    answers.answer(Dialogs::OK);
    QTest::keyClick(w->DESCADICIONAL, Qt::Key_Return);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].text, QStringLiteral("La cuenta ingresada es inexistente."));
    EXPECT_EQ(tablas(), antes);
    EXPECT_EQ(w->CLIENTE->text(), QStringLiteral("9999"));
    EXPECT_EQ(w->DESCADICIONAL->text(), QStringLiteral("Otra tarea"));
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Proceso Finalizado..."));
    EXPECT_TRUE(ids(*w).contains(id));
}

TEST_F(OrdenRapidaTest, ValidarCamposOTDiceCadaFallaYDevuelveElFoco) {
    // The loop below keeps customer 0001 in the window, so M3 agrees with it and M2, which belongs
    // to 0002, does not.
    seed(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (Codigo, Cuenta) VALUES ('M2', '0002'), ('M3', '0001');"));
    FrmHistorico* w = panel();
    auto& o = OrdenRapida::instance();
    struct Caso {
        const char* campo;
        QString codigo;
        QString mensaje;  // empty: passes
        QString queda;    // the box afterwards; empty: as typed
        bool obligatorio = false;
    };
    const QString tecnico = QStringLiteral("El técnico informado es inexistente!!!");
    // Field names are recognised in any case. A passing check may also rewrite the box: a
    // customer's name becomes its code, a blank complement becomes 0, branch 1 becomes 0001 and
    // number 12 becomes 00000012. An empty maintenance code passes unless the window's state makes
    // it obligatory.
    const std::vector<Caso> casos = {
        {"IdTecnico", "7", "", ""},
        {"IDTECNICO2", "99", tecnico, ""},
        {"IDTECNICO", "", "", ""},
        {"Fecha", " ", "Debe ingresar una fecha!!!", ""},
        {"fecha", "31/02/2024", "Debe ingresar un formato de fecha válido!!!", ""},
        {"Fecha", "10/06/2024", "", ""},
        {"CLIENTE", "ACME", "", "0001"},
        {"CLIENTE", "9999", "La cuenta ingresada es inexistente.", ""},
        {"IdTarea", "3", "", ""},
        {"IdTarea", "4", "La tarea ingresada es inexistente.", ""},  // not enabled for new orders
        {"IdTarea", "3' OR '1'='1", "La tarea ingresada es inexistente.", ""},
        {"CodigoEstado", "9", "", ""},
        {"CodigoEstado", "77", "El codigo de estado ingresado es inexistente.", ""},
        {"IDCOMPLEMENTO", " ", "", "0"},
        {"SUCURSAL", "1", "", "0001"},
        {"NUMERO", "12", "", "00000012"},
        {"CodigoMant", "", "", ""},
        {"CodigoMant", "", "Debe ingresar el codigo de mantenimiento.", "", true},
        {"CodigoMant", "M1", "El codigo de mantenimiento ingresado es inexistente.", ""},
        {"CodigoMant", "M2",
         "El codigo de cliente asociado (0002) al mantenimiento es distinto al codigo de cliente ingresado!", ""},
        {"CodigoMant", "M3", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.codigo.toStdString());
        answers.reset();
        w->CLIENTE->setText(QStringLiteral("0001"));
        w->estado().ObligatorioMantenimiento = c.obligatorio;
        // A fresh box for each case, owned by the stack and destroyed before its parent window.
        // The check learns which field it stands for from the DataField property alone.
        QLineEdit caja(w);
        caja.show();
        caja.setProperty("DataField", QString::fromLatin1(c.campo));
        caja.setText(c.codigo);
        // The customer case needs the window's own box, since its check also fills the name label
        // beside it.
        QLineEdit* objetivo = QString::fromLatin1(c.campo) == QLatin1String("CLIENTE") ? w->CLIENTE : &caja;
        objetivo->setText(c.codigo);
        // The focus is put elsewhere first, so finding it on the checked box afterwards proves
        // that the failure moved it there.
        w->DESCADICIONAL->setFocus();
        if (!c.mensaje.isEmpty()) answers.answer(Dialogs::OK);
        OrdenRapida::ValidarCamposOT(*w, objetivo);
        EXPECT_EQ(o.HuboError, !c.mensaje.isEmpty());
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(answers.shown().empty());
        } else {
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.shown()[0].text, c.mensaje);
            EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Atención"));
            EXPECT_TRUE(answers.shown()[0].style & Dialogs::Critical);
            EXPECT_TRUE(objetivo->hasFocus());
        }
        EXPECT_EQ(objetivo->text(), c.queda.isEmpty() ? c.codigo : c.queda);
        if (QString::fromLatin1(c.campo) == QLatin1String("CLIENTE") && c.mensaje.isEmpty()) {
            EXPECT_EQ(w->lbldesc->text(), QStringLiteral("Acme SRL"));
        }
    }

    // The order check reads branch, number and complement from the window's own fields.
    struct Orden {
        const char* numero;
        QString mensaje;
        int estilo;
    };
    // Only the critical messages count as errors. Order 5 shows a message and still leaves
    // HuboError false, so a caller must go by that flag and not by whether something was shown.
    const std::vector<Orden> ordenes = {
        {"1", "", 0},
        {"4", "La Orden de Trabajo informada fue anulada previamente!!!", Dialogs::Critical},
        {"5", "La Orden de trabajo se encuentra finalizada..", Dialogs::Information},  // a notice: it passes
        {"99", "La Orden de Trabajo informada no existe!!!", Dialogs::Critical},
    };
    for (const Orden& c : ordenes) {
        SCOPED_TRACE(c.numero);
        answers.reset();
        w->CLIENTE->setText(QStringLiteral("0001"));
        // The parts are given as a user might leave them, unpadded and with a blank after the
        // letter, and field names are again found in any case: "LETRA" is filled here and "letra"
        // is the box handed to the check.
        OrdenRapida::setTexto(*w, QStringLiteral("SUCURSAL"), QStringLiteral("1"));
        OrdenRapida::setTexto(*w, QStringLiteral("numero"), QString::fromLatin1(c.numero));
        OrdenRapida::setTexto(*w, QStringLiteral("LETRA"), QStringLiteral("A "));
        OrdenRapida::setTexto(*w, QStringLiteral("IDCOMPLEMENTO"), QString());
        if (!c.mensaje.isEmpty()) answers.answer(Dialogs::OK);
        OrdenRapida::ValidarCamposOT(*w, OrdenRapida::campo(*w, QStringLiteral("letra")));
        EXPECT_EQ(o.HuboError, c.estilo == Dialogs::Critical);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(answers.shown().empty());
        } else {
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.shown()[0].text, c.mensaje);
            EXPECT_TRUE(answers.shown()[0].style & c.estilo);
        }
        // A missing order takes the customer with it.
        EXPECT_EQ(w->CLIENTE->text(), QString::fromLatin1(c.numero) == QLatin1String("99") ? QString() : "0001");
    }
}

}  // namespace
