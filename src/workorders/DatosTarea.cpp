/*
 * Answers the task window's questions from the database and the configuration, and shows nothing
 * itself. The checks return a Comprobacion built by `rechazo` or `aceptado`, so exactly one side
 * of it carries text. The other methods return plain texts, lists or an optional for the window to
 * place. Short codes are padded before a lookup because they are stored that way. Most methods
 * stand alone; the two defaults share `primero`.
 */
#include "workorders/DatosTarea.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Registros.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "mailbox/CamposOT.h"

namespace {

QString campo(Recordset& rs, const char* nombre) {
    return CommonTools::NullToText(rs.value(QString::fromLatin1(nombre)));
}

// Gives the first column of the first row, or an empty text when there are no rows. The SQL goes
// in as it is, with no parameters, so it suits fixed statements.
QString primero(DataAccess& cn, const QString& sql) {
    Recordset rs;
    cn.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly);
    return rs.Eof() ? QString() : CommonTools::NullToText(rs.Fields(0).Value());
}

// A refusal must carry a message, since `paso()` judges by an empty `error` alone.
DatosTarea::Comprobacion rechazo(const QString& error) { return DatosTarea::Comprobacion{error, QString()}; }
DatosTarea::Comprobacion aceptado(const QString& texto) { return DatosTarea::Comprobacion{QString(), texto}; }

}  // namespace

DatosTarea::Comprobacion DatosTarea::Tecnico(DataAccess& cn, const QString& codigo) {
    Recordset rs;
    if (!cn.FindRecord(QStringLiteral("V_TA_TECNICOS"), CommonTools::PadCode(codigo), QStringLiteral("IDTECNICO"), rs))
        return rechazo(QStringLiteral("El técnico informado es inexistente!!!"));
    return aceptado(campo(rs, "Nombre"));
}

// A blank date gets its own message before the format is tried. The value itself is not returned,
// so a caller that needs the date converts it again.
DatosTarea::Comprobacion DatosTarea::Fecha(const QString& fecha) {
    if (fecha.trimmed().isEmpty()) return rechazo(QStringLiteral("Debe ingresar una fecha!!!"));
    if (!TextoAFecha(fecha.trimmed()).isValid())
        return rechazo(QStringLiteral("Debe ingresar un formato de fecha válido!!!"));
    return aceptado(QString());
}

DatosTarea::Comprobacion DatosTarea::Cuenta(QString& cuenta) {
    Recordset rs;
    bool porOpcional = false;
    // ExisteCuenta both fills `rs` and may replace `cuenta`, so after a pass the caller should go
    // on with the changed code. `porOpcional` is needed for the call and not used further.
    if (!ExisteCuenta(cuenta, &rs, true, porOpcional))
        return rechazo(QStringLiteral("La cuenta ingresada es inexistente."));
    const QString descripcion = campo(rs, "Descripcion");
    rs.Close();
    return aceptado(descripcion);
}

