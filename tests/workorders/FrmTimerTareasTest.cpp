// The task window's field checks, its lookups and key filter, loaded unseen as its callers load
// it, on the task board's database.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTest>
#include <functional>

#include "TableroTest.h"
#include "core/Registro.h"
#include "fields/TextBoxArray.h"
#include "richtext/RichTextBox.h"
#include "workorders/MarcoTitulado.h"

namespace {

using F = FrmTimerTareas;

// The tests drive the single task window through F::instance(), which loads it without showing it,
// and read back its boxes, labels and the dialogs it raised. Answers to dialogs and lookups are
// queued before the action that needs them, because the window asks in the middle of that action.
// Closing the window unloads it, so a test that goes on must ask for the instance again. The
// session state that the window shares with its callers lives outside it and outlasts the
// unloading.
class FrmTimerTareasTest : public TableroTest {};

// The window's frames as designed: each with its band of white bold text on blue (the task's
// band blank), holding its controls, placed one beside or below the other; the attachments'
// frame hidden.
TEST_F(FrmTimerTareasTest, LosMarcosConSuBandaAzulSusControlesYSuLugar) {
    F* t = F::instance();
    // Visibility, the drawn bands and the final geometry can be checked only once the window is
    // shown and its pending events are processed.
    t->show();
    QCoreApplication::processEvents();
    const auto box = [t](int i) { return t->TxtFields->box(i); };
    // The titles keep their leading blanks because the band's text is compared exactly.
    const struct {
        MarcoTitulado* marco;
        const char* titulo;
        std::vector<QWidget*> controles;
    } marcos[] = {
        {t->Frame1, "  Datos Generales",
         {box(F::Fecha), box(F::Hora), box(F::SUCURSAL), box(F::NUMERO), box(F::LETRA), box(F::Cuenta), t->LblCuenta,
          box(F::IdTecnico), t->lbltecnico, box(F::IdTecnico2), t->LblTecnico2}},
        {t->Frame2, "  Prioridad", {t->OptAlta, t->optIntermedia, t->OptBaja}},
        {t->Frame8, "", {box(F::IdTarea), t->TxtDescTarea, box(F::TiempoEstimado)}},
        {t->Frame7, " ESTADO", {box(F::CodigoEstado), t->lblEstado, t->MSFlexGrid1}},
        {t->Frame4, "  Asignado a:", {t->cboUsuarios}},
    };
    for (const auto& m : marcos) {
        SCOPED_TRACE(m.titulo);
        // Stops here on a missing frame, as the lines below would use a null pointer.
        ASSERT_NE(m.marco, nullptr);
        EXPECT_TRUE(m.marco->isVisible());
        QLabel* banda = m.marco->encabezado();
        EXPECT_EQ(banda->text(), QLatin1String(m.titulo));
        EXPECT_TRUE(banda->font().bold());
        EXPECT_DOUBLE_EQ(banda->font().pointSizeF(), 8.25);
        // The band as drawn: blue at its corner, white where its text is.
        const QImage dibujo = banda->grab().toImage();
        EXPECT_EQ(dibujo.pixelColor(1, 1), MarcoTitulado::azul());
        EXPECT_GT(banda->height(), 8);
        // Ancestry holds at any depth, so a control may sit in an inner container of its frame.
        for (QWidget* c : m.controles) EXPECT_TRUE(m.marco->isAncestorOf(c)) << c->objectName().toStdString();
    }
    // The quick-load area's band names its three areas, each above its own.
    for (const char* area : {"Cliente", "Tarea", "Detalle"}) {
        // The three bands are reached by object name, the area's name after a common prefix.
        auto* banda = t->FrmCargaRapida->findChild<QLabel*>(QStringLiteral("FrmCargaRapida_") + QLatin1String(area));
        ASSERT_NE(banda, nullptr) << area;
        EXPECT_EQ(banda->text().trimmed(), QLatin1String(area));
        EXPECT_EQ(banda->grab().toImage().pixelColor(1, 1), MarcoTitulado::azul());
    }
    for (QWidget* c : std::initializer_list<QWidget*>{t->LstCli[4], t->LstCli[1], t->WbTimer, t->rtxtFields, box(F::Detalle), t->MsgCli})
        EXPECT_TRUE(t->FrmCargaRapida->isAncestorOf(c)) << c->objectName().toStdString();
    EXPECT_TRUE(t->Frame6->isAncestorOf(t->TbarTimer) && t->Frame6->isAncestorOf(t->lblTimer));
    // isHidden() asks about the frame itself, while a false isVisible() could also come from a
    // hidden parent.
    EXPECT_TRUE(t->Frame5->isHidden());
    EXPECT_EQ(t->Frame5->encabezado()->text(), QStringLiteral("  Adjuntos"));
    auto* ver = t->Frame5->findChild<QAction*>(QStringLiteral("VerAdjunto"));
    ASSERT_NE(ver, nullptr);
    EXPECT_EQ(ver->toolTip(), QStringLiteral("Ver Datos Adjuntos"));

    // Places: priority right of the general data; the task band, then the quick-load area below
    // them; status and stopwatch in the right column; the assignment at the bottom.
    const auto g = [](QWidget* w) { return w->geometry(); };
    // Geometry is relative to the parent widget, so these comparisons hold for frames placed in
    // the same parent.
    EXPECT_GT(g(t->Frame2).left(), g(t->Frame1).right());
    EXPECT_GT(g(t->Frame8).top(), g(t->Frame1).bottom());
    EXPECT_GT(g(t->FrmCargaRapida).top(), g(t->Frame8).bottom());
    EXPECT_GT(g(t->Frame7).left(), g(t->Frame8).right());
    EXPECT_GT(g(t->Frame6).top(), g(t->Frame7).bottom());
    EXPECT_GT(g(t->Frame4).top(), g(t->FrmCargaRapida).bottom());
    EXPECT_GT(g(t->Toolbar1).left(), g(t->Frame2).right());
}

TEST_F(FrmTimerTareasTest, CampoValidaAceptaCompletaORechazaCadaCampo) {
    // The placeholder order is added as finished, so that the case without a notice proves the
    // exception and not merely an open order.
    seed(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, Finalizada) "
                        "VALUES ('OT', '999000000000X', 0, '2024-06-01 00:00:00', '0002', 'Zapata SA', 1)"));
    // One row per check: the box, what is typed, what is filled beforehand and what must remain.
    // The label is read through a function because it has to be read after the check has run.
    struct Caso {
        const char* titulo;
        int campo;
        QString entrada;
        std::vector<std::pair<int, QString>> antes;  // other boxes filled first
        QString despues;                             // the box's text afterwards
        const char* mensaje;                         // the rejection, nullptr when accepted
        std::function<QString(F&)> etiqueta;         // a label the check fills
        QString etiquetaEsperada;
    };
    const auto lblTecnico = [](F& t) { return t.lbltecnico->text(); };
    const auto lblTecnico2 = [](F& t) { return t.LblTecnico2->text(); };
    const auto lblCuenta = [](F& t) { return t.LblCuenta->text(); };
    const auto descTarea = [](F& t) { return t.TxtDescTarea->text(); };
    const auto lblEstado = [](F& t) { return t.lblEstado->text(); };
    // Joins account, label and technician in one text, so one comparison shows which of them the
    // order's check filled, emptied or left alone.
    const auto cuenta = [](F& t) { return t.texto(F::Cuenta) + "|" + t.LblCuenta->text() + "|" + t.texto(F::IdTecnico); };
    // Checking the letter looks up the whole order. Branch "1", number "1" and letter "A" are
    // padded to 0001, 00000001 and A, which gives 000100000001A. Likewise "9990", "0" and "X" give
    // 999000000000X. The parts are set without running their own checks, so the letter's check has
    // to pad them itself. A rejected entry stays in its box, while an accepted one may be
    // rewritten, as "acme" becomes "0001".
    const std::vector<Caso> casos = {
        {"fecha vacía", F::Fecha, "", {}, "", "Debe ingresar una fecha!!!", nullptr, {}},
        {"31 de febrero", F::Fecha, "31/02/2024", {}, "31/02/2024", "Debe ingresar un formato de fecha válido!!!", nullptr, {}},
        {"fecha válida", F::Fecha, "05/06/2024", {}, "05/06/2024", nullptr, nullptr, {}},
        {"técnico vacío", F::IdTecnico, " ", {}, " ", nullptr, lblTecnico, "..."},
        {"técnico como se escribe", F::IdTecnico, "7", {}, "7", nullptr, lblTecnico, "Ana Ruiz"},
        {"técnico inexistente", F::IdTecnico, "99", {}, "99", "El técnico informado es inexistente!!!", lblTecnico, "..."},
        {"segundo técnico", F::IdTecnico2, "12", {}, "12", nullptr, lblTecnico2, "Pedro Gómez"},
        {"cuenta vacía", F::Cuenta, "", {}, "", nullptr, lblCuenta, "..."},
        {"cuenta por su código opcional", F::Cuenta, "acme", {}, "0001", nullptr, lblCuenta, "Acme SRL"},
        {"cuenta inexistente", F::Cuenta, "9999", {}, "9999", "La cuenta ingresada es inexistente.", lblCuenta, "..."},
        {"tarea vacía", F::IdTarea, "", {}, "", nullptr, descTarea, "..."},
        {"tarea habilitada", F::IdTarea, "3", {}, "3", nullptr, descTarea, "Instalación"},
        {"tarea no habilitada para órdenes nuevas", F::IdTarea, "4", {}, "4", "La tarea ingresada es inexistente.",
         descTarea, "..."},
        {"estado", F::CodigoEstado, "5", {}, "5", nullptr, lblEstado, "En curso"},
        {"estado vacío", F::CodigoEstado, "", {}, "", nullptr, lblEstado, "..."},
        {"estado inexistente", F::CodigoEstado, "8", {}, "8", "El codigo de estado ingresado es inexistente.", lblEstado,
         "..."},
        {"complemento vacío", F::IDCOMPLEMENTO, "", {}, "0", nullptr, nullptr, {}},
        {"sucursal", F::SUCURSAL, "1", {}, "0001", nullptr, nullptr, {}},
        {"número", F::NUMERO, "123", {}, "00000123", nullptr, nullptr, {}},
        {"número vacío", F::NUMERO, "", {}, "", nullptr, nullptr, {}},
        {"orden existente: completa la cuenta y deja el técnico", F::LETRA, "A",
         {{F::SUCURSAL, "1"}, {F::NUMERO, "1"}, {F::IdTecnico, "   7"}}, "A", nullptr, cuenta, "0001|Acme SRL|   7"},
        {"orden anulada", F::LETRA, "A", {{F::SUCURSAL, "1"}, {F::NUMERO, "4"}}, "A",
         "La Orden de Trabajo informada fue anulada previamente!!!", nullptr, {}},
        {"orden finalizada: sólo un aviso", F::LETRA, "A", {{F::SUCURSAL, "1"}, {F::NUMERO, "5"}}, "A",
         "La Orden de trabajo se encuentra finalizada..", cuenta, "0001|Acme SRL|"},
        {"orden nueva finalizada: sin aviso", F::LETRA, "X", {{F::SUCURSAL, "9990"}, {F::NUMERO, "0"}}, "X", nullptr, cuenta,
         "0002|Zapata SA|"},
        {"orden inexistente: vacía la cuenta", F::LETRA, "A", {{F::SUCURSAL, "1"}, {F::NUMERO, "99"}, {F::Cuenta, "0001"}},
         "A", "La Orden de Trabajo informada no existe!!!", cuenta, "|...|"},
        {"detalle, hora y tiempo: aceptados", F::TiempoEstimado, "xx", {}, "xx", nullptr, nullptr, {}},
    };
    F* t = F::instance();
    // Loading the window must not show it.
    EXPECT_FALSE(t->isVisible());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The cases share one window. Technician and account label are also reset by hand, so that
        // nothing from an earlier case slips into the joined text.
        t->Limpiar();
        t->setTexto(F::IdTecnico, QString());
        t->LblCuenta->setText("...");
        for (const auto& [i, v] : c.antes) t->setTexto(i, v);
        t->setTexto(c.campo, c.entrada);
        // The list of dialogs grows over the whole test, so each case compares with the count
        // taken before it.
        const size_t cuadros = answers.shown().size();
        // The finished order's message is the one that ends in two dots, which marks it as a
        // notice that does not reject the field.
        const bool aviso = c.mensaje && QString::fromUtf8(c.mensaje).endsWith("..");
        // Queued first because the dialog opens inside the check.
        if (c.mensaje) answers.answer(Dialogs::OK);
        t->CampoValida(t->TxtFields->box(c.campo));
        // A notice leaves the error flag down although a dialog was shown.
        EXPECT_EQ(t->HayErrorTarea(), c.mensaje != nullptr && !aviso);
        EXPECT_EQ(t->texto(c.campo), c.despues);
        if (c.mensaje) {
            // Without a new dialog, the lines below would read the one from an earlier case.
            ASSERT_EQ(answers.shown().size(), cuadros + 1);
            EXPECT_EQ(answers.last().text, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(answers.last().title, aviso ? QStringLiteral("Aviso al operador") : QStringLiteral("Atención"));
            // The mask keeps the icon part of the style, so the buttons do not affect the
            // comparison.
            EXPECT_EQ(answers.last().style & 0xF0, aviso ? Dialogs::Information : Dialogs::Critical);
        } else {
            EXPECT_EQ(answers.shown().size(), cuadros);
        }
        if (c.etiqueta) {
            EXPECT_EQ(c.etiqueta(*t), c.etiquetaEsperada);
        }
    }

    // All fields: the first rejected one (the date comes first) is the only one told.
    t->Limpiar();
    // Two fields are wrong but one answer is queued, since the check must stop at the first.
    t->setTexto(F::Fecha, QString());
    t->setTexto(F::Cuenta, QStringLiteral("9999"));
    answers.answer(Dialogs::OK);
    EXPECT_FALSE(t->Datosvalidos());
    EXPECT_EQ(answers.last().text, QStringLiteral("Debe ingresar una fecha!!!"));
}

