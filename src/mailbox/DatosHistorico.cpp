/*
 * Runs the mailbox window's queries and turns their rows into plain structures. Each call takes
 * the session's main connection afresh and, except for the customers, keeps nothing once it
 * returns. The customers stay in a member recordset, so abrirClientes() has to run before
 * clientes() has rows to give. A message is read through one of two views that are queried alike.
 */
#include "mailbox/DatosHistorico.h"

#include "commontools/Credentials.h"
#include "commontools/NumberText.h"
#include "core/Booleanos.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"

namespace {

// The host names of the presets of the user's mail server.
QString servidorDePreset(const QString& servidor, const QString& otro) {
    // Case is ignored, so "gmail" also maps to its host. Text that is no preset is taken as a host
    // name already, and an empty one comes back empty.
    if (servidor.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("outlook.office365.com");
    if (servidor.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0) return QStringLiteral("smtp.gmail.com");
    if (servidor.compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0) return otro;
    return servidor;
}

QString nombreVista(DatosHistorico::Vista vista) {
    return vista == DatosHistorico::Vista::Mensajes ? QStringLiteral("V_MA_EMAILMOV")
                                                    : QStringLiteral("VT_MA_EMAILMOV");
}

}  // namespace

DatosHistorico::Cuenta DatosHistorico::cuentaDeCorreo(const QString& cuenta) {
    DataAccess& db = ConexionPrincipal();
    Recordset rs;
    // Only a truly empty `cuenta` selects the session's user; a string of blanks is looked up as
    // an address.
    const bool hay = cuenta.isEmpty()
                         ? db.FindRecord(QStringLiteral("ta_usuarios"), db.User, QStringLiteral("nombre"), rs)
                         : db.FindRecord(QStringLiteral("ta_usuarios"), cuenta, QStringLiteral("email_usuario"), rs);
    Cuenta c;
    QString otro;
    if (hay) {
        c.servidor = rs.text(QStringLiteral("eMail_Server")).trimmed();
        c.usuario = rs.text(QStringLiteral("email_usuario")).trimmed();
        c.password = CommonTools::DecodeText(rs.text(QStringLiteral("email_Password")).trimmed());
        otro = rs.text(QStringLiteral("email_ServerOtro")).trimmed();
    }
    c.servidor = servidorDePreset(c.servidor, otro);
    return c;
}

std::optional<QString> DatosHistorico::correoDelUsuario() {
    DataAccess& db = ConexionPrincipal();
    Recordset rs;
    // No row gives nullopt, while a row without an address gives an empty string, so the caller
    // can tell the two apart.
    if (!db.FindRecord(QStringLiteral("ta_usuarios"), db.User, QStringLiteral("nombre"), rs)) return std::nullopt;
    return rs.text(QStringLiteral("email_usuario"));
}

QString DatosHistorico::tecnicoDelUsuario(const QString& usuario) {
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(
        QStringLiteral("v_ta_tecnicos"), usuario, QStringLiteral("idtecnico"), QStringLiteral("usuarioasociado")));
}

QStringList DatosHistorico::avisosSinLeer() {
    Recordset rs;
    // The filter leaves a single LEIDO value, so grouping by it does not split an account into two
    // lines. No order is asked for, so which accounts come first is up to the database.
    ConexionPrincipal().OpenRecordset(
        QStringLiteral(
            "SELECT CUENTAEMAIL,COUNT(LEIDO) AS CANTIDAD FROM V_MA_eMailMov WHERE LEIDO = 0 AND CuentaeMail<>'' "
            "GROUP BY CUENTAEMAIL,LEIDO"),
        rs);
    QStringList lineas;
    for (; !rs.Eof(); rs.MoveNext()) {
        // Reached only when a fourth account exists: three accounts give three lines, five give
        // three lines and "...".
        if (lineas.size() == 3) {
            lineas << QStringLiteral("...");
            break;
        }
        lineas << QStringLiteral("Tiene %1 Mails sin leer de %2")
                      .arg(rs.text(QStringLiteral("CANTIDAD")), rs.text(QStringLiteral("CUENTAEMAIL")));
    }
    return lineas;
}

std::optional<DatosHistorico::Mensaje> DatosHistorico::leerMensaje(Vista vista, const Clave& clave) {
    Recordset rs;
    if (clave.id > 0) {
        // A view's name cannot be a bound parameter, so it is put into the text from the fixed
        // pair in nombreVista(); the id is bound.
        ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(nombreVista(vista)), rs,
                                          Ado::adOpenForwardOnly, Ado::adLockReadOnly, {clave.id});
    } else {
        // Several rows can share a UIDL; ordering by ID makes the lowest one the message read, the
        // same on each call.
        ConexionPrincipal().OpenRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE UIDL = ? ORDER BY ID").arg(nombreVista(vista)), rs,
            Ado::adOpenForwardOnly, Ado::adLockReadOnly, {clave.uidl});
    }
    if (rs.Eof()) return std::nullopt;
    Mensaje m;
    m.uidl = rs.text(QStringLiteral("UIDL"));
    m.asunto = rs.text(QStringLiteral("Asunto"));
    m.de = rs.text(QStringLiteral("De"));
    m.para = rs.text(QStringLiteral("Para"));
    m.cc = rs.text(QStringLiteral("cc"));
    m.fechaHora = rs.text(QStringLiteral("FechaHora"));
    m.cuerpo = rs.text(QStringLiteral("Mensaje"));
    m.status = rs.text(QStringLiteral("Status"));
    m.tipo = rs.text(QStringLiteral("Tipo"));
    m.marcado = EsVerdadero(rs.text(QStringLiteral("marcado")));
    m.leido = EsVerdadero(rs.text(QStringLiteral("leido")));
    return m;
}

void DatosHistorico::registrarLeido(const QString& uidl, const QString& usuario) {
    // Without this test an empty key would mark as read each row stored with an empty UIDL.
    if (uidl.isEmpty()) return;
    // Rows already read are updated too, so LEIDOPOR ends up holding the last user to open the
    // message, not the first.
    ConexionPrincipal().Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET LEIDO=1,LEIDOPOR=? WHERE UIDL = ?"),
                            {usuario, uidl});
}

ComandosLista::ResultadoBorrado DatosHistorico::eliminarMensaje(const ComandosLista::Mensaje& mensaje) {
    DataAccess& db = ConexionPrincipal();
    return ComandosLista::EliminarMensaje(db, mensaje, db.User);
}

void DatosHistorico::abrirClientes() {
    // Closed first so that a repeated call drops the earlier rows and reads the customers again.
    clientes_.Close();
    ConexionPrincipal().OpenRecordset(QStringLiteral("select * from vt_clientes order by razon_social"), clientes_,
                                      Ado::adOpenStatic, Ado::adLockReadOnly);
}
