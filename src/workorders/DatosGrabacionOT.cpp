/*
 * Writes a work order's header, numbering, task lines and finish on the connection the caller
 * passes. The header and line writers add each statement to `lote` before running it, so a failing
 * one is already in the text to be logged. No function here opens or commits a transaction itself;
 * undoing a half-done save rests with the caller.
 */
#include "workorders/DatosGrabacionOT.h"

#include <QVariant>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Registros.h"
#include "core/Sesion.h"
#include "core/TextHelpers.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "tasks/ConvierteTiempo.h"
#include "tasks/GrabarEstado.h"
#include "tasks/ProximaSecuencia.h"

namespace {

// Builds the statement for a line without running it. A blank `idTareaEditada` gives an INSERT,
// any other an UPDATE by ID.
SentenciaSql sentenciaLinea(const QString& orden, const QString& complemento, const LineaOT& l, float secuencia) {
    // Works on a copy, as the decoding changes the text in place and the caller's line is const.
    QString detalle = l.detalleRtf;
    DecodificaAcentosRtf(detalle);
    // The whole time text counts: "123:45" is 7425 minutes, not the 7384 of its first five characters.
    const double horas = CommonTools::ToCurrency(ConvierteTiempo(l.tiempoEstimado.trimmed(), false));
    // An unset date is bound as a null that still carries the date-time type, not as an invalid
    // date.
    const QVariant inicio =
        l.fechaEstInicio.isValid() ? QVariant(l.fechaEstInicio) : QVariant(QMetaType::fromType<QDateTime>());
    // Both statements name these eleven columns in this same order, and each then adds a twelfth
    // value of its own. A new column has to go into the list and both SQL texts at the same
    // position.
    QVariantList v{QStringLiteral("OT"),
                   orden,
                   complemento,
                   CommonTools::PadCode(l.idtarea),
                   l.descripcion.trimmed(),
                   horas,
                   detalle,
                   CommonTools::PadCode(l.idtecnico),
                   CommonTools::PadCode(l.idtecnico2),
                   inicio,
                   l.prioridad};
    if (l.idTareaEditada.trimmed().isEmpty()) {
        v << static_cast<double>(secuencia);
        return {QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDTAREA,DESCRIPCION,HORAS,"
                               "DESCRIPCIONADICIONAL,IDTECNICO,IDTECNICO2,FechaEstInicio,PRIORIDAD,Secuencia) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                v};
    }
    // The twelfth value is here the row's ID. Secuencia is not among the updated columns, so an
    // edited line keeps its place in the order.
    v << CommonTools::ToInteger(l.idTareaEditada);
    return {QStringLiteral("UPDATE V_MV_CPTETAREAS SET TC = ?,IDCOMPROBANTE = ?,IDCOMPLEMENTO = ?,IDTAREA = ?,"
                           "DESCRIPCION = ?,HORAS = ?,DESCRIPCIONADICIONAL = ?,IDTECNICO = ?,IDTECNICO2 = ?,"
                           "FechaEstInicio = ?,PRIORIDAD = ? WHERE ID = ?"),
            v};
}

}  // namespace

void EscribirCabeceraYNumeracion(DataAccess& cn, const SentenciaSql& cabecera, const QString& numeracion,
                                 QString& lote) {
    if (!cabecera.vacia()) {
        // For the header the logged text holds the "?" marks, not the bound values.
        lote += cabecera.sql + QStringLiteral("\r");
        cn.Run(cabecera.sql, cabecera.valores);
    }
    if (numeracion.trimmed().isEmpty()) return;
    lote += numeracion + QStringLiteral("\r");
    cn.RunBatch(numeracion);
}

QString RazonSocialCliente(const QString& cuenta) {
    // Takes no connection from the caller, unlike the other lookups here: it reads through the
    // main one.
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(
        QStringLiteral("VT_CLIENTES"), cuenta, QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO")));
}

bool ExisteOrdenProvisoria(DataAccess& cn) {
    Recordset rs;
    cn.OpenRecordset(
        QStringLiteral("SELECT TC FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = 0"), rs,
        Ado::adOpenForwardOnly, Ado::adLockReadOnly, {kOrdenProvisoria});
    return !rs.Eof();
}

void EjecutarSentencia(DataAccess& cn, const SentenciaSql& s) { cn.Run(s.sql, s.valores); }

float EscribirLineaOT(DataAccess& cn, const QString& orden, const QString& complemento, const LineaOT& linea,
                      QString& lote) {
    const bool editada = !linea.idTareaEditada.trimmed().isEmpty();
    // Must use the same blank test as sentenciaLinea, or an INSERT could be given sequence 0. The
    // next sequence is asked for before the row is written, and an edited line does not ask for
    // one.
    const float secuencia =
        editada ? 0.0F : ProximaSecuencia(QStringLiteral("OT"), orden, QStringLiteral("v_mv_cptetareas"));
    const SentenciaSql sl = sentenciaLinea(orden, complemento, linea, secuencia);
    lote += sl.sql + QStringLiteral("\r");
    cn.Run(sl.sql, sl.valores);
    return secuencia;
}

float SecuenciaDeLinea(DataAccess& cn, const QString& id) {
    // The stored value passes through text and a currency number before it becomes a float, the
    // type EscribirLineaOT also returns.
    return static_cast<float>(CommonTools::ToCurrency(
        CommonTools::NullToText(cn.LookupValue(QStringLiteral("v_mv_cptetareas"), CommonTools::ToInteger(id),
                                               QStringLiteral("secuencia"), QStringLiteral("id")))));
}

QString TipoDeEstado(DataAccess& cn, const QString& estado) {
    // `estado` is looked up exactly as passed, with no padding here; the result is normalised so
    // that callers can compare it with a plain capital letter.
    return CommonTools::NullToText(cn.LookupValue(QStringLiteral("V_TA_STATUS"), estado, QStringLiteral("TIPO"),
                                                  QStringLiteral("CODIGOESTADO")))
        .trimmed()
        .toUpper();
}

void EscribirFinDeTarea(DataAccess& cn, qint64 linea, const QString& ot, const QString& cuenta) {
    // The end time is the server's, so the clocks of the workstations do not matter.
    cn.Run(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? WHERE ID = ?"), {FechaServidor(), linea});
    // The caller knows the line's ID only, while the status row is filed by task code, so the code
    // is read back from the line and padded again.
    const QString idtarea = CommonTools::NullToText(
        cn.LookupValue(QStringLiteral("V_MV_CPTETAREAS"), linea, QStringLiteral("IDTAREA"), QStringLiteral("ID"), 3));
    // These go to GrabarEstado as zero or empty, and nothing here reads them afterwards.
    double nromov = 0;
    QString observaciones, fechahora;
    GrabarEstado(nromov, ot, CommonTools::PadCode(idtarea), CodigoEstadoF(), cuenta, observaciones,
                 QStringLiteral("OT"), 1, fechahora);
}