DatosTarea::Comprobacion DatosTarea::Tarea(DataAccess& cn, const QString& codigo) {
    Recordset rs;
    // A task whose HABILITARPARA lacks the N, or is null, returns no row and is refused with the
    // same message as a code that does not exist.
    cn.OpenRecordset(QStringLiteral("SELECT Descripcion FROM V_TA_TAREAS WHERE IDTAREA = ? AND "
                                    "CHARINDEX('N', HABILITARPARA) > 0"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {CommonTools::PadCode(codigo)});
    if (rs.Eof()) return rechazo(QStringLiteral("La tarea ingresada es inexistente."));
    const QString descripcion = campo(rs, "Descripcion");
    rs.Close();
    return aceptado(descripcion);
}

DatosTarea::Comprobacion DatosTarea::Estado(DataAccess& cn, const QString& codigo) {
    Recordset rs;
    // Trimmed before padding, so spaces typed around the code do not count towards its width.
    if (!cn.FindRecord(QStringLiteral("V_TA_STATUS"), CommonTools::PadCode(codigo.trimmed()),
                       QStringLiteral("CodigoEstado"), rs))
        return rechazo(QStringLiteral("El codigo de estado ingresado es inexistente."));
    return aceptado(campo(rs, "Descripcion"));
}

DatosTarea::Comprobacion DatosTarea::Mantenimiento(DataAccess& cn, const QString& codigo, const QString& cuenta,
                                                   bool obligatorio) {
    // A blank code ends the check here, before `cuenta` is looked at: refused when obligatory,
    // otherwise passed with no text.
    if (codigo.trimmed().isEmpty())
        return obligatorio ? rechazo(QStringLiteral("Debe ingresar el codigo de mantenimiento.")) : aceptado(QString());
    Recordset rs;
    if (!cn.FindRecord(QStringLiteral("v_ma_mantenimientos"), codigo, QStringLiteral("Codigo"), rs))
        return rechazo(QStringLiteral("El codigo de mantenimiento ingresado es inexistente."));
    const QString suya = campo(rs, "Cuenta");
    // Letter case is ignored but spaces count, as neither side is trimmed here: "ab1" matches
    // "AB1", while "AB1 " does not. The refusal shows the account the maintenance really belongs
    // to.
    if (cuenta.compare(suya, Qt::CaseInsensitive) != 0)
        return rechazo(QStringLiteral("El codigo de cliente asociado (") + suya +
                       QStringLiteral(") al mantenimiento es distinto al codigo de cliente ingresado!"));
    return aceptado(QString());
}

DatosTarea::Orden DatosTarea::OrdenTrabajo(DataAccess& cn, const QString& orden, qint64 complemento) {
    const CamposOT::Orden o = CamposOT::orden(cn, orden, complemento);
    // Filled by position: `aviso` becomes `error` and `finalizada` becomes `avisarFinalizada`, so
    // the order of the members in Orden matters.
    return Orden{o.aviso, o.existe, o.finalizada, o.cuenta, o.nombre};
}

QString DatosTarea::ConCeros(const QString& t, int digitos) {
    const QString limpio = t.trimmed();
    if (limpio.isEmpty()) return t.trimmed();
    bool ok = false;
    const qlonglong n = limpio.toLongLong(&ok);
    // Text that is not a whole number, is negative or exceeds 64 bits goes back untouched, outer
    // spaces included.
    if (!ok || n < 0) return t;
    // The number is written afresh, so surplus zeros go too: with four digits "7" gives "0007",
    // "00012" gives "0012" and "12345" stays whole.
    return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}

QString DatosTarea::NombreTecnico(DataAccess& cn, const QString& codigo) {
    return CommonTools::NullToText(cn.LookupValue(QStringLiteral("V_TA_TECNICOS"), CommonTools::PadCode(codigo),
                                                  QStringLiteral("NOMBRE"), QStringLiteral("IDTECNICO")));
}

QString DatosTarea::MantenimientoDeCuenta(DataAccess& cn, const QString& cuenta) {
    // Searches by account and not by code, the reverse of the check in Mantenimiento.
    return CommonTools::NullToText(cn.LookupValue(QStringLiteral("v_ma_mantenimientos"), cuenta,
                                                  QStringLiteral("codigo"), QStringLiteral("cuenta")))
        .trimmed();
}

QString DatosTarea::DescripcionDelCatalogo(DataAccess& cn, const QString& codigo) {
    Recordset rs;
    // Has no HABILITARPARA condition, unlike Tarea, so a stored line whose task was since disabled
    // still shows its description. The dots mean no code or no row; a task found with an empty
    // description gives an empty text.
    if (!codigo.isEmpty() &&
        cn.FindRecord(QStringLiteral("V_TA_TAREAS"), CommonTools::PadCode(codigo, 4), QStringLiteral("IDTAREA"), rs))
        return campo(rs, "Descripcion");
    return QStringLiteral("...");
}

QStringList DatosTarea::TecnicosPorNombre(DataAccess& cn) {
    QStringList r;
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_TECNICOS ORDER BY NOMBRE"), rs);
    // Both parts are trimmed, so the stored "  12" is listed as "12 - name"; a code cut from an
    // entry needs padding again before a lookup, which Tecnico does itself.
    for (; !rs.Eof(); rs.MoveNext())
        r << campo(rs, "IdTecnico").trimmed() + QStringLiteral(" - ") + campo(rs, "Nombre").trimmed();
    rs.Close();
    return r;
}

QString DatosTarea::TareaPorDefecto(DataAccess& cn) {
    const QString tarea = Cfg(QStringLiteral("CodigoTareaDefault")).trimmed();
    // A configured code wins as it is, without a check that the task exists or is enabled.
    if (!tarea.isEmpty()) return tarea;
    return primero(cn, QStringLiteral("SELECT TOP 1 IDTAREA FROM V_TA_TAREAS WHERE CHARINDEX('N',HABILITARPARA) > 0"));
}

QString DatosTarea::EstadoPorDefecto(DataAccess& cn) {
    const QString estado = Cfg(QStringLiteral("CodigoEstadoDefault")).trimmed();
    if (!estado.isEmpty()) return estado;
    // Used when the setting is blank: of the states of kind P, the one with the lowest code.
    return primero(cn,
                   QStringLiteral("SELECT TOP 1 CODIGOESTADO FROM V_TA_STATUS WHERE  TIPO='P' ORDER BY CODIGOESTADO"));
}

std::optional<QString> DatosTarea::CuentaDeContacto(DataAccess& cn, const QString& mail) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT CuentaRel FROM MA_CONTACTOS WHERE eMAIL = ?"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {mail});
    // No contact gives nullopt, while a contact without an account gives an empty text; callers
    // can tell the two apart.
    if (rs.Eof()) return std::nullopt;
    const QString cuenta = campo(rs, "CuentaRel");
    rs.Close();
    return cuenta;
}

QString DatosTarea::UltimoEvento(DataAccess& cn, const QString& unidad) {
    Recordset rs;
    cn.OpenRecordset(
        QStringLiteral("Select max(numero) as ultimo from mv_agendanovedades with(nolock) where unegocio = ?"), rs,
        Ado::adOpenForwardOnly, Ado::adLockReadOnly, {unidad});
    // MAX returns one row even for a unit without events, so this guards against an empty result,
    // not against a unit's first event.
    if (rs.Eof()) return QStringLiteral("0");
    const double ultimo = CommonTools::ToCurrency(campo(rs, "ultimo"));
    rs.Close();
    // A highest number of 41 gives "42". Nothing is reserved by this read: two callers asking
    // before either one stores its event get the same number.
    return QString::number(static_cast<qint64>(ultimo) + 1);
}
