/*
 * Saves one task line from the mailbox window's fields and prepares that window for the next one.
 * The save is a list of steps sharing local flags: the first decide whether a new order is needed
 * and gather its number, header and numbering text, one step writes these with the line, and the
 * later writes wait for `confirmada`. Nuevo serves both ends, giving the header of a new order and
 * putting the window back on the placeholder order.
 */
#include "workorders/TareaOTHistorico.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mailbox/CamposOT.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/OrdenRapida.h"
#include "numbering/ConsultaComprobante.h"
#include "numbering/ObtenerNroComprobante.h"
#include "richtext/RichTextBox.h"
#include "tasks/GrabarEstado.h"
#include "tasks/OtFinalizaTareas.h"
#include "tasks/RecalcularImportesOT.h"
#include "windows/SaveInTurn.h"
#include "workorders/AgendarEvento.h"
#include "workorders/DatosTareaHistorico.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/GrabacionOT.h"
#include "workstation/Clock.h"

namespace {

QString texto(FrmHistorico& w, const char* campo) { return OrdenRapida::texto(w, QString::fromLatin1(campo)); }
void poner(FrmHistorico& w, const char* campo, const QString& t) { OrdenRapida::setTexto(w, QString::fromLatin1(campo), t); }
void validar(FrmHistorico& w, const char* campo) {
    OrdenRapida::ValidarCamposOT(w, OrdenRapida::campo(w, QString::fromLatin1(campo)));
}

// The caption of the task window's account, when the window is loaded: reading it must not
// load a window nobody shows.
QString leyendaCuenta() {
    return FrmTimerTareas::cargada() ? FrmTimerTareas::instance()->LblCuenta->text() : QString();
}

}  // namespace

