// The mailbox's list holds still under the user while rows an intake stored come in: a tick or a
// click made on the row the user saw lands on that row; a finished row leaves the list; the
// preview shows the chosen row after "Cargar" and a layout switch, and "Responder" answers it.
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "core/Registro.h"
#include "fixtures/Espera.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/RespuestaMensaje.h"
#include "mailbox/lista/ModeloMensajes.h"

namespace {

// Where a person sees and clicks the rows of the list.
struct FilasVistas {
    static int fila(FrmHistorico* w, const char* uidl) {
        for (int i = 0; i < w->modelo().filas(); ++i)
            if (w->modelo().fila(i).uidl() == uidl) return i;
        return -1;
    }
    static QRect rect(FrmHistorico* w, const char* uidl, int columna = ModeloMensajes::ColAsunto) {
        return w->LstTareas->visualRect(w->modelo().index(fila(w, uidl), columna));
    }
    // The row's tick box, as the view's delegate places it.
    static QPoint casilla(FrmHistorico* w, const char* uidl) {
        struct Delegado : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        } delegado;
        QStyleOptionViewItem o;
        o.initFrom(w->LstTareas);
        o.widget = w->LstTareas;
        o.rect = rect(w, uidl, ModeloMensajes::ColID);
        delegado.initStyleOption(&o, w->modelo().index(fila(w, uidl), ModeloMensajes::ColID));
        return w->LstTareas->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w->LstTareas).center();
    }
    static void clic(FrmHistorico* w, const QPoint& donde) {
        QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, donde);
    }
    static QStringList claves(FrmHistorico* w) {
        QStringList r;
        for (int i = 0; i < w->modelo().filas(); ++i) r << QString::fromUtf8(w->modelo().fila(i).uidl());
        return r;
    }
};

class ListaQuietaTest : public VentanaBuzonTest {
protected:
    // The mailbox opened on the received mail of every account.
    // Unread received messages, newest first, a minute apart from `hora`:59 down.
    void recibidos(const QStringList& claves, const QString& dia, int hora) {
        int minuto = 59;
        for (const QString& c : claves)
            seed(QStringLiteral(
                     "INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, Mensaje, CuentaEmail, Tipo, FechaHora, Leido, "
                     "Status) VALUES ('%1', 'cliente@x', 'asunto %1', 'cuerpo de %1', 'v@x', 'R', '%2 %3:%4:00', "
                     "0, 'TXT')")
                     .arg(c, dia)
                     .arg(hora, 2, 10, QLatin1Char('0'))
                     .arg(minuto--, 2, 10, QLatin1Char('0')));
    }
    // Messages an intake stored while the user looked at the list, taken by the window as after
    // an intake.
    void llegan(FrmHistorico* w, const QStringList& claves) {
        recibidos(claves, QStringLiteral("2024-06-10"), 14);
        w->recargarSinMover();
    }
    QString estado(const char* uidl) {
        return scalar(QStringLiteral("SELECT CONCAT(IFNULL(Estado, '-'), '/', IFNULL(Leido, 0)) FROM V_MA_EMAILMOV "
                                     "WHERE UIDL = '%1'")
                          .arg(QString::fromLatin1(uidl)))
            .toString();
    }
    void disenoDividido(FrmHistorico* w, bool dividido) {
        w->Toolbar2->findChild<QAction*>(dividido ? QStringLiteral("Toolbar2_2") : QStringLiteral("Toolbar2_1"))
            ->trigger();
    }
};

