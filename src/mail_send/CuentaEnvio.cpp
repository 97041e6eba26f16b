/*
 * Resolves the account mail is sent with and the address its sends are recorded under. Cargar
 * fills the values in layers (the user's row, the company keys, the automatic account) and smtp
 * turns the result into connection settings. remitente chooses between login and "De", and
 * CuentaDeLaFila applies that same choice to an account name stored earlier.
 */
#include "mail_send/CuentaEnvio.h"

#include "commontools/Credentials.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "mailin/ImapAccountSettings.h"
#include "mailout/MailAddress.h"

namespace {

bool enBlanco(const QString& valor) { return valor.trimmed().isEmpty(); }

// Fills only a blank value, so the earlier source wins. The password is decoded here only when it
// comes from the key; one from the user's row was already decoded and must not be decoded twice.
void completar(QString& valor, const QString& clave, bool esClave = false) {
    if (!enBlanco(valor)) return;
    valor = Cfg(clave);
    if (esClave) valor = CommonTools::DecodeText(valor);
}

bool esDireccion(const QString& texto) {
    MailAddress direccion;
    QString problema;
    return MailAddress::parse(texto, &direccion, &problema);
}

// Whether `login` is the SMTP login of an account this company sends with.
bool esLoginDeEnvio(const QString& login) {
    // The keys come first, which spares the query when one matches. They are trimmed before an
    // exact comparison, so `login` must arrive trimmed.
    for (const QString& clave : {QStringLiteral("email_usuario"), CuentaEnvio::kClaveUsuarioAutomatico})
        if (Cfg(clave).trimmed() == login) return true;
    Recordset rs;
    return ConexionPrincipal().FindRecord(QStringLiteral("ta_usuarios"), login, QStringLiteral("email_usuario"), rs);
}

bool valorEsSi(const QString& valor) { return valor.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

}  // namespace

CuentaEnvio CuentaEnvio::Cargar(const QString& usuarioLogeado) {
    CuentaEnvio c;
    Recordset rs;
    if (ConexionPrincipal().FindRecord(QStringLiteral("ta_usuarios"), usuarioLogeado, QStringLiteral("nombre"), rs, 8,
                                       QString(), true)) {
        using CommonTools::NullToText;
        c.servidor = NullToText(rs.value(QStringLiteral("eMail_Server")));
        c.usuario = NullToText(rs.value(QStringLiteral("email_usuario")));
        c.password = CommonTools::DecodeText(NullToText(rs.value(QStringLiteral("email_Password"))));
        c.nombre = NullToText(rs.value(QStringLiteral("Email_Nombre")));
        c.otroServidor = NullToText(rs.value(QStringLiteral("email_ServerOtro")));
        // Set before the company keys are read: a row with "Gmail" keeps 465 even if
        // "email_puerto" holds another port.
        if (c.servidor.compare(QLatin1String("OTRO"), Qt::CaseInsensitive) == 0)
            c.puerto = QStringLiteral("25");
        else if (c.servidor.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0)
            c.puerto = QStringLiteral("465");
        else if (c.servidor.trimmed().compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0)
            c.puerto = QStringLiteral("25");
    }
    rs.Close();

    completar(c.servidor, QStringLiteral("email_server"));
    completar(c.usuario, QStringLiteral("email_usuario"));
    completar(c.password, QStringLiteral("email_password"), true);
    completar(c.nombre, QStringLiteral("email_nombre"));
    completar(c.otroServidor, QStringLiteral("eMail_OtroServer"));
    completar(c.puerto, QStringLiteral("email_puerto"));
    completar(c.de, QStringLiteral("eMail_De"));

    // Server, password, host and port are replaced along with the user, so that the automatic
    // login is not combined with values found for another account. A name already found is kept.
    if (enBlanco(c.usuario)) {
        c.usuario = Cfg(kClaveUsuarioAutomatico);
        c.servidor = QStringLiteral("Otro");
        c.password = CommonTools::DecodeText(Cfg(kClavePasswordAutomatico));
        c.otroServidor = Cfg(kClaveServidorAutomatico);
        c.puerto = QStringLiteral("25");
        if (enBlanco(c.nombre)) c.nombre = QStringLiteral("Envio Automatico");
    }
    return c;
}

SmtpAccount CuentaEnvio::smtp() const {
    SmtpAccount a;
    a.applyPreset(servidor, otroServidor, puerto);
    a.user = usuario.trimmed();
    a.password = password;
    a.displayName = nombre;
    a.authenticate = true;
    a.allowPlainAuth = valorEsSi(Cfg(kClaveSinCifrar));
    return a;
}

QString CuentaEnvio::remitente() const {
    const QString login = usuario.trimmed();
    if (esDireccion(login) || de.trimmed().isEmpty()) return login;
    return de.trimmed();
}

QString CuentaEnvio::CuentaDeLaFila(const QString& guardada) {
    const QString cuenta = guardada.trimmed();
    // The database lookup stands last, so it runs only for a name the other tests leave open.
    if (cuenta.isEmpty() || esDireccion(cuenta) || ImapAccountSettings::load(cuenta).isConfigured() ||
        !esLoginDeEnvio(cuenta))
        return cuenta;
    // remitente reads only the login and "De", so these two are enough; with a blank "De" the name
    // stands for itself.
    CuentaEnvio c;
    c.usuario = cuenta;
    c.de = Cfg(QStringLiteral("eMail_De"));
    return c.cuentaDelRegistro();
}
