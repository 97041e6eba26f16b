// Closing the mailbox, which ends the program, also while an intake runs.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "core/Costuras.h"
#include "dataaccess/KeptWrites.h"
#include "dialogs/Dialogs.h"
#include "mail_send/EnviosEnCurso.h"
#include "mailbox/FrmHistorico.h"
#include "windows/SaveInTurn.h"
#include "windows/WriteWait.h"

namespace {

// The windows a person sees as windows: popups, tooltips and hidden helpers are none.
bool esVentanaVisible(const QWidget* w) {
    const Qt::WindowType tipo = w->windowType();
    return w->isVisible() && (tipo == Qt::Window || tipo == Qt::Dialog || tipo == Qt::Sheet);
}

}  // namespace

void FrmHistorico::closeEvent(QCloseEvent* event) {
    if (ingresoEnCurso()) {
        // The intake stops within a second or two, wherever it waits (its waits for the server
        // look at the stop that often); what it committed stays, the rest waits on the server.
        // The window closes then, so it never goes under its intake.
        event->ignore();
        cerrarAlTerminar();
        LblStatus->setText(QStringLiteral("Saliendo: se detiene la lectura del correo..."));
        progreso_.cancelar();
        estacion_.detener();
        lectura_.detener();
        return;
    }
    // A send under way is the user's too: never cut without a word.
    if (EnviosEnCurso::instance().cuantos() > 0) {
        if (!salirConEnvios()) {
            event->ignore();
            return;
        }
    }
    // Commands still waiting for another workstation's write are the user's: leaving drops them,
    // so it is asked first, naming them, and so are the saves windows wait to write (named by
    // their window's title).
    QStringList ajenas;
    for (const WriteWait* espera : WriteWait::waitingNow())
        if (espera != escrituras_.linea())
            ajenas << QStringLiteral("grabar en «%1»").arg(espera->window()->windowTitle());
    if (escrituras_.esperando() || !ajenas.isEmpty()) {
        const QStringList pendientes = escrituras_.pendientes() + ajenas;
        const QString cuales = pendientes.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (") + pendientes.join(QStringLiteral("; ")) + QLatin1Char(')');
        if (Dialogs::MsgBox(QStringLiteral("Hay órdenes esperando a la base de datos para grabarse%1: si sale, no se "
                                           "graban.\n\n¿Sale del programa?")
                                .arg(cuales),
                            Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2,
                            QStringLiteral("Salir")) != Dialogs::Yes) {
            event->ignore();
            return;
        }
    }
    // A window's waiting save is given up, never cut: the program ends once each window has said
    // what it did not save (and the person may have tried it again).
    if (!ajenas.isEmpty()) {
        event->ignore();
        LblStatus->setText(QStringLiteral("Saliendo: las ventanas que esperaban para grabar dicen qué no grabaron..."));
        GiveUpWaitingWrites(this, [this] { close(); });
        return;
    }
    event->accept();
    Form_Unload();
}

void FrmHistorico::cerrarAlTerminar() {
    if (cerrando_) return;
    cerrando_ = true;
    abiertasAlCerrar_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && esVentanaVisible(w)) abiertasAlCerrar_.append(w);
}

bool FrmHistorico::abiertaDespuesDeSalir() const {
    const QList<QWidget*> ventanas = QApplication::topLevelWidgets();
    return std::any_of(ventanas.begin(), ventanas.end(), [this](QWidget* w) {
        return w != this && esVentanaVisible(w) && !abiertasAlCerrar_.contains(w);
    });
}

