// The column chooser: its text rules as tables, and the window reached from the data sheet's
// "Columnas" button, driven as a person drives it; the choice shown, stored and read back.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "datasheet/DataSheetWindow.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "grid/EleccionColumnas.h"
#include "grid/FrmCampos.h"
#include "grid/KvDbGrid.h"
#include "grid/frmPlanillaDatos.h"

namespace {

using namespace EleccionColumnas;

QString mostrar(const std::vector<Entrada>& lista) {
    QStringList t;
    for (const Entrada& e : lista) t << (e.marcada ? "+" : "-") + e.texto;
    return t.join(' ');
}

TEST(EleccionColumnasTest, ListaAlAbrir) {
    struct Caso {
        const char *campos, *sel, *ordinal, *lista, *clave;
    } casos[] = {
        {"[a]|[b]|[d]|K|", "", "", "-a -b -d", "K"},
        // The previous choice first, ticked and in its order; the rest in query order.
        {"[a]|[b]|[c]|[d]|K|", "[c], [a], K", "1|2|", "+c +a -b -d", "K"},
        {"[a]|[b]|[c]|[d]|K|", "[a],[d], K", "1|2|", "+a +d -b -c", "K"},
        // Without the positions' final "|" the last one still counts.
        {"[a]|[b]|K|", "[b], K", "1", "+b -a", "K"},
    };
    for (const Caso& c : casos) {
        QString clave;
        const auto lista = ListaInicial(c.campos, c.sel, c.ordinal, clave);
        EXPECT_EQ(clave, c.clave) << c.sel;
        EXPECT_EQ(mostrar(lista), c.lista) << c.sel;
    }
}

TEST(EleccionColumnasTest, AplicarYLaClaveAlFinal) {
    const Aplicado a = Aplicar({{"a", true}, {"b", false}, {"c", true}}, "K");
    EXPECT_EQ(a.gCamposSel, "[a], [c], [K]");
    EXPECT_EQ(a.gOrdinalSel, "1|3|");
    EXPECT_EQ(a.gCamposOrden, "[a], [b], [c], [K]");
    const Aplicado nada = Aplicar({{"a", false}, {"b", false}}, "K");
    EXPECT_EQ(nada.gCamposSel, "");
    EXPECT_EQ(nada.gOrdinalSel, "");
    EXPECT_EQ(nada.gCamposOrden, "[a], [b], [K]");

    // The key goes last by its name, wherever the query lists it ("ID" when none is given).
    const struct {
        const char *lista, *clave, *campos;
    } listas[] = {
        {"[a], [b],[d], K", "K", "[a]|[b]|[d]|K|"},
        {"[ID], [Nombre],[Fecha]", "", "[Nombre]|[Fecha]|ID|"},
        {"[id], [Nombre], [Nota]", "ID", "[Nombre]|[Nota]|ID|"},
        {"[Nombre], ID", "", "[Nombre]|ID|"},
    };
    for (const auto& l : listas) EXPECT_EQ(CamposParaElegir(l.lista, l.clave), l.campos) << l.lista;
}

TEST(EleccionColumnasTest, SeleccionDesdeLaSonda) {
    struct Caso {
        std::vector<CampoSonda> sonda;
        const char *clave, *camposSel, *lista;
    } casos[] = {
        {{{"a", 202}, {"d", 135}, {"ID", 3}}, "", "[a], CONVERT(NVARCHAR,[d],103) AS [d], ID", "[a],[d], ID"},
        {{{"d", 135}, {"b", 202}, {"K", 3}}, "K", " CONVERT(NVARCHAR,[d],103) AS [d], [b], K", "[d], [b], K"},
        // "*": the key is wherever the table has it, and the table's last column stays.
        {{{"ID", 3}, {"Nombre", 202}, {"Nota", 202}}, "ID", "[Nombre], [Nota], ID", "[Nombre], [Nota], ID"},
        // A probe with the key alone.
        {{{"ID", 3}}, "", "ID", "ID"},
    };
    for (const Caso& c : casos) {
        const Eleccion e = ArmarEleccion(c.sonda, c.clave, 103);
        EXPECT_EQ(e.CamposSel, c.camposSel);
        EXPECT_EQ(e.ListaCamposSel, c.lista);
    }
}

class ElegirColumnasTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(QStringLiteral("CREATE TABLE MOVS (ID INTEGER PRIMARY KEY, Nombre NVARCHAR(50) COLLATE SQLSERVER, "
                            "Importe DECIMAL(14,2), Fecha DATETIME, Nota NVARCHAR(20) COLLATE SQLSERVER)"));
        Transaction guard(db);
        for (int i = 1; i <= 12; ++i)
            db.Run(QStringLiteral("INSERT INTO MOVS VALUES (?, ?, ?, ?, ?)"),
                   {i, QStringLiteral("Cliente %1").arg(i), i * 2.5, QDateTime(QDate(2026, 3, i), QTime(0, 0)),
                    QStringLiteral("nota %1").arg(i)});
        guard.commit();
        RegistrarGrid();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPlanillaDatos*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataSheetWindow::RegistrarPlanilla({});
        SesionDatabaseTest::TearDown();
    }

    // The data sheet as an editor's PLANILLA opens it.
    KvDbGrid* abrirPlanilla(const QString& sql) {
        const QWidgetList antes = QApplication::topLevelWidgets();
        DataSheetWindow::Show(sql, sesion.ConexionPrincipal(), QStringLiteral("Movimientos"));
        frmPlanillaDatos* hoja = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmPlanillaDatos*>(top); d && !antes.contains(top)) hoja = d;
        return hoja ? hoja->KvDbGridUDB1 : nullptr;
    }

    // Clicks "Columnas" and works the chooser while it is shown; the chooser must be gone after.
    void elegir(KvDbGrid* g, const std::function<void(FrmCampos*)>& trabajo) {
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<FrmCampos*>(QApplication::activeModalWidget());
            if (!w) {
                ADD_FAILURE() << "no se mostró el elegidor de columnas";
                return;
            }
            visto = true;
            trabajo(w);
            if (w->isVisible()) {
                ADD_FAILURE() << "el elegidor quedó abierto";
                w->reject();
            }
        });
        QTest::mouseClick(g->cmdColumnas, Qt::LeftButton);
        EXPECT_TRUE(visto);
    }

    static QString lista(FrmCampos* w) {
        QStringList t;
        for (int i = 0; i < w->LstLista->count(); ++i)
            t << (w->LstLista->item(i)->checkState() == Qt::Checked ? "+" : "-") + w->LstLista->item(i)->text();
        return t.join(' ');
    }
    // Selects the entry with a click, as a person does before ticking or moving it.
    static void seleccionar(FrmCampos* w, const QString& texto) {
        const auto items = w->LstLista->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texto.toStdString();
        const QRect r = w->LstLista->visualItemRect(items.first());
        QTest::mouseClick(w->LstLista->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(w->LstLista->currentItem(), items.first());
    }
    static void marcar(FrmCampos* w, const QString& texto) {
        seleccionar(w, texto);
        QTest::keyClick(w->LstLista, Qt::Key_Space);
    }
    static QStringList titulos(KvDbGrid* g) {
        QStringList t;
        for (int c = 1; c < g->MsFlexGrid->Cols(); ++c) t << g->MsFlexGrid->TextMatrix(0, c);
        return t;
    }
};

