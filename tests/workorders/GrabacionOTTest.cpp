// The task window's new work order (Nuevo) and its save (Grabar, pressed through GrabaOT as the
// mailbox presses it): number, header and line together or not at all, then the status row,
// the finishing rules and the amounts.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "OrdenTrabajoTest.h"
#include "richtext/RichTextBox.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

using F = FrmTimerTareas;

// Adds nothing to the base fixture; it only gives these tests a suite of their own.
class GrabacionOTTest : public OrdenTrabajoTest {};

// The second round finds the provisional order already stored and must show it again without
// adding another.
TEST_F(GrabacionOTTest, NuevoCreaLaOrdenProvisoriaUnaSolaVezYLaMuestra) {
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        F* t = nuevaOrden(QStringLiteral("7"), QStringLiteral("juan@acme.com"));
        // Branch 9990, number 00000000 and letter X make up the provisional number, with
        // complement 0. It is replaced by a real number only when the order is saved.
        EXPECT_EQ(t->texto(F::SUCURSAL) + t->texto(F::NUMERO) + t->texto(F::LETRA) + "/" + t->texto(F::IDCOMPLEMENTO),
                  QStringLiteral("999000000000X/0"));
        // The contact's account, the lowest pending state; the task default emptied again
        // because no task is configured; the server's date with two digits of year.
        EXPECT_EQ(t->texto(F::Cuenta), QStringLiteral("0001"));
        EXPECT_EQ(t->LblCuenta->text(), QStringLiteral("Acme SRL"));
        EXPECT_EQ(t->texto(F::CodigoEstado), QStringLiteral("   1"));
        EXPECT_EQ(t->texto(F::IdTarea), QString());
        EXPECT_EQ(t->texto(F::Fecha), QStringLiteral("10/06/24"));
        // Unloading the window makes the second round start from a new one, so its values cannot
        // be left over from the first.
        F::descargar();
    }
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X'"), 1);
    // The stored provisional row holds the final consumer's account, 0002, while the window shows
    // the contact's account, 0001. The contact's account reaches the table only with the real
    // order.
    EXPECT_EQ(valor("SELECT CUENTA || '|' || NOMBRE || '|' || IDTECNICO || '|' || SUCURSAL || NUMERO || LETRA || '|' || "
                    "IFNULL(MATRICULA, 'nulo') || '|' || Fecha FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X'"),
              QStringLiteral("0002|Zapata SA|   7|999000000000X|nulo|2024-06-10 15:00:00"));
}