bool FrmHistorico::salirConEnvios() {
    EnviosEnCurso& envios = EnviosEnCurso::instance();
    const int respuesta = Dialogs::MsgBox(
        QStringLiteral("Se está enviando %1.\n\n¿Espera a que termine para salir?\n\nSí: el programa sale cuando "
                       "termine. No: sale ahora; lo que el servidor todavía no recibió no se envía, y lo que ya "
                       "recibió se registra.")
            .arg(envios.nombres().join(QStringLiteral("; "))),
        Dialogs::YesNoCancel | Dialogs::Question, QStringLiteral("Salir"));
    if (respuesta == Dialogs::Yes) {
        // Like a close during an intake: the window goes once the sends are over and no box is
        // open (alTerminarIngreso).
        cerrarAlTerminar();
        alCambiarEnvios();
        return false;
    }
    if (respuesta != Dialogs::No) return false;
    // What is known of each is told before the program goes; a record the database has not
    // taken is kept for the next start (Form_Unload says so).
    const QStringList sabido = envios.cortarTodos();
    if (!sabido.isEmpty())
        Dialogs::MsgBox(QStringLiteral("Al salir:\n- ") + sabido.join(QStringLiteral("\n- ")), Dialogs::Exclamation,
                        QStringLiteral("Salir"));
    return true;
}

void FrmHistorico::alCambiarEnvios() {
    const QString linea = EnviosEnCurso::instance().linea();
    if (!linea.isEmpty()) {
        lineaEnvios_ = cerrando_ ? QStringLiteral("Saliendo al terminar: ") + linea : linea;
        LblStatus->setText(lineaEnvios_);
        return;
    }
    if (!lineaEnvios_.isEmpty() && LblStatus->text() == lineaEnvios_) LblStatus->clear();
    lineaEnvios_.clear();
    // Later: the send that just ended may still show its box.
    if (cerrando_) QTimer::singleShot(0, this, &FrmHistorico::alTerminarIngreso);
}

void FrmHistorico::alTerminarIngreso() {
    if (!cerrando_ || ingresoEnCurso() || EnviosEnCurso::instance().cuantos() > 0) return;
    // A box or a modal window open now runs a loop of its own: ending the program inside it would
    // let its caller go on with an answer nobody gave. The close is looked at again once it is
    // gone (Qt tells no end of a modal loop, hence the timer).
    if (Dialogs::boxOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        esperaModal_.start();
        return;
    }
    // What the user opened while the close waited is the user's: it is not ended without asking,
    // as the close was asked before it was there. The windows open at the close go with it, as
    // with any close.
    if (abiertaDespuesDeSalir() &&
        Dialogs::MsgBox(
            QStringLiteral("La lectura del correo ya se detuvo. Después de pedir la salida se abrieron otras "
                           "ventanas: al salir se cierran sin guardar lo que tengan.\n\n¿Sale del programa?"),
            Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2, QStringLiteral("Salir")) != Dialogs::Yes) {
        cerrando_ = false;
        abiertasAlCerrar_.clear();
        LblStatus->setText(QStringLiteral("Salida cancelada: el programa sigue abierto."));
        return;
    }
    close();
}

void FrmHistorico::Form_Unload() {
    if (descargada_) return;
    descargada_ = true;
    // What sent mail the database has not taken yet gets one more try; what still waits is said
    // once, the try over and no write held, each by its recipient and subject: what is in its
    // file is written by the next run, what could not be kept is lost with the program.
    const KeptWrites::Left quedan = KeptWrites::instance().tryAtExit();
    const auto lista = [](const QStringList& l) { return QStringLiteral("\n- ") + l.join(QStringLiteral("\n- ")); };
    QStringList partes;
    if (!quedan.inFiles.isEmpty())
        partes << QStringLiteral(
                      "Estos mensajes enviados todavía no quedaron grabados en la base de datos; se "
                      "grabarán cuando el programa vuelva a iniciarse:") +
                      lista(quedan.inFiles);
    if (!quedan.lost.isEmpty())
        partes << QStringLiteral(
                      "Estos mensajes se enviaron, pero no quedaron grabados en la base de datos ni se "
                      "pudieron guardar para grabarlos después: no quedarán en el historial:") +
                      lista(quedan.lost);
    if (!partes.isEmpty())
        Dialogs::MsgBox(partes.join(QStringLiteral("\n\n")), Dialogs::Exclamation, QStringLiteral("Salir"));
    liberar(this);
    // Every event loop of the program ends, those of boxes and windows still open too.
    if (const auto& f = Costuras::instance().alDescargarBuzon)
        f();
    else
        QCoreApplication::exit(0);
}
