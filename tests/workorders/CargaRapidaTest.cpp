// The task window's ready-made lists: what they hold, what a click or a typed letter does, the
// status frame's pick, and the two operations that set a state or the next service dates.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "OrdenTrabajoTest.h"
#include "errors/ErrorInfo.h"
#include "fields/TextBoxArray.h"
#include "workorders/FrmTimerTareasListas.h"

namespace {

using F = FrmTimerTareas;

// Texts come in row order, so comparing the whole list also checks the sorting.
QStringList textos(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}
// The row shows a name while its code travels in Qt::UserRole. The row must exist, since item()
// returns null past the end and is dereferenced here.
QString codigo(const QListWidget* l, int fila) { return l->item(fila)->data(Qt::UserRole).toString(); }

TEST(BuscarPorInicialTest, SigueDesdeLaUltimaCoincidenciaYVuelveAlPrincipio) {
    const QStringList filas = {"Banco Sur", "Acme", "Cortes", "Delta", "Eco", "bodega", "Mayo"};
    // An empty ultima means no earlier match; an empty fila means the search found no row to move
    // to.
    struct Caso {
        const char* titulo;
        QChar letra;
        std::optional<int> ultima;
        std::optional<int> fila;
    };
    // The search starts after ultima, ignores case and wraps round. For B: with no earlier match
    // row 0, after 0 row 5 ("bodega"), after 5 row 0 again. M after 6 comes back only to itself,
    // which counts as no result. A last row of 40, beyond these seven rows, must not break the
    // search: A still gives row 1.
    const std::vector<Caso> casos = {
        {"primera B", 'B', std::nullopt, 0},
        {"segunda B sin importar mayúsculas", 'B', 0, 5},
        {"tercera B vuelve a la primera", 'B', 5, 0},
        {"una sola M", 'M', std::nullopt, 6},
        {"la misma M otra vez: nada", 'M', 6, std::nullopt},
        {"sin ninguna Z", 'Z', 2, std::nullopt},
        {"la última de otra lista más larga", 'A', 40, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(BuscarPorInicial(filas, c.letra, c.ultima), c.fila);
    }
}

TEST(CalcularProximoMantenimientoTest, DiasSegunLasHorasSemanales) {
    // sinFecha expects the flag for a missing last-service date; in that case proximo stays empty,
    // but the special service is still worked out from its own date.
    struct Caso {
        const char* titulo;
        QString semanales, horas, ultimo, horasEsp, ultimoEsp;
        bool sinFecha;
        QString proximo, proximoEsp;
    };
    // Days are the service hours divided by a seventh of the weekly hours. 40 a week and 200 hours
    // give 200 * 7 / 40 = 35 days, from 01/03 to 05/04. 28 a week is 4 a day, so 2 hours are half
    // a day, rounded up to one. 70 a week is 10 a day: 100 hours add 10 days, and 500 add 50 to
    // 15/02/2024, which crosses 29 February and ends on 05/04. An unreadable date such as "xx"
    // yields an empty result.
    const std::vector<Caso> casos = {
        {"40 h por semana, 200 h: 35 días", "40", "200", "01/03/2024", "", "", false, "05/04/2024", ""},
        {"medio día redondea hacia arriba", "28", "2", "01/03/2024", "", "", false, "02/03/2024", ""},
        {"con servicio especial", "70", "100", "01/03/2024", "500", "15/02/2024", false, "11/03/2024", "05/04/2024"},
        {"sin fecha del último: sólo el especial", "70", "100", "", "500", "15/02/2024", true, "", "05/04/2024"},
        {"sin ninguna fecha", "70", "100", "", "500", "xx", true, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const ProximoMantenimiento r = CalcularProximoMantenimiento(c.semanales, c.horas, c.ultimo, c.horasEsp, c.ultimoEsp);
        EXPECT_EQ(r.sinFechaUltimo, c.sinFecha);
        EXPECT_EQ(r.proximo, c.proximo);
        EXPECT_EQ(r.proximoEspecial, c.proximoEsp);
    }
    // Weekly hours of 0 cannot give a date: an error for the reporter, never a date far away.
    EXPECT_THROW(CalcularProximoMantenimiento("0", "100", "01/03/2024", "", ""), BuzonError);
    // With neither date there is nothing to calculate, so zero weekly hours raise no error.
    EXPECT_NO_THROW(CalcularProximoMantenimiento("0", "100", "", "", ""));
}

class CargaRapidaTest : public OrdenTrabajoTest {
protected:
    // Clicks are aimed by the geometry of the rows, so the window has to be on screen before a
    // test uses it.
    F* mostrada() {
        F* t = F::instance();
        t->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(t));
        return t;
    }
    // visualItemRect() is relative to the viewport, so the row is scrolled into view first;
    // otherwise the click could land outside the visible area. The event goes to the viewport
    // because that is the widget which receives the mouse in a Qt item view.
    void clic(QListWidget* l, int fila) {
        l->scrollToItem(l->item(fila));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(fila)).center());
    }
};