TEST_F(ElegirColumnasTest, ElegirOrdenarGuardarYLeerDeNuevo) {
    KvDbGrid* g = abrirPlanilla(QStringLiteral("SELECT * FROM MOVS"));
    ASSERT_NE(g, nullptr);
    ASSERT_FALSE(g->cmdColumnas->isHidden());
    EXPECT_EQ(titulos(g), QStringList({"ID", "Nombre", "Importe", "Fecha", "Nota"}));

    elegir(g, [&](FrmCampos* w) {
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(w->lblTitulo->text(), "Seleccionar Columnas");
        // The key never shows; the table's last column does.
        EXPECT_EQ(lista(w), "-Nombre -Importe -Fecha -Nota");
        marcar(w, "Nota");
        marcar(w, "Fecha");
        EXPECT_EQ(lista(w), "-Nombre -Importe +Fecha +Nota");
        seleccionar(w, "Fecha");
        QTest::mouseClick(w->ImgSube, Qt::LeftButton);
        QTest::mouseClick(w->ImgSube, Qt::LeftButton);
        QTest::mouseClick(w->ImgSube, Qt::LeftButton);  // already first: stays
        // A moved entry comes unticked.
        EXPECT_EQ(lista(w), "-Fecha -Nombre -Importe +Nota");
        marcar(w, "Fecha");
        QTest::mouseClick(w->CmdAplica, Qt::LeftButton);
    });
    EXPECT_EQ(titulos(g), QStringList({"Fecha", "Nota", "ID"}));
    EXPECT_EQ(g->MsFlexGrid->TextMatrix(5, 1), "05/03/2026");
    EXPECT_EQ(g->OrdinalSel(), "1|4|");
    EXPECT_EQ(g->ListaCamposSel, "[Fecha], [Nota], ID");
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM")).toString(),
              "CONVERT(NVARCHAR|[Fecha]|103)AS[Fecha]|[Nota]|ID");
    QStringList busqueda;
    for (int i = 0; i < g->CboFiltroCampo->count(); ++i) busqueda << g->CboFiltroCampo->itemText(i);
    EXPECT_EQ(busqueda, QStringList({"Todos", "Fecha", "Nota"}));

    // The date column is known by its name after the choice moved it.
    g->CboFiltroCampo->setCurrentText(QStringLiteral("Fecha"));
    g->txtBuscar->setText(QStringLiteral("07/03/2026"));
    QTest::keyClick(g->txtBuscar, Qt::Key_Return);
    EXPECT_EQ(g->TotalRegistros, 1);
    EXPECT_EQ(g->MsFlexGrid->TextMatrix(1, 3), "7");
    g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));

    // Opening again shows the choice first; closing changes and stores nothing.
    const QString sentencia = g->SentenciaPagina;
    const QString campos = g->CamposSel();
    elegir(g, [&](FrmCampos* w) {
        EXPECT_EQ(lista(w), "+Fecha +Nota -Nombre -Importe");
        marcar(w, "Nombre");
        EXPECT_EQ(w->ImgCancelar->toolTip(), "Cerrar");
        QTest::mouseClick(w->ImgCancelar, Qt::LeftButton);
    });
    EXPECT_EQ(g->CamposSel(), campos);
    EXPECT_EQ(g->SentenciaPagina, sentencia);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM")).toInt(), 1);

    // Another sheet over the same query reads the stored choice.
    KvDbGrid* otra = abrirPlanilla(QStringLiteral("SELECT *\nFROM MOVS"));
    ASSERT_NE(otra, nullptr);
    ASSERT_NE(otra, g);
    EXPECT_EQ(titulos(otra), QStringList({"Fecha", "Nota", "ID"}));
    EXPECT_EQ(otra->MsFlexGrid->TextMatrix(2, 1), "02/03/2026");
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ElegirColumnasTest, NadaMarcadoEligeTodasYTodosLasMarca) {
    KvDbGrid* g = abrirPlanilla(QStringLiteral("SELECT ID, Nombre, Nota FROM MOVS"));
    ASSERT_NE(g, nullptr);
    elegir(g, [&](FrmCampos* w) {
        marcar(w, "Nota");
        QTest::mouseClick(w->CmdAplica, Qt::LeftButton);
    });
    ASSERT_EQ(titulos(g), QStringList({"Nota", "ID"}));
    // Nothing ticked: every column of the table, its last one too, and the key last.
    elegir(g, [&](FrmCampos* w) {
        seleccionar(w, "Nota");
        QTest::keyClick(w->LstLista, Qt::Key_Space);
        QTest::mouseClick(w->CmdAplica, Qt::LeftButton);
    });
    EXPECT_EQ(titulos(g), QStringList({"Nombre", "Importe", "Fecha", "Nota", "ID"}));
    EXPECT_EQ(g->MsFlexGrid->TextMatrix(3, 3), "03/03/2026");
    // After choosing every column the chooser lists them all again, none ticked.
    elegir(g, [&](FrmCampos* w) {
        EXPECT_EQ(lista(w), "-Nombre -Nota");
        QTest::mouseClick(w->CmdAll, Qt::LeftButton);
    });
    EXPECT_EQ(titulos(g), QStringList({"Nombre", "Nota", "ID"}));
    EXPECT_EQ(g->OrdinalSel(), "1|2|");
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ElegirColumnasTest, UnaSondaFallidaConservaLaEleccionAnterior) {
    KvDbGrid* g = abrirPlanilla(QStringLiteral("SELECT ID, Nombre, Importe*2 AS Doble FROM MOVS"));
    ASSERT_NE(g, nullptr);
    elegir(g, [&](FrmCampos* w) {
        marcar(w, "Nombre");
        QTest::mouseClick(w->CmdAplica, Qt::LeftButton);
    });
    ASSERT_EQ(titulos(g), QStringList({"Nombre", "ID"}));
    const QString antes = g->CamposSel();
    // The alias is no column of the table: the probe fails and the previous choice stays.
    elegir(g, [&](FrmCampos* w) {
        EXPECT_EQ(lista(w), "+Nombre -Doble");
        marcar(w, "Doble");
        QTest::mouseClick(w->CmdAplica, Qt::LeftButton);
    });
    EXPECT_EQ(g->CamposSel(), antes);
    EXPECT_EQ(g->ListaCamposSel, "[Nombre], ID");
    EXPECT_EQ(titulos(g), QStringList({"Nombre", "ID"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM")).toString(), "[Nombre]|ID");
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
