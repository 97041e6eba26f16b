/*
 * Turns a mailbox message into a work order by filling in and saving the task window from code,
 * then links the two and notifies the sender. Sender and subject come from the list row, the body
 * from the stored message. The mailbox state's `eOT` carries the result: it is emptied before the
 * run, and a filled value after the save counts as an order made. The work runs as an ordered
 * series of steps that share local flags, so a step that stops the process makes the later ones do
 * nothing.
 */
#include "workorders/GenerarOT.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mailbox/DatosHistorico.h"
#include "mailbox/DatosOTMensaje.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/GeneradorOT.h"
#include "richtext/RichTextBox.h"
#include "windows/SaveInTurn.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/HTMLRTFConverter.h"

#include <QTextBrowser>

namespace {

// In RTF a literal backslash is written twice and braces take a backslash before them, and the C++
// literal doubles each backslash again. The block is matched as plain text and as a whole, so a
// style block with other spacing stays in.
const QString kVml = QStringLiteral(
    "v\\\\:* \\{behavior:url(#default#VML);\\}o\\\\:* \\{behavior:url(#default#VML);\\}w\\\\:* "
    "\\{behavior:url(#default#VML);\\}.shape \\{behavior:url(#default#VML);\\}");

// The list row of message `uidl`: the selected one when it is that message, else the first
// message row that is.
int filaDelMensaje(FrmHistorico& w, const QString& uidl) {
    // The selected row is tried first because the same message can stand in more than one row, and
    // the one the user is on should win. The result is -1 when no row matches.
    const QModelIndex actual = w.LstTareas->currentIndex();
    const ModeloMensajes& m = w.modelo();
    if (actual.isValid() && QString::fromUtf8(m.fila(actual.row()).uidl()).trimmed() == uidl) return actual.row();
    for (int i = 0; i < m.filas(); ++i)
        if (!m.fila(i).conversacion && QString::fromUtf8(m.fila(i).uidl()).trimmed() == uidl) return i;
    return -1;
}

}  // namespace

QString QuitarEstilosVml(const QString& rtf) {
    QString r = rtf;
    r.remove(kVml, Qt::CaseInsensitive);
    return r;
}

// Trimming comes first so that a leading line break does not make the first piece empty. Text that
// starts with a comma or semicolon still gives an empty result, and the caller then sends no
// notice.
QString DireccionTicket(const QString& mailDe) {
    // A line break would let the sender's text add headers of its own.
    return mailDe.trimmed().section(QRegularExpression(QStringLiteral("[\\r\\n;,]")), 0, 0).trimmed();
}