TEST_F(FrmTimerTareasTest, F5BuscaSegunElCampoUnaBusquedaCanceladaDejaElCampoYLasTeclasSeFiltran) {
    F* t = F::instance();
    t->show();
    t->activateWindow();
    // The keyboard focus, and with it the active field, depends on the window really being active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    QWidget* cuenta = t->TxtFields->box(F::Cuenta);
    cuenta->setFocus();
    QApplication::processEvents();
    // F5 acts on the active field, so the rest of the test means nothing if the focus did not
    // arrive.
    ASSERT_EQ(t->CampoActivo(), F::Cuenta);
    t->setTexto(F::Cuenta, QStringLiteral("0002"));
    // No value stands for a lookup that the person cancels.
    answers.answerLookup(std::nullopt);
    QTest::keyClick(cuenta, Qt::Key_F5);
    EXPECT_EQ(t->texto(F::Cuenta), QStringLiteral("0002"));
    EXPECT_EQ(t->LblCuenta->text(), QStringLiteral("Zapata SA"));  // checked as on Enter

    // The focus is set again instead of relying on where the first F5 left it.
    cuenta->setFocus();
    QApplication::processEvents();
    // The chosen row's value replaces the 0002 in the box, and the check that follows updates the
    // label.
    answers.answerLookup(QStringList{QStringLiteral("0001")});
    QTest::keyClick(cuenta, Qt::Key_F5);
    EXPECT_EQ(t->texto(F::Cuenta), QStringLiteral("0001"));
    EXPECT_EQ(t->LblCuenta->text(), QStringLiteral("Acme SRL"));

    // The state field has no lookup: F5 only checks it.
    QWidget* estado = t->TxtFields->box(F::CodigoEstado);
    estado->setFocus();
    QApplication::processEvents();
    // No lookup answer is queued here; the label alone shows that the key ran the check.
    t->setTexto(F::CodigoEstado, QStringLiteral("5"));
    QTest::keyClick(estado, Qt::Key_F5);
    EXPECT_EQ(t->lblEstado->text(), QStringLiteral("En curso"));

    // The date takes digits and "/" only; the detail box takes everything.
    QWidget* fecha = t->TxtFields->box(F::Fecha);
    // Emptied first, so that the box ends up holding just the keys that passed the filter.
    t->setTexto(F::Fecha, QString());
    // The "a" is dropped and the other keys arrive in order, leaving "1/2".
    QTest::keyClicks(fecha, QStringLiteral("1a/2"));
    EXPECT_EQ(t->texto(F::Fecha), QStringLiteral("1/2"));
    QTest::keyClicks(t->TxtFields->box(F::Detalle), QStringLiteral("1a/2"));
    EXPECT_EQ(t->texto(F::Detalle), QStringLiteral("1a/2"));

    // Esc unloads without touching the mailbox's order number; Salir empties it.
    FrmHistoricoEstado::instance().eOT = QStringLiteral("000100000009A");
    // The key goes to a box and still closes the window. The old pointer must not be used after
    // this, which is why the next step asks for the instance again.
    QTest::keyClick(t->TxtFields->box(F::Hora), Qt::Key_Escape);
    EXPECT_FALSE(F::cargada());
    EXPECT_EQ(FrmHistoricoEstado::instance().eOT, QStringLiteral("000100000009A"));
    F::instance()->Toolbar1_ButtonClick(QStringLiteral("Salir"));
    EXPECT_FALSE(F::cargada());
    EXPECT_EQ(FrmHistoricoEstado::instance().eOT, QString());
}