namespace TareaOTHistorico {

// The date and time boxes are renewed before the technician is checked, so they change even when
// the call is refused. `Script` is then left as it was passed: GrabarTareaOT passes an empty one
// and takes a still empty one as the sign to stop.
void Nuevo(FrmHistorico& w, bool GenerarOTReal, const QString& IdComprobante, SentenciaSql* Script) {
    const QDateTime ahora = Clock::now();
    poner(w, "fecha", ahora.toString(QStringLiteral("dd/MM/yyyy")));
    poner(w, "Hora", ahora.toString(QStringLiteral("HH:mm:ss")));
    const QString tecnico = w.estado().TecnicoActivo;
    if (tecnico.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Seleccione un tecnico"), Dialogs::OKOnly);
        return;
    }
    DatosEncabezadoOT d;
    d.idTecnico = tecnico;
    d.ahora = ahora;
    // This mode leaves the order boxes alone. They go on showing the placeholder, and the new key
    // travels only in `IdComprobante`.
    if (GenerarOTReal) {
        d.idComprobante = IdComprobante;
        d.cuenta = texto(w, "CLIENTE");
        d.nombre = RazonSocialCliente(d.cuenta);
        d.fechaServidor = FechaServidor().date();
        if (Script) *Script = EncabezadoOT(d);
        return;
    }

    if (!AsegurarOrdenProvisoria(tecnico)) return;
    // An order key is cut by position: four characters, then eight, then the rest. 000100000002X
    // gives 0001, 00000002 and X.
    poner(w, "SUCURSAL", kOrdenProvisoria.left(4));
    poner(w, "NUMERO", kOrdenProvisoria.mid(4, 8));
    poner(w, "LETRA", kOrdenProvisoria.mid(12));
    poner(w, "IDCOMPLEMENTO", QStringLiteral("0"));
    // The check runs after all four order boxes are filled, so it sees the placeholder whole and
    // not mixed with parts of the former order.
    validar(w, "LETRA");
    const QString tarea = Cfg(QStringLiteral("CodigoTareaDefault")).trimmed();
    poner(w, "IDTAREA", tarea);
    if (!tarea.isEmpty()) validar(w, "IDTAREA");
    poner(w, "FECHA", FormatoFecha(FechaServidor()));
    // With no default task configured the operator has to enter one, so the cursor goes to that
    // box.
    if (tarea.isEmpty())
        if (QLineEdit* caja = OrdenRapida::campo(w, QStringLiteral("IDTAREA"))) caja->setFocus();
}

bool GrabarTareaOT(FrmHistorico& w, bool Limpiar) {
    OrdenRapida& o = OrdenRapida::instance();
    DataAccess& cn = ConexionPrincipal();
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });

    // Read once before the steps run, so that they all judge the same order, customer and status
    // even after clearing or Nuevo has rewritten the boxes.
    const QString idVentana = CamposOT::idOrden(texto(w, "SUCURSAL"), texto(w, "NUMERO"), texto(w, "LETRA"));
    const bool enProvisoria = idVentana == kOrdenProvisoria;
    const QString complemento = texto(w, "IDCOMPLEMENTO").trimmed();
    const QString cliente = texto(w, "CLIENTE").trimmed();
    const QString tarea = CommonTools::PadCode(texto(w, "IDTAREA"));
    const QString codigoEstado = CommonTools::PadCode(texto(w, "CodigoEstado"));

    // Until the transaction commits, the save counts as failed: whatever stops it before (an
    // answer that leaves, a number or header not had) has written nothing.
    bool resultado = true;
    // The flag lives in the shared OrdenRapida instance, so a failure left from an earlier save
    // would make the steps below skip the write.
    o.HuboError = false;
    bool numerar = false;
    QString sucursal, numero, letra;
    bool nueva = false;
    QString orden = idVentana;
    SentenciaSql cabecera;
    QString numeracion;
    float secuencia = 0;
    bool confirmada = false;
    bool finalizada = false;

    const StepsOutcome salida = pasos.run({
        [&] {
            // A task for the placeholder's own customer stays on it; any other customer's task
            // opens an order of its own.
            const QString cuentaProvisoria = DatosTareaHistorico::CuentaDeOrden(cn, kOrdenProvisoria);
            // Codes are compared trimmed and without regard to case, so "c9999 " equals "C9999".
            // With any other order in the window this is false whatever the customer, and the line
            // joins that order.
            numerar = enProvisoria && cuentaProvisoria.trimmed().compare(cliente, Qt::CaseInsensitive) != 0;
            if (!numerar) return;
            bool manual = false;
            // Every write of this save waits its turn for the database on the mailbox, which paints
            // meanwhile; a failure is told by the step's reporter once the lock is let go.
            SaveInTurn(&w, cn, [&] {
                Obtener_Nro_Comprobante(QStringLiteral("OT"), sucursal, numero, letra, manual, true, QString(), false);
            });
        },
        [&] {
            if (!numerar) return;
            // One non-empty part is enough to count as a number. From here on `nueva` means that
            // `orden` is to hold the new key instead of the window's.
            nueva = !(sucursal + numero + letra).isEmpty();
            if (!nueva) {
                // The line would hang on an order nobody can reach.
                Dialogs::MsgBox(QStringLiteral("No se pudo obtener el número de la Orden de Trabajo. La tarea no fue "
                                               "grabada."),
                                Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Atención"));
                o.HuboError = true;
                return;
            }
            orden = sucursal + numero + letra;
            Nuevo(w, true, orden, &cabecera);
            // Without its header (no technician: already told) the line must not be written.
            if (cabecera.vacia()) o.HuboError = true;
        },
        [&] {
            if (!nueva || o.HuboError) return;
            // The numbering text is made for the number after the one taken: 00000002 passes "3".
            // An existing order skips this step, so its header and numbering stay empty and
            // GrabarLinea gets only the line to write.
            ConsultaComprobante(QStringLiteral("OT"), QStringLiteral("PRODUCCIÓN"), sucursal,
                                QString::number(static_cast<qint64>(CommonTools::ToCurrency(numero)) + 1), letra, true,
                                numeracion, false);
        },
        [&] {
            if (o.HuboError) return;
            QString lote;
            try {
                SaveInTurn(&w, cn, [&] {
                    // Emptied inside the turn, so each run of this block starts its batch text
                    // afresh and a failure report does not carry an earlier run's text.
                    lote.clear();
                    secuencia = DatosTareaHistorico::GrabarLinea(
                        cn, cabecera, numeracion,
                        DatosTareaHistorico::Linea{orden, complemento, tarea, texto(w, "DESCADICIONAL"),
                                                   w.estado().TecnicoActivo, Sesion::instance().UsuarioLogeado},
                        lote);
                });
            } catch (const DbFailure& f) {
                // This failure is reported here with its batch text and does not reach the step
                // runner, so the connection's error list is emptied by hand. Other kinds of
                // exception pass on to the runner, with `resultado` still true.
                cn.Connection().Errors().Clear();
                o.HuboError = true;
                InformarFalloGrabacion(&w, f, lote);
                return;
            }
            // Reached only when the turn has returned without an exception. The two flags change
            // together: the later writes look at `confirmada`, the caller at `resultado`, where
            // false means saved.
            confirmada = true;
            resultado = false;
        },
        [&] {
            if (!confirmada) return;
            // A new order's status row follows the message pane: with the pane hidden it gets none.
            const QString estado = nueva && w.Frame3->isHidden() ? QString() : codigoEstado;
            // A write apart from the line's transaction, so a refusal here leaves the line saved.
            // `secuencia`, returned by GrabarLinea, ties the status row to that line.
            SaveInTurn(&w, cn, [&] {
                double nromov = 0;
                QString observaciones, fechahora;
                GrabarEstado(nromov, orden, tarea, estado, cliente, observaciones, QStringLiteral("OT"), secuencia,
                             fechahora);
            });
        },
        [&] {
            if (!confirmada || !DatosTareaHistorico::EsFinal(cn, codigoEstado)) return;
            // Set for any final status, even when finishing is then refused, and read by the
            // reminder step, which leaves such a task out.
            finalizada = true;
            // The placeholder order stays open, because later tasks for its own customer go on it
            // too.
            if (!nueva && enProvisoria) return;
            QString motivo, fechaFin;
            bool hecho = true;
            SaveInTurn(&w, cn, [&] {
                hecho = OtFinalizaTareas(QStringLiteral("OT"), orden, QStringLiteral("0"), motivo, texto(w, "IDTAREA"),
                                         QString(), fechaFin, 0);
            });
            // `motivo` serves both outcomes: the reason when finishing is refused, or a notice to
            // show when it succeeded. The boxes come after the turn, so none stands while the
            // database is held.
            if (!hecho)
                Dialogs::MsgBox(motivo + QStringLiteral("\r\nImposible finalizar!!!"), Dialogs::Critical | Dialogs::OKOnly,
                                QStringLiteral("Atención"));
            else if (!motivo.isEmpty())
                Dialogs::MsgBox(motivo, Dialogs::OKOnly);
        },
        [&] {
            if (!Limpiar) return;
            // The transaction's failure was shown already.
            if (o.HuboError) return;
            // Clearing has to follow the finishing step, which still reads IDTAREA from the
            // window.
            poner(w, "IDTAREA", QString());
            poner(w, "tiempoestimado", QString());
            if (FrmTimerTareas::cargada()) {
                FrmTimerTareas::instance()->rtxtFields->setText(QString());
                FrmTimerTareas::instance()->rtxtFields->setTextRTF(QString());
            }
            if (enProvisoria && !nueva) Nuevo(w, false);
        },
        [&] {
            // Amounts and reminder belong to a real order whose line was committed.
            if (!confirmada || (!nueva && enProvisoria)) return;
            SaveInTurn(&w, cn, [&] { RecalcularImportesOT(orden.left(4), orden.mid(4, 8), orden.mid(12)); });
        },
        [&] {
            if (!confirmada || (!nueva && enProvisoria) || finalizada) return;
            // Only "SI", in any case and with blanks around it, turns reminders on; a missing or
            // empty setting leaves them off.
            if (Cfg(QStringLiteral("OTAgendar")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) != 0)
                return;
            QString hora = texto(w, "Hora").trimmed();
            // A blank hour would leave the reminder's text with a date alone, so ten in the
            // morning stands in.
            if (hora.isEmpty()) hora = QStringLiteral("10:00:00");
            // The reminder is for the task's day at its hour; a day the field does not give is
            // the server's.
            QDate dia = TextoAFecha(texto(w, "fecha").trimmed()).date();
            if (!dia.isValid()) dia = FechaServidor().date();
            QString construido;
            SaveInTurn(&w, cn, [&] {
                AgendarEvento(QString(), leyendaCuenta(),
                              dia.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + hora,
                              QStringLiteral("OT"), orden, QString(), cliente, false, construido);
            });
        },
    });
    (void)salida;
    return resultado;
}

}  // namespace TareaOTHistorico
