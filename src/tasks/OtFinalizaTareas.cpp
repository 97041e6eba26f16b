/*
 * Finishes the lines of a work order and, when none is left open, closes the order. The header is
 * checked first, then the chosen lines are read into memory, and each open line gets a time-log
 * row and its end date in one transaction. With no task given the order is then closed together
 * with its lines' state and its status row, and maintenance may be registered; with a task given
 * it is closed only if no line remains without an end date. Database work runs in steps of one
 * StepRunner, and a step that gives false ends the call with false.
 */
#include "tasks/OtFinalizaTareas.h"

#include <QDateTime>
#include <cmath>
#include <vector>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Booleanos.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Registros.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "tasks/GrabarEstado.h"
#include "tasks/RegistrarMantenimiento.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The placeholders are bound from claveOrden, in this order. The leading blank matters because the
// text is appended straight after WHERE.
const QString kCondicionOrden = QStringLiteral(" IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? AND TC = ?");

// A copy of one task row, so that the recordset can be closed before anything is written. The end
// date and the items a task may require stay QVariant because their checks need to tell a null.
struct Linea {
    QVariant id;
    QString idtarea, descripcion, adicional, usuario, tecnico2;
    // Minutes despite the name: ActualizaTarea stores HORAS through ConvierteTiempo, and the value
    // goes unchanged into the time log's Minutos.
    double horas = 0;
    QVariant fin, fhPresentacion, fhEmision, nroExp, fhEntrega;
};

// Ties a flag column of V_TA_TAREAS to the line's field it makes compulsory, so a new requirement
// needs a table row here and its field read in leerLinea.
struct Requisito {
    const char* bandera;
    QVariant Linea::*item;
    bool esFecha;
    const char* texto;
};

// The order here is the order of the messages. Each text ends in a blank because the task's code
// and description are appended to it.
const Requisito kRequisitos[] = {
    {"pidefhpresentacion", &Linea::fhPresentacion, true, "Debe completar la fecha de presentación de la tarea "},
    {"pidefhemision", &Linea::fhEmision, true, "Debe completar la fecha de emisión de la tarea "},
    {"pidenroexp", &Linea::nroExp, false, "Debe completar el número de expediente de la tarea "},
    {"pidefhentrega", &Linea::fhEntrega, true, "Debe completar la fecha de entrega de la tarea "},
};

// The column may arrive as a date type or as text; text counts only if TextoAFecha can read it.
bool esFechaValida(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return v.toDateTime().isValid();
    return TextoAFecha(v.toString().trimmed()).isValid();
}

// A date item is missing when it is null or unreadable, another item when its text is blank.
bool falta(const Requisito& r, const Linea& l) {
    const QVariant& v = l.*(r.item);
    return r.esFecha ? !esFechaValida(v) : CommonTools::NullToText(v).trimmed().isEmpty();
}

// The end date-time: the given one as it comes (a date alone takes the server's
// time of day), or the server's date and time.
QDateTime fechaDeFin(const QString& fechafin) {
    const QDateTime servidor = FechaAlMinuto(FechaServidor());
    const QDateTime dada = TextoAFecha(fechafin.trimmed());
    if (!dada.isValid()) return servidor;
    // The colon is the only sign of a time of day: with the server at 14:20, a date without one
    // ends at 14:20, while one with "09:15" keeps 09:15.
    if (!fechafin.contains(QLatin1Char(':'))) return QDateTime(dada.date(), servidor.time());
    return FechaAlMinuto(dada);
}

// Reads the row the recordset stands on and does not move it; the caller's loop advances.
Linea leerLinea(Recordset& rs) {
    auto texto = [&](const char* campo) { return CommonTools::NullToText(rs.value(QString::fromLatin1(campo))); };
    Linea l;
    l.id = rs.value(QStringLiteral("id"));
    l.idtarea = texto("IDTAREA");
    l.descripcion = texto("Descripcion");
    l.adicional = texto("descripcionadicional");
    l.usuario = texto("Usuario");
    l.tecnico2 = texto("idTecnico2");
    l.horas = rs.value(QStringLiteral("Horas")).toDouble();
    l.fin = rs.value(QStringLiteral("FechaREALFin"));
    l.fhPresentacion = rs.value(QStringLiteral("FHPRESENTACION"));
    l.fhEmision = rs.value(QStringLiteral("FhEmision"));
    l.nroExp = rs.value(QStringLiteral("NroExp"));
    l.fhEntrega = rs.value(QStringLiteral("FhEntrega"));
    return l;
}

