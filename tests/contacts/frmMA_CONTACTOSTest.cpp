/*
 * Drives the contacts window through its fields, toolbars and keys, and checks the result in the
 * database, in the message boxes and, when an ODBC driver is present, in the company-group copy.
 * The fixture seeds one contact, two provinces and three accounts, and the tests rely on those
 * exact rows for the codes, counts and descriptions they expect. Answers to boxes and lookups are
 * queued in `answers` before the click or key that opens them, because the box opens inside that
 * action. Tests that cover replication call `conGrupo()` before opening the window and skip the
 * group checks when it returns false.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "contacts/Contactos.h"
#include "contacts/FrmMA_ContactosAdic.h"
#include "contacts/RegistrarContactos.h"
#include "contacts/frmMA_CONTACTOS.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OdbcSqlite.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/PausaDelHilo.h"
#include "fixtures/Portapapeles.h"
#include "fixtures/ServerProcess.h"
#include "lookup/LookupWindow.h"
#include "mail_send/MailWindowTest.h"
#include "richtext/RichTextBox.h"

namespace {

// The company-group database the replication copies contacts and links into.
const char* const kTablasGrupo = R"(
CREATE TABLE MA_CONTACTOS (IdContacto INT NOT NULL UNIQUE, Nombre_y_Apellido NVARCHAR(100), email NVARCHAR(100),
  CuentaRel NVARCHAR(15), mailPGCB SMALLINT, mailOC SMALLINT, mailOT SMALLINT);
CREATE TABLE MA_CONTACTOS_CUENTAS (IDCONTACTO INT NOT NULL, CUENTA NVARCHAR(15) NOT NULL);
)";

class FrmMA_CONTACTOSTest : public MailWindowTest {
protected:
    // The base set-up comes first because the steps after it use the session and the database.
    // Contact 1 is the only one, so the next free code is 2. Its province is stored padded to four
    // characters and its `mailOT` is NULL, which the loading test needs. L1 has a view that is
    // neither customer nor supplier, so a lookup that shows two accounts proves the filter.
    void SetUp() override {
        MailWindowTest::SetUp();
        RegistrarContactos();
        LookupWindow::instance().setConnection(&sesion.ConexionPrincipal());
        seed("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email, Provincia, mailOT) VALUES "
             "(1, 'Juan Gómez', 'juan@example.com', '   2', NULL);"
             "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   1', 'Buenos Aires');"
             "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('   2', 'Córdoba');"
             "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('C1', 'Cliente Uno', 'CL');"
             "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('P1', 'Proveedor Uno', 'PR');"
             "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('L1', 'Caja', 'LM');");
    }

    // Turns the copy to the company-group database on; false when no ODBC driver is present.
    bool conGrupo() {
        // Without a driver the tests still run and only leave out the group checks. Under CI the
        // same lack counts as a failure, so replication cannot go unchecked there unnoticed.
        if (!odbc.problema().isEmpty()) {
            if (ServerProcess::runningUnderCi()) ADD_FAILURE() << odbc.problema().toStdString();
            return false;
        }
        // The base is created before the settings are written because `GRP_Base` takes the name
        // returned here, and `filasGrupo` later reads through the same name.
        grupo = odbc.crearBase("grupo", kTablasGrupo);
        // Class template deduction turns each literal key into `const char*`, so the five pairs
        // share one type and can form a single list. A key written as a QString would break the
        // deduction.
        for (const auto& [clave, valor] : {std::pair{"GRP_Deshabilitado", QStringLiteral("0")}, std::pair{"GRP_Tipos", QStringLiteral("111")},
                                           std::pair{"GRP_Server", QStringLiteral("SRVGRUPO")}, std::pair{"GRP_Base", grupo},
                                           std::pair{"GRP_User", QStringLiteral("replica")}})
            EXPECT_TRUE(GrabaDfg(QString::fromLatin1(clave), valor));
        // This setting goes in with a third argument, which carries the table list; the value
        // itself is just "X".
        EXPECT_TRUE(GrabaDfg(QStringLiteral("GRP_Tablas"), QStringLiteral("X"), QStringLiteral("MA_CONTACTOS|")));
        return true;
    }

    // The window as "Agregar Contacto" opens it.
    frmMA_CONTACTOS* agregar(const QString& nombre, const QString& email, const QString& parametro = QString()) {
        // The helper returns a value, so it can only use EXPECT here: a gtest ASSERT needs a
        // function that returns void.
        QWidget* w = Registro::agregarContacto().abrir(nombre, email, parametro);
        auto* f = qobject_cast<frmMA_CONTACTOS*>(w);
        EXPECT_NE(f, nullptr);
        activate(f);
        return f;
    }
    frmMA_CONTACTOS* abrir() {
        auto* f = qobject_cast<frmMA_CONTACTOS*>(Registro::abrirVentana(QStringLiteral("frmMA_CONTACTOS")));
        EXPECT_NE(f, nullptr);
        activate(f);
        return f;
    }
    // The index is the number in the widget's object name: `campo(w, 5)` finds "TxtFields_5". In
    // these tests 0 is the code, 1 the name, 5 the province, 10 the email and 13 the account.
    static QLineEdit* campo(QWidget* w, int i) { return find<QLineEdit>(w, QStringLiteral("TxtFields_%1").arg(i)); }
    static void tecla(QWidget* w, const char* key) { click(find<QToolButton>(find<QWidget>(w, "Tesmira1"), key)); }
    static void boton2(QWidget* w, const char* key) { click(find<QToolButton>(find<QWidget>(w, "Toolbar2"), key)); }
    // Return is what confirms the code. A code that exists loads its contact for modification; one
    // that doesn't starts a new contact and enables the other fields.
    static void codigo(QWidget* w, const QString& c) {
        typeInto(campo(w, 0), c);
        QTest::keyClick(campo(w, 0), Qt::Key_Return);
    }
    // Gives one "code|description" text per top-level row in display order, so the comparisons
    // also check order and repeated rows.
    static QStringList lista(QWidget* w) {
        QStringList l;
        auto* t = find<QTreeWidget>(w, "LstClientes");
        for (int i = 0; i < t->topLevelItemCount(); ++i) l << t->topLevelItem(i)->text(0) + "|" + t->topLevelItem(i)->text(1);
        return l;
    }
    // One text per row, for comparisons that print readably.
    std::string filas(const QString& sql) { return filasDe(sql).join(QStringLiteral(" ; ")).toStdString(); }
    // Joins the columns with "|" and writes NULL as a word, so a Null field differs from an empty
    // text: "3|De otra estación|NULL" against "2||0". In `filas`, no rows at all and a single row
    // with one empty text both come out as "".
    QStringList filasDe(const QString& sql) {
        QStringList l;
        Recordset rs;
        db.OpenRecordset(sql, rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i) c << (rs.Fields(i).IsNull() ? QStringLiteral("NULL") : rs.Fields(i).Text());
            l << c.join('|');
        }
        return l;
    }
    // Uses the same row format as `filasDe`, but reads the group database through ODBC, so both
    // sides can be compared with the same kind of text.
    QStringList filasGrupo(const QString& sql) {
        QStringList l;
        for (const auto& f : odbc.filas(grupo, sql)) {
            QStringList c;
            for (const QVariant& v : f) c << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            l << c.join('|');
        }
        return l;
    }

    OdbcSqlite odbc;
    // Stays empty until `conGrupo()` has created the group base, so it is used only where that
    // call returned true.
    QString grupo;
};

// Follows a sender from the mail side into a new contact: name and email must survive both NUEVO
// and the confirmation of the code, then reach the table and the group copy. The second half
// repeats it with a code that is taken before the save.
TEST_F(FrmMA_CONTACTOSTest, AgregarContactoConservaElRemitenteTomaElCodigoSiguienteYReplica) {
    const bool replica = conGrupo();
    frmMA_CONTACTOS* w = agregar("Ana Pérez", "ana@example.com");
    EXPECT_EQ(w->windowTitle(), "Contactos");
    EXPECT_EQ(campo(w, 1)->text(), "Ana Pérez");
    EXPECT_EQ(campo(w, 10)->text(), "ana@example.com");
    EXPECT_FALSE(campo(w, 1)->isEnabled());  // only the code is typed until it is confirmed

    // The highest stored code is 1, so NUEVO offers 2. It must not empty the name and email as it
    // does so.
    tecla(w, "NUEVO");
    EXPECT_EQ(campo(w, 0)->text(), "2");
    EXPECT_EQ(campo(w, 1)->text(), "Ana Pérez");
    EXPECT_EQ(campo(w, 10)->text(), "ana@example.com");
    QTest::keyClick(campo(w, 0), Qt::Key_Return);
    EXPECT_TRUE(w->esAlta());
    EXPECT_TRUE(campo(w, 1)->isEnabled());
    EXPECT_EQ(campo(w, 1)->text(), "Ana Pérez");  // a new code keeps the sender too
    typeInto(campo(w, 7), "011 4555-1234");
    click(find<QCheckBox>(w, "ChkFields_2"));
    tecla(w, "GRABAR");
    // CuentaRel is expected as an empty text, hence the two bars together. The last three columns
    // are the mail flags: only `ChkFields_2` was ticked, which gives 0|0|1 and ties that box to
    // `mailOT`.
    EXPECT_EQ(filas("SELECT IdContacto, Nombre_y_Apellido, email, Telefono, CuentaRel, mailPGCB, mailOC, mailOT "
                    "FROM MA_CONTACTOS WHERE IdContacto = 2"), QStringList({"2|Ana Pérez|ana@example.com|011 4555-1234||0|0|1"}).join(" ; ").toStdString());
    if (replica) {
        EXPECT_EQ(filasGrupo("SELECT IdContacto, Nombre_y_Apellido, email, mailPGCB, mailOC, mailOT FROM MA_CONTACTOS"),
                  QStringList{"2|Ana Pérez|ana@example.com|0|0|1"});
    }
    // Saved: the window is empty again and the sender is no longer kept.
    EXPECT_EQ(campo(w, 0)->text(), "");
    EXPECT_EQ(campo(w, 1)->text(), "");

    // Another workstation saves under the code offered here before this one does.
    w = agregar("Luis Díaz", "luis@example.com");
    tecla(w, "NUEVO");
    EXPECT_EQ(campo(w, 0)->text(), "3");
    // The row goes straight into the table after 3 was offered, so the window cannot know of it
    // until it saves.
    db.Run("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES (3, 'De otra estación')");
    answers.answer(Dialogs::OK);
    tecla(w, "GRABAR");
    EXPECT_EQ(answers.last().text, "El código 3 ya estaba en uso: el contacto se grabó con el código 4.");
    // Both rows must be there: the other station's row 3 keeps its name and its NULL email, and
    // this contact moves to 4 instead of overwriting it.
    EXPECT_EQ(filas("SELECT IdContacto, Nombre_y_Apellido, email FROM MA_CONTACTOS WHERE IdContacto >= 3 ORDER BY 1"), QStringList({"3|De otra estación|NULL", "4|Luis Díaz|luis@example.com"}).join(" ; ").toStdString());
    if (replica) {
        // The copy must carry the code finally used, 4, and not the 3 that was first offered.
        EXPECT_EQ(odbc.valor(grupo, "SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE IdContacto = 4").toString(), "Luis Díaz");
    }
}

// Holds the database from a second writer while GRABAR runs, and acts on the window from a timer
// that fires during the wait. The click returns only when the save has ended or been given up, so
// everything after it checks the final state.
TEST_F(FrmMA_CONTACTOSTest, GrabarMientrasOtroProgramaGrabaEsperaPintandoYCancelarNoGrabaNada) {
    frmMA_CONTACTOS* w = abrir();
    tecla(w, "NUEVO");
    QTest::keyClick(campo(w, 0), Qt::Key_Return);
    typeInto(campo(w, 1), "Ana Pérez");
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    struct Caso {
        const char* titulo;
        bool cancelar;
        int respuesta;         // to the box that tells it was given up
        // An empty text means that no row with code 2 exists, since `filas` gives "" for an empty
        // result.
        const char* guardado;  // the row once the click is over
    };
    // The order matters. The two cancelled saves must leave the same new contact in place for the
    // next case, while the last one saves it and closes the window, so no case can follow it.
    const Caso casos[] = {
        {"Cancelar: nada se graba, se dice, y la ficha queda como estaba", true, Dialogs::Abort, ""},
        // Ignore goes on past a failed step, never past the write: the contact is still new.
        {"Cancelar e Ignorar: tampoco", true, Dialogs::Ignore, ""},
        {"el otro programa termina: se graba", false, 0, "2|Ana Pérez"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // Each case takes the write again, because the timer of the case before released it.
        ASSERT_TRUE(otro.tomar());
        // Clears the boxes of the case before, so the count of shown boxes below refers to this
        // case alone.
        answers.reset();
        if (c.cancelar) answers.answer(c.respuesta);
        // Measures the longest pause of the thread. The write is held for about 1500 ms, so a
        // maximum under 500 ms shows that the wait kept processing events instead of blocking.
        PausaDelHilo vigia;
        QString linea, tecleado;
        bool abiertaTrasCerrar = false;
        // What the person does while the save waits: a key in the name, then "Cancelar" or
        // nothing, and the other program ends its write.
        QTimer::singleShot(1500, w, [&] {
            // This runs inside the event loop of the wait, while `tecla(w, "GRABAR")` is still on
            // the stack. That is why the lambda can capture the locals of the loop by reference.
            WriteWait* espera = esperaDeEscritura(w);
            ASSERT_NE(espera, nullptr);
            QTest::keyClick(campo(w, 1), Qt::Key_X);
            tecleado = campo(w, 1)->text();
            linea = textoDeEspera(espera);
            if (c.cancelar) {
                cancelarEspera(espera);
            } else {
                // Closing the window waits for the save, not the other way round.
                w->close();
                // Read straight after `close()`: the window must still be visible, since the save
                // is under way. That it does close afterwards is checked at the end of the case.
                abiertaTrasCerrar = w->isVisible();
            }
            // Released in both branches: after a cancellation so the next case can take the write
            // again, otherwise so the waiting save can go through.
            EXPECT_TRUE(otro.soltar());
        });
        tecla(w, "GRABAR");
        EXPECT_LT(vigia.mayorMs(), 500);
        EXPECT_TRUE(linea.startsWith("Esperando para grabar")) << linea.toStdString();
        // The key is refused, and the line says so.
        EXPECT_TRUE(linea.contains("no toma órdenes")) << linea.toStdString();
        EXPECT_EQ(tecleado, "Ana Pérez");
        EXPECT_EQ(esperaDeEscritura(w), nullptr);
        EXPECT_EQ(filas("SELECT IdContacto, Nombre_y_Apellido FROM MA_CONTACTOS WHERE IdContacto = 2"), c.guardado);
        if (c.cancelar) {
            // Exactly one box: the one that tells the save was given up. Abort and Ignore must
            // both end with no row and the contact still new.
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_TRUE(answers.last().text.contains("Se dejó de esperar a la base de datos"))
                << answers.last().text.toStdString();
            EXPECT_TRUE(answers.last().text.contains("no se grabó nada"));
            EXPECT_EQ(campo(w, 1)->text(), "Ana Pérez");
            EXPECT_TRUE(w->esAlta());
        } else {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_EQ(campo(w, 0)->text(), "");
            EXPECT_TRUE(abiertaTrasCerrar);
            const QPointer<QWidget> ventana(w);
            // The close asked for during the save may complete only after the click returns, so it
            // is waited for. The QPointer lets the check cope with a window that has been deleted
            // meanwhile.
            EXPECT_TRUE(esperarQue([&] { return closed(ventana); }));
        }
    }
}

// Runs each field's check through the Return key and compares its message. An empty `mensaje`
// marks a value that must pass without any box.
TEST_F(FrmMA_CONTACTOSTest, CadaCampoSeCompruebaAlSalirConSuMensaje) {
    struct Caso {
        int campo;
        QString texto;
        QString mensaje;  // empty: the check passes
    };
    const Caso casos[] = {
        {0, "", "Ingrese un codigo"},
        {0, "12a", "El codigo debe ser un numero entero"},
        {0, "50", ""},
        {1, "", "Debe informar un nombre"},
        {5, "1", ""},
        {5, "9", "El valor ingresado es incorrecto"},
        {13, "ZZ", "El valor ingresado es incorrecto"},
    };
    frmMA_CONTACTOS* w = abrir();
    // Code 50 is not stored, so the window goes into its new-contact state, which the field checks
    // need.
    codigo(w, "50");  // a new contact: every field takes input
    ASSERT_TRUE(w->esAlta());
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.campo).arg(c.texto).toStdString());
        // The boxes pile up over the cases, so a passing value is recognised by a count that did
        // not grow rather than by an empty list.
        const size_t antes = answers.shown().size();
        if (!c.mensaje.isEmpty()) answers.answer(Dialogs::OK);
        campo(w, c.campo)->setText(c.texto);
        // The handler is called directly, so the check also runs for field 13, which is hidden
        // from the user.
        w->TxtFields_KeyDown(c.campo, Qt::Key_Return);
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(answers.shown().size(), antes);
        } else {
            EXPECT_EQ(answers.last().text, c.mensaje);
            EXPECT_EQ(answers.last().title, "Aviso al operador...");
            EXPECT_EQ(answers.last().style, Dialogs::Information);
        }
    }
    // The province is looked up fitted to four and kept as typed.
    campo(w, 5)->setText("1");
    w->TxtFields_KeyDown(5, Qt::Key_Return);
    EXPECT_EQ(find<QLabel>(w, "lblDetalle_0")->text(), "Buenos Aires");
    EXPECT_EQ(campo(w, 5)->text(), "1");

    // An existing code loads the contact.
    codigo(w, "1");
    EXPECT_TRUE(w->esModificacion());
    EXPECT_EQ(campo(w, 1)->text(), "Juan Gómez");
    // Stored as "   2" and shown without the padding, the reverse of the fitting done for the
    // lookup.
    EXPECT_EQ(campo(w, 5)->text(), "2");
    EXPECT_FALSE(find<QCheckBox>(w, "ChkFields_2")->isChecked());  // a Null flag
}

TEST_F(FrmMA_CONTACTOSTest, LasConsultasCanceladasVacianProvinciaYCuentaPeroNoElCodigo) {
    frmMA_CONTACTOS* w = abrir();
    codigo(w, "1");
    // Right click on the province: the lookup offers the provinces; a choice goes in and is checked.
    answers.answerLookup(QStringList{"   1"});
    // The lookup returns the padded "   1"; the field must show "1" and the label its description.
    QTest::mouseClick(campo(w, 5), Qt::RightButton);
    EXPECT_EQ(campo(w, 5)->text(), "1");
    EXPECT_EQ(find<QLabel>(w, "lblDetalle_0")->text(), "Buenos Aires");
    // An empty optional stands for a cancelled lookup. For the province it must clear the field,
    // although a valid code was there before.
    answers.answerLookup(std::nullopt);
    QTest::mouseClick(campo(w, 5), Qt::RightButton);
    EXPECT_EQ(campo(w, 5)->text(), "");

    // The hidden account field: only customers and suppliers are offered.
    campo(w, 13)->setText("C1");
    answers.answerLookup(std::nullopt);
    QMouseEvent derecho(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The press is built by hand and sent straight to the field, because the field is hidden and
    // no real click can land on it.
    QApplication::sendEvent(campo(w, 13), &derecho);
    // Of the three seeded accounts, C1 and P1 are offered; L1, with view "LM", is left out.
    EXPECT_EQ(answers.lastLookup().rows.size(), 2);
    EXPECT_EQ(campo(w, 13)->text(), "");

    // Typing in the province opens the code search; while it is open only F5 reaches the
    // toolbar (F10 would save and complain about the typed letter); Enter takes the code.
    campo(w, 5)->setText(QString());
    campo(w, 5)->setFocus();
    QTest::keyClick(campo(w, 5), Qt::Key_C);
    auto* busqueda = find<QListWidget>(w, "BusquedaCodigo1");
    ASSERT_TRUE(busqueda->isVisible());
    // "C" matches Córdoba but not Buenos Aires, so one of the two provinces is listed.
    EXPECT_EQ(busqueda->count(), 1);
    QTest::keyClick(busqueda, Qt::Key_F10);
    QTest::keyClick(busqueda, Qt::Key_Return);
    EXPECT_FALSE(busqueda->isVisible());
    EXPECT_EQ(campo(w, 5)->text(), "2");
    EXPECT_EQ(find<QLabel>(w, "lblDetalle_0")->text(), "Córdoba");

    // The code: F5 (CONSULTAR) in the code field, cancelled, keeps the code.
    campo(w, 0)->setFocus();
    answers.answerLookup(std::nullopt);
    QTest::keyClick(campo(w, 0), Qt::Key_F5);
    // The opposite of the province and the account: clearing the code here would lose track of the
    // contact being edited.
    EXPECT_EQ(campo(w, 0)->text(), "1");
    // The last thing shown must be a lookup, which proves that F5 did open one and the code was
    // not kept merely because nothing happened.
    EXPECT_EQ(answers.last().kind, "lookup");
}

// Takes the links of one contact from the list to the table and back. Adding waits for GRABAR,
// while removing writes at once.
TEST_F(FrmMA_CONTACTOSTest, LosVinculosSeListanSeGrabanConLaCuentaRelYQuitarBorraEnElActo) {
    const bool replica = conGrupo();
    seed("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (7, 'C1')");  // another contact's link
    frmMA_CONTACTOS* w = abrir();
    codigo(w, "1");
    // AGREGAR only lists, also the same account twice.
    for (const char* cuenta : {"C1", "C1", "P1"}) {
        answers.answerLookup(QStringList{QString::fromLatin1(cuenta)});
        boton2(w, "AGREGAR");
    }
    EXPECT_EQ(answers.lastLookup().rows.size(), 2);  // customers and suppliers only
    EXPECT_EQ(lista(w), (QStringList{"C1|Cliente Uno", "C1|Cliente Uno", "P1|Proveedor Uno"}));
    // Three rows are listed, yet the table holds none for contact 1 before the save.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = 1").toInt(), 0);
    tecla(w, "GRABAR");
    // The repeated C1 gives a single link. The row of contact 7 must survive, so the save may not
    // touch links of other contacts.
    EXPECT_EQ(filas("SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS ORDER BY 1, 2"), QStringList({"1|C1", "1|P1", "7|C1"}).join(" ; ").toStdString());
    EXPECT_EQ(scalar("SELECT CuentaRel FROM MA_CONTACTOS WHERE IdContacto = 1").toString(), "P1");  // the last item
    if (replica) {
        EXPECT_EQ(filasGrupo("SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS ORDER BY 2"),
                  (QStringList{"1|C1", "1|P1"}));  // the second C1 found its link: no second row
        // The group base started with no contacts, so saving an existing contact must also add it
        // there, not just update it.
        EXPECT_EQ(filasGrupo("SELECT IdContacto, CuentaRel FROM MA_CONTACTOS"), QStringList{"1|P1"});
    }

    codigo(w, "1");
    EXPECT_EQ(lista(w), (QStringList{"C1|Cliente Uno", "P1|Proveedor Uno"}));
    answers.answer(Dialogs::OK);
    // The list has just been reloaded and has no current row, so QUITAR can only complain.
    boton2(w, "QUITAR");
    EXPECT_EQ(answers.last().text, "Debe selecionar un dato para eliminar");
    auto* t = find<QTreeWidget>(w, "LstClientes");
    t->setCurrentItem(t->topLevelItem(0));
    answers.answer(Dialogs::No);
    boton2(w, "QUITAR");
    EXPECT_EQ(answers.last().text, "¿Realmente desea eliminar el contacto Cliente Uno...?");
    // Two links of contact 1 and one of contact 7: answering No removed nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS").toInt(), 3);
    // An account added but not saved goes when the list reloads.
    answers.answerLookup(QStringList{"P1"});
    // The list is now C1, P1, P1, and the last one is not stored.
    boton2(w, "AGREGAR");
    t->setCurrentItem(t->topLevelItem(0));
    answers.answer(Dialogs::Yes);
    boton2(w, "QUITAR");
    // No GRABAR in between: the row is gone as soon as the question is answered. Contact 7 keeps
    // its link to the same account, so the deletion goes by contact and account together.
    EXPECT_EQ(filas("SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS ORDER BY 1, 2"), QStringList({"1|P1", "7|C1"}).join(" ; ").toStdString());
    EXPECT_EQ(lista(w), QStringList{"P1|Proveedor Uno"});
    if (replica) {
        EXPECT_EQ(filasGrupo("SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS"), QStringList{"1|P1"});
    }
}

TEST_F(FrmMA_CONTACTOSTest, AbiertaParaUnaCuentaOfreceElVinculoHastaQueSeLoQuita) {
    // Set before the window opens, because the window takes the account from this shared state
    // into field 13 as it opens.
    frmMA_CONTACTOSEstado::instance().CuentaRel = QStringLiteral("C1");
    frmMA_CONTACTOS* w = abrir();
    EXPECT_EQ(campo(w, 13)->text(), "C1");
    codigo(w, "1");
    answers.answer(Dialogs::Yes);
    tecla(w, "GRABAR");
    EXPECT_EQ(answers.last().text, "¿Desea agregar el contacto Juan Gómez al cliente Cliente Uno ?");
    EXPECT_EQ(answers.last().title, "Aviso al operador");
    // The Yes stored the link during the same GRABAR, without the account ever being added through
    // AGREGAR.
    EXPECT_EQ(filas("SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS"), "1|C1");
    // The offered link leaves the contact's related account as the record save stored it.
    EXPECT_EQ(filas("SELECT CuentaRel FROM MA_CONTACTOS WHERE IdContacto = 1"), "");

    // Linked already: nothing is asked; the listed link sets the related account.
    codigo(w, "1");
    // No answer is queued for this save, since no question is expected. The link is now in the
    // list, and its last row sets CuentaRel to C1.
    tecla(w, "GRABAR");
    EXPECT_EQ(filas("SELECT CuentaRel FROM MA_CONTACTOS WHERE IdContacto = 1"), "C1");

    // The link to that account removed: no more offers while the window lives.
    codigo(w, "1");
    auto* t = find<QTreeWidget>(w, "LstClientes");
    t->setCurrentItem(t->topLevelItem(0));
    answers.answer(Dialogs::Yes);
    boton2(w, "QUITAR");
    // Again nothing is queued: once the link has been removed by hand, the save must neither ask
    // nor put it back.
    tecla(w, "GRABAR");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS"), "0");

    // Deleting a contact of a window opened for an account closes the window.
    codigo(w, "1");
    // A QPointer, because the deletion below closes the window and may destroy it; `w` is not used
    // after that.
    QPointer<QWidget> ventana = w;
    answers.answer(Dialogs::Yes);
    tecla(w, "BORRAR");
    EXPECT_TRUE(closed(ventana));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MA_CONTACTOS"), "0");
}

// Answers No and then Yes to the same question, checking the table after each. Only the contact
// row goes; the link to C1 stays behind.
TEST_F(FrmMA_CONTACTOSTest, BorrarPreguntaBorraElContactoReplicadoYConservaLosVinculos) {
    const bool replica = conGrupo();
    seed("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (1, 'C1')");
    // The group base starts empty, so the row is put in by hand; otherwise a count of 0 at the end
    // would prove nothing.
    if (replica) odbc.ejecutar(grupo, "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES (1, 'Juan Gómez');");
    frmMA_CONTACTOS* w = abrir();
    codigo(w, "1");
    answers.answer(Dialogs::No);
    tecla(w, "BORRAR");
    EXPECT_EQ(answers.last().text, "Confirma la baja de este registro?");
    // The second button, No, is the default, so a stray Enter does not delete.
    EXPECT_EQ(answers.last().style, Dialogs::YesNo | Dialogs::Exclamation | Dialogs::DefaultButton2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS WHERE IdContacto = 1").toInt(), 1);
    answers.answer(Dialogs::Yes);
    tecla(w, "BORRAR");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS WHERE IdContacto = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = 1").toInt(), 1);
    if (replica) {
        EXPECT_EQ(odbc.valor(grupo, "SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 0);
    }
    EXPECT_EQ(campo(w, 0)->text(), "");
}

TEST_F(FrmMA_CONTACTOSTest, TeclasDeLaBarraPlanillaCancelarYCerrar) {
    frmMA_CONTACTOS* w = abrir();
    // F2 is NUEVO, Escape CANCELAR (asked), F10 GRABAR.
    QTest::keyClick(campo(w, 0), Qt::Key_F2);
    // The same offer as the NUEVO button makes: one past the only stored code.
    EXPECT_EQ(campo(w, 0)->text(), "2");
    QTest::keyClick(campo(w, 0), Qt::Key_Return);
    typeInto(campo(w, 1), "Sin guardar");
    answers.answer(Dialogs::Yes);
    QTest::keyClick(campo(w, 1), Qt::Key_Escape);
    EXPECT_EQ(answers.last().text, "¿Realmente desea abandonar la carga de datos?");
    EXPECT_EQ(answers.last().title, "Aviso al Operador");
    EXPECT_EQ(campo(w, 0)->text(), "");
    EXPECT_EQ(campo(w, 1)->text(), "");

    codigo(w, "1");
    typeInto(campo(w, 12), "Gerente");
    QTest::keyClick(campo(w, 12), Qt::Key_F10);
    EXPECT_EQ(scalar("SELECT Cargo FROM MA_CONTACTOS WHERE IdContacto = 1").toString(), "Gerente");
    // Still one contact: the cancelled one was never stored, and F10 updated row 1 instead of
    // adding another.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 1);

    tecla(w, "PLANILLA");
    QWidget* hoja = nullptr;
    // The sheet has the same title as the contacts window, so the search must leave out `w` to
    // find a second visible window.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != w && t->isVisible() && t->windowTitle() == "Contactos") hoja = t;
    EXPECT_NE(hoja, nullptr);

    QPointer<QWidget> ventana = w;
    tecla(w, "CERRAR");
    EXPECT_TRUE(closed(ventana));
    EXPECT_FALSE(frmMA_CONTACTOS::cargada());
}

TEST_F(FrmMA_CONTACTOSTest, UnCodigoEnParametroAdicionalCargaElContactoAlCorrerLaVentana) {
    // The third argument comes with blanks around it, which must be dropped before it is taken as
    // the code.
    frmMA_CONTACTOS* w = agregar("Juan G.", "juan@example.com", " 1 ");
    EXPECT_EQ(campo(w, 0)->text(), "1");
    // The code is in its field at once, but the contact loads only when the event loop runs, so
    // the state is polled. The stored name then replaces the "Juan G." that was passed in.
    QTRY_VERIFY(w->esModificacion());
    EXPECT_EQ(campo(w, 1)->text(), "Juan Gómez");  // the stored contact is shown

    // The additional-data window is set by the hidden "Otros" buttons, never shown.
    find<QWidget>(w, "cmdOtros_1")->metaObject()->invokeMethod(find<QWidget>(w, "cmdOtros_1"), "click");
    // Checked before `instance()` is used, because the lines below dereference it.
    ASSERT_TRUE(FrmMA_ContactosAdic::cargada());
    EXPECT_EQ(FrmMA_ContactosAdic::instance()->pTipo, "FX");
    EXPECT_EQ(FrmMA_ContactosAdic::instance()->IdContacto, 1);
    EXPECT_FALSE(FrmMA_ContactosAdic::instance()->isVisible());
    // The instance is reached through static functions and would outlive this test, so it is
    // unloaded here.
    FrmMA_ContactosAdic::descargar();
}

TEST_F(FrmMA_CONTACTOSTest, ElCodigoEsUnEnteroYLosRangosDeVistasSoloReconocenSuComienzo) {
    EXPECT_TRUE(Contactos::EsCodigoValido(" 12 "));
    // Blanks around the digits are accepted, as in " 12 " above, but zero, any sign, a decimal
    // point and letters are not.
    for (const char* malo : {"", "0", "-3", "1.5", "12a", "+4"}) EXPECT_FALSE(Contactos::EsCodigoValido(malo)) << malo;

    seed("INSERT INTO TA_RANGOS_DATOS_ADIC (DESCRIPCION, [CUENTA-Desde], Vista) VALUES ('Clientes', '1000', 'CL');"
         "INSERT INTO TA_RANGOS_DATOS_ADIC (DESCRIPCION, [CUENTA-Desde], Vista) VALUES ('Proveedores', '2000', 'PR');");
    struct Caso {
        const char* cuenta;
        const char* vista;
        bool esperado;
    };
    // The first case shows that a leading blank and the case of the view don't matter. "1000" with
    // "PR" fails because that start belongs to the other view, and "1500" fails although it lies
    // between the two starts.
    for (const Caso& c : {Caso{" 1000", "cl", true}, Caso{"2000", "PR", true}, Caso{"1000", "PR", false}, Caso{"1500", "CL", false}})
        EXPECT_EQ(Contactos::ValidaRangoVistas(c.cuenta, c.vista), c.esperado) << c.cuenta << " " << c.vista;
}

// A long paste into the notes is held apart as in every box, so each key after it stays quick;
// the contact is saved with all of it and shows it whole when read again.
TEST_F(FrmMA_CONTACTOSTest, UnPegadoLargoEnLasObservacionesSeGrabaEnteroConLoTecleado) {
    frmMA_CONTACTOS* w = abrir();
    codigo(w, "1");
    auto* notas = w->findChild<RichTextBox*>();
    ASSERT_NE(notas, nullptr);
    notas->setFocus();
    typeText(notas, "Llamar antes. ");
    // The sentence has 24 characters and 2097152 / 24 gives 87381 copies, so the paste is 2097144
    // characters long, just under 2 Mi. The text must keep its length for that sum to hold.
    const QString pegado = QStringLiteral("Portón verde, timbre 2. ").repeated(2 * 1024 * 1024 / 24);
    pegar(notas, pegado);
    EXPECT_TRUE(notas->isPasteHeld());
    // Typed while the paste is still held apart, so the save has to join three pieces in the right
    // order.
    typeText(notas, "Horario: 9 a 13");
    tecla(w, "GRABAR");
    // The line break before "Horario" was not typed: it is expected between the held paste and the
    // text that follows it.
    const QString esperado = QStringLiteral("Llamar antes. ") + pegado + QStringLiteral("\nHorario: 9 a 13");
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of two million
    // characters; the check after reloading reports only the size.
    EXPECT_TRUE(scalar("SELECT Observaciones FROM MA_CONTACTOS WHERE IdContacto = 1").toString() == esperado);
    codigo(w, "1");
    EXPECT_TRUE(notas->Text() == esperado) << notas->Text().size() << " characters shown";
}

}  // namespace

