#include "workorders/AgregarOT.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "core/Fechas.h"
#include "dialogs/StepRunner.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/OrdenRapida.h"
#include "mailbox/TableroTareas.h"
#include "richtext/RichTextBox.h"
#include "workorders/FrmTimerTareas.h"

void AgregarOT(FrmHistorico& w) {
    // The run yields to the event loop once: a second Enter meanwhile must not start another.
    static bool enCurso = false;
    if (enCurso) return;
    enCurso = true;
    struct Fin {
        ~Fin() { enCurso = false; }
    } fin;

    FrmHistoricoEstado& h = w.estado();
    const auto progreso = [&](int n) { w.PbMail->setValue(n); };
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });
    // What the row holds when Enter was pressed: the customer box and the detail box may change
    // while the window yields.
    const QString cliente = w.CLIENTE->text().trimmed();
    const QString detalle = OrdenRapida::texto(w, QStringLiteral("DescAdicional"));
    bool grabada = false;
    bool preparada = true;

    const StepsOutcome salida = pasos.run({
        [&] {
            w.LblStatus->setText(QStringLiteral("Generando... Espere Por Favor"));
            QCoreApplication::processEvents();
        },
        [&] {
            h.eOT.clear();
            w.PbMail->setRange(0, 100);
            progreso(10);
        },
        [&] {
            FrmTimerTareas::instance();
            progreso(40);
        },
        [&] { FrmTimerTareas::instance()->setTexto(FrmTimerTareas::IdTecnico, CommonTools::PadCode(h.TecnicoActivo)); },
        [&] {
            // Stopped short (the user told why): the window is closed unsaved, the row kept.
            preparada = FrmTimerTareas::instance()->Nuevo(false, QString(), nullptr, QString(), QString());
            if (!preparada) {
                FrmTimerTareas::instance()->Limpiar();
                FrmTimerTareas::descargar();
            }
            progreso(50);
        },
        [&] {
            if (!preparada) return;
            FrmTimerTareas* t = FrmTimerTareas::instance();
            t->setTexto(FrmTimerTareas::IdTecnico, CommonTools::PadCode(h.TecnicoActivo));
            // The customer picked in the row is the order's account; the save checks it as it
            // checks a typed one.
            t->setTexto(FrmTimerTareas::Cuenta, cliente);
        },
        [&] { w.LblStatus->setText(QStringLiteral("Esperando Datos de Orden de Trabajo...")); },
        [&] {
            if (preparada) FrmTimerTareas::instance()->rtxtFields->setText(detalle);
        },
        [&] {
            if (!preparada) return;
            FrmTimerTareas::instance()->estado().EsAlta = true;
            FrmTimerTareas::instance()->GrabaOT();
            FrmTimerTareasEstado::instance().YaPaso = false;
        },
        [&] {
            progreso(70);
            w.LblStatus->setText(QStringLiteral("Procesando OT ") + h.eOT + QStringLiteral("..."));
            grabada = !h.eOT.isEmpty();
            if (!grabada) {
                progreso(100);
                w.LblStatus->setText(QStringLiteral("Proceso Cancelado..."));
            }
        },
        [&] {
            h.eOT.clear();
            h.zCuenta.clear();
            w.LblStatus->setText(QStringLiteral("Proceso Finalizado..."));
            w.PbMail->setValue(w.PbMail->maximum());
        },
        [&] {
            // A refused order keeps what the user typed, to be corrected and entered again.
            if (!grabada) return;
            w.CLIENTE->clear();
            w.lbldesc->clear();
            OrdenRapida::setTexto(w, QStringLiteral("DESCADICIONAL"), QString());
        },
        [&] {
            w.LblProceso->setText(QStringLiteral("Proceso Finalizado!!"));
            w.LblProceso->repaint();
        },
        [&] {
            const QDateTime ahora = FechaServidor();
            TableroTareas::CargaTareas(w, h.TecnicoActivo, ahora.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                                       ahora.toString(QStringLiteral("dd/MM/yyyy")));
        },
        [&] { w.CLIENTE->setFocus(); },
    });
    (void)salida;
}
