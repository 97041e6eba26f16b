// A save in its turn for the database whose wait is ended from outside, as a quit ends every
// event loop of the program: it gives the turn up, writes nothing, ever, and says so with
// "Reintentar".
#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "dataaccess/DataAccess.h"
#include "dataaccess/WriteTurn.h"
#include "dialogs/Dialogs.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/TestDatabase.h"
#include "windows/SaveInTurn.h"
#include "windows/WriteWait.h"

namespace {

class SaveInTurnTest : public DatabaseTest {};

TEST_F(SaveInTurnTest, UnaEsperaTerminadaDesdeAfueraNoGrabaNadaYLoDiceConReintentar) {
    seed(QStringLiteral("CREATE TABLE PRUEBA_TURNO (N INT)"));
    struct Caso {
        const char* titulo;
        bool conVentana;
        int respuesta;  // to the box that says nothing was written
        int filas;      // once the lock is let go and the loop has turned
    };
    const Caso casos[] = {
        {"con su ventana, Cancelar: se levanta la falla ya dicha", true, Dialogs::Cancel, 0},
        {"sin ventana alguna: igual", false, Dialogs::Cancel, 0},
        {"Reintentar con la base libre: se graba una vez", true, Dialogs::Retry, 1},
    };
    QWidget ventana;
    ventana.resize(400, 300);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // Hidden, it is no active window for a save without one to wait on.
        ventana.setVisible(c.conVentana);
        seed(QStringLiteral("DELETE FROM PRUEBA_TURNO"));
        answers.reset();
        answers.answer(c.respuesta);
        OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
        ASSERT_TRUE(otro.tomar());
        int escrituras = 0;
        bool esperaba = false;
        std::optional<ErrorInfo> falla;
        // The save, from the program's event loop, as a window's command runs.
        QTimer::singleShot(0, [&] {
            try {
                SaveInTurn(c.conVentana ? &ventana : nullptr, db, [&] {
                    ++escrituras;
                    db.Run(QStringLiteral("INSERT INTO PRUEBA_TURNO (N) VALUES (1)"));
                });
            } catch (const TurnGivenUp& f) {
                falla = f.info();
            }
        });
        // Ends every loop of the program while the save waits, as the mailbox's "Salir" does; the
        // other program lets the lock go at once, before the box is answered.
        QTimer::singleShot(50, [&] {
            esperaba = SavesUnderWay() == 1 && (!c.conVentana || esperaDeEscritura(&ventana) != nullptr);
            QCoreApplication::exit(0);
            EXPECT_TRUE(otro.soltar());
        });
        QApplication::exec();
        EXPECT_TRUE(esperaba);
        // A turn given up stays given up: nothing writes behind the caller's back later.
        EXPECT_TRUE(elBucleAtiende());
        EXPECT_EQ(SavesUnderWay(), 0);
        EXPECT_EQ(escrituras, c.filas);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_TURNO")).toInt(), c.filas);
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_TRUE(answers.last().text.contains("no se grabó nada")) << answers.last().text.toStdString();
        EXPECT_TRUE(answers.last().text.contains("Reintentar")) << answers.last().text.toStdString();
        EXPECT_EQ(answers.last().style & 0xF, Dialogs::RetryCancel);
        EXPECT_EQ(falla.has_value(), c.filas == 0);
        if (falla) {
            EXPECT_TRUE(falla->told);
            EXPECT_TRUE(falla->description.contains("no se grabó nada")) << falla->description.toStdString();
        }
        EXPECT_TRUE(WriteWait::waitingNow().isEmpty());
    }
}

}  // namespace
