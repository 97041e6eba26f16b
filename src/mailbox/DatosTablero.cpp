/*
 * Runs the task board's queries and updates on the caller's connection, keeping no state between
 * calls. The list and the detail share one join of task lines to order headers, and the list also
 * works out each task's state in SQL, to be matched with the colours and names read separately.
 * Methods that take a Recordset leave it open for the caller to read; the others close their own
 * or only run an update. A task is open while FECHAREALFIN is null, so closing one removes it from
 * the list and from the open-task check.
 */
#include "mailbox/DatosTablero.h"

#include <QDateTime>
#include <QVariantList>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace {

const QString kTodos = QStringLiteral("Todos");

// The task line and its work order's header; the board's load adds the filter, the detail the
// line's ID.
const QString kDesdeTareas = QStringLiteral(
    " FROM dbo.V_MV_Cpte RIGHT OUTER JOIN"
    " dbo.V_MV_CpteTareas ON dbo.V_MV_Cpte.TC = dbo.V_MV_CpteTareas.TC AND dbo.V_MV_Cpte.IDCOMPROBANTE = "
    "dbo.V_MV_CpteTareas.IDCOMPROBANTE AND"
    " dbo.V_MV_Cpte.IdComplemento = dbo.V_MV_CpteTareas.IdComplemento");

// The state of each task as the task rules read it: the newest status row of the line (task
// and sequence), else of the task, else of the whole work order. A row found with no state
// counts as found, as it does there. Asked in the same statement, so a board of thousands of
// tasks costs one read instead of up to three per row.
QString estadoMasNuevo(const QString& condicion) {
    // `condicion` is empty or starts with " AND", as it is appended to a complete condition. The
    // highest NROMOV is taken as the newest row.
    return QStringLiteral(
               "(SELECT TOP 1 ISNULL(s.IDESTADO, '') FROM V_MV_STATUS s WHERE s.TC = "
               "dbo.V_MV_CpteTareas.TC AND s.IDCOMPROBANTE = dbo.V_MV_CpteTareas.IDCOMPROBANTE") +
           condicion + QStringLiteral(" ORDER BY s.NROMOV DESC)");
}

// COALESCE tries the next, wider search only when the narrower one finds no row. If the line's
// newest status row has a null state, ISNULL makes it '' and the search stops there, even when the
// order has a state of its own. The text ends in WHERE, so the caller must append at least one
// condition.
const QString kSelectTablero =
    QStringLiteral(
        "SELECT dbo.v_mv_cptetareas.id,dbo.V_MV_Cpte.FECHA, dbo.V_MV_Cpte.CUENTA, dbo.V_MV_Cpte.NOMBRE, "
        "dbo.V_MV_CpteTareas.TC, dbo.V_MV_CpteTareas.IDCOMPROBANTE,"
        " dbo.V_MV_CpteTareas.IDCOMPLEMENTO, dbo.V_MV_CpteTareas.IDTAREA, dbo.V_MV_CpteTareas.DESCRIPCION, "
        "dbo.V_MV_CpteTareas.HORAS,"
        " dbo.V_MV_CpteTareas.IdTecnico , dbo.V_MV_CpteTareas.Prioridad, dbo.V_MV_CpteTareas.Usuario, "
        "dbo.V_MV_CpteTareas.IdTecnico2,dbo.V_MV_CpteTareas.secuencia, COALESCE(") +
    estadoMasNuevo(QStringLiteral(" AND s.IDTAREA = ISNULL(dbo.V_MV_CpteTareas.IDTAREA, '') AND s.SECUENCIA = "
                                  "ISNULL(dbo.V_MV_CpteTareas.SECUENCIA, 0)")) +
    QStringLiteral(", ") + estadoMasNuevo(QStringLiteral(" AND s.IDTAREA = ISNULL(dbo.V_MV_CpteTareas.IDTAREA, '')")) +
    QStringLiteral(", ") + estadoMasNuevo(QString()) + QStringLiteral(") AS ESTADOTAREA") + kDesdeTareas +
    QStringLiteral(" WHERE ");

QString texto(Recordset& rs, const char* campo) {
    return CommonTools::NullToText(rs.value(QString::fromLatin1(campo)));
}

}  // namespace

QHash<QString, DatosTablero::Estado> DatosTablero::LeerEstados(DataAccess& cn) {
    QHash<QString, Estado> estados;
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("select codigoestado, color, descripcion from v_ta_status (nolock)"), rs);
    // Keys are trimmed and then padded, so a lookup must pad its code the same way. A repeated
    // code keeps the row read last.
    for (; !rs.Eof(); rs.MoveNext())
        estados.insert(CommonTools::PadCode(texto(rs, "codigoestado").trimmed()),
                       Estado{texto(rs, "color"), texto(rs, "descripcion")});
    rs.Close();
    return estados;
}