TEST_F(FrmTimerTareasTest, SinMostrarUnCampoRechazadoLimpiaYCierraSinGrabar) {
    // This flag lives in the shared state and not in the window. With it false, the save is an
    // edit of an existing line.
    FrmTimerTareasEstado::instance().EsAlta = false;
    F* t = F::instance();
    t->setTexto(F::SUCURSAL, QStringLiteral("0001"));
    t->setTexto(F::NUMERO, QStringLiteral("00000001"));
    t->setTexto(F::LETRA, QStringLiteral("A"));
    // The order's parts are valid, so the unknown account is what stops the save.
    t->setTexto(F::Cuenta, QStringLiteral("9999"));
    t->TxtDescTarea->setText(QStringLiteral("No se guarda"));
    answers.answer(Dialogs::OK);
    t->GrabaOT();
    EXPECT_EQ(answers.last().text, QStringLiteral("La cuenta ingresada es inexistente."));
    // The rejected save has already unloaded the window, so only static calls and the database are
    // used from here on.
    EXPECT_FALSE(F::cargada());
    // The description is unique to this test, so a count of zero proves that nothing was written.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 'No se guarda'"), QStringLiteral("0"));
}

}  // namespace

namespace {

TEST_F(FrmTimerTareasTest, UltimoEventoNumeraLasNovedadesDeLaUnidad) {
    F* t = F::instance();
    // With no rows for the unit, numbering starts at 1.
    EXPECT_EQ(t->UltimoEvento(), QStringLiteral("1"));
    seed(QStringLiteral("INSERT INTO mv_agendanovedades (UNEGOCIO, NUMERO) VALUES ('   1', 4), ('   1', 2), ('   2', 9)"));
    // The highest number of unit 1 is 4, so the next is 5. Neither the later row with 2 nor unit
    // 2's 9 changes that.
    EXPECT_EQ(t->UltimoEvento(), QStringLiteral("5"));
}

}  // namespace

