/*
 * Checks the work-order fields against the database and hands back the operator's message, or an
 * empty string when the text stands. The technician and state checks share one lookup, while tasks
 * and maintenance codes need more than existence and run their own. Codes are fitted with PadCode
 * before they are compared, because the keys are stored padded. Nothing is kept between calls, so
 * the checks can run in whatever order the window needs.
 */
#include "mailbox/CamposOT.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Registros.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace CamposOT {

namespace {

// The placeholder order new task lines start on: finished or not, nobody is told.
const QString kProvisoria = QStringLiteral("999000000000X");

// A code typed (not blank) that table `tabla` has no row of, its key `clave` fitted to four.
bool falta(DataAccess& cn, const QString& tabla, const QString& clave, const QString& codigo) {
    Recordset rs;
    // Blank is tested first, so an empty field costs no query and is not padded into a key made of
    // spaces.
    return !codigo.trimmed().isEmpty() && !cn.FindRecord(tabla, CommonTools::PadCode(codigo), clave, rs);
}

}  // namespace

QString avisoTecnico(DataAccess& cn, const QString& codigo) {
    return falta(cn, QStringLiteral("V_TA_TECNICOS"), QStringLiteral("IDTECNICO"), codigo)
               ? QStringLiteral("El técnico informado es inexistente!!!")
               : QString();
}

QString avisoFecha(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QStringLiteral("Debe ingresar una fecha!!!");
    if (!TextoAFecha(t).isValid()) return QStringLiteral("Debe ingresar un formato de fecha válido!!!");
    return {};
}

QString avisoTarea(DataAccess& cn, const QString& codigo) {
    if (codigo.trimmed().isEmpty()) return {};
    Recordset rs;
    // A plain key lookup is not enough here: HABILITARPARA must also contain the letter N. A task
    // that exists without it gets the same message as an unknown one.
    cn.OpenRecordset(QStringLiteral("SELECT IDTAREA FROM V_TA_TAREAS WHERE IDTAREA = ? AND "
                                    "CHARINDEX('N',HABILITARPARA)>0"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {CommonTools::PadCode(codigo)});
    return rs.Eof() ? QStringLiteral("La tarea ingresada es inexistente.") : QString();
}

QString avisoEstado(DataAccess& cn, const QString& codigo) {
    return falta(cn, QStringLiteral("V_TA_STATUS"), QStringLiteral("CodigoEstado"), codigo)
               ? QStringLiteral("El codigo de estado ingresado es inexistente.")
               : QString();
}

QString avisoMantenimiento(DataAccess& cn, const QString& codigo, const QString& cliente, bool obligatorio) {
    const QString recortado = codigo.trimmed();
    if (recortado.isEmpty())
        return obligatorio ? QStringLiteral("Debe ingresar el codigo de mantenimiento.") : QString();
    Recordset rs;
    // This key is 25 characters wide, not the usual four, so the width has to be given.
    if (!cn.FindRecord(QStringLiteral("v_ma_mantenimientos"), CommonTools::PadCode(recortado, 25),
                       QStringLiteral("Codigo"), rs))
        return QStringLiteral("El codigo de mantenimiento ingresado es inexistente.");
    const QString suya = CommonTools::NullToText(rs.value(QStringLiteral("Cuenta")));
    // Both sides are trimmed and case is ignored, so a stored "  c12" matches a typed "C12". A
    // blank `cliente` matches only a maintenance whose account is blank too.
    if (suya.trimmed().compare(cliente.trimmed(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("El codigo de cliente asociado (") + suya +
               QStringLiteral(") al mantenimiento es distinto al codigo de cliente ingresado!");
    return {};
}

std::optional<Cuenta> cuenta(const QString& codigo) {
    QString buscada = codigo;
    Recordset rs;
    bool porOpcional = false;
    if (!ExisteCuenta(buscada, &rs, true, porOpcional)) return std::nullopt;
    // The code comes from the row found, not from the text typed, so an account reached by its
    // optional code is returned under its main one.
    return Cuenta{CommonTools::NullToText(rs.value(QStringLiteral("Codigo"))),
                  CommonTools::NullToText(rs.value(QStringLiteral("Descripcion")))};
}

Orden orden(DataAccess& cn, const QString& id, const QVariant& complemento) {
    Orden r;
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT Anulada, Finalizada, Cuenta, Nombre FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? "
                                    "AND IDCOMPLEMENTO = ? AND TC = ?"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                     {id, complemento, CommonTools::PadCode(QStringLiteral("OT"))});
    if (rs.Eof()) {
        r.aviso = QStringLiteral("La Orden de Trabajo informada no existe!!!");
        return r;
    }
    // Set before the cancelled test, so a caller can tell a cancelled order (existe true, with a
    // message) from one that was not found.
    r.existe = true;
    if (rs.value(QStringLiteral("Anulada")).toBool()) {
        r.aviso = QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!");
        return r;
    }
    // The id is compared exactly as passed in: spaces around it or a lowercase "x" would make the
    // placeholder count as a finished order.
    r.finalizada = rs.value(QStringLiteral("Finalizada")).toBool() && id != kProvisoria;
    r.cuenta = CommonTools::NullToText(rs.value(QStringLiteral("Cuenta"))).trimmed();
    r.nombre = CommonTools::NullToText(rs.value(QStringLiteral("Nombre"))).trimmed();
    return r;
}

QString conCeros(const QString& t, int digitos) {
    bool ok = false;
    const qlonglong n = t.trimmed().toLongLong(&ok);
    // Letters, a blank, a negative or a number too large for 64 bits all come back as typed. The
    // width is a minimum, so "12345" with 4 digits stays "12345", and "007" with 2 gives "07".
    if (!ok || n < 0) return t.trimmed();
    return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}

QString idOrden(const QString& sucursal, const QString& numero, const QString& letra) {
    // "1", "23" and "X" give "0001" + "00000023" + "X" = "000100000023X". A blank part adds
    // nothing, so the id comes out shorter.
    return conCeros(sucursal, 4) + conCeros(numero, 8) + letra.trimmed();
}

}  // namespace CamposOT