TEST_F(ListaQuietaTest, UnTildeOUnClicTrasLlegarMensajesDaEnLaFilaQueElUsuarioVio) {
    struct Caso {
        const char* titulo;
        int filas;          // the list before the intake
        int arriba;         // the row scrolled to the top
        const char* vista;  // the row the user means
        bool tilde;         // a tick, else a click on the row
    };
    const std::vector<Caso> casos = {
        {"lista corta, sin lugar para correrse: el tilde va a la fila vista", 3, 0, "v1", true},
        {"lista corta: el clic elige la fila vista y la vista previa la muestra", 3, 0, "v2", false},
        {"lista larga corrida: la fila bajo el puntero no se mueve", 50, 20, "v25", true},
    };
    FrmHistorico* w = nullptr;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        seed("DELETE FROM V_MA_EMAILMOV");
        QStringList claves;
        for (int i = 0; i < c.filas; ++i) claves << QStringLiteral("v%1").arg(i);
        recibidos(claves, QStringLiteral("2024-06-09"), 10);
        if (!w) {
            w = buzon();
            disenoDividido(w, true);
        } else {
            w->CmdCargar->click();
        }
        ASSERT_EQ(w->modelo().filas(), c.filas);
        w->LstTareas->scrollTo(w->modelo().index(c.arriba, 0), QAbstractItemView::PositionAtTop);
        const QPoint donde = c.tilde ? FilasVistas::casilla(w, c.vista) : FilasVistas::rect(w, c.vista).center();
        const int y = FilasVistas::rect(w, c.vista).top();
        QCursor::setPos(w->LstTareas->viewport()->mapToGlobal(donde));

        const QStringList nuevas = {QStringLiteral("n1-%1").arg(c.filas), QStringLiteral("n2-%1").arg(c.filas)};
        llegan(w, nuevas);
        ASSERT_EQ(w->modelo().filas(), c.filas + 2);
        EXPECT_EQ(FilasVistas::claves(w).mid(0, 2), QStringList({nuevas[0], nuevas[1]})) << "the newest first";
        if (c.filas > 20) {
            EXPECT_EQ(FilasVistas::rect(w, c.vista).top(), y) << "the list scrolled under the new rows";
        }

        FilasVistas::clic(w, donde);
        for (const QString& n : nuevas)
            EXPECT_EQ(estado(n.toLatin1().constData()), QStringLiteral("-/0")) << n.toStdString();
        if (c.tilde) {
            EXPECT_EQ(estado(c.vista), QStringLiteral("FINALIZADO/1"));
            // The finished row leaves the list; nothing is chosen any more.
            EXPECT_TRUE(esperarQue([&] { return FilasVistas::fila(w, c.vista) < 0; }));
            EXPECT_EQ(w->modelo().filas(), c.filas + 1);
            EXPECT_TRUE(w->uidlElegido().isEmpty());
            EXPECT_TRUE(w->LblUID->text().isEmpty());
        } else {
            EXPECT_EQ(w->uidlElegido(), QString::fromLatin1(c.vista));
            EXPECT_EQ(estado(c.vista), QStringLiteral("-/1")) << "read in the preview";
            EXPECT_EQ(w->LblUID->text(), QString::fromLatin1(c.vista));
            EXPECT_EQ(w->LblAsunto->text(), QStringLiteral("asunto ") + QString::fromLatin1(c.vista));
        }
    }
}

TEST_F(ListaQuietaTest, TrasCargarYCambiarDeDisenoLaVistaPreviaYResponderVanALaFilaElegida) {
    recibidos({QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}, QStringLiteral("2024-06-09"), 10);
    QStringList respondidas;
    Registro::registrar(Registro::Redactor{[&](const Registro::PedidoRedaccion& p) -> QWidget* {
        respondidas << p.uidl;
        return nullptr;
    }});
    FrmHistorico* w = buzon();
    const auto responder = [&](const char* esperada) {
        const qsizetype antes = respondidas.size();
        w->CmdResponder->click();
        ASSERT_TRUE(esperarQue([&] { return respondidas.size() > antes; }, 20000));
        EXPECT_EQ(respondidas.last(), QString::fromLatin1(esperada));
    };
    disenoDividido(w, true);
    FilasVistas::clic(w, FilasVistas::rect(w, "a1").center());
    EXPECT_EQ(w->LblUID->text(), QStringLiteral("a1"));

    // Chosen in the normal layout, where no preview shows: the preview that comes into view
    // shows it, and "Responder" answers it.
    disenoDividido(w, false);
    FilasVistas::clic(w, FilasVistas::rect(w, "a2").center());
    disenoDividido(w, true);
    EXPECT_EQ(w->LblUID->text(), QStringLiteral("a2"));
    EXPECT_EQ(w->LblAsunto->text(), QStringLiteral("asunto a2"));
    responder("a2");

    // "Cargar": the chosen row is chosen still, the preview on it.
    w->CmdCargar->click();
    ASSERT_GE(FilasVistas::fila(w, "a2"), 0);
    EXPECT_EQ(w->LstTareas->currentIndex().row(), FilasVistas::fila(w, "a2"));
    EXPECT_EQ(w->LblUID->text(), QStringLiteral("a2"));
    responder("a2");

    // Finished elsewhere: the next load no longer lists it; nothing is chosen, the preview is
    // empty and "Responder" says so.
    seed("UPDATE V_MA_EMAILMOV SET Estado = 'FINALIZADO' WHERE UIDL = 'a2'");
    w->CmdCargar->click();
    EXPECT_EQ(FilasVistas::claves(w), QStringList({"a1", "a3"}));
    EXPECT_FALSE(w->LstTareas->currentIndex().isValid());
    EXPECT_TRUE(w->LblUID->text().isEmpty());
    EXPECT_TRUE(w->LblAsunto->text().isEmpty());
    EXPECT_FALSE(w->cmdView->isEnabled());
    answers.answer(Dialogs::OK);
    const qsizetype antes = respondidas.size();
    w->CmdResponder->click();
    EXPECT_EQ(answers.last().text, RespuestaMensaje::kFaltaDe);
    EXPECT_EQ(respondidas.size(), antes);
}