// What the line's task requires and the line lacks, one CR LF-led line per
// missing item.
QString faltantes(DataAccess& cn, const Linea& l) {
    QString mensaje;
    Recordset tarea;
    cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_TAREAS with(nolock) WHERE IDTAREA = ?"), tarea,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {CommonTools::PadCode(l.idtarea)});
    // A task code absent from the catalogue requires nothing, so its line can be finished.
    if (!tarea.Eof()) {
        const QString nombre = CommonTools::NullToText(tarea.value(QStringLiteral("IDTAREA"))) + QLatin1Char(' ') +
                               CommonTools::NullToText(tarea.value(QStringLiteral("Descripcion")));
        for (const Requisito& r : kRequisitos) {
            if (!EsVerdadero(CommonTools::NullToText(tarea.value(QString::fromLatin1(r.bandera))))) continue;
            if (falta(r, l)) mensaje += kCrLf + QString::fromUtf8(r.texto) + nombre;
        }
    }
    cn.CloseRecordset(tarea);
    return mensaje;
}

}  // namespace

// An empty `idtarea` means the whole order; a task with an `id` means that one line, and a task
// alone its lines within the order. `mensaje` receives the reason for a refusal, `fechafin` comes
// back as the end date-time really used, and a non-zero `silencioso` drops the notices about lines
// already finished.
bool OtFinalizaTareas(const QString& tc, const QString& idcomprobante, const QString& idcomplemento, QString& mensaje,
                      const QString& idtarea, const QString& id, QString& fechafin, int silencioso) {
    DataAccess& cn = ConexionPrincipal();
    const StepRunner runner(QStringLiteral("OtFinalizaTareas"), mostrarErrorReporter());
    const QString orden = idcomprobante.trimmed();
    // Same order as the placeholders of kCondicionOrden. Element 1, the complement number, is also
    // used alone in the line query and the time-log insert.
    const QVariantList claveOrden{orden, CommonTools::ToInteger(idcomplemento), CommonTools::PadCode(tc.trimmed())};

    QDateTime fin;
    if (!runner.step([&] { fin = fechaDeFin(fechafin); })) return false;
    // Written back before the checks below, so the caller's text changes even when the order is
    // refused. RegistrarMantenimiento later receives this same text.
    fechafin = FormatoFechaHora(fin);

    // The header: existence, state, and what the time log copies from it.
    bool existe = false, anulada = false, finalizada = false;
    QString cuenta, matricula, tecnico;
    if (!runner.step([&] {
            Recordset cab;
            cn.OpenRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE with(nolock) WHERE") + kCondicionOrden, cab,
                             Ado::adOpenForwardOnly, Ado::adLockReadOnly, claveOrden);
            existe = !cab.Eof();
            if (existe) {
                anulada = EsVerdadero(CommonTools::NullToText(cab.value(QStringLiteral("Anulada"))));
                finalizada = EsVerdadero(CommonTools::NullToText(cab.value(QStringLiteral("finalizada"))));
                cuenta = CommonTools::NullToText(cab.value(QStringLiteral("Cuenta")));
                matricula = CommonTools::NullToText(cab.value(QStringLiteral("Matricula")));
                tecnico = CommonTools::NullToText(cab.value(QStringLiteral("IdTecnico")));
            }
            cn.CloseRecordset(cab);
        }))
        return false;
    if (!existe) {
        mensaje = QStringLiteral("La Orden de Trabajo informada es inexistente!");
        return false;
    }
    // A call that names a line's id passes even on a finished or cancelled order. When both flags
    // are set, the finished message wins.
    if (id.isEmpty() && (anulada || finalizada)) {
        mensaje = finalizada ? QStringLiteral(
                                   "La Orden de Trabajo informada fue finalizada, no "
                                   "se pueden cargar datos")
                             : QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!");
        return false;
    }

    // The lines to finish, read whole before any of them is written.
    std::vector<Linea> lineas;
    if (!runner.step([&] {
            // The step may be run again, and rows left by an earlier attempt would be finished
            // twice.
            lineas.clear();
            QString sql = QStringLiteral("SELECT * FROM V_MV_CPTETAREAS WHERE ");
            QVariantList valores;
            // The id narrows the query only together with a task; an id without a task still
            // selects every line of the order.
            if (!idtarea.isEmpty() && !id.isEmpty()) {
                sql += QStringLiteral("id = ?");
                valores = {CommonTools::ToInteger(id)};
            } else {
                sql += QStringLiteral("TC = 'OT' AND IDCOMPROBANTE = ? AND IdComplemento = ?");
                valores = {orden, claveOrden.at(1)};
                if (idtarea.isEmpty()) {
                    sql += QStringLiteral(" ORDER BY IDTAREA");
                } else {
                    sql += QStringLiteral(" AND IDTAREA = ?");
                    valores.append(CommonTools::PadCode(idtarea));
                }
            }
            Recordset rs;
            cn.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
            for (; !rs.Eof(); rs.MoveNext()) lineas.push_back(leerLinea(rs));
            cn.CloseRecordset(rs);
        }))
        return false;

    // Inside the caller's write (a window's turn) no box may stand while it holds the lock: the
    // notices wait in `mensaje` for the caller to show once the write is over.
    const bool enLaDelLlamador = cn.Connection().inTransaction();
    // Each line has its own transaction. Outside a caller's transaction, a stop at the third line
    // leaves the first two finished, and a repeated call passes over them because their end date
    // is set.
    for (const Linea& l : lineas) {
        if (!l.fin.isNull()) {
            const QString aviso = QStringLiteral("La tarea ya se encuenta finalizada, fecha de finalizacion:") +
                                  CommonTools::NullToText(l.fin);
            if (silencioso != 0) continue;
            if (enLaDelLlamador)
                mensaje += (mensaje.isEmpty() ? QString() : QStringLiteral("\r\n")) + aviso;
            else
                Dialogs::MsgBox(aviso, Dialogs::OKOnly);
            continue;
        }
        QString faltan;
        if (!runner.step([&] { faltan = faltantes(cn, l); })) return false;
        // Stops before this line is written and before any closing, so the order stays open until
        // the data is completed.
        if (!faltan.isEmpty()) {
            mensaje = faltan;
            return false;
        }
        if (!runner.step([&] {
                // The line's time-log row and its end date go together. The number is taken
                // inside the transaction that writes it, again on a retry.
                Transaction transaccion(cn);
                const qint64 iddiario = cn.NextId(QStringLiteral("V_MV_DIARIOS"), QStringLiteral("IDDiario"));
                // The end date-time fills Fecha, FechaInicio and FechaFin alike, so the duration
                // is found only in Minutos. The first technician comes from the order's header,
                // the second from the line.
                cn.Run(QStringLiteral("INSERT INTO V_MV_DIARIOS (IDDiario, TC, IdComprobante, "
                                      "IdComplemento, Fecha, "
                                      "Cuenta, Matricula, IdTecnico, idTecnico2, IDTAREA, "
                                      "Descripcion, Observaciones, "
                                      "FechaInicio, FechaFin, Minutos, Usuario) "
                                      "VALUES (?, 'OT', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {iddiario, orden, claveOrden.at(1), fin, cuenta, matricula, tecnico, l.tecnico2, l.idtarea,
                        l.descripcion, l.adicional, fin, fin, l.horas, l.usuario});
                cn.Run(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = ? WHERE id = ?"), {fin, l.id});
                transaccion.commit();
            }))
            return false;
    }

    // Closing the order is one write: the header finished without its status row (or the
    // other way round) would misreport the order.
    QString estadoFinal;
    const auto cerrarOrden = [&] {
        cn.Run(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1, "
                              "FechaFinalizacion = ? WHERE") +
                   kCondicionOrden,
               QVariantList{fin} + claveOrden);
    };
    // The row carries no task, so ObtenerEstadoTarea reaches it only through its last, order-wide
    // search. Number 0 asks GrabarEstado for the next one, the empty text takes the state's
    // description, and sequence 1 is stored as 2. A blank final state writes no row. It must run
    // inside the closing's transaction, where GrabarEstado raises a refused insert instead of
    // showing it, so the header is not finished without its row.
    const auto filaDeLaOrden = [&] {
        double nromov = 0;
        QString observaciones, fechahora;
        GrabarEstado(nromov, orden, QString(), estadoFinal, QString(), observaciones, QStringLiteral("OT"), 1,
                     fechahora);
    };

    // What the closing needs is read before its transaction: a box about a failed read must
    // not wait while the transaction holds the database.
    if (idtarea.isEmpty()) {
        // The chain stops at the first step that gives false, so the order is not closed if its
        // final state could not be read.
        return runner.step([&] { estadoFinal = CodigoEstadoF(); }) &&
               runner.step([&] {
                   Transaction transaccion(cn);
                   cerrarOrden();
                   // Without a final state in the catalogue the lines keep the state they
                   // have: blanking it would lose the last state of every task of the order.
                   if (!estadoFinal.trimmed().isEmpty())
                       cn.Run(QStringLiteral("UPDATE V_MV_CPTETAREAS SET IDESTADO = ? WHERE") + kCondicionOrden,
                              QVariantList{CommonTools::PadCode(estadoFinal)} + claveOrden);
                   filaDeLaOrden();
                   transaccion.commit();
               }) &&
               runner.step([&] {
                   // Runs after the closing's transaction, so a failure here gives false although
                   // the order's closing has already gone through.
                   Recordset cab;
                   cn.OpenRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE") + kCondicionOrden, cab,
                                    Ado::adOpenForwardOnly, Ado::adLockReadOnly, claveOrden);
                   if (cab.Eof()) return;
                   const double km = cab.value(QStringLiteral("km")).toDouble();
                   const double hs = cab.value(QStringLiteral("Hs")).toDouble();
                   const QString codigo = CommonTools::NullToText(cab.value(QStringLiteral("CodigoMant")));
                   cn.CloseRecordset(cab);
                   // Kilometres alone are enough, while hours count only with a maintenance code.
                   // Hours are rounded with halves to the even neighbour: 12.5 is passed as 12.
                   if (km > 0 || (hs > 0 && !codigo.trimmed().isEmpty()))
                       RegistrarMantenimiento(codigo, fechafin, static_cast<int>(std::nearbyint(hs)), 0, QString());
               });
    }

    // From here on only some lines were asked for, so the order may close only if no line of it
    // still lacks an end date.
    bool quedanAbiertas = false;
    if (!runner.step([&] {
            Recordset rs;
            cn.OpenRecordset(QStringLiteral("SELECT id FROM V_MV_CPTETAREAS WHERE "
                                            "TC = ? AND IDCOMPROBANTE = ? AND "
                                            "FechaRealFin IS NULL"),
                             rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tc, orden});
            quedanAbiertas = !rs.Eof();
            cn.CloseRecordset(rs);
        }))
        return false;
    // Success all the same: the requested lines are done and the order simply stays open.
    if (quedanAbiertas) return true;
    bool dejarAbierta = false;
    return runner.step([&] {
               // With "SI", in either case, the header is left unfinished.
               dejarAbierta = Cfg(QStringLiteral("OTNoFinalizarConTarea")).trimmed().compare(QStringLiteral("SI"),
                                                                                              Qt::CaseInsensitive) == 0;
           }) &&
           runner.step([&] { estadoFinal = CodigoEstadoF(); }) &&
           runner.step([&] {
               Transaction transaccion(cn);
               // The status row is written even when the header stays open. Unlike the whole-order
               // path, this one leaves the lines' IDESTADO as it is.
               if (!dejarAbierta) cerrarOrden();
               filaDeLaOrden();
               transaccion.commit();
           });
}