namespace {

// The hidden "Imprimir OT" hands the printing the window's own fields, trimmed; without the
// printing in the build it does nothing.
TEST_F(FrmTimerTareasTest, ImprimirOTLlevaLosCamposDeLaVentanaSinBlancos) {
    QStringList recibidos;
    // The callback gets task, number, branch, letter and complement, with the number ahead of the
    // branch, unlike their order within an order's id. It stores them in a local list held by
    // reference.
    Registro::registrar(Registro::ImpresionOT{[&](const QString& tarea, const QString& numero, const QString& sucursal,
                                                  const QString& letra, const QString& complemento) {
        recibidos = {tarea, numero, sucursal, letra, complemento};
    }});
    F* t = F::instance();
    t->setTexto(F::IdTarea, QStringLiteral(" 2 "));
    t->setTexto(F::NUMERO, QStringLiteral("00000001 "));
    t->setTexto(F::SUCURSAL, QStringLiteral("0001"));
    t->setTexto(F::LETRA, QStringLiteral(" X"));
    t->setTexto(F::IDCOMPLEMENTO, QStringLiteral("0"));
    EXPECT_TRUE(t->CmdImprimir->isHidden());
    // click() works on a hidden button as long as it is enabled.
    t->CmdImprimir->click();
    EXPECT_EQ(recibidos, (QStringList{"2", "00000001", "0001", "X", "0"}));

    // Registering an empty function stands for a build without printing. It also drops the
    // callback that refers to this test's local list.
    Registro::registrar(Registro::ImpresionOT{});
    // Emptied so that the values of the first click cannot pass for a second call.
    recibidos.clear();
    t->CmdImprimir->click();
    EXPECT_TRUE(recibidos.isEmpty());
}

}  // namespace