void DatosTablero::AbrirTareas(DataAccess& cn, const QString& tecnico, const QString& fhd, const QString& FHH,
                               Recordset& rs) {
    QString filtro;
    QVariantList valores;
    // Both branches put a condition into `filtro`, which the statement's closing WHERE needs. A
    // technician's tasks are those where the code is first or second technician, so it is bound
    // twice.
    if (tecnico.compare(kTodos, Qt::CaseInsensitive) != 0) {
        const QString codigo = CommonTools::PadCode(tecnico);
        filtro = QStringLiteral(
            " (V_MV_CpteTareas.IDTECNICO = ? OR V_MV_CpteTareas.IDTECNICO2 = ?) and (FechaRealFin IS NULL) ");
        valores << codigo << codigo;
    } else {
        // For everyone, only the first technician counts: a task with just a second one is not
        // listed.
        filtro = QStringLiteral(
            " (FechaRealFin IS NULL) AND ( NOT (V_MV_CpteTareas.IDTECNICO IS NULL) AND "
            "(V_MV_CpteTareas.IDTECNICO<>'')) ");
    }

    // The configured window replaces the caller's unless it is negative; 0 or none means 30 days.
    const QString usuario = Sesion::instance().UsuarioLogeado.trimmed();
    double dias = CommonTools::ToCurrency(Cfg(QStringLiteral("OTULTIMOSDIAS_") + usuario).trimmed());
    if (dias == 0) dias = 30;
    QDateTime desde = TextoAFecha(fhd);
    // With 7 configured, the list starts seven days before the server's present time, whatever
    // `fhd` says. With -1, `fhd` stays the lower limit, and if it is empty too no date condition
    // is added. Decimals are cut, so 2.9 counts as 2 days.
    if (dias > 0) desde = FechaServidor().addDays(-static_cast<qint64>(dias));
    if (!fhd.isEmpty() || dias > 0) {
        // Bound as dates: a date text in the workstation's format would be read differently by
        // the server.
        filtro += QStringLiteral(" AND (dbo.V_MV_Cpte.FECHA >= ? AND dbo.V_MV_Cpte.FECHA <= ?) ");
        // Values follow the order of the question marks: technician codes first, then the two
        // dates. An unreadable lower date is bound as null, and a comparison with null matches no
        // row.
        valores << (desde.isValid() ? QVariant(desde) : QVariant()) << QVariant(TextoAFecha(FHH));
    }
    cn.OpenRecordset(kSelectTablero + filtro, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
}

bool DatosTablero::LeerDetalle(DataAccess& cn, const QString& id, Recordset& rs) {
    cn.OpenRecordset(
        QStringLiteral("SELECT  dbo.V_MV_CPTETAREAS.ID,dbo.V_MV_CPTETAREAS.SECUENCIA,dbo.V_MV_Cpte.FECHA, "
                       "dbo.V_MV_Cpte.CUENTA, dbo.V_MV_Cpte.NOMBRE, dbo.V_MV_CpteTareas.TC, "
                       "dbo.V_MV_CpteTareas.IDCOMPROBANTE, dbo.V_MV_CpteTareas.IDCOMPLEMENTO, "
                       "dbo.V_MV_CpteTareas.IDTAREA, dbo.V_MV_CpteTareas.DESCRIPCION, dbo.V_MV_CpteTareas.HORAS, "
                       "dbo.V_MV_CpteTareas.IdTecnico, dbo.V_MV_CpteTareas.IdTecnico2, "
                       "dbo.V_MV_CpteTareas.DescripcionAdicional") +
            kDesdeTareas + QStringLiteral(" WHERE V_MV_CpteTareas.ID = ?"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {CommonTools::ToInteger(id)});
    // The recordset already stands on the row, so the caller reads its fields without moving
    // first.
    return !rs.Eof();
}

bool DatosTablero::TieneTareas(DataAccess& cn, QString& Tecnico) {
    if (Tecnico.isEmpty()) return false;
    // The padded code goes back to the caller even when no open task is found; an empty one has
    // already returned unchanged.
    Tecnico = CommonTools::PadCode(Tecnico);
    Recordset rs;
    // The inner join leaves out task lines without an order header. One row is enough to answer
    // the question.
    cn.OpenRecordset(
        QStringLiteral("SELECT TOP 1 dbo.V_MV_CpteTareas.ID FROM dbo.V_MV_Cpte INNER JOIN dbo.V_MV_CpteTareas ON "
                       "dbo.V_MV_Cpte.TC = dbo.V_MV_CpteTareas.TC AND dbo.V_MV_Cpte.IDCOMPROBANTE = "
                       "dbo.V_MV_CpteTareas.IDCOMPROBANTE AND dbo.V_MV_Cpte.IdComplemento = "
                       "dbo.V_MV_CpteTareas.IdComplemento WHERE (V_MV_CpteTareas.IDTECNICO = ? OR "
                       "V_MV_CpteTareas.IDTECNICO2 = ?) and (FechaRealFin IS NULL)"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {Tecnico, Tecnico});
    const bool hay = !rs.Eof();
    rs.Close();
    return hay;
}

void DatosTablero::AbrirTecnicos(DataAccess& cn, Recordset& rs) {
    cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_TECNICOS ORDER BY IDTECNICO"), rs);
}

bool DatosTablero::OTTieneMail(DataAccess& cn, const QString& OT, QString& UIDL) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE TC='OT' AND IDCOMPROBANTE = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {OT});
    const bool hay = !rs.Eof();
    // `UIDL` is overwritten in both cases, so no earlier key survives a miss. If several messages
    // are linked to the order, the first row returned is used, and the query sets no order among
    // them.
    UIDL = hay ? texto(rs, "UIDL") : QString();
    rs.Close();
    return hay;
}

void DatosTablero::GuardarDescripcion(DataAccess& cn, const QString& ot, const QString& rtf,
                                      const QString& descripcion) {
    cn.Run(QStringLiteral("UPDATE V_MV_CpteTareas SET DescripcionAdicional = ?, DESCRIPCION = ? "
                          "WHERE IDCOMPROBANTE = ? AND TC = 'OT'"),
           {rtf, descripcion, ot});
}

void DatosTablero::Cerrar(DataAccess& cn, const QString& id) {
    // The end time comes from the server's clock, not the workstation's. Filling this field is
    // what takes the line out of AbrirTareas and TieneTareas.
    cn.Run(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? WHERE ID = ?"),
           {FechaServidor(), CommonTools::ToInteger(id)});
}
