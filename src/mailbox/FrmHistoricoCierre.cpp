// Closing the mailbox, which ends the program, also while an intake runs.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <algorithm>

#include "core/Costuras.h"
#include "dataaccess/KeptWrites.h"
#include "dialogs/Dialogs.h"
#include "mailbox/FrmHistorico.h"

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
        if (!cerrando_) {
            cerrando_ = true;
            abiertasAlCerrar_.clear();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != this && esVentanaVisible(w)) abiertasAlCerrar_.append(w);
        }
        LblStatus->setText(QStringLiteral("Saliendo: se detiene la lectura del correo..."));
        progreso_.cancelar();
        estacion_.detener();
        lectura_.detener();
        return;
    }
    // Commands still waiting for another workstation's write are the user's: leaving drops them,
    // so it is asked first, naming them.
    if (escrituras_.esperando()) {
        const QStringList pendientes = escrituras_.pendientes();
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
    event->accept();
    Form_Unload();
}

bool FrmHistorico::abiertaDespuesDeSalir() const {
    const QList<QWidget*> ventanas = QApplication::topLevelWidgets();
    return std::any_of(ventanas.begin(), ventanas.end(), [this](QWidget* w) {
        return w != this && esVentanaVisible(w) && !abiertasAlCerrar_.contains(w);
    });
}

void FrmHistorico::alTerminarIngreso() {
    if (!cerrando_ || ingresoEnCurso()) return;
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