void GenerarOTDesdeMensaje(FrmHistorico& w, const QString& uidlPedido) {
    // The run yields to the event loop: a second click meanwhile must not start another order.
    static bool enCurso = false;
    if (enCurso) return;
    const QString UIDL = uidlPedido.trimmed();
    if (UIDL.isEmpty()) return;
    int fila = filaDelMensaje(w, UIDL);
    if (fila < 0) return;
    enCurso = true;
    // Clears the flag on every way out, exceptions included. It is declared after the early
    // returns so that a refused second call cannot clear the flag of the run in progress.
    struct Fin {
        ~Fin() { enCurso = false; }
    } fin;

    const FilaMensaje& f = w.modelo().fila(fila);
    // Sender and subject are copied before anything yields to the event loop, so a list reloaded
    // during the run cannot change them.
    const QString mailDe = QString::fromUtf8(f.de());
    const QString asunto = QString::fromUtf8(f.asunto()).trimmed();
    DataAccess& cn = ConexionPrincipal();
    FrmHistoricoEstado& h = w.estado();
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });

    // A message already made into an order would silently point to the newer one.
    QString ordenPrevia;
    if (!pasos.step([&] { ordenPrevia = DatosOTMensaje::OrdenPrevia(cn, UIDL); })) return;
    if (!ordenPrevia.isEmpty() &&
        Dialogs::MsgBox(QStringLiteral("El mensaje ya generó la Orden de Trabajo ") + ordenPrevia +
                            QStringLiteral(".\r\n¿Desea generar otra Orden de Trabajo?"),
                        Dialogs::YesNo | Dialogs::Question, QStringLiteral("Generar OT")) != Dialogs::Yes)
        return;

    // "Todos" on the board is a filter, not a technician.
    QString tecnico = h.TecnicoActivo.trimmed();
    // Without a technician chosen on the board, the logged-in user's own is looked up; if that is
    // empty too, the run ends before the task window is touched.
    if (tecnico.isEmpty() || tecnico.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) == 0) {
        if (!pasos.step(
                [&] { tecnico = DatosHistorico::tecnicoDelUsuario(Sesion::instance().UsuarioLogeado).trimmed(); }))
            return;
        if (tecnico.isEmpty()) {
            Dialogs::MsgBox(QStringLiteral("Seleccione un técnico en el tablero de tareas para generar la Orden de "
                                           "Trabajo."),
                            Dialogs::Exclamation | Dialogs::OKOnly, QStringLiteral("Generar OT"));
            return;
        }
    }
    tecnico = CommonTools::PadCode(tecnico);

    const auto progreso = [&](int n) { w.PbMail->setValue(n); };
    w.LblStatus->setText(QStringLiteral("Generando... Espere Por Favor"));
    QCoreApplication::processEvents();
    // An order number left from an earlier run would pass for a successful save in the third step.
    h.eOT.clear();
    w.PbMail->setRange(0, 100);
    progreso(10);

    QString mensaje;
    // `cancelado` is set by the first or third step and keeps the body and the link from being
    // handled. `vinculado` starts false and is set only by the link step, so the last three steps
    // stay idle if that step is skipped or fails.
    bool cancelado = false;
    QString descEstado, color;
    bool vinculado = false;
    const StepsOutcome salida = pasos.run({
        [&] {
            FrmTimerTareas* t = FrmTimerTareas::instance();
            progreso(40);
            FrmTimerTareasEstado& e = t->estado();
            t->setTexto(FrmTimerTareas::IdTecnico, tecnico);
            e.jAsunto = asunto;
            // Stopped short (the user told why): nothing is saved and nothing linked.
            if (!t->Nuevo(false, QString(), nullptr, mailDe.trimmed(), QString())) {
                cancelado = true;
                return;
            }
            e.EsAlta = true;
            progreso(50);
            // Written again after Nuevo, so the order keeps this technician even if Nuevo changed
            // the field.
            t->setTexto(FrmTimerTareas::IdTecnico, tecnico);
            w.LblStatus->setText(QStringLiteral("Esperando Datos de Orden de Trabajo..."));
        },
        [&] {
            if (cancelado) return;
            FrmTimerTareas* t = FrmTimerTareas::instance();
            const std::optional<DatosHistorico::Mensaje> m =
                DatosHistorico::leerMensaje(DatosHistorico::Vista::Mensajes, DatosHistorico::Clave{0, UIDL});
            // Without a stored message the order is still made, only with no body put in the
            // window.
            if (!m) return;
            const QString status = m->status.trimmed();
            mensaje = m->cuerpo;
            bool dado = true;
            if (status.compare(QStringLiteral("RTF"), Qt::CaseInsensitive) == 0) {
                t->setTextoRtf(mensaje);
            } else if (status.compare(QStringLiteral("HTML"), Qt::CaseInsensitive) == 0) {
                // The conversion works on a copy because `mensaje` must keep the original HTML for
                // the notice to the sender.
                QString html = mensaje;
                // The style block is taken out after the conversion, since the pattern is written
                // with RTF escapes and would not match the HTML.
                t->setTextoRtf(QuitarEstilosVml(HTMLRTFConverter::ConvertirHTMLaRTF(html)));
            } else if (status.compare(QStringLiteral("TXT"), Qt::CaseInsensitive) == 0) {
                t->rtxtFields->setText(mensaje);
            } else {
                // For an unknown format the window's text and the visible view stay as they were;
                // the body still goes into the notice.
                dado = false;
            }
            if (dado) {
                t->rtxtFields->setVisible(true);
                t->WbTimer->setVisible(false);
            }
        },
        [&] {
            FrmTimerTareas* t = FrmTimerTareas::instance();
            // The first step only raises the flag; clearing and unloading the task window happens
            // here, and the subject is emptied on this path as well as on the saving one.
            if (cancelado) {
                FrmTimerTareasEstado::instance().jAsunto.clear();
                t->Limpiar();
                FrmTimerTareas::descargar();
                progreso(100);
                w.LblStatus->setText(QStringLiteral("Proceso Cancelado..."));
                return;
            }
            t->TxtDescTarea->setText(asunto);
            t->GrabaOT();
            FrmTimerTareasEstado::instance().YaPaso = false;
            // This message's subject must not become the description of an order entered later.
            FrmTimerTareasEstado::instance().jAsunto.clear();
            progreso(70);
            w.LblStatus->setText(QStringLiteral("Procesando OT ") + h.eOT + QStringLiteral("..."));
            // An empty number after the save means no order came out of it, so there is nothing to
            // link to the message.
            if (h.eOT.isEmpty()) {
                progreso(100);
                w.LblStatus->setText(QStringLiteral("Proceso Cancelado..."));
                cancelado = true;
            }
        },
        [&] {
            if (cancelado) return;
            // In its turn for the database, on the mailbox: it paints while another workstation
            // writes, and a refusal or a wait given up is told once the lock is let go.
            try {
                SaveInTurn(&w, cn, [&] { vinculado = DatosOTMensaje::Vincular(cn, UIDL, h.eOT, h.zCuenta); });
            } catch (const DbFailure& e) {
                // The flag may already have been set inside the turn when the failure came, so it
                // is put back. The order saved in the step before is not undone here.
                vinculado = false;
                cn.Connection().Errors().Clear();
                Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, e.error()), Dialogs::OKOnly);
            }
        },
        [&] {
            if (!vinculado) return;
            // The state's description and colour are read back through the message's link; if
            // nothing is found, the notice and the colouring are skipped too.
            const std::optional<DatosOTMensaje::Orden> orden = DatosOTMensaje::Leer(cn, UIDL);
            if (!orden) {
                vinculado = false;
                return;
            }
            descEstado = orden->descEstado;
            color = orden->color;
            progreso(90);
            progreso(100);
            w.CmdGenerarOT->setEnabled(false);
            w.LblStatus->setText(QStringLiteral("Orden de Trabajo ") + h.eOT + QStringLiteral(" generada correctamente!"));
            // The list may have been reloaded while the order was saved: the message's row now.
            fila = filaDelMensaje(w, UIDL);
            w.modelo().asignarOrden(fila, h.eOT, descEstado);
        },
        [&] {
            if (!vinculado) return;
            const QString para = DireccionTicket(mailDe);
            // Sent in a step of its own after the row shows the order, so a failure here leaves
            // the link and the list as they are.
            if (!para.isEmpty()) EnviarMailAutomatico(para, h.eOT, mensaje);
        },
        [&] {
            if (!vinculado) return;
            const double c = CommonTools::ToCurrency(color);
            // Colour 0 leaves the row unpainted. PintarFilaKv gets rows counted from one, so model
            // row 0 goes in as 1; a message no longer in the list has -1 and is skipped.
            if (c != 0 && fila >= 0) w.PintarFilaKv(QString::number(static_cast<qint64>(c)), fila + 1);
        },
    });
    if (salida == StepsOutcome::Left) return;
    // Emptied only now, because the link needs both values and the notice still reads the order
    // number. When the run was left early, both stay as they stand.
    h.eOT.clear();
    h.zCuenta.clear();
    w.LblStatus->setText(QStringLiteral("Proceso Finalizado..."));
    w.PbMail->setValue(w.PbMail->maximum());
}