TEST_F(CargaRapidaTest, LasListasTraenClientesRecientesYCatalogoTareasHorasMinutosYEstados) {
    // Zapata has four orders since 10/04 (the first day counts; 09/04 does not), Acme three; the
    // catalogue's first hundred by name hold a nameless row and one without a name at all.
    seed(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) VALUES "
        "('OT', '000100000010A', 0, '2024-04-10 00:00:00', '0002', 'Zapata SA'),"
        "('OT', '000100000011A', 0, '2024-04-09 23:59:00', '0001', 'Acme SRL'),"
        "('OT', '000100000012A', 0, '2024-04-09 00:00:00', '0001', 'Acme SRL');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0003', ''), ('0004', NULL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 105) "
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) SELECT printf('C%03d', i), printf('Cliente %03d', i) FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 32) "
        "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) SELECT printf('%4d', i), printf('Tarea %d', i), "
        "'N' FROM n;"));
    // The window is created after the seeding so that its lists are filled from these rows.
    F* t = F::instance();

    const QStringList clientes = textos(t->LstCli[4]);
    // The 100 rows are the two recent clients plus 98 from the catalogue: its first hundred by
    // name are the two nameless rows, which are dropped, then Acme and Cliente 001 to 097.
    ASSERT_EQ(clientes.size(), 100);
    EXPECT_EQ(clientes.mid(0, 4), QStringList({"Zapata SA", "Acme SRL", "Acme SRL", "Cliente 001"}));
    EXPECT_EQ(clientes.last(), QStringLiteral("Cliente 097"));
    EXPECT_EQ(codigo(t->LstCli[4], 0), QStringLiteral("0002"));
    // Acme appears twice, at row 1 as a recent client and at row 2 from the catalogue; the two
    // sources are not merged, and the code is right in the second one too.
    EXPECT_EQ(codigo(t->LstCli[4], 2), QStringLiteral("0001"));
    EXPECT_EQ(codigo(t->LstCli[4], 3), QStringLiteral("C001"));

    const QStringList tareas = textos(t->LstCli[1]);
    // The seed adds 23 tasks, 10 to 32, but the list stops at 21 rows: Instalación followed by
    // Tarea 10 to Tarea 29.
    ASSERT_EQ(tareas.size(), 21);
    EXPECT_EQ(tareas.first(), QStringLiteral("Instalación"));
    EXPECT_EQ(tareas.last(), QStringLiteral("Tarea 29"));
    EXPECT_EQ(codigo(t->LstCli[1], 0), QStringLiteral("3"));

    EXPECT_EQ(textos(t->LstCli[2]).size(), 25);
    EXPECT_EQ(textos(t->LstCli[2]).last(), QStringLiteral("24"));
    EXPECT_EQ(textos(t->LstCli[3]), QStringList({"0", "10", "20", "30", "40", "50"}));
    // Both lists show the same states ordered by description, not by code (5, 1, 9); only the
    // layout of the text differs.
    EXPECT_EQ(textos(t->MsgCli),
              QStringList({"En curso -        5", "Pendiente -        1", "Terminada -        9"}));
    EXPECT_EQ(textos(t->MSFlexGrid1), QStringList({"   5 - En curso", "   1 - Pendiente", "   9 - Terminada"}));
    EXPECT_EQ(t->MSFlexGrid1->item(1)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(t->MSFlexGrid1->item(0)->background().color(), QColor(Qt::white));
    EXPECT_TRUE(answers.shown().empty());

    // No states: both state lists are empty.
    seed(QStringLiteral("DELETE FROM V_TA_STATUS"));
    // Unloading makes instance() build a new window, whose lists are then filled from the emptied
    // table.
    F::descargar();
    t = F::instance();
    EXPECT_EQ(t->MSFlexGrid1->count(), 0);
    EXPECT_EQ(t->MsgCli->count(), 0);
}

