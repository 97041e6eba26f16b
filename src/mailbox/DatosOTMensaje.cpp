/*
 * Reads and stores the link between a message and its work order, finding the message by its UIDL
 * each time. One read joins the order's header and technician for display, two lighter ones fetch
 * only the document number, and the update writes the link those reads find later. Nothing is kept
 * between calls.
 */
#include "mailbox/DatosOTMensaje.h"

#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace {

// Left joins keep the message row when it has no order, header or technician; those columns then
// come back null.
const QString kDatosOT = QStringLiteral(
    "SELECT m.TC, m.IdComprobante, m.Color, m.Desc_Estado, c.FECHA, c.Usuario, t.Nombre"
    " FROM VT_MA_EMAILMOV m"
    " LEFT JOIN V_MV_CPTE c ON c.TC = m.TC AND c.IDCOMPROBANTE = m.IdComprobante"
    " LEFT JOIN V_TA_TECNICOS t ON t.IdTecnico = c.IDTECNICO"
    " WHERE m.UIDL = ?");

}  // namespace

std::optional<DatosOTMensaje::Orden> DatosOTMensaje::Leer(DataAccess& cn, const QString& uidl) {
    Recordset rs;
    cn.OpenRecordset(kDatosOT, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
    if (rs.Eof()) return std::nullopt;
    Orden o;
    o.id = rs.text(QStringLiteral("IdComprobante"));
    o.color = rs.text(QStringLiteral("Color")).trimmed();
    o.descEstado = rs.text(QStringLiteral("Desc_Estado"));
    // Dates are stored as "yyyy-MM-dd HH:mm:ss".
    const QVariant v = rs.value(QStringLiteral("FECHA"));
    // The value may arrive as a date or as text: "2024-03-05 14:30:00" is cut to "2024-03-05", and
    // a null gives an invalid date.
    o.fecha = v.typeId() == QMetaType::QDateTime
                  ? v.toDateTime().date()
                  : QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    o.tecnico = rs.text(QStringLiteral("Nombre"));
    return o;
}

QString DatosOTMensaje::Comprobante(DataAccess& cn, const QString& uidl) {
    return cn
        .LookupValue(QStringLiteral("V_MA_EMAILMOV"), uidl, QStringLiteral("IdComprobante"), QStringLiteral("UIDL"))
        .toString()
        .trimmed();
}

QString DatosOTMensaje::OrdenPrevia(DataAccess& cn, const QString& uidl) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MA_EMAILMOV WHERE UIDL = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
    // A link to another document type counts as no order. The end test comes first, so no field is
    // read without a row.
    if (rs.Eof() || CommonTools::NullToText(rs.value(QStringLiteral("TC")))
                            .trimmed()
                            .compare(QStringLiteral("OT"), Qt::CaseInsensitive) != 0)
        return {};
    return CommonTools::NullToText(rs.value(QStringLiteral("IDCOMPROBANTE"))).trimmed();
}

bool DatosOTMensaje::Vincular(DataAccess& cn, const QString& uidl, const QString& ot, const QString& cuenta) {
    // OrdenPrevia recognises the link by this TC.
    return cn.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET TC = 'OT', IDCOMPROBANTE = ?, CUENTA = ? WHERE UIDL = ?"),
                  {ot, cuenta, uidl}) > 0;
}