TEST_F(GrabacionOTTest, NuevoSinCuentaDeConsumidorFinalAvisaYNoCreaNada) {
    // The setting is present but empty here, and that must count as not configured.
    GrabaDfg(QStringLiteral("CuentaConsunmidorFinal"), QString());
    answers.answer(Dialogs::OK);
    F* t = nuevaOrden();
    EXPECT_EQ(answers.last().title, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(answers.last().text, QStringLiteral("Debe informar la Cuenta de Consumidor Final en la Configuración del "
                                                  "Sistema Solapa Ventas!!!\r\nRevise la configuración y vuelva a intentarlo"));
    // With no provisional order the number fields stay blank, so the window does not show an order
    // that is not stored.
    EXPECT_EQ(t->texto(F::SUCURSAL), QString());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X'"), 0);
}

TEST_F(GrabacionOTTest, UnaOrdenNuevaGuardaNumeroCabeceraYLineaJuntosYLuegoSuEstado) {
    // A value from before the save shows that GrabaOT really replaces the field with the new
    // number.
    FrmHistoricoEstado::instance().eOT = QStringLiteral("previo");
    F* t = nuevaOrden(QStringLiteral("7"), QStringLiteral("juan@acme.com"));
    t->setTexto(F::IdTarea, QStringLiteral("3"));
    // Hours and minutes are stored as minutes: 123 x 60 + 45 = 7425, the value expected in HORAS.
    // The hours may go past 24.
    t->setTexto(F::TiempoEstimado, QStringLiteral("123:45"));
    t->setTexto(F::CodigoEstado, QStringLiteral("5"));  // not the default: the status row must carry it
    // The hour joins the order's date to give the line's estimated start, 2024-06-10 09:30:00. The
    // header keeps the date at midnight.
    t->setTexto(F::Hora, QStringLiteral("09:30"));
    // Low priority is stored as 3. The test on an existing order touches no option and gets 2.
    t->OptBaja->setChecked(true);
    t->setTextoRtf(QStringLiteral("{\\rtf1 Revisi\\'f3n}"));
    // The subject left in this shared field becomes the description of the line.
    FrmTimerTareasEstado::instance().jAsunto = QStringLiteral("No anda internet");
    t->GrabaOT();

    const QString orden = QStringLiteral("000100000124X");
    // The caller learns the number and the account from this shared state. A successful save also
    // unloads the window, so `t` must not be used after GrabaOT.
    EXPECT_EQ(FrmHistoricoEstado::instance().eOT, orden);
    EXPECT_EQ(FrmHistoricoEstado::instance().zCuenta, QStringLiteral("0001"));
    EXPECT_FALSE(F::cargada());
    // All the columns are joined in one text, so a single NULL among them would make the whole
    // result NULL and fail the comparison.
    EXPECT_EQ(valor("SELECT CUENTA || '|' || NOMBRE || '|' || IDTECNICO || '|' || SUCURSAL || '|' || NUMERO || '|' || "
                    "LETRA || '|' || MATRICULA || '|' || CONDICIONIVA || '|' || Fecha || '|' || FECHAESTFIN || '|' || "
                    "AlicIva || '|' || Moneda FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000124X'"),
              QStringLiteral("0001|Acme SRL|   7|0001|00000124|X| |   3|2024-06-10 00:00:00|2024-06-10 00:00:00|21.0|1"));
    // In spite of its name this column holds the next number to give: after order 124 it is 125.
    // The control table keeps the number just used.
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT'"), QStringLiteral("125"));
    EXPECT_EQ(valor("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'OT'"), QStringLiteral("00000124"));
    EXPECT_EQ(valor("SELECT IDTAREA || '|' || DESCRIPCION || '|' || HORAS || '|' || IDTECNICO || '|' || PRIORIDAD || '|' "
                    "|| Secuencia || '|' || FechaEstInicio FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'"),
              QStringLiteral("   3|No anda internet|7425.0|   7|3|1|2024-06-10 09:30:00"));
    // The box received the accent as an RTF escape, and the stored detail must contain the
    // accented letter itself.
    EXPECT_TRUE(valor("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'")
                    .contains(QStringLiteral("Revisión")));
    // The status row takes the state chosen in the window, padded to four characters, and a
    // sequence one above that of its line, which is 1.
    EXPECT_EQ(valor("SELECT IDTAREA || '|' || IDESTADO || '|' || SECUENCIA FROM V_MV_STATUS WHERE IDCOMPROBANTE = "
                    "'000100000124X'"),
              QStringLiteral("   3|   5|2"));
    EXPECT_TRUE(answers.shown().empty());
}

// A number already taken must not stop the save or touch the other order: the next one is tried
// without asking the person.
TEST_F(GrabacionOTTest, UnNumeroQueOtroPuestoYaGraboTomaElSiguiente) {
    // The pad still offers 124, which another workstation has just stored.
    seed(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) VALUES ('OT', '000100000124X', 0, "
                        "'0002')"));
    F* t = nuevaOrden();
    t->setTexto(F::IdTarea, QStringLiteral("3"));
    t->GrabaOT();
    EXPECT_EQ(FrmHistoricoEstado::instance().eOT, QStringLiteral("000100000125X"));
    // The other workstation's header keeps its own account, so it was not overwritten, and no line
    // of this order was hung from it.
    EXPECT_EQ(valor("SELECT CUENTA FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000124X'"), QStringLiteral("0002"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000125X'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'"), 0);
    // The pad moves past both numbers, the one found taken and the one used, from 124 to 126.
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT'"), QStringLiteral("126"));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(GrabacionOTTest, UnaGrabacionRechazadaNoDejaNadaYNoEntregaLaOrden) {
    struct Caso {
        const char* titulo;
        std::function<void()> preparar;
        QString tecnico;
        QString mensaje;  // the box shown
    };
    // The two refusals come at different points. The trigger makes the database reject the line
    // when the save is already under way; the missing technician is refused with a message of its
    // own. The trigger stays in place during the second case.
    const std::vector<Caso> casos = {
        {"la línea rechazada por la base",
         [this] {
             seed(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_CPTETAREAS BEGIN "
                                   "SELECT RAISE(ABORT, 'linea rechazada'); END"));
         },
         QStringLiteral("7"), QStringLiteral("linea rechazada")},
        {"sin técnico", [] {}, QString(), QStringLiteral("Seleccione un tecnico")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        c.preparar();
        // The earlier value has to survive a refused save, because the caller reads this field to
        // know which order was made.
        FrmHistoricoEstado::instance().eOT = QStringLiteral("previo");
        F* t = nuevaOrden(QStringLiteral("7"));
        // Replaces the technician given to nuevaOrden, so the second case reaches the save with
        // none.
        t->setTexto(F::IdTecnico, c.tecnico);
        t->setTexto(F::IdTarea, QStringLiteral("3"));
        answers.answer(Dialogs::OK);
        t->GrabaOT();
        EXPECT_TRUE(answers.last().text.contains(c.mensaje)) << answers.last().text.toStdString();
        EXPECT_EQ(FrmHistoricoEstado::instance().eOT, QStringLiteral("previo"));
        // The number, header, line and status row stand or fall together, so every table is
        // checked, and the pad must still offer 124.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE LIKE '0001%X'"), 0);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE LIKE '0001%X'"), 0);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CTROL_CPTE"), 0);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE LIKE '0001%X'"), 0);
        EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT'"), QStringLiteral("124"));
    }
    // After both cases there is one entry in the error table: the database's refusal is logged,
    // and the missing technician is only told to the person.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_ERR"), 1);
}

TEST_F(GrabacionOTTest, UnaLineaEnUnaOrdenExistenteSumaSecuenciaEstadoFinYImportes) {
    seed(QStringLiteral("UPDATE V_MV_CPTETAREAS SET valorHora_S_Iva = 100 WHERE ID = 8"));
    // The window is taken as it is, without Nuevo, and the fields name an order already stored.
    // Branch 1, number 6 and letter A are padded to 000100000006A.
    F* t = F::instance();
    t->setTexto(F::SUCURSAL, QStringLiteral("1"));
    t->setTexto(F::NUMERO, QStringLiteral("6"));
    t->setTexto(F::LETRA, QStringLiteral("A"));
    t->setTexto(F::IDCOMPLEMENTO, QStringLiteral("0"));
    t->setTexto(F::IdTecnico, QStringLiteral("12"));
    t->setTexto(F::Cuenta, QStringLiteral("0002"));
    t->setTexto(F::Hora, QStringLiteral("10:00"));
    t->setTexto(F::IdTarea, QStringLiteral("3"));
    t->setTexto(F::CodigoEstado, QStringLiteral("9"));  // a final state: the order's task is finished
    t->TxtDescTarea->setText(QStringLiteral("Cierre"));
    // With this flag set, the save adds a line to the order beside the one with ID 8.
    FrmTimerTareasEstado::instance().EsAlta = true;
    t->GrabaOT();

    const QString orden = QStringLiteral("000100000006A");
    EXPECT_EQ(FrmHistoricoEstado::instance().eOT, orden);
    // The new line follows the existing one with sequence 2. No estimated time was typed, so its
    // minutes are 0.0.
    EXPECT_EQ(valor("SELECT Secuencia || '|' || DESCRIPCION || '|' || IDTECNICO || '|' || HORAS || '|' || PRIORIDAD "
                    "FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000006A' AND ID <> 8"),
              QStringLiteral("2|Cierre|  12|0.0|2"));
    // The final state closes the order as a whole: the older line gets its real end date too, not
    // only the one just added.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000006A' AND FechaRealFin IS NULL"), 0);
    EXPECT_EQ(valor("SELECT IFNULL(Finalizada, 0) || '|' || ImporteServicios FROM V_MV_CPTE WHERE IDCOMPROBANTE = "
                    "'000100000006A'"),
              QStringLiteral("1|100.0"));
    // Adding a line to a stored order takes no number from the pad.
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT'"), QStringLiteral("124"));
    // The line's own status row, then the order's when the finishing rules close it.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = '000100000006A' AND IDTAREA = '   3' AND "
                     "IDESTADO = '   9' AND SECUENCIA = 3"),
              1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = '000100000006A'"), 2);
}

// A paragraph of two megabytes pasted into the order's detail, with keys typed around it, is
// saved whole: the part held apart to keep the box quick is part of what is stored.
TEST_F(GrabacionOTTest, UnParrafoPegadoEnElDetalleSeGuardaEnteroConLoTecleado) {
    F* t = nuevaOrden(QStringLiteral("7"), QStringLiteral("juan@acme.com"));
    // Keys sent by the test reach the box only if it is visible, in an exposed window, and has the
    // focus.
    t->rtxtFields->show();
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
    t->rtxtFields->setFocus();
    QTest::keyClicks(t->rtxtFields, QStringLiteral("Cliente dice: "));
    // The phrase has 31 characters, so 67650 repeats give 2097150 characters, all in one paragraph
    // because there is no line break among them.
    const QString pegado = QStringLiteral("no anda el router del piso dos ").repeated(2 * 1024 * 1024 / 31);
    QGuiApplication::clipboard()->setText(pegado);
    QTest::keyClick(t->rtxtFields, Qt::Key_V, Qt::ControlModifier);
    // If the paste were not held apart, the test would only exercise ordinary typing, so it stops
    // here in that case.
    ASSERT_TRUE(t->rtxtFields->isPasteHeld());
    QTest::keyClicks(t->rtxtFields, QStringLiteral("(urgente)"));
    t->GrabaOT();

    EXPECT_FALSE(F::cargada());
    // The stored RTF is read back as plain text, so the comparison covers what a person would see
    // and not how it was encoded.
    const QString rtf = valor("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'");
    // What is typed under the held paste is a paragraph of its own, as the box shows it.
    EXPECT_TRUE(RtfReader::plainText(rtf) == QStringLiteral("Cliente dice: ") + pegado + QStringLiteral("\n(urgente)"))
        << rtf.size() << " characters of RTF stored, ending " << RtfReader::plainText(rtf).right(40).toStdString();
    EXPECT_TRUE(answers.shown().empty());
}

// A detail too long to edit, loaded into the task, is held read-only with the box open under it:
// what is typed there is saved after it, nothing of either lost.
TEST_F(GrabacionOTTest, LoTecleadoBajoUnDetalleLargoSeGuardaConEl) {
    F* t = nuevaOrden(QStringLiteral("7"), QStringLiteral("juan@acme.com"));
    t->rtxtFields->show();
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
    // 56679 repeats of a phrase of 37 characters give 2097123 characters, long enough for the box
    // to treat it as long text, which is checked below.
    const QString largo = QStringLiteral("el equipo no enciende desde el lunes ").repeated(2 * 1024 * 1024 / 37);
    t->setTextoRtf(RtfWriter::fromPlainText(largo));
    ASSERT_TRUE(t->rtxtFields->isLongText());
    // The loaded text cannot be edited, but the box itself must still take keys, or the typing
    // below would be lost.
    ASSERT_FALSE(t->rtxtFields->isReadOnly());
    t->rtxtFields->setFocus();
    QTest::keyClicks(t->rtxtFields, QStringLiteral("Revisado: fuente quemada."));
    t->GrabaOT();

    const QString rtf = valor("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000124X'");
    // The typed note comes after the long text as a new paragraph. Comparing inside EXPECT_TRUE
    // keeps two megabytes of text out of the failure message.
    EXPECT_TRUE(RtfReader::plainText(rtf) == largo + QStringLiteral("\nRevisado: fuente quemada."))
        << rtf.size() << " characters of RTF stored";
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