TEST_F(CargaRapidaTest, UnClicLlenaSoloElCampoDeSuListaYDejaElTecnico) {
    F* t = mostrada();
    t->setTexto(F::IdTecnico, QStringLiteral("   7"));
    t->setTexto(F::IdTarea, QStringLiteral("4"));
    t->TxtDescTarea->setText(QStringLiteral("Visita"));
    // Joining the five fields into one string makes each comparison check the fields that must
    // stay as well as those that change.
    const auto campos = [&] {
        return t->texto(F::Cuenta) + "|" + t->LblCuenta->text() + "|" + t->texto(F::IdTarea) + "|" +
               t->TxtDescTarea->text() + "|" + t->texto(F::IdTecnico);
    };
    // Acme and Zapata have three recent orders each: by account.
    ASSERT_EQ(textos(t->LstCli[4]).mid(0, 2), QStringList({"Acme SRL", "Zapata SA"}));

    clic(t->LstCli[4], 1);
    EXPECT_EQ(campos(), QStringLiteral("0002|Zapata SA|4|Visita|   7"));
    EXPECT_EQ(t->LstCli[4]->item(1)->background().color(), QColor(0, 255, 0));

    clic(t->LstCli[1], 0);
    EXPECT_EQ(campos(), QStringLiteral("0002|Zapata SA|3|Instalación|   7"));

    // Choosing another client moves the green mark: the row picked before must go back to white,
    // so that one row at most looks chosen.
    clic(t->LstCli[4], 0);
    EXPECT_EQ(campos(), QStringLiteral("0001|Acme SRL|3|Instalación|   7"));
    EXPECT_EQ(t->LstCli[4]->item(1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(t->LstCli[4]->item(0)->background().color(), QColor(0, 255, 0));

    // Hours and minutes fill nothing.
    clic(t->LstCli[2], 3);
    clic(t->LstCli[3], 2);
    EXPECT_EQ(campos(), QStringLiteral("0001|Acme SRL|3|Instalación|   7"));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(CargaRapidaTest, UnaLetraVaALaSiguienteEntradaQueEmpiezaConElla) {
    seed(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES "
                        "('  11', 'Borrar disco', 'N'), ('  12', 'Armar', 'N'), ('  13', 'Cablear', 'N'), "
                        "('  14', 'Diagnóstico', 'N'), ('  15', 'Enchufar', 'N'), ('  16', 'bajar servidor', 'N'), "
                        "('  17', 'Mover', 'N')"));
    F* t = mostrada();
    QListWidget* tareas = t->LstCli[1];
    // The rows follow IDTAREA and not the name, which puts "Borrar disco" (11) before "Armar"
    // (12). The row numbers expected below rest on this order, so the test stops here if it
    // differs.
    ASSERT_EQ(tareas->item(1)->text(), QStringLiteral("Borrar disco"));
    tareas->setFocus();
    // fila is the current row expected after the key. B goes to 1, then to 6 ("bajar servidor",
    // lower case), then wraps to 1; M goes to 7 and stays there when pressed again, as no other
    // task begins with it.
    struct Paso {
        Qt::Key tecla;
        int fila;
    };
    // "Instalación" is row 0; a letter with nothing to find leaves the row.
    for (const Paso& p : {Paso{Qt::Key_B, 1}, Paso{Qt::Key_B, 6}, Paso{Qt::Key_B, 1}, Paso{Qt::Key_M, 7},
                          Paso{Qt::Key_M, 7}, Paso{Qt::Key_Z, 7}}) {
        SCOPED_TRACE(static_cast<int>(p.tecla));
        QTest::keyClick(tareas, p.tecla);
        EXPECT_EQ(tareas->currentRow(), p.fila);
    }
    EXPECT_EQ(tareas->item(7)->background().color(), QColor(0, 255, 0));
    // The arrows still move the row, and the last match is the window's, for the next letter.
    QTest::keyClick(tareas, Qt::Key_Up);
    EXPECT_EQ(tareas->currentRow(), 6);
    EXPECT_EQ(FrmTimerTareasEstado::instance().UltimaFilaBuscada, 7);
    EXPECT_EQ(t->texto(F::IdTarea), QString());  // moving is not choosing
}

TEST_F(CargaRapidaTest, ElEstadoSeEligeConClicOEnter) {
    F* t = mostrada();
    // Row 1 reads "   1 - Pendiente", but the field receives the bare code "1" and the label the
    // description alone.
    clic(t->MSFlexGrid1, 1);
    EXPECT_EQ(t->texto(F::CodigoEstado) + "|" + t->lblEstado->text(), QStringLiteral("1|Pendiente"));
    t->MSFlexGrid1->setFocus();
    QTest::keyClick(t->MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(t->texto(F::CodigoEstado), QStringLiteral("1"));  // moving is not choosing
    QTest::keyClick(t->MSFlexGrid1, Qt::Key_Return);
    EXPECT_EQ(t->texto(F::CodigoEstado) + "|" + t->lblEstado->text(), QStringLiteral("9|Terminada"));
    EXPECT_TRUE(F::cargada());  // Enter picks; it does not close the window
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(CargaRapidaTest, CambiaEstadoYGrabaGuardaSoloConTodosLosCamposValidos) {
    // State 2 is added because option 2 needs it to exist; state 10 is left out on purpose, so
    // that option 0 is rejected.
    seed(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES ('   2', 'Asignada', 'P')"));
    // estadoAntes is put in the field before the call; estadoGrabado is the state expected in the
    // table, padded to four characters as the codes are stored there.
    struct Caso {
        const char* titulo;
        int opcion;
        QString estadoAntes;
        QString cuenta;
        const char* mensaje;  // the rejection; nullptr: saved
        QString estadoGrabado;
    };
    // Options 1 and 2 set the state of the same number and option 0 sets 10. Option 5 sets none,
    // so the 9 already in the field is the one saved.
    const std::vector<Caso> casos = {
        {"opción 1", 1, "5", "0001", nullptr, "   1"},
        {"opción 2", 2, "5", "0001", nullptr, "   2"},
        {"opción 0: el estado 10 no existe", 0, "5", "0001", "El codigo de estado ingresado es inexistente.", {}},
        {"otra opción deja el estado del campo", 5, "9", "0001", nullptr, "   9"},
        {"una cuenta inexistente no se graba", 1, "5", "9999", "La cuenta ingresada es inexistente.", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // A new window for each case keeps the fields of the previous one, above all of a rejected
        // one, from leaking in.
        F::descargar();
        F* t = nuevaOrden();
        t->setTexto(F::Cuenta, c.cuenta);
        t->setTexto(F::IdTarea, QStringLiteral("3"));
        t->setTexto(F::CodigoEstado, c.estadoAntes);
        t->TxtDescTarea->setText(QStringLiteral("Cambio de router"));
        // Earlier cases leave their saved rows behind, so the checks compare with counts taken
        // just before the call instead of fixed numbers.
        const int lineas = cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS");
        const size_t cuadros = answers.shown().size();
        // The answer has to be queued before the call, because the box opens inside it. It is
        // queued only where a rejection is expected.
        if (c.mensaje) answers.answer(Dialogs::OK);
        t->CambiaEstadoYGraba(c.opcion);
        if (c.mensaje) {
            ASSERT_EQ(answers.shown().size(), cuadros + 1);
            EXPECT_EQ(answers.last().text, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), lineas);
            continue;
        }
        EXPECT_EQ(answers.shown().size(), cuadros);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), lineas + 1);
        // MAX(ID) finds the task just saved and the highest NROMOV its latest status, so one value
        // proves that the description and the state were both written.
        EXPECT_EQ(valor("SELECT t.DESCRIPCION || '|' || s.IDESTADO FROM V_MV_CPTETAREAS t JOIN V_MV_STATUS s ON "
                        "s.IDCOMPROBANTE = t.IDCOMPROBANTE WHERE t.ID = (SELECT MAX(ID) FROM V_MV_CPTETAREAS) "
                        "ORDER BY s.NROMOV DESC LIMIT 1"),
                  QStringLiteral("Cambio de router|") + c.estadoGrabado);
    }
}

TEST_F(CargaRapidaTest, CalculaProximoMantenimientoSinCamposDeMantenimientoPideLaFecha) {
    // The task window has none of the maintenance fields: the calculation can only ask for the
    // date, and changes nothing.
    F* t = F::instance();
    // One answer is queued for the message that CalculaProximoMantenimiento shows when it has no
    // date to start from.
    answers.answer(Dialogs::OK);
    t->CalculaProximoMantenimiento();
    EXPECT_EQ(answers.last().text, QStringLiteral("debe informar la fecha de la ultima visita, o fecha inicial"));
    EXPECT_EQ(answers.last().title, QStringLiteral("Atencion"));
}

}  // namespace