// A tick during a real intake: the operator's read from the IMAP server stores a new message
// and the list takes it while the user aims at a row seen before.
class IngresoListaTest : public CorreoEntranteTest {};

TEST_F(IngresoListaTest, UnTildeTrasLaLecturaDelServidorFinalizaLaFilaVista) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Asunto, CuentaEmail, Tipo, FechaHora, Leido) VALUES"
                       " ('vieja1', 'a@x', 'uno', 'ventas@empresa.com.ar', 'R', '2024-06-09 10:00:00', 0),"
                       " ('vieja2', 'b@x', 'dos', 'ventas@empresa.com.ar', 'R', '2024-06-09 09:00:00', 0)"));
    server.deliver(QStringLiteral("ventas"),
                   QByteArrayLiteral("From: c@cliente.com.ar\r\nSubject: recien llegado\r\nDate: Mon, 10 Jun 2024 "
                                     "14:00:00 -0300\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(14, 0)));
    Costuras::instance().alDescargarBuzon = [] {};
    FrmHistoricoEstado::instance().reiniciar();
    QPointer<FrmHistorico> w = FrmHistorico::instance();
    w->ingreso().setDirAdjuntos(raiz());
    w->setWindowState(Qt::WindowNoState);
    w->resize(1400, 900);
    w->show();
    w->OptRecibidos->click();
    w->CmdCargar->click();
    ASSERT_EQ(FilasVistas::claves(w), QStringList({"vieja1", "vieja2"}));
    const QPoint tilde = FilasVistas::casilla(w, "vieja1");

    w->CmbCuentas->setEditText(kVentas);
    w->cmdConnect->click();
    EXPECT_TRUE(esperarQue([&] { return !w->ingresoEnCurso() && !w->cargando(); }, 60000));
    ASSERT_EQ(w->modelo().filas(), 3);
    const QString nueva = QString::fromUtf8(w->modelo().fila(0).uidl());
    EXPECT_EQ(w->modelo().texto(0, ModeloMensajes::ColAsunto), QStringLiteral("recien llegado"));

    FilasVistas::clic(w, tilde);
    EXPECT_EQ(scalar("SELECT IFNULL(Estado, '-') FROM V_MA_EMAILMOV WHERE UIDL = 'vieja1'").toString(),
              QStringLiteral("FINALIZADO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(IFNULL(Estado, '-'), '/', IFNULL(Leido, 0)) FROM V_MA_EMAILMOV "
                                    "WHERE UIDL = '%1'")
                         .arg(nueva))
                  .toString(),
              QStringLiteral("-/0"));
    EXPECT_TRUE(esperarQue([&] { return FilasVistas::claves(w) == QStringList({nueva, QStringLiteral("vieja2")}); }));
    delete w.data();
    Costuras::instance().alDescargarBuzon = nullptr;
}

}  // namespace
