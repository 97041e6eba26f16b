/*
 * Reads the mail settings from the configuration store into one Values and writes them back. Leer
 * fills the window; on accepting, PrepararGrabacion takes the edited values, encodes the password,
 * deals with the attachments folder and asks its questions, and Grabar then stores the settled
 * result. Grabar relies on the flags and the encoded password settled in that middle step, so it
 * has to come first. Company, user and workstation settings differ just in how their keys are
 * built.
 */
#include "mail_send/MailSettings.h"

#include <QFileInfo>
#include <utility>

#include "commontools/Credentials.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dialogs/Dialogs.h"
#include "mail_send/CrearRutaCompleta.h"
#include "workstation/Workstation.h"

namespace MailSettings {
namespace {

const QString kSi = QStringLiteral("SI");
const QString kNo = QStringLiteral("NO");

QString siNo(bool on) { return on ? kSi : kNo; }
// Anything other than SI reads as off, including the single blank of a missing key, so the
// switches in Leer can use Cfg directly without guardado.
bool esSi(const QString& value) { return value.trimmed().compare(kSi, Qt::CaseInsensitive) == 0; }
QString usuario() { return Sesion::instance().UsuarioLogeado; }
QString estacion() { return Workstation::MachineName().trimmed(); }

// Every write of this window: group "DATOS", no business policy, trimmed, never a delete.
void grabar(const QString& key, const QString& value, const QString& aux = QString()) {
    GrabaDfg(key, value, aux, false, kGrupoDatos, true, false);
}

// A stored value, "" for a key that has no row (the store reads it as one blank): a missing
// key fills no box and reaches no setting.
QString guardado(const QString& key) {
    const QString value = Cfg(key);
    return value == QLatin1String(" ") ? QString() : value;
}

}  // namespace

// The order here is a contract: Leer appends the account values in it, PrepararGrabacion finds the
// password by its position, and Grabar pairs value and key by index. Moving a key also means
// moving its box in the window.
const QStringList& accountKeys() {
    static const QStringList keys = {
        QStringLiteral("eMail_Usuario"), kPasswordKey, QStringLiteral("eMail_De"), QStringLiteral("eMail_Nombre"),
        QStringLiteral("eMail_Para"), QStringLiteral("eMail_Asunto"), QStringLiteral("eMail_Mensaje"),
    };
    return keys;
}

const QStringList& serverPresets() {
    static const QStringList presets = {QStringLiteral("Hotmail"), QStringLiteral("Gmail"), QStringLiteral("Otro")};
    return presets;
}

QString portForPreset(const QString& preset) {
    // Case and outer blanks do not matter: " gmail " gives 465, while an empty or unknown preset
    // gives 25.
    return preset.trimmed().compare(QLatin1String("GMAIL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("465") : QStringLiteral("25");
}

const QStringList& intakePeriods() {
    static const QStringList periods = {
        QStringLiteral("Dia Actual"),  QStringLiteral("Ultimos 3 Días"), QStringLiteral("Ultimos 5 Días"),
        QStringLiteral("Ultima Semana"), QStringLiteral("Ultimo Mes"),   QStringLiteral("Ultimos 2 Meses"),
    };
    return periods;
}

int attachmentOption(const QString& stored) {
    // Position is the option number, so this list and the one in attachmentTag must keep the same
    // order.
    static const QStringList tags = {QStringLiteral("RTF"), QStringLiteral("HTML"), QStringLiteral("XLS"), QStringLiteral("PDF")};
    for (int i = 0; i < tags.size(); ++i) {
        if (stored.trimmed().compare(tags.at(i), Qt::CaseInsensitive) == 0) return i;
    }
    // An empty or unknown stored tag counts as no attachment format.
    return 4;
}

QString attachmentTag(int option) {
    static const QStringList tags = {QStringLiteral("RTF"), QStringLiteral("HTML"), QStringLiteral("XLS"), QStringLiteral("PDF")};
    // value() returns an empty string for an index outside the list, which is how option 4 becomes
    // the empty tag that attachmentOption reads back as 4.
    return tags.value(option);
}

// Leer and Grabar both take their keys from these functions. Changing a prefix would leave the
// values already stored under the old key unread.
QString signatureKey() { return QStringLiteral("EMAIL_FIRMA_") + usuario(); }
QString autoMailKey() { return QStringLiteral("MAILAUTOMATICAOT_") + usuario().trimmed(); }
QString daysKey() { return QStringLiteral("OTULTIMOSDIAS_") + usuario().trimmed(); }
QString mailStationKey() { return QStringLiteral("ACTUA_SERVIDORMAIL_") + estacion(); }
QString intakeKey() { return QStringLiteral("ACTUALIZA_OUTLOOK_") + estacion(); }

Values Leer() {
    Values v;
    for (const QString& key : accountKeys()) {
        const QString stored = guardado(key);
        if (key != kPasswordKey) {
            v.account << stored;
            continue;
        }
        const QString password = CommonTools::DecodeText(stored);
        // Nothing decoded from a stored text that is not blank means the password exists but
        // cannot be read here. A password that is really empty leaves the flag false, so
        // PrepararGrabacion can tell the two cases apart.
        v.passwordUnreadable = password.isEmpty() && !stored.trimmed().isEmpty();
        v.account << password;
    }
    const QString preset = guardado(QStringLiteral("eMail_Server")).trimmed();
    for (const QString& p : serverPresets()) {
        // Takes the list's own spelling, so a stored "GMAIL" comes out as "Gmail"; with no match
        // the preset stays empty.
        if (preset.compare(p, Qt::CaseInsensitive) == 0) v.preset = p;
    }
    if (v.preset == QLatin1String("Otro")) v.otherServer = guardado(QStringLiteral("eMail_OtroServer"));
    v.attachment = attachmentOption(guardado(QStringLiteral("eMail_FormatoAdjunto")));
    v.port = guardado(QStringLiteral("eMail_puerto")).trimmed();

    // The signature lies in the key's auxiliary text, and the main value is ignored: Grabar writes
    // a fixed SI there.
    Cfg(signatureKey(), &v.signature);
    v.attachmentsFolder = guardado(QStringLiteral("EMAIL_CARPETAADJUNTOS"));
    v.mailStation = esSi(Cfg(mailStationKey()));
    v.intakePeriod = guardado(intakeKey());
    v.days = guardado(daysKey());
    v.ssl = esSi(Cfg(QStringLiteral("eMail_SSL")));
    v.outlook = esSi(Cfg(QStringLiteral("eMail_Outlook")));
    QString aux;
    // Trimming turns the blank of a missing key into an empty string, so autoMailSet tells a key
    // never saved from one saved as NO.
    const QString autoMail = Cfg(autoMailKey(), &aux).trimmed();
    v.autoMailSet = !autoMail.isEmpty();
    if (v.autoMailSet) {
        v.autoMail = esSi(autoMail);
        v.autoMailText = aux;
    }
    return v;
}

// Takes its own copy of the values, since it changes the days before handing them on. Besides the
// returned flags it can have a lasting effect: it may create the attachments folder.
Grabacion PrepararGrabacion(Values values) {
    Grabacion g;
    // The password first: when it cannot be stored safely nothing at all is written.
    const QString password = values.account.value(static_cast<int>(accountKeys().indexOf(kPasswordKey))).trimmed();
    g.storedPassword = password.isEmpty() ? QString() : CommonTools::EncodeText(password);
    // A workstation without the shared key file sees the company's password empty: accepting
    // the window there must not wipe it for every other workstation.
    g.writePassword = !password.isEmpty() || !values.passwordUnreadable;
    if (values.days.trimmed().isEmpty()) values.days = QStringLiteral("30");
    const QString folder = values.attachmentsFolder.trimmed();
    if (!folder.isEmpty()) {
        if (!RutaValida(folder)) {
            const int answer =
                Dialogs::MsgBox(QStringLiteral("La ruta configurada como carpeta de adjuntos no existe o es "
                                               "inaccesible. No podra recibir mail hasta "
                                               "que configure una ruta correcta.\n¿Volver a configurar?"),
                                Dialogs::YesNo | Dialogs::Information, QStringLiteral("Aviso al operador"));
            g.stayOnFolder = answer == Dialogs::Yes;
        } else if (!QFileInfo(RutaLocal(folder)).isDir() && !CrearRutaCompleta(folder)) {
            // A folder that cannot be made is not stored: the window stays on it (the reason
            // was shown by CrearRutaCompleta).
            g.stayOnFolder = true;
        } else {
            // Reached when the folder already existed or the condition above has just created it;
            // an existing folder skips the creation call.
            g.writeFolder = true;
        }
    }
    // Moved last, because the checks above still read from values; folder is a separate string and
    // is not affected.
    g.values = std::move(values);
    return g;
}

void Grabar(const Grabacion& g) {
    const Values& values = g.values;
    for (int i = 0; i < accountKeys().size(); ++i) {
        const QString& key = accountKeys().at(i);
        // The password comes from storedPassword, in its encoded form, and never from the account
        // list, which holds it in plain. When writePassword is false the key is passed over and
        // its stored row stays.
        if (key != kPasswordKey)
            grabar(key, values.account.value(i));
        else if (g.writePassword)
            grabar(key, g.storedPassword);
    }
    if (values.preset.trimmed().compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0) {
        grabar(QStringLiteral("eMail_Server"), values.preset.trimmed());
        // Written for this preset alone: choosing another one leaves the earlier server name
        // stored, and Leer ignores it until "Otro" is chosen again.
        grabar(QStringLiteral("eMail_OtroServer"), values.otherServer.trimmed());
    } else {
        grabar(QStringLiteral("eMail_Server"), values.preset);
    }
    grabar(QStringLiteral("eMail_puerto"), values.port.trimmed());
    grabar(QStringLiteral("eMail_FormatoAdjunto"), attachmentTag(values.attachment));
    grabar(QStringLiteral("eMail_SSL"), siNo(values.ssl));
    grabar(QStringLiteral("eMail_Outlook"), siNo(values.outlook));
    grabar(signatureKey(), kSi, values.signature);
    grabar(mailStationKey(), siNo(values.mailStation));
    grabar(intakeKey(), values.intakePeriod.trimmed());
    // The switch goes in the main value and the text in the auxiliary one. SI and NO are both
    // non-empty, so after one save Leer reports autoMailSet as true even with the switch off.
    grabar(autoMailKey(), siNo(values.autoMail), values.autoMailText);
    grabar(daysKey(), values.days.trimmed());
    if (g.writeFolder) grabar(QStringLiteral("EMAIL_CARPETAADJUNTOS"), values.attachmentsFolder);
}

}  // namespace MailSettings
